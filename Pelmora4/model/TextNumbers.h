#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Locale-independent number conversions for DBC text. Parsing follows the C
// library's atoi/atof: leading blanks skipped, optional sign, the longest numeric
// prefix, 0 when there is none; integers saturate instead of overflowing.
namespace TextNumbers {

int32_t ParseInt(std::string_view text);
int64_t ParseInt64(std::string_view text);
// Whether ParseInt64 reads `text` as it is written: without saturating, and as a value
// from `minimum` to `maximum` (a field narrower than 64 bits would clamp it otherwise).
bool IntegerFits(std::string_view text, int64_t minimum, int64_t maximum);
double ParseReal(std::string_view text);

// A whole text that is one number, as a user types it (no blanks, nothing after it),
// or nothing. Integers: decimal with an optional sign, or hexadecimal after "0x";
// reals: decimal with an optional exponent, finite.
std::optional<int64_t> ReadInteger(std::string_view text);
std::optional<double> ReadReal(std::string_view text);

// Saturating conversions of a real to an integer (truncation toward zero).
int32_t TruncateToInt32(double value);
int64_t TruncateToInt64(double value);

std::string FormatInt(int64_t value);
// "%f" with six decimals (printf's rounding), independent of the locale.
std::string FormatFixed(double value);
// The shortest text that reads back to exactly the same double / float.
std::string FormatShortest(double value);
std::string FormatShortestFloat(float value);
// The shortest text that reads back exactly, as a plain decimal ("0.0001", "1000000")
// unless that is much longer than the exponent form (1e-12, 1e+20): what people read.
std::string FormatDecimal(double value);

} // namespace TextNumbers
