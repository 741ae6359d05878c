/*
 * Keeps every nonzero cell twice, in the list of its row and in the list of its column, and
 * changes both together. Set writes the two copies through SetInList, while Get needs only the
 * row's. Removing a row or column uses its own list to find the crossing lists that mention it,
 * then renumbers what lies behind it.
 */
#include "SparseRelationMatrix.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Gives the first cell whose index is not below the wanted one, which is also where a new cell
// belongs. In a list of 2, 5 and 9, asking for 6 gives the cell 9, so callers compare the index
// themselves.
auto FindPosition(SparseRelationMatrix::CellList& list, int index)
{
    // Cells are usually appended in increasing order, so test the end first.
    if (list.empty() || list.back().index < index)
        return list.end();
    return std::lower_bound(list.begin(), list.end(), index,
        [](const SparseRelationMatrix::Cell& cell, int wanted) { return cell.index < wanted; });
}

} // namespace

void SparseRelationMatrix::Grow(std::vector<CellList>& lists)
{
    // The present size becomes the new list's index. A larger one would lose its upper bits in the
    // 24-bit field of a cell and name another element.
    if (lists.size() > static_cast<size_t>(RelationCell::kMaxRelationIndex))
        throw std::length_error("more elements of one kind than a model holds");
    lists.emplace_back();
}

void SparseRelationMatrix::CheckIndices(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
        throw std::invalid_argument("relation index out of range");
}

void SparseRelationMatrix::SetInList(CellList& list, int index, uint8_t value)
{
    auto it = FindPosition(list, index);
    bool present = it != list.end() && it->index == index;
    // Zero is expressed by absence: it erases a present cell and is never stored.
    if (value == 0) {
        if (present)
            list.erase(it);
    } else if (present) {
        it->value = value;
    } else {
        list.insert(it, Cell{index, value});
    }
}

void SparseRelationMatrix::Set(int row, int column, uint8_t value)
{
    // Both indices are checked before either list changes, so a bad one leaves the two copies in
    // step.
    CheckIndices(row, column);
    SetInList(m_rows[static_cast<size_t>(row)], column, value);
    SetInList(m_columns[static_cast<size_t>(column)], row, value);
}

uint8_t SparseRelationMatrix::Get(int row, int column) const
{
    CheckIndices(row, column);
    const CellList& list = m_rows[static_cast<size_t>(row)];
    auto it = std::lower_bound(list.begin(), list.end(), column,
        [](const Cell& cell, int wanted) { return cell.index < wanted; });
    return it != list.end() && it->index == column ? it->value : 0;
}

const SparseRelationMatrix::CellList& SparseRelationMatrix::Row(int row) const
{
    if (row < 0 || row >= RowCount())
        throw std::invalid_argument("relation row out of range");
    return m_rows[static_cast<size_t>(row)];
}

const SparseRelationMatrix::CellList& SparseRelationMatrix::Column(int column) const
{
    if (column < 0 || column >= ColumnCount())
        throw std::invalid_argument("relation column out of range");
    return m_columns[static_cast<size_t>(column)];
}

// Drops `index` from the lists that cross the removed row/column and shifts the
// indices above it down by one.
void SparseRelationMatrix::RemoveIndexFromLists(std::vector<CellList>& lists, const CellList& crossing, int index)
{
    // The crossing list belongs to the other direction, so erasing from these lists does not
    // disturb the loop.
    for (const Cell& cell : crossing)
        SetInList(lists[static_cast<size_t>(cell.index)], index, 0);
    for (CellList& list : lists) {
        // The index itself is gone by now, so this finds the first cell above it. Removing 4 from
        // 1, 4, 6 leaves 1, 6 and then 1, 5; the order holds.
        auto it = FindPosition(list, index);
        for (; it != list.end(); ++it)
            --it->index;
    }
}

void SparseRelationMatrix::RemoveRow(int row)
{
    if (row < 0 || row >= RowCount())
        throw std::invalid_argument("relation row out of range");
    // This must precede the erase below, because it reads the removed row's own list.
    RemoveIndexFromLists(m_columns, m_rows[static_cast<size_t>(row)], row);
    m_rows.erase(m_rows.begin() + row);
}

void SparseRelationMatrix::RemoveColumn(int column)
{
    if (column < 0 || column >= ColumnCount())
        throw std::invalid_argument("relation column out of range");
    // Every row list is visited for renumbering, even those without a cell in this column.
    RemoveIndexFromLists(m_rows, m_columns[static_cast<size_t>(column)], column);
    m_columns.erase(m_columns.begin() + column);
}

void SparseRelationMatrix::Clear()
{
    m_rows.clear();
    m_columns.clear();
}
