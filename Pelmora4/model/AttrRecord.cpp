/*
 * Converts attribute defaults and values between text and the typed fields of a record, the type
 * code choosing the field. The functions returning bool tell whether a text would be held as
 * written; the setters store without asking them, so a caller that cares checks first. An
 * element's entry keeps its value beside a shared definition whose own value fields are cleared,
 * and Record joins the two again. The Format functions turn stored fields back into display text.
 */
#include "AttrRecord.h"

#include "TextNumbers.h"

#include <cmath>
#include <cstdio>
#include <limits>

using namespace TextNumbers;

int32_t AttrTypeFromKeyword(std::string_view keyword)
{
    if (keyword == "INT")
        return ATTR_INT;
    if (keyword == "HEX")
        return ATTR_HEX;
    if (keyword == "FLOAT")
        return ATTR_FLOAT;
    if (keyword == "ENUM")
        return ATTR_ENUM;
    if (keyword == "STRING")
        return ATTR_STRING;
    return ATTR_OTHER;
}

bool AttrRecord::AcceptsDefaultText(std::string_view text) const
{
    if (m_type != ATTR_ENUM)
        return true;
    for (const std::string& label : m_enumValues) {
        if (label == text)
            return true;
    }
    return false;
}

void AttrRecord::SetDefaultFromText(std::string_view text)
{
    // Set for every type, even when an ENUM text matches no label; m_defaultEnum then keeps its
    // earlier index. AcceptsDefaultText finds that case beforehand.
    m_defaultSet = 1;
    switch (m_type) {
    case ATTR_INT:
        m_default = ParseInt(text);
        break;
    case ATTR_HEX:
        // Only the low 32 bits of the 64-bit number are kept.
        m_default = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ParseInt64(text))));
        break;
    case ATTR_FLOAT:
        m_defaultFloat = static_cast<float>(ParseReal(text));
        break;
    case ATTR_ENUM:
        // An ENUM default is given by label and stored as its index: with the labels Off and On,
        // the text "On" stores 1. The first of equal labels wins.
        for (size_t i = 0; i < m_enumValues.size(); ++i) {
            if (m_enumValues[i] == text) {
                m_defaultEnum = static_cast<int32_t>(i);
                break;
            }
        }
        break;
    case ATTR_STRING:
        m_defaultString = std::string(text);
        break;
    default:
        break;
    }
}

bool AttrRecord::HoldsNumberText(std::string_view text) const
{
    switch (m_type) {
    case ATTR_INT:
    case ATTR_ENUM: // the value is an index
        return IntegerFits(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    case ATTR_HEX:
        return IntegerFits(text, 0, std::numeric_limits<uint32_t>::max());
    case ATTR_FLOAT: {
        const double value = ParseReal(text);
        // NaN is let through by its own test, since it fails the comparison; an infinity exceeds
        // the float maximum and is refused.
        return std::isnan(value) || std::fabs(value) <= std::numeric_limits<float>::max();
    }
    default:
        return true;
    }
}

bool AttrRecord::HoldsRangeText(int32_t type, std::string_view limit)
{
    // The limits are read as reals and truncated toward zero.
    const double value = ParseReal(limit);
    switch (type) {
    case ATTR_INT:
        // The open bounds lie one beyond the int32_t limits because truncation comes later:
        // 2147483647.9 becomes 2147483647 and fits, 2147483648 does not. NaN fails the comparison.
        return value > -2147483649.0 && value < 2147483648.0;
    case ATTR_HEX:
        // 2^63 itself is excluded since int64_t ends one below it, while -2^63 fits exactly.
        return value >= -9223372036854775808.0 && value < 9223372036854775808.0;
    case ATTR_FLOAT:
        return !std::isinf(value);
    default:
        return true;
    }
}

namespace {

// The value fields of an AttrRecord or an AttrValueEntry from text, by the type.
template <typename Value>
void SetValueFields(Value& value, int32_t type, std::string_view text)
{
    switch (type) {
    case ATTR_INT:
        value.m_value = ParseInt(text);
        break;
    case ATTR_HEX:
        // Like the default: the low 32 bits, so 0xFFFFFFFF does not saturate.
        value.m_value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ParseInt64(text))));
        break;
    case ATTR_FLOAT:
        value.m_valueFloat = static_cast<float>(ParseReal(text));
        break;
    case ATTR_ENUM:
        // DBC gives enumeration values by index.
        value.m_valueEnum = ParseInt(text);
        break;
    case ATTR_STRING:
        value.m_valueString = std::string(text);
        break;
    default:
        // Leaves before m_valueSet is raised, so a type without a value field keeps the flag it
        // had.
        return;
    }
    value.m_valueSet = 1;
}

// Copies the fields of all types without looking at the type. It works in both directions between
// AttrRecord and AttrValueEntry because their value fields share names.
template <typename From, typename To>
void CopyValueFields(const From& from, To& to)
{
    to.m_valueSet = from.m_valueSet;
    to.m_valueEnum = from.m_valueEnum;
    to.m_value = from.m_value;
    to.m_valueFloat = from.m_valueFloat;
    to.m_valueString = from.m_valueString;
}

} // namespace

