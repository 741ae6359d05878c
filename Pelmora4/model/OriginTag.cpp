/*
 * Numbers start at 1; the atomic counter keeps them unique across threads.
 */
#include "OriginTag.h"

#include <atomic>

uint64_t NewOriginId()
{
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
