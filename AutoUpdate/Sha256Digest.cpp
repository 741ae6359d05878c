/*
 * Turns text or raw bytes into a digest that holds either exactly 32 bytes or none; fromText
 * passes its decoded bytes on to fromBytes.
 */
#include "Sha256Digest.h"

#include <algorithm>
#include <cctype>

Sha256Digest Sha256Digest::fromText(const QByteArray &text)
{
    const QByteArray trimmed = text.trimmed();
    const qsizetype end = std::find_if(trimmed.begin(), trimmed.end(),
                                       [](char c) { return std::isspace(static_cast<unsigned char>(c)); })
                          - trimmed.begin();
    const QByteArray word = trimmed.left(end);

    // fromHex silently skips bad characters, so check every digit first.
    const bool allHex = std::all_of(word.begin(), word.end(),
                                    [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    // Two digits make one byte, so 64 are needed: 63 digits, or 64 characters with a "g" among
    // them, give an invalid digest.
    if (word.size() != 2 * kSize || !allHex)
        return {};
    return fromBytes(QByteArray::fromHex(word));
}

Sha256Digest Sha256Digest::fromBytes(const QByteArray &raw)
{
    Sha256Digest digest;
    if (raw.size() == kSize)
        digest.m_raw = raw;
    return digest;
}
