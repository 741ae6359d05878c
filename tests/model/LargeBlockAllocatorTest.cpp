// Large arrays of a big database on blocks of their own, offered huge pages.
#include "model/LargeBlockAllocator.h"

#include "support/MappingInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Numbers = std::vector<uint64_t, LargeBlockAllocator<uint64_t>>;

// Growing from heap blocks to mapped ones and on, the contents come along each time.
TEST(LargeBlockAllocator, AGrowingArrayKeepsItsContentsAcrossHeapAndMappedBlocks)
{
    Numbers numbers;
    constexpr uint64_t kCount = (uint64_t{9} << 20) / sizeof(uint64_t); // up to 9 MB
    for (uint64_t i = 0; i < kCount; ++i)
        numbers.push_back(i * 7);
    for (uint64_t i = 0; i < kCount; i += 4093)
        ASSERT_EQ(numbers[i], i * 7);
    numbers.shrink_to_fit();
    EXPECT_EQ(numbers.back(), (kCount - 1) * 7);
    // A text of the same allocator, as the save's statements keep theirs.
    std::basic_string<char, std::char_traits<char>, LargeBlockAllocator<char>> text(3u << 20, 'x');
    text += "end";
    EXPECT_EQ(text.substr(text.size() - 4), "xend");
}

TEST(LargeBlockAllocator, ALargeBlockIsAlignedForHugePagesAndAdvisedThem)
{
    Numbers large((size_t{3} << 20) / sizeof(uint64_t));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large.data()) % LargeBlocks::kMapped, 0u);
#if defined(__linux__)
    large[0] = 1;
    const std::string flags = MappingField(large.data(), "VmFlags:");
    ASSERT_FALSE(flags.empty());
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
#endif
    Numbers small(1000);
    std::iota(small.begin(), small.end(), 0);
    EXPECT_EQ(small[999], 999u);
}

} // namespace
