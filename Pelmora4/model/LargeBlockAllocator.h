#pragma once

#include <cstddef>
#include <new>

// Memory for the few large arrays a big database needs besides its elements (where
// each statement of the text stands, the keys a save looks up, the statements it
// writes): blocks of 2 MB or more are mapped on their own and offered huge pages, as
// the element pools' blocks are. One fault then brings in 2 MB instead of 4 KB, and
// the jumps of a look-up across the array stay within few pages the processor keeps
// track of; a database twice as large would otherwise cost more than twice the time.
namespace LargeBlocks {

constexpr size_t kMapped = size_t{2} << 20;

// A block of `bytes` (a multiple of kMapped), aligned to it; nullptr when the system
// has none to give.
void* Map(size_t bytes);
void Unmap(void* block, size_t bytes);

inline size_t Rounded(size_t bytes)
{
    return (bytes + kMapped - 1) & ~(kMapped - 1);
}

} // namespace LargeBlocks

template <typename T>
class LargeBlockAllocator {
public:
    using value_type = T;

    LargeBlockAllocator() noexcept = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept { }

    T* allocate(size_t count)
    {
        if (count > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        const size_t bytes = count * sizeof(T);
        if (bytes >= LargeBlocks::kMapped) {
            if (void* block = LargeBlocks::Map(LargeBlocks::Rounded(bytes)))
                return static_cast<T*>(block);
            throw std::bad_alloc();
        }
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* pointer, size_t count) noexcept
    {
        const size_t bytes = count * sizeof(T);
        if (bytes >= LargeBlocks::kMapped)
            LargeBlocks::Unmap(pointer, LargeBlocks::Rounded(bytes));
        else
            ::operator delete(pointer);
    }

    template <typename U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept { return true; }
};
