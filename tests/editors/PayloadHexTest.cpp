// Payloads typed into the frame panel: what is read, what is refused and why.
#include "editors/PayloadHex.h"

#include <gtest/gtest.h>

namespace {

// Typed text is read in groups between separators: a group of one digit is a byte, and a longer
// group is cut into pairs, so "1234 5 ab" gives 12 34 05 AB.
TEST(PayloadHex, ReadsTheFormsPeopleType)
{
    const struct {
        const char* typed;
        // Message length passed to Parse, which the typed bytes have to match exactly.
        size_t bytes;
        std::vector<uint8_t> payload;
    } cases[] = {
        {"12 34 AB", 3, {0x12, 0x34, 0xAB}},
        {"1234ab", 3, {0x12, 0x34, 0xAB}},
        {"  12:34-ab,  ", 3, {0x12, 0x34, 0xAB}},
        {"0 1 f", 3, {0x00, 0x01, 0x0F}},    // a lone digit is a byte
        {"1234 5 ab", 4, {0x12, 0x34, 0x05, 0xAB}},
        {"", 0, {}},                          // a message of no bytes
        {"   ", 0, {}},
        {"FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"
         " FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF",
            64, std::vector<uint8_t>(64, 0xFF)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QString error;
        const auto payload = PayloadHex::Parse(QString::fromLatin1(c.typed), c.bytes, error);
        // Stops the test here, as the next line dereferences the optional; rows after a failing
        // one are not run.
        ASSERT_TRUE(payload.has_value()) << error.toStdString();
        EXPECT_EQ(*payload, c.payload);
    }
}

// Character positions in the reasons count from 1 and include spaces: in "12 3G" the G is
// character 5. Only a lone digit may stand without its pair, so "345" is refused instead of being
// padded.
TEST(PayloadHex, RefusesWithTheReason)
{
    const struct {
        QString typed;
        size_t bytes;
        QString reason;
    } cases[] = {
        {QStringLiteral("12 3G"), 2, QStringLiteral("“G”不是十六进制数字（第 5 个字符）")},
        {QStringLiteral("0x12"), 1, QStringLiteral("“x”不是十六进制数字（第 2 个字符）")},
        {QStringLiteral("12 345"), 3, QStringLiteral("“345”的数字个数是奇数：每个字节写两个十六进制数字")},
        {QStringLiteral("12 34"), 8, QStringLiteral("报文长 8 个字节，输入的是 2 个字节")},
        {QStringLiteral("12 34 56"), 2, QStringLiteral("报文长 2 个字节，输入的是 3 个字节")},
        {QStringLiteral(""), 1, QStringLiteral("报文长 1 个字节，输入的是 0 个字节")},
        {QStringLiteral("１２"), 1, QStringLiteral("“１”不是十六进制数字（第 1 个字符）")}, // full-width digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QString error;
        EXPECT_FALSE(PayloadHex::Parse(c.typed, c.bytes, error).has_value());
        // Compares the whole text, so a change of wording in the parser must be repeated in the
        // table.
        EXPECT_EQ(error, c.reason);
    }
}

TEST(PayloadHex, FormatsWhatItReads)
{
    const std::vector<uint8_t> payload = {0x00, 0x0A, 0xB7, 0xFF};
    EXPECT_EQ(PayloadHex::Format(payload), QStringLiteral("00 0A B7 FF"));
    // Holds for a null or an empty result, since QString compares the two as equal.
    EXPECT_EQ(PayloadHex::Format({}), QString());
    QString error;
    // An empty optional never equals a vector, so this also fails when Parse refuses the formatted
    // text.
    EXPECT_EQ(PayloadHex::Parse(PayloadHex::Format(payload), payload.size(), error), payload);
}

} // namespace
