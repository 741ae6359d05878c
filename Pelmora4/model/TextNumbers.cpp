/*
 * Converts text to integers and reals and back, using hand-written digit loops for common input
 * and std::from_chars / std::to_chars for the rest. The Parse functions share SkipLeadingBlanks
 * and stop at the first character that cannot continue the number, while the Read functions refuse
 * a text with anything left over. ParseInt narrows the result of ParseInt64, ParseReal tries
 * ParseSimpleDecimal before the general parser, and FormatDecimal weighs a plain form against
 * FormatShortest. Nothing is kept between calls, so they can come in any order.
 */
#include "TextNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace TextNumbers {
namespace {

// The blanks of isspace in the "C" locale, spelled out so that neither the locale nor a negative
// char matters.
bool IsCBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The result points into the caller's buffer; a text of blanks alone gives an empty view.
std::string_view SkipLeadingBlanks(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsCBlank(text[i]))
        ++i;
    return text.substr(i);
}

} // namespace

int64_t ParseInt64(std::string_view text)
{
    text = SkipLeadingBlanks(text);
    bool negative = false;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Up to 18 digits cannot overflow: no check per digit (identifiers have 10).
    size_t digitsEnd = i;
    while (digitsEnd < text.size() && text[digitsEnd] >= '0' && text[digitsEnd] <= '9')
        ++digitsEnd;
    // The largest 18-digit number, 999999999999999999, is below INT64_MAX (about 9.22e18). Texts
    // without digits ("", "-", "abc") also end here and give 0. Leading zeros count as digits,
    // which at worst sends a small number to the slower loop.
    if (digitsEnd - i <= 18) {
        int64_t small = 0;
        for (; i < digitsEnd; ++i)
            small = small * 10 + (text[i] - '0');
        return negative ? -small : small;
    }
    // Accumulate as a negative number so that INT64_MIN is reachable.
    int64_t value = 0;
    bool saturated = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int digit = text[i] - '0';
        // The division truncates toward zero, giving the lowest value that can still take this
        // digit. After -922337203685477580, an 8 has the bound -922337203685477580 and passes,
        // reaching INT64_MIN exactly; a 9 has the bound -922337203685477579 and saturates.
        if (value < (std::numeric_limits<int64_t>::min() + digit) / 10) {
            saturated = true;
            break;
        }
        value = value * 10 - digit;
    }
    if (saturated)
        return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    if (negative)
        return value;
    // "9223372036854775808" without a minus reaches INT64_MIN without setting saturated, and
    // negating that would overflow.
    return value == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -value;
}

// Must accept the same blanks, sign and digits as ParseInt64, or its answer would be about another
// number. A text without digits counts as 0, so it fits when the range includes 0.
bool IntegerFits(std::string_view text, int64_t minimum, int64_t maximum)
{
    text = SkipLeadingBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    size_t digitsEnd = 0;
    while (digitsEnd < text.size() && text[digitsEnd] >= '0' && text[digitsEnd] <= '9')
        ++digitsEnd;
    // The magnitude first, unsigned: "-9223372036854775808" fits, its magnitude is no int64.
    uint64_t magnitude = 0;
    if (digitsEnd > 0) {
        // The span holds digits only, so the one possible error is a magnitude above the uint64_t
        // range.
        auto [stop, error] = std::from_chars(text.data(), text.data() + digitsEnd, magnitude);
        if (error != std::errc())
            return false;
    }
    // The comparison with INT64_MAX comes first, so the casts after it see only magnitudes that an
    // int64_t can hold.
    if (!negative)
        return magnitude <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
            && static_cast<int64_t>(magnitude) >= minimum && static_cast<int64_t>(magnitude) <= maximum;
    constexpr uint64_t kLargestNegative = uint64_t{1} << 63;
    if (magnitude > kLargestNegative)
        return false;
    const int64_t value = magnitude == kLargestNegative ? std::numeric_limits<int64_t>::min()
                                                        : -static_cast<int64_t>(magnitude);
    return value >= minimum && value <= maximum;
}

std::optional<int64_t> ReadInteger(std::string_view text)
{
    int base = 10;
    // A bare "0x" stays decimal and fails below, because parsing stops at the 'x'. A sign before
    // the prefix ("-0x10") fails the same way.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value, base);
    // from_chars takes a '-' in base 16 too, so "0x-5" has to be refused explicitly. The empty
    // test comes first because text[0] needs a character. Hexadecimal above 0x7FFFFFFFFFFFFFFF is
    // out of range and gives nothing; it does not wrap to a negative number.
    if (text.empty() || error != std::errc() || stop != end || (base == 16 && text[0] == '-'))
        return std::nullopt;
    return value;
}

