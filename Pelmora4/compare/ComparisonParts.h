#pragma once

// The pieces of the comparison, shared by its source files; not part of its interface.

#include "ComparedText.h"
#include "DatabaseComparison.h"

#include "model/AttrRecord.h"
#include "model/ValueDescription.h"

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CDBCDataElementManager;

namespace Comparison {

// One of the two databases.
struct Side {
    const CDBCDataElementManager& model;
    const CodePage* encoding;

    std::string Text(std::string_view bytes) const { return ComparedText::Unicode(bytes, encoding); }
};

// Where the differences of one element are listed and what they name.
struct Place {
    Difference::Element element = Difference::Element::Database;
    std::string group;
    std::string subject;
    std::string target;
    CDBCElement* inOld = nullptr;
    CDBCElement* inNew = nullptr;

    Place As(Difference::Element other) const
    {
        Place place = *this;
        place.element = other;
        return place;
    }
};

// The differences found so far, with one call per way a field can differ.
class DifferenceList {
public:
    std::vector<Difference> items;

    void Added(const Place& place, std::string field = {}, std::string value = {}, bool quoted = false);
    void Removed(const Place& place, std::string field = {}, std::string value = {}, bool quoted = false);
    void Renamed(const Place& place, std::string oldName, std::string newName);
    void Changed(const Place& place, std::string field, std::string oldValue, std::string newValue, bool quoted);

    // The same field of both, each only when it differs.
    void Text(const Place& place, const char* field, const std::string& a, const std::string& b);
    void Word(const Place& place, const char* field, const std::string& a, const std::string& b);
    void Number(const Place& place, const char* field, double a, double b);

private:
    void Add(const Place& place, Difference::Change change, std::string field, std::string oldValue,
        std::string newValue, bool quoted);
};

// Which list of definitions an attribute belongs to.
enum class AttrObject { Network, Node, Message, Signal, Environment };
const char* AttrObjectWord(AttrObject object); // "network", "node", ...

// The attribute values of elements, each missing value taken as its definition's default.
class AttributeValues {
public:
    AttributeValues(const Side& a, const Side& b);
    void Compare(DifferenceList& list, const Place& place, AttrObject object, std::span<const AttrValueEntry> a,
        std::span<const AttrValueEntry> b) const;

private:
    using Definitions = std::unordered_map<std::string, const AttrRecord*>;
    static Definitions Index(const Side& side, AttrObject object);
    const Definitions& Of(int side, AttrObject object) const;

    const Side& m_a;
    const Side& m_b;
    std::vector<Definitions> m_definitions[2]; // per side, indexed by AttrObject
};

// A list of value descriptions, value by value (element ValueDescription or ValueTable).
void CompareValueDescriptions(DifferenceList& list, const Place& place, const Side& a,
    std::span<const ValueDescription> inA, const Side& b, std::span<const ValueDescription> inB);

void CompareMessages(const Side& a, const Side& b, const AttributeValues& attributes, DifferenceList& list);
void CompareAttributeDefinitions(const Side& a, const Side& b, DifferenceList& list);

// Names as keys: elements of the same name in both lists are paired in list order; the
// rest are left over on their side.
template <typename Item>
struct Pairing {
    std::vector<std::pair<const Item*, const Item*>> pairs;
    std::vector<const Item*> onlyA;
    std::vector<const Item*> onlyB;
};

template <typename Item, typename Key>
Pairing<Item> PairByKey(const std::vector<const Item*>& a, const std::vector<const Item*>& b, Key key)
{
    std::unordered_map<std::string, std::vector<const Item*>> waiting;
    for (auto it = b.rbegin(); it != b.rend(); ++it)
        waiting[key(**it, 1)].push_back(*it); // reversed: back() is the first of the name
    Pairing<Item> pairing;
    for (const Item* item : a) {
        auto found = waiting.find(key(*item, 0));
        if (found == waiting.end() || found->second.empty()) {
            pairing.onlyA.push_back(item);
            continue;
        }
        pairing.pairs.emplace_back(item, found->second.back());
        found->second.pop_back();
    }
    for (const Item* item : b) {
        auto found = waiting.find(key(*item, 1));
        if (found != waiting.end() && std::find(found->second.begin(), found->second.end(), item) != found->second.end())
            pairing.onlyB.push_back(item);
    }
    return pairing;
}

// The pairs and the items left on either side in the order of their names (`name(item,
// side)`), so that the order in either file does not count; an item alone on its side
// has the other one null.
template <typename Item, typename Name>
std::multimap<std::string, std::pair<const Item*, const Item*>> ByName(const Pairing<Item>& pairing, Name name)
{
    std::multimap<std::string, std::pair<const Item*, const Item*>> byName;
    for (const auto& pair : pairing.pairs)
        byName.emplace(name(*pair.second, 1), pair);
    for (const Item* item : pairing.onlyA)
        byName.emplace(name(*item, 0), std::make_pair(item, nullptr));
    for (const Item* item : pairing.onlyB)
        byName.emplace(name(*item, 1), std::make_pair(nullptr, item));
    return byName;
}

} // namespace Comparison
