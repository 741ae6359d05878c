#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A payload as the frame panel shows and reads it: hex bytes ("12 34 AB").
namespace PayloadHex {

// Reads typed bytes: pairs of hex digits, in groups separated by blanks, ',', ':' or
// '-' ("1234 AB", "12:34:ab"); a group of one digit is one byte ("0 1 ff"). The payload
// must have `expectedBytes` bytes. Nothing, with the reason in `error`, when the text
// holds anything else or another number of bytes.
std::optional<std::vector<uint8_t>> Parse(const QString& text, size_t expectedBytes, QString& error);

// Upper-case pairs separated by blanks: "12 34 AB" ("" for no bytes).
QString Format(std::span<const uint8_t> payload);

} // namespace PayloadHex