std::optional<double> ReadReal(std::string_view text)
{
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // from_chars also reads "inf" and "nan" successfully, hence the isfinite test; "1e999" is
    // already refused as out of range.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int32_t ParseInt(std::string_view text)
{
    // ParseInt64 has saturated at 64 bits already, so a text of any length clamps correctly here:
    // "3000000000" gives 2147483647.
    int64_t value = ParseInt64(text);
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

namespace {

// Plain decimals such as "0.25" or "-40" with at most 15 digits: the digits form
// an exact integer and the power of ten is exact, so one division gives the
// correctly rounded value (the classic fast path). Anything else returns false.
bool ParseSimpleDecimal(std::string_view text, double& value)
{
    // Indexed by the number of fraction digits, which the limit of 15 digits in total keeps within
    // the table.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12,
        1e13, 1e14, 1e15};
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    uint64_t mantissa = 0;
    int digits = 0;
    int fractionDigits = -1; // -1 until the decimal point
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            if (++digits > 15)
                return false;
            mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
            if (fractionDigits >= 0)
                ++fractionDigits;
        } else if (c == '.' && fractionDigits < 0) {
            // A second point fails this branch's condition and ends the number, so "1.2.3" gives
            // 1.2.
            fractionDigits = 0;
        } else if (c == 'e' || c == 'E' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            return false; // exponents, inf, nan, hex: the general parser decides
        } else {
            break;
        }
    }
    // A lone sign or point is left to the general parser, which finds no number and gives 0.
    if (digits == 0)
        return false;
    // "-40.25" arrives as mantissa 4025 with two fraction digits: 4025 / 100 = 40.25, then
    // negated.
    double result = static_cast<double>(mantissa);
    if (fractionDigits > 0)
        result /= kPowers[fractionDigits];
    value = negative ? -result : result;
    return true;
}

} // namespace

double ParseReal(std::string_view text)
{
    text = SkipLeadingBlanks(text);
    double fast = 0.0;
    if (ParseSimpleDecimal(text, fast))
        return fast;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
        // from_chars accepts a '-' of its own; "--1" is not a number for atof either.
        if (!text.empty() && (text[0] == '-' || text[0] == '+'))
            return 0.0;
    }
    double value = 0.0;
    auto format = std::chars_format::general;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        // With the hex format from_chars expects the digits without their prefix.
        text.remove_prefix(2); // atof reads hexadecimal numbers too
        format = std::chars_format::hex;
    }
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, format);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow/underflow; atof gives inf or 0.
        bool tiny = false;
        // The error code is the same for both directions, so the exponent's sign decides: "1e400"
        // becomes infinity, "1e-400" becomes 0. result.ptr ends the matched number, so letters
        // after it are not examined.
        for (const char* p = text.data(); p < result.ptr; ++p) {
            if (*p == 'e' || *p == 'E') {
                tiny = p + 1 < result.ptr && p[1] == '-';
                break;
            }
        }
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

// Casting NaN or an out-of-range double to an integer is undefined behaviour, so those cases must
// be handled before the cast.
int32_t TruncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int64_t TruncateToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // As a double this literal rounds up to 2^63, the first value that does not fit, so the
    // comparison has to be >=. The next lower double, 2^63 - 1024, converts exactly.
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

std::string FormatInt(int64_t value)
{
    // The longest result, INT64_MIN, takes 20 characters.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatFixed(double value)
{
    // Large enough for "%f" of DBL_MAX (309 digits plus decimals).
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

std::string FormatShortest(double value)
{
    // The longest results have 24 characters, such as -2.2250738585072014e-308.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatDecimal(double value)
{
    // Up to three characters longer than the exponent form still reads more easily
    // (0.000001 against 1e-06); beyond that the zeros hide the number.
    constexpr size_t kLongerAllowed = 3;
    const std::string shortest = FormatShortest(value);
    char buffer[400]; // the largest double has 309 digits before the point
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return shortest;
    std::string plain(buffer, result.ptr);
    // 0.000001 has 8 characters against 5 for 1e-06 and stays plain; 0.0000001 has 9 and becomes
    // 1e-07. Likewise 10000000 stays plain, while 100000000 becomes 1e+08.
    return plain.size() <= shortest.size() + kLongerAllowed ? plain : shortest;
}

// Needs the float overload: 0.1f gives "0.1", but widened to double first it would give
// "0.10000000149011612".
std::string FormatShortestFloat(float value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace TextNumbers
