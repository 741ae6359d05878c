/*
 * Classifies text by checking its bytes against the UTF-8 rules in one pass. ForFile runs that
 * check and falls back to the code page its caller hands in; DefaultCodePage works out such a
 * fallback from the locale. The functions share no state.
 */
#include "EncodingGuess.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

// Case and hyphens are dropped first, so "utf-8", "UTF8" and "Utf-8" match alike.
bool IsUtf8Name(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
    return name.empty() || name == "UTF8";
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

bool EncodingGuess::IsValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        // Eight ASCII bytes at a time: DBC files are mostly ASCII.
        if (i + 8 <= bytes.size()) {
            uint64_t eight;
            std::memcpy(&eight, bytes.data() + i, sizeof eight);
            if ((eight & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned int code = 0;
        // Leads 0xC0 and 0xC1 could only encode values below 0x80, so they are left out here and
        // the overlong test needs no two-byte case. Example: C3 A9 starts with code 3 and ends as
        // 0xE9.
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, code = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, code = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, code = lead & 0x07;
        else
            return false;
        if (i + length > bytes.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if (!IsContinuation(next))
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond U+10FFFF are not UTF-8.
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        // ED A0 80 decodes to 0xD800 and F4 90 80 80 to 0x110000; both are refused here although
        // their leads and continuation bytes pass.
        if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

std::string EncodingGuess::DefaultCodePage(const std::string& localeEncoding, const std::string& localeName)
{
    if (!IsUtf8Name(localeEncoding) && localeEncoding != "ANSI_X3.4-1968" && localeEncoding != "ASCII")
        return localeEncoding;
    return localeName.rfind("zh", 0) == 0 ? "GBK" : "WINDOWS-1252";
}

std::string EncodingGuess::ForFile(std::string_view bytes, const std::string& codePage)
{
    return IsValidUtf8(bytes) ? "UTF-8" : codePage;
}
