#include "OriginTag.h"

#include <atomic>

namespace {

// Numbers a block may give out: more than a reading of any file the program reads
// makes (a thing per few bytes of a file of at most some gigabytes).
constexpr uint64_t kBlockSize = uint64_t{1} << 36;

std::atomic<uint64_t>& NextFreeNumber()
{
    static std::atomic<uint64_t> next{1};
    return next;
}

thread_local OriginIdBlock* t_block = nullptr;

} // namespace

uint64_t NewOriginId()
{
    if (t_block)
        return t_block->m_next++;
    return NextFreeNumber().fetch_add(1, std::memory_order_relaxed);
}

uint64_t OriginIdBlock::Reserve()
{
    return NextFreeNumber().fetch_add(kBlockSize, std::memory_order_relaxed);
}

OriginIdBlock::OriginIdBlock(uint64_t start)
    : m_next(start)
    , m_outer(t_block)
{
    t_block = this;
}

OriginIdBlock::~OriginIdBlock()
{
    t_block = m_outer;
}
