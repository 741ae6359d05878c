/*
 * Finds what differs in attribute values, value descriptions and attribute definitions, and
 * appends it to the caller's DifferenceList. AttributeValues indexes the definitions of both sides
 * once, when it is built, so that Compare() can look up the default that stands in for a value one
 * side lacks. Names and texts pass through Side::Text before they serve as keys or are compared,
 * so files in different encodings meet as UTF-8. The ordered maps built in each call list the
 * results by name or number instead of by file order.
 */
#include "ComparisonParts.h"

#include "dbcfile/DbcWriter.h"
#include "model/CDBCDataElementManager.h"
#include "model/TextNumbers.h"

#include <map>
#include <span>

namespace Comparison {

// These words are built into the group and target of a definition's differences, so changing one
// changes how that definition is addressed. Environment shares the final return with any value
// outside the enumeration.
const char* AttrObjectWord(AttrObject object)
{
    switch (object) {
    case AttrObject::Network:
        return "network";
    case AttrObject::Node:
        return "node";
    case AttrObject::Message:
        return "message";
    case AttrObject::Signal:
        return "signal";
    case AttrObject::Environment:
        break;
    }
    return "environment";
}

namespace {

// The order must match the declaration of AttrObject. The AttributeValues constructor pushes one
// index per entry in this order, and Of() finds it again by the enumerator's numeric value; a swap
// here would make it read another kind's definitions.
constexpr AttrObject kObjects[] = {
    AttrObject::Network, AttrObject::Node, AttrObject::Message, AttrObject::Signal, AttrObject::Environment};

// Returns the model's own vector, not a copy, because callers keep pointers to its records. Those
// pointers hold only while the model lives and the list is left unchanged.
const std::vector<AttrRecord>& DefinitionList(const CDBCDataElementManager& model, AttrObject object)
{
    switch (object) {
    case AttrObject::Network:
        return model.m_busAttrDefs;
    case AttrObject::Node:
        return model.m_nodeAttrDefs;
    case AttrObject::Message:
        return model.m_msgAttrDefs;
    case AttrObject::Signal:
        return model.m_sigAttrDefs;
    case AttrObject::Environment:
        break;
    }
    return model.m_envAttrDefs;
}

// The values set on one element by name (the first of a name counts, as for definitions).
std::map<std::string, AttrRecord> SetValues(const Side& side, std::span<const AttrValueEntry> entries)
{
    std::map<std::string, AttrRecord> values;
    for (const AttrValueEntry& entry : entries) {
        // An entry not marked as set is left out, so Compare() treats the element as having no
        // value of its own and turns to the default.
        if (entry.m_valueSet == 1)
            values.emplace(side.Text(entry.Name()), entry.Record());
    }
    return values;
}

// What an element without a value of its own has: its definition's default, written
// as the save writes it, so that a value equal to it shows as "default" alone.
std::string DefaultShown(const Side& side, const AttrRecord& definition, const std::string& otherValue)
{
    // With a default of 0 and 100 on the other side this gives "default (0)"; with 100 on both it
    // gives just "default". The second case is still listed as a change, since one file sets the
    // value and the other inherits it.
    const std::string text = side.Text(AttrDefaultAsWritten(definition));
    return text == otherValue ? "default" : "default (" + text + ")";
}

} // namespace

// Both sides are kept by reference and the indexes point into their models, so the Side objects
// and the models must outlive this object.
AttributeValues::AttributeValues(const Side& a, const Side& b)
    : m_a(a)
    , m_b(b)
{
    for (AttrObject object : kObjects) {
        m_definitions[0].push_back(Index(a, object));
        m_definitions[1].push_back(Index(b, object));
    }
}

AttributeValues::Definitions AttributeValues::Index(const Side& side, AttrObject object)
{
    Definitions definitions;
    for (const AttrRecord& record : DefinitionList(side.model, object))
        definitions.emplace(side.Text(record.m_name), &record);
    return definitions;
}

// `side` is 0 for A and 1 for B, and the enumerator serves as the position within that side's
// vector.
const AttributeValues::Definitions& AttributeValues::Of(int side, AttrObject object) const
{
    return m_definitions[side][static_cast<size_t>(object)];
}

// The first loop settles the names set in A, whether or not B sets them too; the second takes only
// names A does not set. A name is therefore listed at most once.
void AttributeValues::Compare(DifferenceList& list, const Place& place, AttrObject object,
    std::span<const AttrValueEntry> a, std::span<const AttrValueEntry> b) const
{
    // An attribute set on neither side is not reported here even if its defaults differ.
    // CompareAttributeDefinitions() lists that change once, instead of once per element.
    if (a.empty() && b.empty())
        return;
    const Place attribute = place.As(Difference::Element::Attribute);
    const auto inA = SetValues(m_a, a);
    const auto inB = SetValues(m_b, b);
    for (const auto& [name, record] : inA) {
        const std::string value = m_a.Text(AttrValueAsWritten(record));
        const bool quoted = record.m_type == ATTR_STRING;
        const auto other = inB.find(name);
        if (other != inB.end()) {
            // The values are compared as text, so the two records may be of different types.
            const std::string otherValue = m_b.Text(AttrValueAsWritten(other->second));
            if (value != otherValue)
                list.Changed(attribute, name, value, otherValue, quoted);
            continue;
        }
        // B's definition decides what a missing value means. If A sets 100 and B defines the
        // attribute with default 0, the change is 100 to "default (0)". If B has no such
        // definition, the attribute does not exist there and counts as removed. The default
        // wording is not a text from the file, so it is passed as unquoted.
        const auto definition = Of(1, object).find(name);
        if (definition == Of(1, object).end())
            list.Removed(attribute, name, value, quoted);
        else
            list.Changed(attribute, name, value, DefaultShown(m_b, *definition->second, value), false);
    }
    for (const auto& [name, record] : inB) {
        if (inA.count(name))
            continue;
        const std::string value = m_b.Text(AttrValueAsWritten(record));
        // The mirror case: A's definition supplies the old value, and without one the attribute is
        // new in B.
        const auto definition = Of(0, object).find(name);
        if (definition == Of(0, object).end())
            list.Added(attribute, name, value, record.m_type == ATTR_STRING);
        else
            list.Changed(attribute, name, DefaultShown(m_a, *definition->second, value), value, false);
    }
}

// With 0 "Off", 1 "On" in A and 1 "Run", 2 "Error" in B, this lists 0 as removed, 1 as changed and
// then 2 as added. The number becomes the field name and the texts become the values.
void CompareValueDescriptions(DifferenceList& list, const Place& place, const Side& a,
    std::span<const ValueDescription> inA, const Side& b, std::span<const ValueDescription> inB)
{
    // By value: the order of a file's list does not count; the first text of a value does.
    std::map<double, std::string> textsA;
    for (const ValueDescription& entry : inA)
        textsA.emplace(entry.m_rawValue, a.Text(entry.m_description));
    std::map<double, std::string> textsB;
    for (const ValueDescription& entry : inB)
        textsB.emplace(entry.m_rawValue, b.Text(entry.m_description));
    for (const auto& [value, text] : textsA) {
        const auto other = textsB.find(value);
        if (other == textsB.end())
            list.Removed(place, ComparedText::Number(value), text, true);
        else if (other->second != text)
            list.Changed(place, ComparedText::Number(value), text, other->second, true);
    }
    for (const auto& [value, text] : textsB) {
        if (!textsA.count(value))
            list.Added(place, ComparedText::Number(value), text, true);
    }
}

namespace {

// Types without a range give an empty text. Two such definitions therefore agree, while a change
// from an integer to a string type shows the old range against nothing.
std::string RangeText(const AttrRecord& record)
{
    switch (record.m_type) {
    case ATTR_INT:
        return TextNumbers::FormatInt(record.m_intMin) + " .. " + TextNumbers::FormatInt(record.m_intMax);
    case ATTR_HEX:
        return TextNumbers::FormatInt(record.m_hexMin) + " .. " + TextNumbers::FormatInt(record.m_hexMax);
    case ATTR_FLOAT:
        return ComparedText::Number(record.m_floatMin) + " .. " + ComparedText::Number(record.m_floatMax);
    default:
        return {};
    }
}

// Each label gets its own quotes, so one label containing a comma stays distinct from two labels.
// The file's order is kept, which makes reordered labels a difference.
std::string EnumText(const Side& side, const AttrRecord& record)
{
    std::string text;
    for (const std::string& label : record.m_enumValues)
        text += (text.empty() ? "" : ",") + ("\"" + side.Text(label) + "\"");
    return text;
}

void CompareDefinition(DifferenceList& list, const Place& place, const Side& a, const AttrRecord& inA, const Side& b,
    const AttrRecord& inB)
{
    list.Word(place, "type", a.Text(inA.m_typeText), b.Text(inB.m_typeText));
    list.Word(place, "range", RangeText(inA), RangeText(inB));
    list.Word(place, "values", EnumText(a, inA), EnumText(b, inB));
    list.Text(place, "default", a.Text(AttrDefaultAsWritten(inA)), b.Text(AttrDefaultAsWritten(inB)));
}

// For a message attribute named Cycle the group is "attribute definition message Cycle" and the
// target "definition:message:Cycle". The element pointers stay null.
Place DefinitionPlace(AttrObject object, const std::string& name)
{
    Place place;
    place.element = Difference::Element::AttributeDefinition;
    place.group = std::string("attribute definition ") + AttrObjectWord(object) + " " + name;
    place.target = std::string("definition:") + AttrObjectWord(object) + ":" + name;
    return place;
}

} // namespace

// Each kind is matched separately, so a node attribute and a message attribute of the same name
// never pair up. Ordered maps are built here because the unordered indexes of AttributeValues
// would not list the names in a stable order.
void CompareAttributeDefinitions(const Side& a, const Side& b, DifferenceList& list)
{
    for (AttrObject object : kObjects) {
        std::map<std::string, const AttrRecord*> inA;
        for (const AttrRecord& record : DefinitionList(a.model, object))
            inA.emplace(a.Text(record.m_name), &record);
        std::map<std::string, const AttrRecord*> inB;
        for (const AttrRecord& record : DefinitionList(b.model, object))
            inB.emplace(b.Text(record.m_name), &record);
        for (const auto& [name, record] : inA) {
            const auto other = inB.find(name);
            if (other == inB.end())
                list.Removed(DefinitionPlace(object, name));
            else
                CompareDefinition(list, DefinitionPlace(object, name), a, *record, b, *other->second);
        }
        for (const auto& [name, record] : inB) {
            if (!inA.count(name))
                list.Added(DefinitionPlace(object, name));
        }
    }
}

} // namespace Comparison
