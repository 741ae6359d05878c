/*
 * Turns text typed into the attribute lists into numbers, bounds and enumeration values, and
 * re-fits stored values to a changed definition. ParseRange picks a number reader by the record's
 * type and writes both bounds. FitValue builds a new record from the definition, carries the old
 * value over once type and bounds agree, and overwrites the caller's record only on success. While
 * fitting, two bounds that are both zero mean "no limit". The functions keep no state between
 * calls, so they may be called in any order.
 */
#include "AttrEditText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace AttrEditText {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view SkipLeadingBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

} // namespace

int64_t HexToValue(std::string_view text)
{
    // Only a real "0x" prefix is skipped: a text typed without it keeps its first two
    // digits ("ff" is 255, not 0).
    const size_t first = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 2 : 0;
    // Digits are taken from the right, each weighted by its place: "0x1F" gives 15 * 1 + 1 * 16 =
    // 31. Empty text, or a bare "0x", leaves the sum at 0.
    int64_t sum = 0;
    uint32_t weight = 1;
    for (size_t i = text.size(); i-- > first;) {
        const auto c = static_cast<unsigned char>(text[i]);
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        // 32-bit products (the weight wraps after eight digits), summed in 64 bits.
        sum += static_cast<int32_t>(static_cast<uint32_t>(digit) * weight);
        // After eight steps the weight has wrapped to 0, so characters further left add nothing:
        // "123456789" reads as 0x23456789.
        weight *= 16u;
    }
    // Cutting to 32 bits and then widening makes the top bit the sign, so "0xFFFFFFFF" comes out
    // as -1.
    return static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(sum)));
}

int32_t ToInt(std::string_view text)
{
    text = SkipLeadingBlanks(text);
    // std::from_chars accepts a minus sign but not a plus sign, so "+5" would otherwise fail and
    // give 0.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    // This branch is for numbers beyond 64 bits, which end at the nearest 32-bit limit. Smaller
    // ones are cut to their low 32 bits below, so "4294967295" gives -1. Text without a number
    // gives 0.
    if (error == std::errc::result_out_of_range)
        return text.starts_with('-') ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    if (error != std::errc())
        return 0;
    return static_cast<int32_t>(value);
}

