/*
 * Stores relation cells in one contiguous array, either in the object itself or in an owned heap
 * block, and the capacity alone tells which. Copying builds a second array, while moving and
 * assigning go through Swap, so the old contents leave with the source object. Insert and erase
 * shift the cells behind the position and leave sorting to the caller.
 */
#include "RelationCellList.h"

#include <algorithm>
#include <cstring>
#include <utility>

RelationCellList::RelationCellList(const RelationCellList& other)
    : m_size(other.m_size)
    , m_capacity(other.m_size <= kInlineCells ? kInlineCells : other.m_size)
{
    // A heap capacity is never 2, because IsInline would then read the pointer as cells: copies
    // allocate 3 or more, growth goes 2, 4, 8.
    if (!IsInline())
        m_heap = new RelationCell[m_capacity];
    std::copy(other.begin(), other.end(), Data());
}

RelationCellList::RelationCellList(RelationCellList&& other) noexcept
{
    Swap(other);
}

RelationCellList& RelationCellList::operator=(RelationCellList other) noexcept
{
    Swap(other);
    return *this;
}

RelationCellList::~RelationCellList()
{
    if (!IsInline())
        delete[] m_heap;
}

void RelationCellList::Swap(RelationCellList& other) noexcept
{
    // The union holds either cells or a pointer; swapping its bytes swaps either.
    unsigned char mine[sizeof m_inline];
    std::memcpy(mine, m_inline, sizeof m_inline);
    std::memcpy(m_inline, other.m_inline, sizeof m_inline);
    std::memcpy(other.m_inline, mine, sizeof m_inline);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
}

RelationCell* RelationCellList::insert(RelationCell* position, RelationCell cell)
{
    // Taken as an offset first, since growing frees the block that position points into.
    size_t offset = static_cast<size_t>(position - Data());
    if (m_size == m_capacity) {
        uint32_t capacity = m_capacity * 2;
        auto* grown = new RelationCell[capacity];
        std::copy(begin(), end(), grown);
        if (!IsInline())
            delete[] m_heap;
        m_heap = grown;
        m_capacity = capacity;
    }
    RelationCell* data = Data();
    std::copy_backward(data + offset, data + m_size, data + m_size + 1);
    data[offset] = cell;
    ++m_size;
    return data + offset;
}

void RelationCellList::erase(RelationCell* position)
{
    std::copy(position + 1, end(), position);
    --m_size;
}
