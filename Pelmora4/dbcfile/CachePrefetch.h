#pragma once

#include <cstddef>

namespace CachePrefetchDetail {

inline void PrefetchLine(const char* line)
{
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
    // As an instruction of its own: GCC 12 drops __builtin_prefetch where the address
    // comes from a hash (a look-up's slot), which is where it is needed most.
    asm volatile("prefetcht0 %0" : : "m"(*line));
#elif defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(line);
#else
    (void)line;
#endif
}

} // namespace CachePrefetchDetail

// Asks for the cache lines of `bytes` from `address` ahead of their use: loops over a big
// model that jump across memory (hash tables, elements in another order than they were
// made) hide the wait for each line this way. Only a hint, and it never faults.
inline void CachePrefetch(const void* address, size_t bytes = 1)
{
    const char* const first = static_cast<const char*>(address);
    CachePrefetchDetail::PrefetchLine(first);
    for (size_t offset = 64; offset < bytes; offset += 64)
        CachePrefetchDetail::PrefetchLine(first + offset);
}
