/*
 * Turns typed text into an attribute value and stores it on a model element. SetValue finds the
 * definition by name in the list for the element's kind and takes a working copy, either of the
 * element's own value or of the definition. ReadValue parses and checks the text into that copy,
 * and the element is written after the last check, so a refusal leaves it as it was. The
 * definition's row in its list is the key that ties a stored value to it.
 */
#include "AttributeEdits.h"

#include "CDBCDataElementManager.h"
#include "TextNumbers.h"

#include <limits>

namespace AttributeEdits {

namespace {

// A range whose bounds are both 0 is no range.
template <typename Number, typename Bound>
bool InRange(Number value, Bound minimum, Bound maximum)
{
    // Both ends are inclusive: with bounds 0 and 100, 100 passes and 101 does not.
    return (minimum == 0 && maximum == 0) || (value >= minimum && value <= maximum);
}

// Fills the value of `record` (a copy of its definition) from the text.
Refusal ReadValue(AttrRecord& record, std::string_view text)
{
    switch (record.m_type) {
    case ATTR_INT: {
        const std::optional<int64_t> value = TextNumbers::ReadInteger(text);
        // Checked in 64 bits before the cast below, so 2147483648 is refused instead of wrapping
        // to a negative number.
        if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max())
            return Refusal::AttributeValueInvalid;
        if (!InRange(*value, int64_t{record.m_intMin}, int64_t{record.m_intMax}))
            return Refusal::AttributeValueOutOfRange;
        record.m_value = static_cast<int32_t>(*value);
        break;
    }
    case ATTR_HEX: {
        // The value field holds 32 bits: 0 .. 0xFFFFFFFF, or a negative 32-bit number.
        const std::optional<int64_t> value = TextNumbers::ReadInteger(text);
        if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<uint32_t>::max())
            return Refusal::AttributeValueInvalid;
        if (!InRange(*value, record.m_hexMin, record.m_hexMax))
            return Refusal::AttributeValueOutOfRange;
        // Keeps the bit pattern: 0xFFFFFFFF is stored as -1. The range above was tested on the
        // number as typed, 4294967295.
        record.m_value = static_cast<int32_t>(static_cast<uint32_t>(*value));
        break;
    }
    case ATTR_FLOAT: {
        const std::optional<double> value = TextNumbers::ReadReal(text);
        if (!value || *value > std::numeric_limits<float>::max() || *value < -std::numeric_limits<float>::max())
            return Refusal::AttributeValueInvalid;
        if (!InRange(*value, record.m_floatMin, record.m_floatMax))
            return Refusal::AttributeValueOutOfRange;
        record.m_valueFloat = static_cast<float>(*value);
        break;
    }
    case ATTR_ENUM: {
        int index = -1;
        // Labels are tried before indices, so a label that looks like a number wins over the index
        // of the same number. With labels Off and On, "On" and "1" both give 1, and "2" is
        // refused.
        for (size_t i = 0; i < record.m_enumValues.size() && index < 0; ++i) {
            if (record.m_enumValues[i] == text)
                index = static_cast<int>(i);
        }
        if (index < 0) {
            const std::optional<int64_t> number = TextNumbers::ReadInteger(text);
            if (!number || *number < 0 || *number >= static_cast<int64_t>(record.m_enumValues.size()))
                return Refusal::AttributeValueInvalid;
            index = static_cast<int>(*number);
        }
        record.m_valueEnum = index;
        break;
    }
    case ATTR_STRING:
        record.m_valueString = std::string(text);
        break;
    default:
        return Refusal::AttributeValueInvalid;
    }
    record.m_valueSet = 1;
    return Refusal::None;
}

} // namespace

Refusal SetValue(CDBCDataElementManager& manager, CDBCElement& element, std::string_view name, std::string_view text)
{
    const std::vector<AttrRecord>* definitions = ModelEdits::AttrDefinitions(manager, element.GetKind());
    if (!definitions)
        return Refusal::NoSuchAttribute;
    int row = -1;
    for (size_t i = 0; i < definitions->size() && row < 0; ++i) {
        if ((*definitions)[i].m_name == name)
            row = static_cast<int>(i);
    }
    if (row < 0)
        return Refusal::NoSuchAttribute;
    // As the property list does: a value the element has is changed in place, a new one
    // starts as a copy of its definition.
    const AttrValueEntry* own = nullptr;
    // The loop runs on after a match, so the last entry for the row would be the one compared.
    for (const AttrValueEntry& entry : element.m_attrValues)
        own = entry.m_defIndex == row ? &entry : own;
    AttrRecord record = own ? own->Record() : (*definitions)[static_cast<size_t>(row)];
    const Refusal refusal = ReadValue(record, text);
    if (refusal != Refusal::None)
        return refusal;
    // Without an entry of its own the element is never unchanged: text equal to the definition's
    // default still adds an entry.
    if (own && own->Record() == record)
        return Refusal::Unchanged;
    if (!ModelEdits::IsAddressable(element))
        return Refusal::SharedIdentifier;
    // SetAttrValue changes existing entries only and AddAttrValue appends without looking for one,
    // so the choice has to follow `own`.
    own ? element.SetAttrValue(row, record) : element.AddAttrValue(row, record);
    return Refusal::None;
}

} // namespace AttributeEdits
