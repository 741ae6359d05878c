/*
 * Walks two models side by side and collects a readable line for each compared value that differs.
 * CompareModels hands one Comparer down through nodes, messages and definitions to signals,
 * attribute records and value descriptions, and the `where` text grows on the way so that a line
 * names its place. Lists are paired by position after their counts are compared, so order matters
 * except where a helper sorts first. Relations are turned into names through the model that owns
 * them, since an index has meaning only there.
 */
#include "ModelCompare.h"

#include "dbcfile/DbcWriter.h"
#include "model/CDBCDataElementManager.h"
#include "model/TextNumbers.h"

#include <algorithm>
#include <span>
#include <sstream>

namespace {

// Passed by reference through the helpers, so the lines stand in the order of the comparisons and
// one mismatch does not stop the rest.
class Comparer {
public:
    std::vector<std::string> differences;

    // Both arguments must have exactly the same type, because T is deduced from each. Floating
    // values are compared with == and no tolerance.
    template <typename T>
    void Same(const std::string& what, const T& a, const T& b)
    {
        if (!(a == b)) {
            std::ostringstream line;
            line << what << ": " << Show(a) << " != " << Show(b);
            differences.push_back(line.str());
        }
    }

private:
    // Types that are neither strings nor numbers show as a fixed word, so they need no more than
    // operator==. Callers that pass `x == y` and true get a line that tells where the models
    // differ, but not how.
    template <typename T>
    static std::string Show(const T& value)
    {
        if constexpr (std::is_same_v<T, std::string>)
            return "\"" + value + "\"";
        else if constexpr (std::is_arithmetic_v<T>)
            return TextNumbers::FormatShortest(static_cast<double>(value));
        else
            return "(value)";
    }
};

// With `nodes` set, a message gives its transmitters and a signal its receivers; without it the
// indices are looked up among the signals. The element must belong to `manager`, since each index
// is a position in that manager's lists. The placeholder is dropped only when it is the sole name
// of a signal's list, so that it equals an empty one.
std::vector<std::string> RelatedNames(const CDBCElement& element, const CDBCDataElementManager& manager, bool nodes)
{
    std::vector<int> indices;
    if (nodes && element.GetKind() == KIND_MESSAGE)
        static_cast<const CMSGData&>(element).GetTransmitterIndices(indices);
    else
        element.GetRelatedIndices(indices);
    std::vector<std::string> names;
    for (int index : indices)
        names.push_back(nodes ? manager.m_nodes[static_cast<size_t>(index)]->m_name
                              : manager.m_signals[static_cast<size_t>(index)]->m_name);
    // A signal without receivers is written with the placeholder node as receiver.
    if (element.GetKind() == KIND_SIGNAL && names == std::vector<std::string>{"Vector__XXX"})
        names.clear();
    return names;
}

// A definition as the writer makes it explicit: the implicit default filled in.
AttrRecord WithExplicitDefault(AttrRecord record)
{
    // Whatever the default fields hold while the flag is off is overwritten, so leftovers there
    // cannot show up as a difference.
    if (!record.m_defaultSet) {
        record.m_defaultSet = 1;
        record.m_default = 0;
        record.m_defaultFloat = 0.0f;
        record.m_defaultString.clear();
        record.m_defaultEnum = 0;
    }
    return record;
}

// All four forms are compared whatever the type, but not the flag itself. An unset default against
// a set one holding 0, 0.0, an empty string and enum 0 therefore gives no line.
void CompareDefault(Comparer& c, const std::string& where, const AttrRecord& a, const AttrRecord& b)
{
    AttrRecord da = WithExplicitDefault(a);
    AttrRecord db = WithExplicitDefault(b);
    c.Same(where + " default enum", da.m_defaultEnum, db.m_defaultEnum);
    c.Same(where + " default", da.m_default, db.m_default);
    c.Same(where + " default float", da.m_defaultFloat, db.m_defaultFloat);
    c.Same(where + " default string", da.m_defaultString, db.m_defaultString);
}

// `definition`: compare the default too. A value entry's copy of the default is only
// a snapshot of its definition at the time the value was read.
void CompareRecords(Comparer& c, const std::string& where, const AttrRecord& a, const AttrRecord& b, bool definition)
{
    c.Same(where + " name", a.m_name, b.m_name);
    c.Same(where + " type", a.m_type, b.m_type);
    c.Same(where + " type text", a.m_typeText, b.m_typeText);
    c.Same(where + " enum values", a.m_enumValues == b.m_enumValues, true);
    c.Same(where + " value set", a.m_valueSet, b.m_valueSet);
    if (definition)
        CompareDefault(c, where, a, b);
    // The type of `a` picks the limits for both sides; if the types differ, the type line above
    // has already told so. The other types have no limits compared.
    switch (a.m_type) {
    case ATTR_INT:
        c.Same(where + " min", a.m_intMin, b.m_intMin);
        c.Same(where + " max", a.m_intMax, b.m_intMax);
        break;
    case ATTR_HEX:
        c.Same(where + " min", a.m_hexMin, b.m_hexMin);
        c.Same(where + " max", a.m_hexMax, b.m_hexMax);
        break;
    case ATTR_FLOAT:
        c.Same(where + " min", a.m_floatMin, b.m_floatMin);
        c.Same(where + " max", a.m_floatMax, b.m_floatMax);
        break;
    default:
        break;
    }
    // When only one side has a value, the "value set" line is the whole report, and the value
    // fields are not looked at.
    if (a.m_valueSet && b.m_valueSet) {
        c.Same(where + " value", a.m_value, b.m_value);
        c.Same(where + " value float", a.m_valueFloat, b.m_valueFloat);
        c.Same(where + " value enum", a.m_valueEnum, b.m_valueEnum);
        c.Same(where + " value string", a.m_valueString, b.m_valueString);
    }
}

// Definitions are paired by position because value entries refer to them by index, so a definition
// that moved counts as a difference even with the same contents.
void CompareDefinitions(Comparer& c, const std::string& where, const std::vector<AttrRecord>& a,
    const std::vector<AttrRecord>& b)
{
    c.Same(where + " count", a.size(), b.size());
    // Stopping at the shorter list keeps both subscripts valid: with 3 and 2 definitions, the
    // count gives one line and only [0] and [1] are compared.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        CompareRecords(c, where + "[" + std::to_string(i) + "]", a[i], b[i], true);
}

// An element's values in the order of their definitions: the order of the list is the
// order the values were set in, which holds no meaning (files and the writer differ).
std::vector<AttrValueEntry> InDefinitionOrder(std::span<const AttrValueEntry> list)
{
    std::vector<AttrValueEntry> values(list.begin(), list.end());
    // A stable sort keeps entries with the same index in their list order, so the result does not
    // depend on the sort's inner workings.
    std::stable_sort(values.begin(), values.end(),
        [](const AttrValueEntry& x, const AttrValueEntry& y) { return x.m_defIndex < y.m_defIndex; });
    return values;
}

// Values set for definitions 2, 0 in one model and 0, 2 in the other both sort to 0, 2 and match.
// A value missing on one side shifts the later pairs: 0, 1, 2 against 0, 2 pairs 1 with 2, so one
// loss can give several lines.
void CompareAttributeValues(Comparer& c, const std::string& where, std::span<const AttrValueEntry> unorderedA,
    std::span<const AttrValueEntry> unorderedB)
{
    const std::vector<AttrValueEntry> a = InDefinitionOrder(unorderedA);
    const std::vector<AttrValueEntry> b = InDefinitionOrder(unorderedB);
    c.Same(where + " attribute count", a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        std::string entry = where + " attribute[" + std::to_string(i) + "]";
        c.Same(entry + " index", a[i].m_defIndex, b[i].m_defIndex);
        CompareRecords(c, entry, a[i].Record(), b[i].Record(), false);
    }
}

void CompareElementBase(Comparer& c, const std::string& where, const CDBCElement& a, const CDBCElement& b)
{
    c.Same(where + " name", a.m_name, b.m_name);
    c.Same(where + " comment", a.m_comment, b.m_comment);
    CompareAttributeValues(c, where, a.m_attrValues, b.m_attrValues);
}

// Everything but the attribute values, which CompareAttributeValues compares (their
// copies of the definition may differ in the implicit default only).
bool SameWithoutAttributes(EnvVariable a, EnvVariable b)
{
    // The parameters are copies, so clearing their lists leaves both models untouched.
    a.m_attrValues.clear();
    b.m_attrValues.clear();
    return a == b;
}

// Pairs are compared in stored order without sorting, so the same descriptions in another order
// count as differences.
void CompareDescriptions(Comparer& c, const std::string& where, std::span<const ValueDescription> a,
    std::span<const ValueDescription> b)
{
    c.Same(where + " value description count", a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        c.Same(where + " value " + std::to_string(i), a[i].m_rawValue, b[i].m_rawValue);
        c.Same(where + " description " + std::to_string(i), a[i].m_description, b[i].m_description);
    }
}

void CompareSignals(Comparer& c, const std::string& where, const CSIGData& a, const CSIGData& b,
    const CDBCDataElementManager& ma, const CDBCDataElementManager& mb)
{
    CompareElementBase(c, where, a, b);
    c.Same(where + " mux role", a.m_muxRole, b.m_muxRole);
    c.Same(where + " mux value", a.m_muxValue, b.m_muxValue);
    c.Same(where + " start bit", a.m_startBit, b.m_startBit);
    c.Same(where + " length", a.m_bitLength, b.m_bitLength);
    c.Same(where + " byte order", a.m_byteOrder, b.m_byteOrder);
    c.Same(where + " signed", a.m_isSigned, b.m_isSigned);
    c.Same(where + " low bit index", a.m_lowBitIndex, b.m_lowBitIndex);
    c.Same(where + " start bit index", a.m_startBitIndex, b.m_startBitIndex);
    c.Same(where + " factor", a.m_factor, b.m_factor);
    c.Same(where + " offset", a.m_offset, b.m_offset);
    c.Same(where + " minimum", a.m_minimum, b.m_minimum);
    c.Same(where + " maximum", a.m_maximum, b.m_maximum);
    c.Same(where + " unit", a.m_unit, b.m_unit);
    c.Same(where + " value type", a.m_valueType, b.m_valueType);
    c.Same(where + " in range", a.m_inRange, b.m_inRange);
    // Names are compared, not indices, so a node at another position in its model makes no
    // difference, while another order of the receivers does.
    c.Same(where + " receivers", RelatedNames(a, ma, true) == RelatedNames(b, mb, true), true);
    c.Same(where + " other receivers", a.m_extraReceivers == b.m_extraReceivers, true);
    CompareDescriptions(c, where, a.m_valueDescs, b.m_valueDescs);
}

void CompareMessages(Comparer& c, const CDBCDataElementManager& ma, const CDBCDataElementManager& mb)
{
    std::vector<const CMSGData*> a = DbcWriter::MessagesInWritingOrder(ma);
    std::vector<const CMSGData*> b = DbcWriter::MessagesInWritingOrder(mb);
    c.Same("written message count", a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        // Labels take the first model's name; for a renamed message the name line shows both.
        std::string where = "message " + a[i]->m_name;
        CompareElementBase(c, where, *a[i], *b[i]);
        c.Same(where + " id", a[i]->m_id, b[i]->m_id);
        c.Same(where + " dlc", a[i]->m_dlc, b[i]->m_dlc);
        c.Same(where + " transmitters", RelatedNames(*a[i], ma, true) == RelatedNames(*b[i], mb, true), true);
        c.Same(where + " other transmitters", a[i]->m_extraTransmitters == b[i]->m_extraTransmitters, true);
        std::vector<int> sa, sb;
        a[i]->GetRelatedIndices(sa);
        b[i]->GetRelatedIndices(sb);
        c.Same(where + " signal count", sa.size(), sb.size());
        // Each index is looked up in its own model: a signal may stand at 5 in one and at 7 in the
        // other and still be the same pair.
        for (size_t s = 0; s < std::min(sa.size(), sb.size()); ++s) {
            const CSIGData& signalA = *ma.m_signals[static_cast<size_t>(sa[s])];
            const CSIGData& signalB = *mb.m_signals[static_cast<size_t>(sb[s])];
            CompareSignals(c, where + " signal " + signalA.m_name, signalA, signalB, ma, mb);
        }
    }
}

// Kept statements as the writer orders them, joined into one text.
std::string KeptInWritingOrder(const CDBCDataElementManager& manager)
{
    // Sorts a copy, so the model keeps its order. Statements of one section stay in their stored
    // order, and a swap within a section is therefore a difference.
    std::vector<KeptStatement> kept = manager.m_keptStatements;
    std::stable_sort(kept.begin(), kept.end(),
        [](const KeptStatement& x, const KeptStatement& y) { return x.m_section < y.m_section; });
    std::string text;
    for (const KeptStatement& statement : kept)
        text += statement.CurrentText() + "\n";
    return text;
}

} // namespace

