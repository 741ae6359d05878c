#pragma once

#include <memory>
#include <string>
#include <string_view>

// Converts the model's 8-bit texts (bytes in a DBC file's code page) to UTF-8 and
// back, with iconv: any name iconv knows works ("WINDOWS-1252", "GBK", "UTF-8"...).
// The program (through its QString adapter) and the command-line tool both use it.
// Not for use by two threads at once: a conversion uses the converter's state.
class CodePage {
public:
    ~CodePage();
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

    // The code page of that name; null, with a reason, when iconv does not know it.
    static std::unique_ptr<CodePage> Open(std::string_view name, std::string* error = nullptr);
    static bool IsKnown(std::string_view name);
    // The encoding of the locale the program has set for LC_CTYPE; the plain C
    // locale counts as UTF-8, its superset.
    static std::string SystemEncodingName();

    const std::string& Name() const { return m_name; }
    // Bytes that are not valid in the code page become U+FFFD, so the result is
    // always valid UTF-8.
    std::string ToUtf8(std::string_view bytes) const;
    // Characters the code page cannot hold become '?'; *lossless tells whether any
    // did. Invalid UTF-8 counts as such a character.
    std::string FromUtf8(std::string_view utf8, bool* lossless = nullptr) const;

private:
    struct Handles;
    CodePage(std::string name, std::unique_ptr<Handles> handles);

    std::string m_name;
    std::unique_ptr<Handles> m_handles;
};
