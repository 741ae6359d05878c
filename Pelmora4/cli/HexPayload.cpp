#include "HexPayload.h"

#include "codec/HexDigit.h"

namespace HexPayload {

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '.' || c == ':' || c == '-';
}

constexpr size_t kMaxBytes = 64;

} // namespace

std::optional<std::vector<uint8_t>> Parse(std::string_view text, std::string* error)
{
    auto fail = [&](std::string reason) -> std::optional<std::vector<uint8_t>> {
        if (error)
            *error = "'" + std::string(text) + "' is no payload: " + std::move(reason);
        return std::nullopt;
    };
    std::vector<uint8_t> payload;
    for (size_t at = 0; at < text.size();) {
        if (IsSeparator(text[at])) {
            ++at;
            continue;
        }
        if (HexDigit(text[at]) < 0 || at + 1 >= text.size() || HexDigit(text[at + 1]) < 0)
            return fail("it needs pairs of hex digits (DEADBEEF)");
        if (payload.size() == kMaxBytes)
            return fail("a payload has at most 64 bytes");
        payload.push_back(static_cast<uint8_t>(HexDigit(text[at]) << 4 | HexDigit(text[at + 1])));
        at += 2;
    }
    return payload;
}

std::string Format(std::span<const uint8_t> payload)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(payload.size() * 2);
    for (uint8_t byte : payload) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

} // namespace HexPayload
