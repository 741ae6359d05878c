/*
 * Checks the conversion between the bytes of a named code page and UTF-8. The parameterized test
 * takes each case in both directions and demands the original bytes back. The other tests cover
 * input that cannot be converted, which is replaced without stopping the conversion, and encoding
 * names that Open refuses with a null pointer.
 */
#include "model/CodePage.h"

#include <gtest/gtest.h>

namespace {

struct CodePageCase {
    const char* encoding;
    std::string bytes; // in the code page
    std::string utf8;
};

class CodePageRoundTrip : public testing::TestWithParam<CodePageCase> { };

TEST_P(CodePageRoundTrip, BytesBecomeUtf8AndGoBackUnchanged)
{
    const CodePageCase& c = GetParam();
    std::unique_ptr<CodePage> codePage = CodePage::Open(c.encoding);
    ASSERT_NE(codePage, nullptr);
    EXPECT_EQ(codePage->ToUtf8(c.bytes), c.utf8);
    // Starts as the opposite of the expected result, so the test passes only if FromUtf8 really
    // writes the flag.
    bool lossless = false;
    EXPECT_EQ(codePage->FromUtf8(c.utf8, &lossless), c.bytes);
    EXPECT_TRUE(lossless);
}

INSTANTIATE_TEST_SUITE_P(Encodings, CodePageRoundTrip,
    testing::Values(CodePageCase{"WINDOWS-1252", "Temp\xE9rature \x80", "Temp\xC3\xA9rature \xE2\x82\xAC"},
        // 值 in GBK is D6 B5, which UTF-8 would read as U+05B5.
        CodePageCase{"GBK", "\xD6\xB5\xD0\xC5\xBA\xC5", "\xE5\x80\xBC\xE4\xBF\xA1\xE5\x8F\xB7"},
        CodePageCase{"UTF-8", "\xE4\xB8\xAD \xC3\xA9", "\xE4\xB8\xAD \xC3\xA9"},
        CodePageCase{"GBK", "EngineSpeed_1", "EngineSpeed_1"}));

TEST(CodePage, WhatCannotBeConvertedIsReplacedAndTheRestKept)
{
    std::unique_ptr<CodePage> gbk = CodePage::Open("GBK");
    ASSERT_NE(gbk, nullptr);
    // An invalid byte, and a lead byte at the very end without its second byte.
    EXPECT_EQ(gbk->ToUtf8("a\xFF" "b\xD6"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    std::unique_ptr<CodePage> latin = CodePage::Open("WINDOWS-1252");
    ASSERT_NE(latin, nullptr);
    bool lossless = true;
    // The literal is split because a hex escape swallows every hex digit after it, and b is one.
    // The three bytes form one character and so give a single question mark.
    EXPECT_EQ(latin->FromUtf8("a\xE4\xB8\xAD" "b", &lossless), "a?b");
    EXPECT_FALSE(lossless);
}

TEST(CodePage, UnknownNamesAreRefusedWithAReason)
{
    std::string error;
    EXPECT_EQ(CodePage::Open("NO-SUCH-ENCODING", &error), nullptr);
    EXPECT_NE(error.find("NO-SUCH-ENCODING"), std::string::npos);
    EXPECT_EQ(CodePage::Open(""), nullptr);
    EXPECT_FALSE(CodePage::IsKnown("NO-SUCH-ENCODING"));
    EXPECT_TRUE(CodePage::IsKnown("GBK"));
}

} // namespace
