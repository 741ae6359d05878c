#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

// Storage of the manager's elements of one type in a few large blocks instead of one
// heap block each: a big database makes tens of thousands of signals, and each block
// of its own costs an allocation, a free and a page fault of its own. Blocks grow
// geometrically (a small database takes little), never move (elements are held by
// pointer everywhere), and a destroyed element's slot is taken by the next one made.
class PoolBlocks {
public:
    PoolBlocks() = default;
    PoolBlocks(const PoolBlocks&) = delete;
    PoolBlocks& operator=(const PoolBlocks&) = delete;
    ~PoolBlocks();

    // Room for at least `count` slots of `slotSize` bytes, aligned for any element;
    // `count` becomes the number of slots the block holds.
    void* NewBlock(size_t slotSize, size_t& count);
    void ReleaseAll();

private:
    struct Block {
        void* memory;
        size_t bytes;
        bool mapped; // taken from the system directly (large blocks), not the heap
    };
    std::vector<Block> m_blocks;
};

template <typename Element>
class ElementPool {
public:
    ElementPool() = default;
    ElementPool(const ElementPool&) = delete;
    ElementPool& operator=(const ElementPool&) = delete;
    // The owner destroys every element first (they may refer to each other).
    ~ElementPool() = default;

    template <typename... Args>
    Element* Create(Args&&... args)
    {
        void* slot = TakeSlot();
        try {
            return new (slot) Element(std::forward<Args>(args)...);
        } catch (...) {
            m_free.push_back(slot);
            throw;
        }
    }

    void Destroy(Element* element)
    {
        if (!element)
            return;
        element->~Element();
        m_free.push_back(element);
    }

    // Destroys `living`, which must be every element not destroyed yet, and gives all
    // blocks back (their slots need no recording: none is taken again).
    void DestroyAll(const std::vector<Element*>& living)
    {
        for (Element* element : living)
            element->~Element();
        ReleaseAll();
    }

    // Forgets every slot; the elements must have been destroyed.
    void ReleaseAll()
    {
        m_free.clear();
        m_next = m_end = nullptr;
        m_blockCount = 0;
        m_blocks.ReleaseAll();
    }

private:
    static constexpr size_t kFirstBlock = 64;     // elements in the first block
    static constexpr size_t kLargestBlock = 16384; // growth stops here

    void* TakeSlot()
    {
        if (!m_free.empty()) {
            void* slot = m_free.back();
            m_free.pop_back();
            return slot;
        }
        if (m_next == m_end) {
            size_t count = std::min(kFirstBlock << std::min<size_t>(m_blockCount, 16), kLargestBlock);
            m_next = static_cast<std::byte*>(m_blocks.NewBlock(kSlot, count));
            m_end = m_next + kSlot * count;
            ++m_blockCount;
        }
        void* slot = m_next;
        m_next += kSlot;
        return slot;
    }

    // Slots side by side at the element's own alignment (a signal's 232 bytes, not 240).
    static constexpr size_t kSlot = sizeof(Element);
    static_assert(sizeof(Element) % alignof(Element) == 0 && alignof(Element) <= alignof(std::max_align_t));
    PoolBlocks m_blocks;
    std::vector<void*> m_free;
    std::byte* m_next = nullptr;
    std::byte* m_end = nullptr;
    size_t m_blockCount = 0;
};
