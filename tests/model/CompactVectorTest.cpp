// The one-pointer vector the model's elements hold their short lists in.
#include "model/CompactVector.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Counts the living instances, so that a lost or doubled destructor shows.
struct Counted {
    // Every constructor adds one, copying and moving included, and the destructor takes one away.
    // Assignment creates no object and leaves the count alone. A moved-from object counts until it
    // is destroyed.
    static inline int living = 0;
    std::string text;
    Counted(std::string t = {}) : text(std::move(t)) { ++living; }
    Counted(const Counted& other) : text(other.text) { ++living; }
    // Being noexcept lets std::vector move its entries instead of copying them when it
    // reallocates.
    Counted(Counted&& other) noexcept : text(std::move(other.text)) { ++living; }
    Counted& operator=(const Counted&) = default;
    Counted& operator=(Counted&&) noexcept = default;
    ~Counted() { --living; }
    bool operator==(const Counted&) const = default;
};

template <typename A, typename B>
void ExpectSame(const A& compact, const B& reference, int step)
{
    // The sizes must agree before the loop indexes both containers. A failed ASSERT leaves this
    // function only, so the calling loop goes on with its next step.
    ASSERT_EQ(compact.size(), reference.size()) << "step " << step;
    for (size_t i = 0; i < reference.size(); ++i)
        ASSERT_EQ(compact[i], reference[i]) << "step " << step << ", entry " << i;
    ASSERT_EQ(compact.empty(), reference.empty());
    ASSERT_GE(compact.capacity(), compact.size());
}

// Random operations on the compact vector and a std::vector side by side: after each,
// both hold the same, and at the end nothing is left alive.
TEST(CompactVector, BehavesAsAStdVectorUnderRandomOperations)
{
    {
        // The seed is fixed, so each run performs the same sequence of operations and a reported
        // step can be reproduced.
        std::mt19937 random(7);
        CompactVector<Counted> compact;
        std::vector<Counted> reference;
        for (int step = 0; step < 4000; ++step) {
            // Gives an index from 0 to n - 1, or 0 when n is 0. Callers that pass size() + 1 can
            // therefore also get the end position.
            const auto pick = [&](size_t n) { return n ? static_cast<size_t>(random() % n) : 0; };
            // The padding is 0, 9, 18, 27 or 36 characters long, so short and long strings are
            // mixed; step 3 gives "entry 3" followed by 27 x.
            const std::string text = "entry " + std::to_string(step) + std::string(step % 5 * 9, 'x');
            switch (random() % 12) {
            case 0:
            case 1:
                compact.push_back(Counted(text));
                reference.push_back(Counted(text));
                break;
            case 2:
                if (!reference.empty()) { // an element of its own, while the block grows
                    const size_t from = pick(reference.size());
                    // The argument refers into the vector's own block, so its value must be taken
                    // before that block is given up.
                    compact.push_back(compact[from]);
                    reference.push_back(reference[from]);
                }
                break;
            case 3: {
                const size_t at = pick(reference.size() + 1);
                EXPECT_EQ(compact.insert(compact.begin() + at, Counted(text))->text, text);
                reference.insert(reference.begin() + static_cast<std::ptrdiff_t>(at), Counted(text));
                break;
            }
            case 4:
                if (!reference.empty()) {
                    const size_t at = pick(reference.size());
                    compact.erase(compact.begin() + at);
                    reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(at));
                }
                break;
            case 5: {
                const size_t from = pick(reference.size() + 1);
                // The range lies within from to size(), so it may be empty or cover the whole
                // list.
                const size_t to = from + pick(reference.size() - from + 1);
                compact.erase(compact.begin() + from, compact.begin() + to);
                reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(from),
                    reference.begin() + static_cast<std::ptrdiff_t>(to));
                break;
            }
            case 6: {
                const char last = static_cast<char>('0' + random() % 10);
                // Only texts from steps divisible by five end in a digit, and that digit is 0 or
                // 5. For other digits both calls must erase nothing and return 0. No text is
                // empty, so the index is valid.
                const auto hit = [last](const Counted& c) { return c.text[c.text.size() - 1] == last; };
                EXPECT_EQ(erase_if(compact, hit), std::erase_if(reference, hit));
                break;
            }
            case 7: {
                CompactVector<Counted> copy(compact);
                ExpectSame(copy, reference, step);
                CompactVector<Counted> moved(std::move(copy));
                EXPECT_TRUE(copy.empty());
                compact = moved; // copy assignment over a full vector
                // The reference is not touched in this case, so compact must end up with the
                // entries it started with.
                compact = std::move(moved);
                break;
            }
            case 8: {
                // Between 0 and 11 entries, so the list may shrink or grow; the text is used only
                // for entries added.
                const size_t n = pick(12);
                compact.resize(n, Counted(text));
                reference.resize(n, Counted(text));
                break;
            }
            case 9: {
                const std::vector<Counted> extra = {Counted(text), Counted(text + "b")};
                const size_t at = pick(reference.size() + 1);
                compact.insert(compact.begin() + at, extra.begin(), extra.end());
                reference.insert(reference.begin() + static_cast<std::ptrdiff_t>(at), extra.begin(), extra.end());
                if (!reference.empty()) { // a part of itself, while it grows
                    const size_t from = pick(reference.size());
                    const size_t to = from + pick(reference.size() - from + 1);
                    // std::vector does not allow inserting a range of its own entries, so the
                    // reference takes them from a copy while compact gets iterators into itself.
                    const std::vector<Counted> part(reference.begin() + static_cast<std::ptrdiff_t>(from),
                        reference.begin() + static_cast<std::ptrdiff_t>(to));
                    compact.insert(compact.begin(), compact.begin() + from, compact.begin() + to);
                    reference.insert(reference.begin(), part.begin(), part.end());
                }
                break;
            }
            case 10:
                // One draw in eight empties both lists. The others only trim capacity, which
                // changes no entry, so the reference needs no counterpart.
                if (random() % 8 == 0) {
                    compact.clear();
                    reference.clear();
                } else {
                    compact.shrink_to_fit();
                }
                break;
            default:
                compact.reserve(compact.size() + pick(5));
                break;
            }
            ExpectSame(compact, reference, step);
            // Also covers building from a std::vector and the equality operator.
            ASSERT_EQ(CompactVector<Counted>(reference) == compact, true);
        }
    }
    // The inner block has ended, so both vectors are destroyed by now and any instance still
    // counted was leaked.
    EXPECT_EQ(Counted::living, 0);
}

TEST(CompactVector, TakesOnePointerAndNoBlockWhileEmpty)
{
    static_assert(sizeof(CompactVector<std::string>) == sizeof(void*));
    CompactVector<int> list;
    EXPECT_EQ(list.data(), nullptr);
    EXPECT_EQ(list.begin(), list.end());
    list = {1, 2, 3};
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{1, 2, 3}));
    list.clear();
    list.shrink_to_fit();
    // Emptied and trimmed, the vector is back in its initial state without a block.
    EXPECT_EQ(list.data(), nullptr);
    EXPECT_THROW((void)list.at(0), std::out_of_range);
}

} // namespace
