#include "ProcessHeap.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define PELMORA_HEAP_SETUP 1
#endif

namespace {

bool g_allowed = false;
bool g_prepared = false;

#ifdef PELMORA_HEAP_SETUP
constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
// glibc refuses a larger threshold; bigger blocks keep their own mappings.
constexpr int kLargestHeapBlock = 32 << 20;

// Glibc's own step of growing the heap, put back once the room is taken.
constexpr int kDefaultTopPad = 128 << 10;

// A check peaks at about four times the file's size, a resave at more. The room is virtual until touched,
// but a system that does not overcommit counts it: never more than a quarter of the
// memory, nor half a gigabyte.
size_t RoomFor(uint64_t fileBytes)
{
    uint64_t limit = uint64_t{512} << 20;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        limit = std::min<uint64_t>(limit, static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 4);
    return static_cast<size_t>(std::min<uint64_t>(fileBytes * 8 + 2 * kHugePage, limit));
}

// The part of the room a read of the file surely fills: the model alone is more than two
// and a half times the text. Huge pages stop there, so that the last one is not a 2 MB
// page the model only begins.
size_t SureUse(uint64_t fileBytes)
{
    return static_cast<size_t>(std::min<uint64_t>(fileBytes / 2 * 5, uint64_t{1} << 31));
}

void AdviseHugePages(void* from, void* to)
{
    const uintptr_t start = (reinterpret_cast<uintptr_t>(from) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(to) & ~(kHugePage - 1);
    if (end > start) // where the kernel has no huge pages, the advice is refused and no harm
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}
#endif

} // namespace

namespace ProcessHeap {

void AllowLargeReadSetup()
{
    g_allowed = true;
}

bool PrepareForRead(uint64_t fileBytes)
{
#ifdef PELMORA_HEAP_SETUP
    if (!g_allowed || g_prepared || fileBytes < kLargeReadBytes)
        return false;
    g_prepared = true;
    const size_t room = RoomFor(fileBytes);
    // The text and the model's large arrays come from the heap too, and nothing is given
    // back before exit.
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    mallopt(M_TOP_PAD, static_cast<int>(room));
    // A block larger than the heap's free top makes it grow by the whole room now, so
    // that a single advice covers it.
    void* probe = std::malloc(kHugePage);
    if (!probe) {
        mallopt(M_TOP_PAD, kDefaultTopPad);
        return false;
    }
    // Only where the block did come from the heap's top (not so under a sanitizer's
    // allocator, for one).
    char* const top = static_cast<char*>(sbrk(0));
    if (static_cast<char*>(probe) < top && static_cast<size_t>(top - static_cast<char*>(probe)) <= room + 2 * kHugePage)
        AdviseHugePages(probe, static_cast<char*>(probe) + std::min(SureUse(fileBytes), static_cast<size_t>(top - static_cast<char*>(probe))));
    std::free(probe);
    // Later growth, should the model need more, goes by the usual small steps.
    mallopt(M_TOP_PAD, kDefaultTopPad);
    return true;
#else
    (void)fileBytes;
    return false;
#endif
}

} // namespace ProcessHeap
