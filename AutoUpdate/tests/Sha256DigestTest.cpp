/*
 * Feeds texts to Sha256Digest::fromText() and checks which are accepted, and that accepted ones
 * give the same lower-case hex digits.
 */
#include "Sha256Digest.h"

#include <gtest/gtest.h>

namespace {

// Must stay defined above kCases, which is built from it at start-up.
const QByteArray kHex = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

struct DigestCase
{
    const char *name;
    QByteArray text;
    bool valid;
};

void PrintTo(const DigestCase &c, std::ostream *out)
{
    *out << c.name;
}

class Sha256DigestTest : public testing::TestWithParam<DigestCase>
{
};

TEST_P(Sha256DigestTest, ReadsTheFirstWord)
{
    const Sha256Digest digest = Sha256Digest::fromText(GetParam().text);

    EXPECT_EQ(digest.isValid(), GetParam().valid);
    if (GetParam().valid) {
        EXPECT_EQ(digest.toHex(), kHex);
    }
}

// The length cases sit right beside the valid 64 digits, at 63 and 65. "NotHex" keeps 64
// characters, so only its last one is wrong.
const DigestCase kCases[] = {
    {"Plain", kHex, true},
    {"UpperCase", kHex.toUpper(), true},
    {"Sha256sumLine", "  " + kHex + "  Pelmora4\n", true},
    {"Empty", "", false},
    {"TooShort", kHex.left(63), false},
    {"TooLong", kHex + "0", false},
    {"NotHex", kHex.left(63) + "g", false},
    {"Prefixed", "sha256:" + kHex, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, Sha256DigestTest, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