// Nodes and environment variables pair up by their place in the model's list, unlike messages.
// Signals are reached only through the messages that relate to them.
std::vector<std::string> CompareModels(const CDBCDataElementManager& a, const CDBCDataElementManager& b)
{
    Comparer c;
    c.Same("node count", a.m_nodes.size(), b.m_nodes.size());
    for (size_t i = 0; i < std::min(a.m_nodes.size(), b.m_nodes.size()); ++i)
        CompareElementBase(c, "node " + a.m_nodes[i]->m_name, *a.m_nodes[i], *b.m_nodes[i]);
    if (a.m_bus && b.m_bus)
        CompareElementBase(c, "bus", *a.m_bus, *b.m_bus);
    CompareMessages(c, a, b);
    CompareDefinitions(c, "network definitions", a.m_busAttrDefs, b.m_busAttrDefs);
    CompareDefinitions(c, "node definitions", a.m_nodeAttrDefs, b.m_nodeAttrDefs);
    CompareDefinitions(c, "message definitions", a.m_msgAttrDefs, b.m_msgAttrDefs);
    CompareDefinitions(c, "signal definitions", a.m_sigAttrDefs, b.m_sigAttrDefs);
    CompareDefinitions(c, "environment variable definitions", a.m_envAttrDefs, b.m_envAttrDefs);
    c.Same("version", a.m_versionText, b.m_versionText);
    c.Same("bus speed", a.m_busSpeedText, b.m_busSpeedText);
    c.Same("kept statements", KeptInWritingOrder(a), KeptInWritingOrder(b));
    c.Same("value tables", a.m_valueTables == b.m_valueTables, true);
    c.Same("environment variable count", a.m_envVars.size(), b.m_envVars.size());
    for (size_t i = 0; i < std::min(a.m_envVars.size(), b.m_envVars.size()); ++i) {
        const std::string where = "environment variable " + a.m_envVars[i].m_name;
        // The variable itself gives one line at most; its values follow separately, where order
        // and copied defaults do not count.
        c.Same(where, SameWithoutAttributes(a.m_envVars[i], b.m_envVars[i]), true);
        CompareAttributeValues(c, where, a.m_envVars[i].m_attrValues, b.m_envVars[i].m_attrValues);
    }
    return c.differences;
}
