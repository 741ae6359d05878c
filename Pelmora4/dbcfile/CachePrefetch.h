#pragma once

#include <cstddef>

// Asks for the cache lines of `bytes` from `address` ahead of their use: loops over a big
// model that jump across memory (hash tables, elements in another order than they were
// made) hide the wait for each line this way. Only a hint; no effect where the compiler
// has none.
inline void CachePrefetch(const void* address, size_t bytes = 1)
{
#if defined(__GNUC__) || defined(__clang__)
    for (size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(static_cast<const char*>(address) + offset);
#else
    (void)address;
    (void)bytes;
#endif
}
