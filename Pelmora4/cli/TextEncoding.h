#pragma once

#include <memory>
#include <string>
#include <string_view>

// Converts the model's 8-bit texts (bytes in the file's code page) to UTF-8.
class TextEncoding {
public:
    ~TextEncoding();
    TextEncoding(TextEncoding&&) noexcept;
    TextEncoding& operator=(TextEncoding&&) noexcept;

    // An encoding known to iconv ("WINDOWS-1252", "GBK", "UTF-8", ...); null with a
    // reason when unknown.
    static std::unique_ptr<TextEncoding> Open(const std::string& name, std::string* error);
    // The encoding of the system locale (LC_CTYPE); the plain C locale counts as
    // UTF-8, its superset.
    static std::string SystemEncodingName();

    const std::string& Name() const { return m_name; }
    // Bytes that are not valid in the encoding become U+FFFD, so the result is
    // always valid UTF-8.
    std::string ToUtf8(std::string_view bytes) const;

private:
    TextEncoding(std::string name, void* handle) : m_name(std::move(name)), m_handle(handle) { }

    std::string m_name;
    void* m_handle; // iconv_t
};
