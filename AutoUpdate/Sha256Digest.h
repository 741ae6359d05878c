#pragma once

#include <QByteArray>

// A SHA-256 digest as written by people and by sha256sum: 64 hexadecimal digits,
// optionally followed by white space and a file name.
class Sha256Digest
{
public:
    Sha256Digest() = default;

    // Reads the first word of the text; an empty or malformed text gives an invalid digest.
    static Sha256Digest fromText(const QByteArray &text);
    static Sha256Digest fromBytes(const QByteArray &raw);

    bool isValid() const { return m_raw.size() == kSize; }
    QByteArray toHex() const { return m_raw.toHex(); }
    bool operator==(const Sha256Digest &other) const = default;

private:
    static constexpr int kSize = 32;
    QByteArray m_raw;
};
