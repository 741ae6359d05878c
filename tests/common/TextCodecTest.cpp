/*
 * Checks the conversion between a file's bytes and Unicode text in both directions, for
 * single-byte, double-byte and UTF-8 encodings. A parameterized test decodes each sample, then
 * encodes the expected text and demands the original bytes back. Separate tests cover an unknown
 * encoding name, bytes that cannot be decoded and characters the encoding cannot hold.
 */
#include "common/TextCodec.h"

#include <gtest/gtest.h>

namespace {

struct CodecCase {
    const char* encoding;
    std::string bytes;
    const char16_t* text;
};

class TextCodecRoundTrip : public testing::TestWithParam<CodecCase> { };

TEST_P(TextCodecRoundTrip, BytesShowAsTextAndGoBackUnchanged)
{
    const CodecCase& c = GetParam();
    TextCodec codec(QString::fromLatin1(c.encoding));
    // An unknown name would fall back to the system encoding, so the test stops here rather than
    // compare text in the wrong one.
    ASSERT_EQ(codec.Name(), QString::fromLatin1(c.encoding));
    const QString expected = QString::fromUtf16(c.text);
    EXPECT_EQ(codec.ToUnicode(c.bytes), expected);
    bool lossless = false;
    EXPECT_EQ(codec.FromUnicode(expected, &lossless), c.bytes);
    EXPECT_TRUE(lossless);
}

INSTANTIATE_TEST_SUITE_P(Encodings, TextCodecRoundTrip,
    testing::Values(CodecCase{"WINDOWS-1252", "Temp\xE9rature \x80", u"Température €"},
        CodecCase{"GBK", "\xD6\xD0\xCE\xC4\xD0\xC5\xBA\xC5", u"中文信号"},
        CodecCase{"UTF-8", "\xE4\xB8\xAD\xE6\x96\x87 \xC3\xA9", u"中文 é"},
        CodecCase{"GBK", "EngineSpeed_1", u"EngineSpeed_1"}));

TEST(TextCodec, UnknownNameFallsBackToTheSystemEncoding)
{
    TextCodec codec(QStringLiteral("NO-SUCH-ENCODING"));
    EXPECT_EQ(codec.Name(), TextCodec::SystemEncodingName());
    EXPECT_FALSE(TextCodec::IsKnown(QStringLiteral("NO-SUCH-ENCODING")));
    EXPECT_TRUE(TextCodec::IsKnown(QStringLiteral("GBK")));
}

TEST(TextCodec, InvalidBytesBecomeReplacementCharacters)
{
    TextCodec codec(QStringLiteral("UTF-8"));
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    EXPECT_EQ(codec.ToUnicode("a\xFF" "b"), QStringLiteral("a\uFFFDb"));
    TextCodec gbk(QStringLiteral("GBK"));
    // A lead byte at the very end has no second byte.
    EXPECT_EQ(gbk.ToUnicode("ab\xD6"), QStringLiteral("ab\uFFFD"));
}

TEST(TextCodec, CharactersTheCodePageLacksAreReportedAsLost)
{
    TextCodec codec(QStringLiteral("WINDOWS-1252"));
    bool lossless = true;
    EXPECT_EQ(codec.FromUnicode(QStringLiteral("a中b"), &lossless), "a?b");
    EXPECT_FALSE(lossless);
}

} // namespace