void AttrRecord::SetValueFromText(std::string_view text)
{
    SetValueFields(*this, m_type, text);
}

AttrValueEntry::AttrValueEntry(int32_t defIndex, const AttrRecord& record)
    : m_defIndex(defIndex)
    , m_definition(ShareDefinition(record))
{
    CopyValueFields(record, *this);
}

AttrValueEntry::AttrValueEntry(int32_t defIndex, std::shared_ptr<const AttrRecord> definition)
    : m_defIndex(defIndex)
    , m_definition(std::move(definition))
{
}

AttrValueEntry::AttrValueEntry(int32_t defIndex, std::shared_ptr<const AttrRecord> definition, const AttrRecord& record)
    : m_defIndex(defIndex)
    , m_definition(std::move(definition))
{
    CopyValueFields(record, *this);
}

std::shared_ptr<const AttrRecord> AttrValueEntry::ShareDefinition(const AttrRecord& definition)
{
    // AttrRecord's == compares the value fields too, so they are cleared: otherwise copies of one
    // definition taken from records with different values would compare unequal.
    auto shared = std::make_shared<AttrRecord>(definition);
    shared->m_valueSet = 0;
    shared->m_valueEnum = 0;
    shared->m_value = 0;
    shared->m_valueFloat = 0.0f;
    shared->m_valueString.clear();
    return shared;
}

namespace {

// Made before main, not in a reading: a reading's blocks of origin numbers must not
// depend on which reading first asked for it.
const AttrRecord kNoDefinition;

} // namespace

const AttrRecord& AttrValueEntry::Definition() const
{
    // An entry without a definition reads as a default AttrRecord: empty name and type ATTR_OTHER,
    // for which SetValueFromText stores nothing.
    return m_definition ? *m_definition : kNoDefinition;
}

AttrRecord AttrValueEntry::Record() const
{
    AttrRecord record = Definition();
    CopyValueFields(*this, record);
    return record;
}

void AttrValueEntry::SetValueFromText(std::string_view text)
{
    SetValueFields(*this, Type(), text);
}

bool AttrValueEntry::operator==(const AttrValueEntry& other) const
{
    // The pointers are compared first because entries sharing one copy need no field-by-field
    // comparison; separate copies with equal content still count as equal.
    return m_defIndex == other.m_defIndex && m_valueSet == other.m_valueSet && m_valueEnum == other.m_valueEnum
        && m_value == other.m_value && m_valueFloat == other.m_valueFloat && m_valueString == other.m_valueString
        && (m_definition == other.m_definition || Definition() == other.Definition());
}

namespace {

std::string HexText(uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%x", value);
    return buffer;
}

std::string EnumText(const AttrRecord& record, int32_t index)
{
    // An ENUM value's index is stored unchecked, so one below zero or past the last label gives an
    // empty text here instead of reading outside the list.
    if (index < 0 || static_cast<size_t>(index) >= record.m_enumValues.size())
        return {};
    return record.m_enumValues[static_cast<size_t>(index)];
}

} // namespace

std::string FormatAttrDefault(const AttrRecord& record)
{
    if (record.m_defaultSet == 0)
        return {};
    switch (record.m_type) {
    case ATTR_INT:
        return FormatInt(record.m_default);
    case ATTR_HEX:
        // The cast back to unsigned undoes the wrap made when storing: 4294967295 is kept as -1
        // and shown as 0xffffffff.
        return HexText(static_cast<uint32_t>(record.m_default));
    case ATTR_FLOAT:
        return FormatFixed(record.m_defaultFloat);
    case ATTR_ENUM:
        return EnumText(record, record.m_defaultEnum);
    case ATTR_STRING:
        return record.m_defaultString;
    default:
        return {};
    }
}

std::string FormatAttrRange(const AttrRecord& record)
{
    switch (record.m_type) {
    case ATTR_INT:
        return "Min:" + FormatInt(record.m_intMin) + " ~ Max:" + FormatInt(record.m_intMax);
    case ATTR_HEX:
        return "Min:" + HexText(static_cast<uint32_t>(record.m_hexMin)) + " ~ Max:"
            + HexText(static_cast<uint32_t>(record.m_hexMax));
    case ATTR_FLOAT:
        return "Min:" + FormatFixed(record.m_floatMin) + " ~ Max:" + FormatFixed(record.m_floatMax);
    case ATTR_ENUM: {
        std::string text;
        // Each label is followed by a space, the last one too: Off and On give "Off On ".
        for (const std::string& value : record.m_enumValues)
            text += value + " ";
        return text;
    }
    default:
        return {};
    }
}

// Unlike FormatAttrDefault, this does not test the set flag: an INT value never set formats its
// initial 0.
std::string FormatAttrValue(const AttrRecord& record)
{
    switch (record.m_type) {
    case ATTR_INT:
        return FormatInt(record.m_value);
    case ATTR_HEX:
        return HexText(static_cast<uint32_t>(record.m_value));
    case ATTR_FLOAT:
        return FormatFixed(record.m_valueFloat);
    case ATTR_ENUM:
        return EnumText(record, record.m_valueEnum);
    case ATTR_STRING:
        return record.m_valueString;
    default:
        return {};
    }
}
