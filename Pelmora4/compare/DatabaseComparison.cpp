/*
 * Builds the whole difference list by running one comparison after another over the same two
 * sides, all appending to one DifferenceList, so the order of the calls is the order of the
 * result. Nodes, value tables and environment variables are matched by name, and one found on a
 * single side gives one Added or Removed entry without its fields. Kept statements have no name to
 * match, so they are counted by their text.
 */
#include "DatabaseComparison.h"

#include "ComparisonParts.h"

#include "model/CDBCDataElementManager.h"
#include "model/TextNumbers.h"

#include <map>

using namespace Comparison;

namespace {

void CompareDatabase(const Side& a, const Side& b, const AttributeValues& attributes, DifferenceList& list)
{
    Place place;
    place.group = "database";
    place.target = "db";
    place.inOld = a.model.m_bus;
    place.inNew = b.model.m_bus;
    list.Text(place, "version", a.Text(a.model.m_versionText), b.Text(b.model.m_versionText));
    // Reducing both to tokens first keeps mere spacing in the bus speed text from counting as a
    // change.
    list.Word(place, "bus speed", ComparedText::Tokens(a.Text(a.model.m_busSpeedText)),
        ComparedText::Tokens(b.Text(b.model.m_busSpeedText)));
    // Stands in for the attribute values of a missing bus. It is static so that the span handed to
    // Compare() refers to a list that outlasts the call.
    static const AttrValueList kNone;
    // Either model may have no bus. It then compares like a bus with an empty comment and no
    // attribute values.
    const CDBCPrjBusData* busA = a.model.m_bus;
    const CDBCPrjBusData* busB = b.model.m_bus;
    list.Text(place, "comment", busA ? a.Text(busA->m_comment) : std::string(),
        busB ? b.Text(busB->m_comment) : std::string());
    attributes.Compare(list, place, AttrObject::Network, busA ? busA->m_attrValues : kNone,
        busB ? busB->m_attrValues : kNone);
}

Place NodePlace(const std::string& name, CNODEData* a, CNODEData* b)
{
    Place place;
    place.element = Difference::Element::Node;
    place.group = "node " + name;
    place.target = "node:" + name;
    place.inOld = a;
    place.inNew = b;
    return place;
}

// Listed by name: the order of the nodes in either file does not count.
void CompareNodes(const Side& a, const Side& b, const AttributeValues& attributes, DifferenceList& list)
{
    // The side number selects whose encoding decodes the name. PairByKey() and ByName() pass 0 for
    // items of A and 1 for items of B.
    auto name = [&](const CNODEData& node, int side) { return (side == 0 ? a : b).Text(node.m_name); };
    // A vector of plain pointers does not convert to one of const pointers, so both lists are
    // copied; the nodes themselves are not.
    const Pairing<CNODEData> pairing = PairByKey(std::vector<const CNODEData*>(a.model.m_nodes.begin(), a.model.m_nodes.end()),
        std::vector<const CNODEData*>(b.model.m_nodes.begin(), b.model.m_nodes.end()), name);
    // Repeated names survive the pairing. If A has two nodes ECU and B has one, the first of A is
    // compared with it and the second is listed as removed.
    for (const auto& [nodeName, pair] : ByName(pairing, name)) {
        // Place stores non-const pointers for whoever uses the result later; nothing is modified
        // through them here.
        const Place place = NodePlace(nodeName, const_cast<CNODEData*>(pair.first), const_cast<CNODEData*>(pair.second));
        if (!pair.first) {
            list.Added(place);
        } else if (!pair.second) {
            list.Removed(place);
        } else {
            list.Text(place, "comment", a.Text(pair.first->m_comment), b.Text(pair.second->m_comment));
            attributes.Compare(list, place, AttrObject::Node, pair.first->m_attrValues, pair.second->m_attrValues);
        }
    }
}

// Items of one kind that have a name (value tables, environment variables), paired by
// it and listed in its order.
template <typename Item, typename Compare>
void CompareNamed(const Side& a, const std::vector<Item>& inA, const Side& b, const std::vector<Item>& inB,
    const Place& kind, DifferenceList& list, Compare compare)
{
    std::map<std::string, std::pair<const Item*, const Item*>> byName; // the first of a name counts
    for (const Item& item : inA)
        byName.emplace(a.Text(item.m_name), std::make_pair(&item, nullptr));
    for (const Item& item : inB) {
        // emplace() returns the entry already there when A has the name, and otherwise a new one
        // with both sides null. The check that follows keeps a later duplicate in B from replacing
        // the first.
        auto& pair = byName.emplace(b.Text(item.m_name), std::make_pair(nullptr, nullptr)).first->second;
        if (!pair.second)
            pair.second = &item;
    }
    for (const auto& [name, pair] : byName) {
        Place place = kind;
        place.group += " " + name;
        place.target += name;
        if (!pair.first)
            list.Added(place);
        else if (!pair.second)
            list.Removed(place);
        else
            compare(place, *pair.first, *pair.second);
    }
}

void CompareValueTables(const Side& a, const Side& b, DifferenceList& list)
{
    Place kind;
    kind.element = Difference::Element::ValueTable;
    kind.group = "value table";
    kind.target = "table:";
    CompareNamed(a, a.model.m_valueTables, b, b.model.m_valueTables, kind, list,
        [&](const Place& place, const ValueTable& inA, const ValueTable& inB) {
            CompareValueDescriptions(list, place, a, inA.m_entries, b, inB.m_entries);
        });
}

void CompareVariables(const Side& a, const Side& b, const AttributeValues& attributes, DifferenceList& list)
{
    Place kind;
    kind.element = Difference::Element::EnvironmentVariable;
    kind.group = "environment variable";
    kind.target = "variable:";
    CompareNamed(a, a.model.m_envVars, b, b.model.m_envVars, kind, list,
        [&](const Place& place, const EnvVariable& inA, const EnvVariable& inB) {
            list.Number(place, "type", inA.m_envType, inB.m_envType);
            list.Number(place, "min", inA.m_minimum, inB.m_minimum);
            list.Number(place, "max", inA.m_maximum, inB.m_maximum);
            list.Text(place, "unit", a.Text(inA.m_unit), b.Text(inB.m_unit));
            list.Number(place, "initial value", inA.m_initialValue, inB.m_initialValue);
            list.Number(place, "id", inA.m_envId, inB.m_envId);
            list.Word(place, "access type", a.Text(inA.m_accessType), b.Text(inB.m_accessType));
            // Tokens drop the spacing but keep the order, so "N1,N2" equals "N1 , N2" but not
            // "N2,N1".
            list.Word(place, "access nodes", ComparedText::Tokens(a.Text(inA.m_accessNodes)),
                ComparedText::Tokens(b.Text(inB.m_accessNodes)));
            list.Text(place, "comment", a.Text(inA.m_comment), b.Text(inB.m_comment));
            // Only the element kind changes, so the described values stay in the variable's group
            // and keep its target.
            CompareValueDescriptions(list, place.As(Difference::Element::ValueDescription), a, inA.m_valueDescs, b,
                inB.m_valueDescs);
            attributes.Compare(list, place, AttrObject::Environment, inA.m_attrValues, inB.m_attrValues);
        });
}

// Statements kept as written count as equal token by token; each one more on a side
// is one added or removed.
void CompareKeptStatements(const Side& a, const Side& b, DifferenceList& list)
{
    // A statement found twice in A and once in B ends at +1 and gives one removal; equal counts
    // end at 0 and give nothing. Position in the file plays no part, and an edited statement
    // appears as one removal and one addition.
    std::map<std::string, int> balance; // > 0: more in A
    for (const KeptStatement& statement : a.model.m_keptStatements)
        ++balance[ComparedText::Tokens(a.Text(statement.CurrentText()))];
    for (const KeptStatement& statement : b.model.m_keptStatements)
        --balance[ComparedText::Tokens(b.Text(statement.CurrentText()))];
    for (const auto& [text, count] : balance) {
        Place place;
        place.element = Difference::Element::Statement;
        place.group = "statements";
        // The first token is the statement's keyword. With a single token find() returns npos, and
        // substr() then takes the whole text.
        place.target = "statement:" + text.substr(0, text.find(' '));
        for (int i = 0; i < count; ++i)
            list.Removed(place, {}, text);
        for (int i = 0; i < -count; ++i)
            list.Added(place, {}, text);
    }
}

} // namespace

std::vector<Difference> CompareDatabases(const ComparedDatabase& oldDatabase, const ComparedDatabase& newDatabase)
{
    const Side a{oldDatabase.model, oldDatabase.encoding};
    const Side b{newDatabase.model, newDatabase.encoding};
    // Built before the comparisons that use it and declared after the sides it refers to, so it is
    // also destroyed before them.
    const AttributeValues attributes(a, b);
    DifferenceList list;
    CompareDatabase(a, b, attributes, list);
    CompareNodes(a, b, attributes, list);
    CompareMessages(a, b, attributes, list);
    CompareAttributeDefinitions(a, b, list);
    CompareValueTables(a, b, list);
    CompareVariables(a, b, attributes, list);
    CompareKeptStatements(a, b, list);
    // `items` is a member of a local object, so a plain return would copy the vector; the explicit
    // move avoids that.
    return std::move(list.items);
}
