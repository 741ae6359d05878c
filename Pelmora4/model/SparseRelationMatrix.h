#pragma once

#include "RelationCellList.h"

#include <cstdint>
#include <vector>

// A matrix of small cell values (0 = no relation) that stores only its nonzero
// cells, once by row and once by column, each list sorted by index. Adding a row
// or a column costs O(1), so building a model of N elements is linear, and memory
// grows with the number of relations instead of rows x columns.
class SparseRelationMatrix {
public:
    using Cell = RelationCell;
    using CellList = RelationCellList;

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }

    // Throw std::length_error beyond RelationCell::kMaxRelationIndex + 1 rows or columns
    // (16.7 million elements of a kind: a file of half a gigabyte of signals).
    void AddRow() { Grow(m_rows); }
    void AddColumn() { Grow(m_columns); }
    // Remove a row or column; the rows/columns after it move down by one.
    void RemoveRow(int row);
    void RemoveColumn(int column);
    void Clear();

    // Throw std::invalid_argument for indices outside the matrix.
    void Set(int row, int column, uint8_t value);
    uint8_t Get(int row, int column) const;

    // Nonzero cells of one row (by column) or one column (by row), in index order.
    const CellList& Row(int row) const;
    const CellList& Column(int column) const;

private:
    static void Grow(std::vector<CellList>& lists);
    void CheckIndices(int row, int column) const;
    static void SetInList(CellList& list, int index, uint8_t value);
    static void RemoveIndexFromLists(std::vector<CellList>& lists, const CellList& crossing, int index);

    std::vector<CellList> m_rows;
    std::vector<CellList> m_columns;
};
