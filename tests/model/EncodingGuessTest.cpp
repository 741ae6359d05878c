#include "model/EncodingGuess.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(EncodingGuessTest, ValidUtf8IsRecognised)
{
    struct Case {
        const char* bytes;
        bool utf8;
    } cases[] = {
        {"plain ASCII", true},
        {"\xE5\xBA\xA6", true},          // 度
        {"\xC2\xB0" "C", true},           // °C
        {"\xF0\x9F\x98\x80", true},      // an emoji, four bytes
        {"\xB0" "C", false},              // Windows-1252 °C
        {"\xB6\xC8", false},              // GBK 度
        {"\xC0\xAF", false},              // overlong '/'
        {"\xED\xA0\x80", false},          // a surrogate
        {"\xE5\xBA", false},              // cut short
        {"\xF4\x90\x80\x80", false},      // beyond U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodingGuess::IsValidUtf8(c.bytes), c.utf8) << c.bytes;
}

// The check goes eight ASCII bytes at a time: a sequence is judged the same wherever it
// falls in those blocks, at the text's end too.
TEST(EncodingGuessTest, ASequenceIsJudgedWhereverItStands)
{
    const std::pair<std::string, bool> sequences[] = {
        {"\xE5\xBA\xA6", true}, {"\xB0", false}, {"\xE5\xBA", false}, {"\xF0\x9F\x98\x80", true}};
    for (const auto& [sequence, utf8] : sequences) {
        for (size_t before = 0; before < 18; ++before) {
            for (size_t after : {size_t(0), size_t(3), size_t(9)}) {
                const std::string text = std::string(before, 'a') + sequence + std::string(after, 'b');
                EXPECT_EQ(EncodingGuess::IsValidUtf8(text), utf8) << before << " " << after;
            }
        }
    }
}

TEST(EncodingGuessTest, TheCodePageFollowsTheLocale)
{
    EXPECT_EQ(EncodingGuess::DefaultCodePage("UTF-8", "de_DE.UTF-8"), "WINDOWS-1252");
    EXPECT_EQ(EncodingGuess::DefaultCodePage("UTF-8", "zh_CN.UTF-8"), "GBK");
    // A UTF-8 or plain ASCII charset names no legacy code page, so the locale's language decides;
    // charsets such as GB18030 and ISO-8859-1 are passed through unchanged.
    EXPECT_EQ(EncodingGuess::DefaultCodePage("ANSI_X3.4-1968", "C"), "WINDOWS-1252");
    EXPECT_EQ(EncodingGuess::DefaultCodePage("GB18030", "zh_CN.GB18030"), "GB18030");
    EXPECT_EQ(EncodingGuess::DefaultCodePage("ISO-8859-1", "fr_FR"), "ISO-8859-1");
    EXPECT_EQ(EncodingGuess::ForFile("\xE5\xBA\xA6", "GBK"), "UTF-8");
    EXPECT_EQ(EncodingGuess::ForFile("\xB6\xC8", "GBK"), "GBK");
}

} // namespace
