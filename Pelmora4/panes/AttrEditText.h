#pragma once

#include "model/AttrRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The text conversions of the attribute lists' in-place edits. Plain functions, so they
// are tested without a window.
namespace AttrEditText {

// An optional "0x" prefix skipped, the last eight characters read as hexadecimal digits
// (other characters count 0); the 32-bit result sign-extended.
int64_t HexToValue(std::string_view text);

// Like the standard atoi / atof, but independent of the locale.
int32_t ToInt(std::string_view text);
double ToDouble(std::string_view text);

// Parses "Min:<a>~Max:<b>" into the bounds of an INT, HEX or FLOAT definition; false
// (record unchanged) when the markers are missing or out of order.
bool ParseRange(std::string_view text, AttrRecord& record);
// The message shown when ParseRange fails for this type.
const char* RangeFormatMessage(int32_t type);

// Splits an enumeration text at blanks into values: two blanks in a row give an empty
// value, a blank at the end ends the text (so the list's own form reads back unchanged).
std::vector<std::string> ParseEnum(std::string_view text);

// Makes the values of one definition fit it again after the definition changed:
// converts a value whose type no longer matches when that loses nothing, and otherwise
// (or when it lies outside the new range or enumeration) removes it. Returns the number
// of values removed from the elements.
template <typename Elements>
int FitValues(Elements& elements, int defIndex, const AttrRecord& definition);

// How many values FitValues would remove (nothing is changed).
template <typename Elements>
int CountUnfitting(const Elements& elements, int defIndex, const AttrRecord& definition);

// One value against its definition: true when it fits (possibly after conversion).
bool FitValue(AttrRecord& value, const AttrRecord& definition);

} // namespace AttrEditText

template <typename Elements>
int AttrEditText::FitValues(Elements& elements, int defIndex, const AttrRecord& definition)
{
    int removed = 0;
    // A fitted value is the definition with the value converted: they share one copy.
    const std::shared_ptr<const AttrRecord> shared = AttrValueEntry::ShareDefinition(definition);
    for (auto* element : elements) {
        if (!element)
            continue;
        for (size_t i = element->m_attrValues.size(); i-- > 0;) {
            auto& entry = element->m_attrValues[i];
            if (entry.m_defIndex != defIndex)
                continue;
            AttrRecord value = entry.Record();
            if (!FitValue(value, definition)) {
                element->m_attrValues.erase(element->m_attrValues.begin() + static_cast<std::ptrdiff_t>(i));
                ++removed;
            } else {
                entry = AttrValueEntry(defIndex, shared, value);
            }
        }
    }
    return removed;
}

template <typename Elements>
int AttrEditText::CountUnfitting(const Elements& elements, int defIndex, const AttrRecord& definition)
{
    int unfitting = 0;
    for (const auto* element : elements) {
        if (!element)
            continue;
        for (const auto& entry : element->m_attrValues) {
            if (entry.m_defIndex != defIndex)
                continue;
            AttrRecord trial = entry.Record();
            if (!FitValue(trial, definition))
                ++unfitting;
        }
    }
    return unfitting;
}