double ToDouble(std::string_view text)
{
    text = SkipLeadingBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    // std::from_chars also accepts "inf" and "nan". Those, like unreadable or out-of-range text,
    // become 0 so that no bound is ever infinite or NaN.
    if (error != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

bool ParseRange(std::string_view text, AttrRecord& record)
{
    // In "Min:1~Max:10" the markers are found at 0, 5 and 6, so the bounds are the text from 4 up
    // to the tilde, "1", and the text from 10 on, "10". The search is case-sensitive.
    const size_t f = text.find("Min:");
    const size_t g = text.find('~');
    const size_t t = text.find("Max:");
    if (f == std::string_view::npos || g == std::string_view::npos || t == std::string_view::npos)
        return false;
    // At least one character must follow "Max:", while an empty lower bound passes: "Min:~Max:5"
    // gives 0 to 5.
    if (!(f + 1 < g) || !(g < t) || !(t + 4 < text.size()))
        return false;
    // "Min:" must end before the tilde.
    if (f + 4 > g)
        return false;
    const std::string_view minText = text.substr(f + 4, g - (f + 4));
    const std::string_view maxText = text.substr(t + 4);
    switch (record.m_type) {
    case ATTR_INT:
        record.m_intMin = ToInt(minText);
        record.m_intMax = ToInt(maxText);
        return true;
    case ATTR_HEX:
        record.m_hexMin = HexToValue(Trim(minText));
        record.m_hexMax = HexToValue(Trim(maxText));
        return true;
    case ATTR_FLOAT:
        record.m_floatMin = static_cast<float>(ToDouble(minText));
        record.m_floatMax = static_cast<float>(ToDouble(maxText));
        return true;
    default:
        return false;
    }
}

const char* RangeFormatMessage(int32_t type)
{
    return type == ATTR_HEX ? "please Input as:\"MIN:0x***~MAX:0x***\"" : "please Input as:\"MIN:***~MAX:***\"";
}

std::vector<std::string> ParseEnum(std::string_view text)
{
    // Every blank ends a value, so two blanks in a row give an empty value; the blank
    // after the last value (the list shows every value followed by one) ends the text.
    std::vector<std::string> values;
    for (size_t blank = text.find(' '); blank != std::string_view::npos; blank = text.find(' ')) {
        values.emplace_back(text.substr(0, blank));
        text = text.substr(blank + 1);
    }
    // What is left after the last blank is the final value. The second test makes empty text yield
    // one empty value, so the result is never an empty list. "a b " gives two values, "a  b" gives
    // three.
    if (!text.empty() || values.empty())
        values.emplace_back(text);
    return values;
}

namespace {

bool IntFits(int64_t value, const AttrRecord& d)
{
    switch (d.m_type) {
    case ATTR_INT:
        return (d.m_intMin == 0 && d.m_intMax == 0) || (value >= d.m_intMin && value <= d.m_intMax);
    case ATTR_HEX:
        return (d.m_hexMin == 0 && d.m_hexMax == 0) || (value >= d.m_hexMin && value <= d.m_hexMax);
    case ATTR_FLOAT:
        return (d.m_floatMin == 0.0 && d.m_floatMax == 0.0) || (value >= d.m_floatMin && value <= d.m_floatMax);
    default:
        return false;
    }
}

// The value as a whole number, when it is one.
bool AsWhole(const AttrRecord& v, int64_t& out)
{
    if (v.m_type == ATTR_INT || v.m_type == ATTR_HEX) {
        out = v.m_value;
        return true;
    }
    if (v.m_type == ATTR_FLOAT) {
        const double x = v.m_valueFloat;
        // The range test comes before the cast because converting a double outside the integer
        // range is undefined. 3.0 passes as 3; 3.5, NaN and infinity do not.
        if (std::isfinite(x) && x == std::trunc(x) && x >= std::numeric_limits<int32_t>::min()
            && x <= std::numeric_limits<int32_t>::max()) {
            out = static_cast<int64_t>(x);
            return true;
        }
    }
    return false;
}

} // namespace

bool FitValue(AttrRecord& value, const AttrRecord& definition)
{
    // Starting from a copy of the definition gives the result its bounds and enumeration texts;
    // only the value fields are then cleared and filled from the old record.
    AttrRecord fitted = definition;
    fitted.m_valueSet = value.m_valueSet;
    fitted.m_value = 0;
    fitted.m_valueFloat = 0.0f;
    fitted.m_valueEnum = 0;
    fitted.m_valueString.clear();
    // A record without a set value has nothing to convert, so it takes over the new definition and
    // always fits.
    if (value.m_valueSet == 0) {
        value = fitted;
        return true;
    }
    int64_t whole = 0;
    switch (definition.m_type) {
    case ATTR_INT:
    case ATTR_HEX:
        if (!AsWhole(value, whole) || !IntFits(whole, definition))
            return false;
        fitted.m_value = static_cast<int32_t>(whole);
        break;
    case ATTR_FLOAT:
        if (value.m_type == ATTR_FLOAT) {
            // Written as a negated "inside" test so that a NaN, which fails both comparisons, is
            // refused when there are bounds.
            if (!(definition.m_floatMin == 0.0 && definition.m_floatMax == 0.0)
                && !(value.m_valueFloat >= definition.m_floatMin && value.m_valueFloat <= definition.m_floatMax))
                return false;
            fitted.m_valueFloat = value.m_valueFloat;
        } else if (AsWhole(value, whole) && std::abs(whole) <= (1 << 24) && IntFits(whole, definition)) {
            // A float holds every whole number up to 2^24 = 16777216 exactly; 16777217 would
            // already be rounded, so larger values do not convert.
            fitted.m_valueFloat = static_cast<float>(whole);
        } else {
            return false;
        }
        break;
    case ATTR_ENUM: {
        if (value.m_type == ATTR_ENUM) {
            // Kept by its text when the text still exists, otherwise by its index.
            const auto& oldTexts = value.m_enumValues;
            // The old index is turned into its old text, which is looked up in the new list. With
            // "off on" changed to "auto off on", index 1 ("on") becomes 2. Of equal texts the
            // first is taken.
            int index = -1;
            if (value.m_valueEnum >= 0 && static_cast<size_t>(value.m_valueEnum) < oldTexts.size()) {
                for (size_t i = 0; i < definition.m_enumValues.size(); ++i)
                    if (definition.m_enumValues[i] == oldTexts[static_cast<size_t>(value.m_valueEnum)]) {
                        index = static_cast<int>(i);
                        break;
                    }
            }
            // An old index outside its own list, or a text no longer in the new one, means the
            // value does not fit; the number alone is not carried over.
            if (index < 0)
                return false;
            fitted.m_valueEnum = index;
        } else if (value.m_type == ATTR_STRING) {
            int index = -1;
            for (size_t i = 0; i < definition.m_enumValues.size(); ++i)
                if (definition.m_enumValues[i] == value.m_valueString) {
                    index = static_cast<int>(i);
                    break;
                }
            if (index < 0)
                return false;
            fitted.m_valueEnum = index;
        } else {
            return false;
        }
        break;
    }
    // Enumeration, integer and hex values become text through FormatAttrValue; a float does not
    // convert and is refused.
    case ATTR_STRING:
        if (value.m_type == ATTR_STRING)
            fitted.m_valueString = value.m_valueString;
        else if (value.m_type == ATTR_ENUM || value.m_type == ATTR_INT || value.m_type == ATTR_HEX)
            fitted.m_valueString = FormatAttrValue(value);
        else
            return false;
        break;
    default:
        return false;
    }
    // Every refusal has returned before this point, so a caller that gets false still holds its
    // old record.
    value = fitted;
    return true;
}

} // namespace AttrEditText
