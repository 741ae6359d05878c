/*
 * Wraps an iconv descriptor that converts from one named encoding to UTF-8. Open is the way to get
 * an object, which then owns the descriptor until it is destroyed or moved from. Converting
 * changes the descriptor's state even though ToUtf8 is const, so two threads must not convert with
 * one object at the same time.
 */
#include "TextEncoding.h"

#include <cerrno>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

iconv_t Handle(void* handle)
{
    return static_cast<iconv_t>(handle);
}

} // namespace

TextEncoding::~TextEncoding()
{
    if (m_handle)
        iconv_close(Handle(m_handle));
}

TextEncoding::TextEncoding(TextEncoding&& other) noexcept
    : m_name(std::move(other.m_name))
    , m_handle(other.m_handle)
{
    // The source gives up the descriptor, otherwise both destructors would close it.
    other.m_handle = nullptr;
}

TextEncoding& TextEncoding::operator=(TextEncoding&& other) noexcept
{
    // Swapping leaves this object's former descriptor to be closed by the other's destructor.
    std::swap(m_name, other.m_name);
    std::swap(m_handle, other.m_handle);
    return *this;
}

std::unique_ptr<TextEncoding> TextEncoding::Open(const std::string& name, std::string* error)
{
    iconv_t handle = iconv_open("UTF-8", name.c_str());
    // iconv_open reports failure as -1, not as null.
    if (handle == reinterpret_cast<iconv_t>(-1)) {
        if (error)
            *error = "unknown text encoding: " + name;
        return nullptr;
    }
    return std::unique_ptr<TextEncoding>(new TextEncoding(name, handle));
}

std::string TextEncoding::SystemEncodingName()
{
    // Only the character type category: number formatting must stay "C".
    std::setlocale(LC_CTYPE, "");
    std::string name = nl_langinfo(CODESET);
    if (name.empty() || name == "ANSI_X3.4-1968" || name == "ASCII")
        return "UTF-8";
    return name;
}

std::string TextEncoding::ToUtf8(std::string_view bytes) const
{
    std::string result;
    result.reserve(bytes.size() + 8);
    // Returns the descriptor to its initial shift state, so nothing carries over from an earlier
    // text.
    iconv(Handle(m_handle), nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[256];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        size_t status = iconv(Handle(m_handle), &in, &inLeft, &out, &outLeft);
        result.append(buffer, static_cast<size_t>(out - buffer));
        if (status != static_cast<size_t>(-1))
            continue;
        // The buffer was full: its bytes are already appended and in has advanced, so the next
        // round goes on from there.
        if (errno == E2BIG)
            continue;
        // An invalid or truncated sequence: replace one byte and go on.
        result += kReplacement;
        ++in;
        --inLeft;
        iconv(Handle(m_handle), nullptr, nullptr, nullptr, nullptr);
    }
    return result;
}
