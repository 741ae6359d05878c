#pragma once

#include <QString>

#include <memory>
#include <string>
#include <string_view>

class CodePage;

// Shows the model's 8-bit texts (bytes in the DBC file's code page) as QString and
// converts edits back: a QString adapter over the core's CodePage. The code page is a
// setting of the program; its default is the encoding of the system locale. Any
// name iconv knows works ("WINDOWS-1252", "GBK", "UTF-8", ...).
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

private:
    QString m_name;
    std::unique_ptr<CodePage> m_codePage; // null only if not even UTF-8 could be opened
};
