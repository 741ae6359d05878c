/*
 * Opens two iconv handles per code page, one for each direction, and runs non-ASCII text through
 * one shared loop that puts a substitute where a sequence cannot be converted. Open returns an
 * object only when both handles are valid, so the conversion methods use them without a check.
 * Pure ASCII text is copied as it is and never reaches iconv.
 */
#include "CodePage.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>

namespace {

const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

bool IsAscii(std::string_view bytes)
{
    for (char c : bytes) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and
        // pass as ASCII.
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Runs iconv over all of `input`; at a sequence it cannot convert, appends
// `replacement`, skips the sequence (`skip` says how many bytes) and goes on.
template <typename Skip>
std::string Convert(iconv_t handle, std::string_view input, std::string_view replacement, Skip skip, bool* lossless)
{
    std::string result;
    result.reserve(input.size() + 8);
    // With null buffers iconv just puts the handle back in its initial state, so nothing left from
    // an earlier text affects this one.
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[512];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t status = iconv(handle, &in, &inLeft, &out, &outLeft);
        result.append(buffer, static_cast<size_t>(out - buffer));
        // A full buffer (E2BIG) is no failure: iconv has moved `in` and `inLeft` past what it
        // converted, and the next turn goes on with an empty buffer. After other errors `in`
        // stands at the sequence that failed.
        if (status != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        result += replacement;
        if (lossless)
            *lossless = false;
        // The cap keeps inLeft from wrapping below zero. Both callers skip at least one byte, so
        // the loop comes to an end.
        const size_t skipped = std::min(inLeft, skip(std::string_view(in, inLeft)));
        in += skipped;
        inLeft -= skipped;
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    return result;
}

} // namespace

struct CodePage::Handles {
    iconv_t toUtf8 = kInvalid;
    iconv_t fromUtf8 = kInvalid;

    ~Handles()
    {
        // Each handle is tested separately because Open may drop a pair of which just one was
        // opened.
        if (toUtf8 != kInvalid)
            iconv_close(toUtf8);
        if (fromUtf8 != kInvalid)
            iconv_close(fromUtf8);
    }
};

CodePage::CodePage(std::string name, std::unique_ptr<Handles> handles)
    : m_name(std::move(name))
    , m_handles(std::move(handles))
{
}

CodePage::~CodePage() = default;

std::unique_ptr<CodePage> CodePage::Open(std::string_view name, std::string* error)
{
    const std::string code(name);
    auto handles = std::make_unique<Handles>();
    if (!code.empty()) {
        handles->toUtf8 = iconv_open("UTF-8", code.c_str());
        handles->fromUtf8 = iconv_open(code.c_str(), "UTF-8");
    }
    if (handles->toUtf8 == kInvalid || handles->fromUtf8 == kInvalid) {
        if (error)
            *error = "unknown text encoding: " + code;
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot be used here.
    return std::unique_ptr<CodePage>(new CodePage(code, std::move(handles)));
}

bool CodePage::IsKnown(std::string_view name)
{
    return Open(name) != nullptr;
}

std::string CodePage::SystemEncodingName()
{
    std::string name = nl_langinfo(CODESET);
    if (name.empty() || name == "ANSI_X3.4-1968" || name == "ASCII")
        return "UTF-8";
    return name;
}

std::string CodePage::ToUtf8(std::string_view bytes) const
{
    if (IsAscii(bytes))
        return std::string(bytes);
    // An invalid or truncated sequence: one byte is replaced and skipped.
    return Convert(m_handles->toUtf8, bytes, kReplacement, [](std::string_view) { return size_t{1}; }, nullptr);
}

std::string CodePage::FromUtf8(std::string_view utf8, bool* lossless) const
{
    if (lossless)
        *lossless = true;
    if (IsAscii(utf8))
        return std::string(utf8);
    // A character the code page cannot hold: '?' for all of its UTF-8 bytes.
    auto characterBytes = [](std::string_view rest) {
        size_t length = 1;
        // For E2 82 AC, the euro sign, the two continuation bytes raise the length from 1 to 3,
        // which gives one '?' instead of three.
        while (length < rest.size() && (static_cast<unsigned char>(rest[length]) & 0xC0) == 0x80)
            ++length;
        return length;
    };
    return Convert(m_handles->fromUtf8, utf8, "?", characterBytes, lossless);
}
