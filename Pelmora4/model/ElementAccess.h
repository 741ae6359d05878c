#pragma once

#include "SparseRelationMatrix.h"

#include <stdexcept>
#include <vector>

// Helpers shared by the element classes to read relation lists.
namespace ElementAccess {

template <typename Element>
Element* At(const std::vector<Element*>& elements, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= elements.size())
        throw std::invalid_argument("element index out of range");
    return elements[static_cast<size_t>(index)];
}

inline int AppendIndices(const SparseRelationMatrix::CellList& cells, std::vector<int>& indices)
{
    for (const auto& cell : cells)
        indices.push_back(cell.index);
    return static_cast<int>(cells.size());
}

// First cell of a list whose value equals cellValue; -1 when none.
inline int FirstWithValue(const SparseRelationMatrix::CellList& cells, int cellValue)
{
    for (const auto& cell : cells) {
        if (cell.value == cellValue)
            return cell.index;
    }
    return -1;
}

} // namespace ElementAccess
