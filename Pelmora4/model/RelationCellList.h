#pragma once

#include <cstddef>
#include <cstdint>

// One nonzero cell of a relation matrix, in four bytes: a big database has two lists
// per signal and a cell per receiver. Indices go up to kMaxRelationIndex.
struct RelationCell {
    static constexpr int32_t kMaxRelationIndex = (1 << 24) - 1;

    RelationCell() = default;
    RelationCell(int32_t cellIndex, uint8_t cellValue)
        : index(static_cast<uint32_t>(cellIndex) & kMaxRelationIndex)
        , value(cellValue)
    {
    }

    uint32_t index : 24; // column index in a row list, row index in a column list
    uint32_t value : 8;
};
static_assert(sizeof(RelationCell) == 4);

// A sorted list of relation cells that keeps up to two cells inside itself, in 16 bytes.
// Most lists are that short (the message of a signal, its few receivers), so reading a
// large file does not allocate one heap block per list.
class RelationCellList {
public:
    RelationCellList() = default;
    RelationCellList(const RelationCellList& other);
    RelationCellList(RelationCellList&& other) noexcept;
    RelationCellList& operator=(RelationCellList other) noexcept;
    ~RelationCellList();

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    RelationCell* begin() { return Data(); }
    RelationCell* end() { return Data() + m_size; }
    const RelationCell* begin() const { return Data(); }
    const RelationCell* end() const { return Data() + m_size; }
    RelationCell& operator[](size_t i) { return Data()[i]; }
    const RelationCell& operator[](size_t i) const { return Data()[i]; }
    const RelationCell& front() const { return Data()[0]; }
    const RelationCell& back() const { return Data()[m_size - 1]; }

    // Inserts before `position` (a pointer into this list) and returns the new cell.
    RelationCell* insert(RelationCell* position, RelationCell cell);
    void erase(RelationCell* position);

private:
    static constexpr uint32_t kInlineCells = 2;

    bool IsInline() const { return m_capacity == kInlineCells; }
    RelationCell* Data() { return IsInline() ? m_inline : m_heap; }
    const RelationCell* Data() const { return IsInline() ? m_inline : m_heap; }
    void Swap(RelationCellList& other) noexcept;

    uint32_t m_size = 0;
    uint32_t m_capacity = kInlineCells;
    union {
        RelationCell m_inline[kInlineCells];
        RelationCell* m_heap;
    };
};
static_assert(sizeof(RelationCellList) == 16);
