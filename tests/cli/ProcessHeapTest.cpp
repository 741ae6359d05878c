// The command line's heap set-up before a large read.
#include "ProcessHeap.h"

#include "support/MappingInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

bool UnderSanitizer()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// One test: the set-up is once per process, and each test runs in a process of its own.
TEST(ProcessHeap, ReadiesTheHeapOnceAndOnlyForALargeReadWhenAllowed)
{
    EXPECT_FALSE(ProcessHeap::PrepareForRead(64u << 20)) << "not allowed yet";
    ProcessHeap::AllowLargeReadSetup();
    EXPECT_FALSE(ProcessHeap::PrepareForRead(ProcessHeap::kLargeReadBytes - 1)) << "small file";
#if defined(__linux__) && defined(__GLIBC__)
    EXPECT_TRUE(ProcessHeap::PrepareForRead(4u << 20));
    EXPECT_FALSE(ProcessHeap::PrepareForRead(4u << 20)) << "a second time";
    if (UnderSanitizer())
        GTEST_SKIP() << "a sanitizer's allocator does not use the heap";
    // A block of the size of a large file's text now comes from the advised heap.
    std::unique_ptr<char, decltype(&std::free)> text(static_cast<char*>(std::malloc(8u << 20)), &std::free);
    ASSERT_TRUE(text);
    text.get()[0] = 1;
    const std::string flags = MappingField(text.get() + (4u << 20), "VmFlags:");
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
#endif
}

} // namespace
