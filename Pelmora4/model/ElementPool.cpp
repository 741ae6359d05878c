#include "ElementPool.h"
#include "LargeBlockAllocator.h"

#include <cstdint>

#include <sys/mman.h>

namespace {

// Blocks of this size or more are mapped on their own and offered huge pages: one fault
// then brings in 2 MB instead of 4 KB, and a large model's first touch of its elements
// costs a few faults instead of thousands. Where huge pages are off, this is a plain mapping.
constexpr size_t kMappedBlock = LargeBlocks::kMapped;

} // namespace

void* LargeBlocks::Map(size_t bytes)
{
    // 2 MB more than needed, to cut an aligned block out of it (huge pages need alignment).
    const size_t span = bytes + kMappedBlock;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kMappedBlock - 1) & ~(uintptr_t{kMappedBlock} - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    const uintptr_t end = start + span;
    if (end > aligned + bytes)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void LargeBlocks::Unmap(void* block, size_t bytes)
{
    ::munmap(block, bytes);
}

PoolBlocks::~PoolBlocks()
{
    ReleaseAll();
}

void* PoolBlocks::NewBlock(size_t slotSize, size_t& count)
{
    const size_t bytes = slotSize * count;
    m_blocks.reserve(m_blocks.size() + 1); // so that recording the block cannot fail after it is taken
    if (bytes >= kMappedBlock / 2) {
        // Whole huge pages: the rest of the last one would be faulted in anyway, and
        // the pool takes it as room for more. From half a huge page on: such a block
        // of the heap took a fault for every 4 KB of it.
        const size_t rounded = (bytes + kMappedBlock - 1) & ~(kMappedBlock - 1);
        if (void* memory = LargeBlocks::Map(rounded)) {
            m_blocks.push_back({memory, rounded, true});
            count = rounded / slotSize;
            return memory;
        }
    }
    void* memory = ::operator new(bytes, std::align_val_t{alignof(std::max_align_t)});
    m_blocks.push_back({memory, bytes, false});
    return memory;
}

void PoolBlocks::ReleaseAll()
{
    for (const Block& block : m_blocks) {
        if (block.mapped)
            LargeBlocks::Unmap(block.memory, block.bytes);
        else
            ::operator delete(block.memory, std::align_val_t{alignof(std::max_align_t)});
    }
    m_blocks.clear();
}
