/*
 * Converts between typed hex text and payload bytes. Parse walks the text group by group, checks
 * each digit before converting, and compares the byte count last; Format writes a form that Parse
 * reads back.
 */
#include "PayloadHex.h"

namespace PayloadHex {

namespace {

int DigitValue(QChar c)
{
    // Only ASCII digits and letters count, so full-width digits are refused.
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool IsSeparator(QChar c)
{
    return c.isSpace() || c == u',' || c == u':' || c == u'-';
}

} // namespace

std::optional<std::vector<uint8_t>> Parse(const QString& text, size_t expectedBytes, QString& error)
{
    std::vector<uint8_t> bytes;
    qsizetype at = 0;
    while (at < text.size()) {
        // Repeated, leading and trailing separators are skipped, so they never produce an empty
        // group.
        if (IsSeparator(text[at])) {
            ++at;
            continue;
        }
        const qsizetype start = at;
        while (at < text.size() && !IsSeparator(text[at])) {
            if (DigitValue(text[at]) < 0) {
                // Positions are reported from 1.
                error = QStringLiteral("“%1”不是十六进制数字（第 %2 个字符）").arg(text[at]).arg(at + 1);
                return std::nullopt;
            }
            ++at;
        }
        const QString group = text.mid(start, at - start);
        // "1234 A" gives 12 34 0A, whereas "123" is refused below because its split into bytes is
        // ambiguous.
        if (group.size() == 1) {
            bytes.push_back(static_cast<uint8_t>(DigitValue(group[0])));
            continue;
        }
        if (group.size() % 2 != 0) {
            error = QStringLiteral("“%1”的数字个数是奇数：每个字节写两个十六进制数字").arg(group);
            return std::nullopt;
        }
        for (qsizetype i = 0; i < group.size(); i += 2)
            bytes.push_back(static_cast<uint8_t>(DigitValue(group[i]) * 16 + DigitValue(group[i + 1])));
    }
    // Empty text yields no bytes and passes only when none are expected.
    if (bytes.size() != expectedBytes) {
        error = QStringLiteral("报文长 %1 个字节，输入的是 %2 个字节").arg(expectedBytes).arg(bytes.size());
        return std::nullopt;
    }
    return bytes;
}

QString Format(std::span<const uint8_t> payload)
{
    QString text;
    // Two digits and a blank per byte.
    text.reserve(static_cast<qsizetype>(payload.size() * 3));
    for (uint8_t byte : payload) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

} // namespace PayloadHex
