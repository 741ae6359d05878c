#pragma once

#include <QString>

#include <memory>
#include <string>
#include <string_view>

// Converts the model's 8-bit texts (bytes in the DBC file's code page) to QString and
// back. The code page is a setting of the program; its default is the encoding of the
// system locale. Uses iconv, so any name iconv knows works ("WINDOWS-1252", "GBK",
// "UTF-8", ...).
class TextCodec {
public:
    // An unknown name falls back to the system encoding (see Name()).
    explicit TextCodec(const QString& encodingName = QString());
    ~TextCodec();
    TextCodec(const TextCodec&) = delete;
    TextCodec& operator=(const TextCodec&) = delete;

    static QString SystemEncodingName();
    static bool IsKnown(const QString& encodingName);

    QString Name() const { return m_name; }
    // Why an edit was refused: its text has characters this encoding cannot hold (the
    // file would get '?' in their place).
    QString UnrepresentableMessage() const;
    // Switches to another code page (an unknown name: the system encoding).
    void SetEncoding(const QString& encodingName);

    // Bytes that are not valid in the code page become U+FFFD.
    QString ToUnicode(std::string_view bytes) const;
    // Characters the code page cannot hold become '?'; *lossless tells whether any did.
    std::string FromUnicode(const QString& text, bool* lossless = nullptr) const;
    // Texts of the core's messages: UTF-8 wording around names taken from the file (in
    // the code page). Valid UTF-8 is read as UTF-8; otherwise multi-byte UTF-8 runs of
    // three or four bytes are taken as the wording and the rest as the code page.
    QString MessageToUnicode(std::string_view bytes) const;

private:
    struct Handles;
    QString m_name;
    std::unique_ptr<Handles> m_handles;
};
