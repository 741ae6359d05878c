#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Payloads on the command line: pairs of hex digits ("DEADBEEF"), which may be
// separated by blanks, '.', ':' or '-' between bytes, at most 64 bytes; "" is an empty payload.
namespace HexPayload {

std::optional<std::vector<uint8_t>> Parse(std::string_view text, std::string* error);
// Upper-case hex digits, two per byte, nothing between them.
std::string Format(std::span<const uint8_t> payload);

} // namespace HexPayload
