#pragma once

#include "CompactVector.h"
#include "OriginTag.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Attribute type codes (AttrRecord::m_type).
enum AttrType : int32_t {
    ATTR_INT = 0,
    ATTR_HEX = 1,
    ATTR_FLOAT = 2,
    ATTR_ENUM = 3,
    ATTR_STRING = 4,
    ATTR_OTHER = 5,
};

// One record type serves as an attribute definition (in the manager's lists) and as
// an attribute value (a full copy of the definition with the value filled in).
// Ranges, defaults and values are kept in the field of their type:
// INT uses the 32-bit integers, HEX the 64-bit range and the 32-bit default/value,
// FLOAT the double range and the 32-bit float default/value.
struct AttrRecord {
    int32_t m_valueSet = 0;
    int32_t m_defaultSet = 0;
    std::string m_name;
    int32_t m_type = ATTR_OTHER;
    std::string m_typeText;
    std::vector<std::string> m_enumValues;
    int32_t m_defaultEnum = 0;
    int32_t m_valueEnum = 0;

    int32_t m_intMin = 0;
    int32_t m_intMax = 0;
    int64_t m_hexMin = 0;
    int64_t m_hexMax = 0;
    double m_floatMin = 0.0;
    double m_floatMax = 0.0;

    int32_t m_default = 0;       // INT and HEX
    float m_defaultFloat = 0.0f; // FLOAT
    int32_t m_value = 0;         // INT and HEX
    float m_valueFloat = 0.0f;   // FLOAT
    std::string m_valueString;
    std::string m_defaultString;
    int32_t m_reserved = 0;

    // Stores a default given as text (from "BA_DEF_DEF_" or the user) by type.
    void SetDefaultFromText(std::string_view text);
    // Whether a default written as `text` is one of the definition's values: an ENUM
    // default must be one of its labels; other types take any text.
    bool AcceptsDefaultText(std::string_view text) const;
    // Stores a value given as text (from "BA_" or the user) by type.
    void SetValueFromText(std::string_view text);
    // Whether a value or default written as `text` is held as written (an INT beyond 32
    // bits, a HEX beyond 0..0xFFFFFFFF or a FLOAT beyond the float range would change).
    bool HoldsNumberText(std::string_view text) const;
    // Whether the range limits of an INT, HEX or FLOAT definition written as these texts
    // are held as written.
    static bool HoldsRangeText(int32_t type, std::string_view limit);
    OriginTag m_origin; // of a definition

    bool operator==(const AttrRecord&) const = default;
};

// Maps a definition's type keyword to its type code (ATTR_OTHER for any other word).
int32_t AttrTypeFromKeyword(std::string_view keyword);

// The texts the attribute lists show; narrow strings, converted by the caller.
std::string FormatAttrDefault(const AttrRecord& record);
std::string FormatAttrRange(const AttrRecord& record);
// The value of an element entry as the property lists show it.
std::string FormatAttrValue(const AttrRecord& record);

// An attribute value set on an element: the index of its definition in the list of the
// element's kind, the value, and the definition as it stood when the value was set (when
// the definition changes, a value is converted from that one). The values of one
// definition share that copy: a copy of its own was 256 bytes of every value, and a heap
// block for its name.
class AttrValueEntry {
public:
    AttrValueEntry() = default;
    // From a record holding the value (a copy of the definition with the value set).
    AttrValueEntry(int32_t defIndex, const AttrRecord& record);
    // A value, not set yet, of a definition's shared copy (whose value fields are unset).
    AttrValueEntry(int32_t defIndex, std::shared_ptr<const AttrRecord> definition);
    // The value of `record` (a copy of that definition with the value set) on the shared copy.
    AttrValueEntry(int32_t defIndex, std::shared_ptr<const AttrRecord> definition, const AttrRecord& record);

    // The shared copy of a definition that values of it hold.
    static std::shared_ptr<const AttrRecord> ShareDefinition(const AttrRecord& definition);

    int32_t m_defIndex = 0;
    // The value, in the fields of AttrRecord's of the same names.
    int32_t m_valueSet = 0;
    int32_t m_valueEnum = 0;
    int32_t m_value = 0;
    float m_valueFloat = 0.0f;
    std::string m_valueString;

    // The definition as it stood when the value was set (its value fields unset).
    const AttrRecord& Definition() const;
    const std::string& Name() const { return Definition().m_name; }
    int32_t Type() const { return Definition().m_type; }
    // That definition with the value filled in.
    AttrRecord Record() const;
    // Stores a value given as text by the definition's type (see AttrRecord).
    void SetValueFromText(std::string_view text);

    bool operator==(const AttrValueEntry& other) const;

private:
    std::shared_ptr<const AttrRecord> m_definition;
};

// The attribute values set on an element or an environment variable (most have none).
using AttrValueList = CompactVector<AttrValueEntry>;
