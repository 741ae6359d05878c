/*
 * Compares the messages of two models, with their signals, and writes what differs to a
 * DifferenceList. Run groups the messages of both sides by identifier, and CompareIdentifier pairs
 * those of one identifier. Paired messages go to CompareMessage, which compares their fields and
 * attributes and passes on to CompareSignals, where signals pair by name and then by layout. Each
 * level builds a Place that the list copies into its records, including pointers to the compared
 * elements, which are good only as long as those elements live.
 */
#include "ComparisonParts.h"

#include "model/CDBCDataElementManager.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <span>
#include <tuple>

namespace Comparison {

namespace {

std::string HexId(int64_t id)
{
    char buffer[24];
    // Identifier 256 gives 0x100. The longest result is "0x", 16 digits and the terminator, 19
    // characters, so the buffer cannot cut it short.
    std::snprintf(buffer, sizeof buffer, "0x%llX", static_cast<unsigned long long>(id));
    return buffer;
}

// The names of nodes and of names that are no nodes, sorted: the order never counts.
std::string NameSet(const Side& side, const std::vector<int>& nodes, std::span<const std::string> extra)
{
    // The set sorts and drops duplicates: nodes B and A with the extra name A give "A,B".
    std::set<std::string> names;
    // An index counts within this side's own node list and must be valid there. The same node may
    // stand elsewhere in the other model, so names are compared and not indices.
    for (int index : nodes)
        names.insert(side.Text(side.model.m_nodes[static_cast<size_t>(index)]->m_name));
    for (const std::string& name : extra)
        names.insert(side.Text(name));
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

std::string Transmitters(const Side& side, const CMSGData& message)
{
    std::vector<int> nodes;
    message.GetTransmitterIndices(nodes);
    return NameSet(side, nodes, message.m_extraTransmitters);
}

std::string Receivers(const Side& side, const CSIGData& signal)
{
    std::vector<int> nodes;
    signal.GetRelatedIndices(nodes);
    return NameSet(side, nodes, signal.m_extraReceivers);
}

std::string Multiplexing(const CSIGData& signal)
{
    if (signal.m_muxRole == MUX_SWITCH)
        return "M";
    // Value 3 gives "m3", or "m3M" when m_nestedSwitch is set.
    if (signal.m_muxRole == MUX_MULTIPLEXED)
        return "m" + std::to_string(signal.m_muxValue) + (signal.m_nestedSwitch ? "M" : "");
    return "plain";
}

std::string ValueType(const CSIGData& signal)
{
    // A value type 2 without the file's double only means "has decimals": an integer.
    if (signal.m_ieeeDouble)
        return "double";
    return signal.m_valueType == 1 ? "float" : "integer";
}

// What makes a signal the same one under a new name.
auto LayoutKey(const CSIGData& signal)
{
    // Compared with plain ==, factor and offset included, so a signal whose name and factor both
    // changed does not match its old self.
    return std::make_tuple(signal.m_startBit, signal.m_bitLength, signal.m_byteOrder, signal.m_isSigned,
        signal.m_factor, signal.m_offset);
}

// Holds references only, so both sides, the attributes and the list must outlive it. Made for a
// single Run; a second one would append the same differences again.
class MessageComparer {
public:
    MessageComparer(const Side& a, const Side& b, const AttributeValues& attributes, DifferenceList& list)
        : m_a(a)
        , m_b(b)
        , m_attributes(attributes)
        , m_list(list)
    {
    }

    void Run();

private:
    void CompareIdentifier(int64_t id, const std::vector<const CMSGData*>& a, const std::vector<const CMSGData*>& b);
    Place MessagePlace(int64_t id, bool shared, const CMSGData* a, const CMSGData* b) const;
    void CompareMessage(const Place& place, const CMSGData& a, const CMSGData& b);
    void CompareSignals(const Place& message, const CMSGData& a, const CMSGData& b);
    void PairRenamedSignals(Pairing<CSIGData>& pairing) const;
    Place SignalPlace(const Place& message, const CSIGData* a, const CSIGData* b) const;
    void CompareSignal(const Place& place, const CSIGData& a, const CSIGData& b);

    const Side& m_a;
    const Side& m_b;
    const AttributeValues& m_attributes;
    DifferenceList& m_list;
};

void MessageComparer::Run()
{
    // The ordered map makes the report go by ascending identifier, whatever the order of the
    // messages in either model. An identifier found on one side only still gets an entry, with an
    // empty list for the other side.
    std::map<int64_t, std::pair<std::vector<const CMSGData*>, std::vector<const CMSGData*>>> byId;
    for (const CMSGData* message : m_a.model.m_messages)
        byId[message->m_id].first.push_back(message);
    for (const CMSGData* message : m_b.model.m_messages)
        byId[message->m_id].second.push_back(message);
    for (const auto& [id, messages] : byId)
        CompareIdentifier(id, messages.first, messages.second);
}

void MessageComparer::CompareIdentifier(
    int64_t id, const std::vector<const CMSGData*>& a, const std::vector<const CMSGData*>& b)
{
    // Paired by identifier and name; one message left on each side is the same one renamed.
    Pairing<CMSGData> pairing = PairByKey(a, b, [this](const CMSGData& message, int side) {
        return (side == 0 ? m_a : m_b).Text(message.m_name);
    });
    // If A has X and Y and B has X and Z, X pairs by name, then Y and Z as a rename. With more
    // left over on either side nothing tells which became which, so they are reported as removed
    // and added.
    if (pairing.onlyA.size() == 1 && pairing.onlyB.size() == 1) {
        pairing.pairs.emplace_back(pairing.onlyA.front(), pairing.onlyB.front());
        pairing.onlyA.clear();
        pairing.onlyB.clear();
    }
    // With several messages under this identifier on either side, the identifier alone does not
    // name one, so MessagePlace adds the name to the target, as in message:0x100/Name.
    const bool shared = a.size() > 1 || b.size() > 1;
    for (const auto& [inA, inB] : pairing.pairs)
        CompareMessage(MessagePlace(id, shared, inA, inB), *inA, *inB);
    // One record stands for the whole message; its signals are not listed.
    for (const CMSGData* message : pairing.onlyA)
        m_list.Removed(MessagePlace(id, shared, message, nullptr));
    for (const CMSGData* message : pairing.onlyB)
        m_list.Added(MessagePlace(id, shared, nullptr, message));
}

Place MessageComparer::MessagePlace(int64_t id, bool shared, const CMSGData* a, const CMSGData* b) const
{
    // The name in B wins, so a renamed message is listed under its new name. At least one of the
    // two pointers must be set.
    const std::string name = b ? m_b.Text(b->m_name) : m_a.Text(a->m_name);
    Place place;
    place.element = Difference::Element::Message;
    place.group = "message " + HexId(id) + " " + name;
    place.target = "message:" + HexId(id) + (shared ? "/" + name : "");
    // The cast only lets Place hold the pointer; nothing here writes through it. Null marks the
    // side that lacks the message.
    place.inOld = const_cast<CMSGData*>(a);
    place.inNew = const_cast<CMSGData*>(b);
    return place;
}

void MessageComparer::CompareMessage(const Place& place, const CMSGData& a, const CMSGData& b)
{
    const std::string nameA = m_a.Text(a.m_name);
    const std::string nameB = m_b.Text(b.m_name);
    // This is where a pair made from the two leftovers in CompareIdentifier gets reported as a
    // rename.
    if (nameA != nameB)
        m_list.Renamed(place, nameA, nameB);
    m_list.Number(place, "length", a.m_dlc, b.m_dlc);
    m_list.Word(place, "transmitters", Transmitters(m_a, a), Transmitters(m_b, b));
    m_list.Text(place, "comment", m_a.Text(a.m_comment), m_b.Text(b.m_comment));
    m_attributes.Compare(m_list, place, AttrObject::Message, a.m_attrValues, b.m_attrValues);
    CompareSignals(place, a, b);
}

void MessageComparer::CompareSignals(const Place& message, const CMSGData& a, const CMSGData& b)
{
    const std::vector<CSIGData*> signalsA = a.Signals();
    const std::vector<CSIGData*> signalsB = b.Signals();
    auto name = [this](const CSIGData& signal, int side) { return (side == 0 ? m_a : m_b).Text(signal.m_name); };
    // A vector of CSIGData* does not convert to one of const CSIGData*, so both lists are copied.
    Pairing<CSIGData> pairing = PairByKey(std::vector<const CSIGData*>(signalsA.begin(), signalsA.end()),
        std::vector<const CSIGData*>(signalsB.begin(), signalsB.end()), name);
    PairRenamedSignals(pairing);
    // Must come after PairRenamedSignals, or a renamed signal would show as one removed and one
    // added. A null first means only B has the signal, a null second only A.
    for (const auto& [signalName, pair] : ByName(pairing, name)) {
        const Place place = SignalPlace(message, pair.first, pair.second);
        if (!pair.first)
            m_list.Added(place);
        else if (!pair.second)
            m_list.Removed(place);
        else
            CompareSignal(place, *pair.first, *pair.second);
    }
}

// A signal gone from A and one new in B are the same renamed when each is the only one
// of the other's layout among the signals left over.
void MessageComparer::PairRenamedSignals(Pairing<CSIGData>& pairing) const
{
    auto matches = [](const std::vector<const CSIGData*>& list, const CSIGData& signal) {
        std::vector<const CSIGData*> found;
        for (const CSIGData* other : list) {
            if (LayoutKey(*other) == LayoutKey(signal))
                found.push_back(other);
        }
        return found;
    };
    // Collected first and applied after the loop: erasing at once would upset the walk over onlyA,
    // and the test for a single match must see all the leftovers.
    std::vector<std::pair<const CSIGData*, const CSIGData*>> renamed;
    for (const CSIGData* gone : pairing.onlyA) {
        const auto candidates = matches(pairing.onlyB, *gone);
        // Unique in both directions: if P and Q are gone and R is new, all of one layout, P finds
        // only R, but R finds both P and Q, so none is paired.
        if (candidates.size() == 1 && matches(pairing.onlyA, *candidates.front()).size() == 1)
            renamed.emplace_back(gone, candidates.front());
    }
    for (const auto& pair : renamed) {
        std::erase(pairing.onlyA, pair.first);
        std::erase(pairing.onlyB, pair.second);
        pairing.pairs.push_back(pair);
    }
}

Place MessageComparer::SignalPlace(const Place& message, const CSIGData* a, const CSIGData* b) const
{
    const std::string name = b ? m_b.Text(b->m_name) : m_a.Text(a->m_name);
    // Starting from the message's place keeps its group. For a signal on one side only, the other
    // side's pointer stays that of the message and does not become null.
    Place place = message;
    place.element = Difference::Element::Signal;
    place.subject = "signal " + name;
    // Swaps the prefix that MessagePlace wrote: message:0x100 with signal Speed gives
    // signal:0x100:Speed. The two must change together.
    place.target = "signal:" + message.target.substr(std::string("message:").size()) + ":" + name;
    if (a)
        place.inOld = const_cast<CSIGData*>(a);
    if (b)
        place.inNew = const_cast<CSIGData*>(b);
    return place;
}

void MessageComparer::CompareSignal(const Place& place, const CSIGData& a, const CSIGData& b)
{
    const std::string nameA = m_a.Text(a.m_name);
    const std::string nameB = m_b.Text(b.m_name);
    if (nameA != nameB)
        m_list.Renamed(place, nameA, nameB);
    m_list.Number(place, "start", a.m_startBit, b.m_startBit);
    m_list.Number(place, "length", a.m_bitLength, b.m_bitLength);
    auto order = [](const CSIGData& s) { return s.m_byteOrder == BYTE_ORDER_INTEL ? "intel" : "motorola"; };
    m_list.Word(place, "order", order(a), order(b));
    auto sign = [](const CSIGData& s) { return s.m_isSigned ? "signed" : "unsigned"; };
    m_list.Word(place, "sign", sign(a), sign(b));
    m_list.Word(place, "type", ValueType(a), ValueType(b));
    m_list.Number(place, "factor", a.m_factor, b.m_factor);
    m_list.Number(place, "offset", a.m_offset, b.m_offset);
    m_list.Number(place, "min", a.m_minimum, b.m_minimum);
    m_list.Number(place, "max", a.m_maximum, b.m_maximum);
    m_list.Text(place, "unit", m_a.Text(a.m_unit), m_b.Text(b.m_unit));
    m_list.Word(place, "receivers", Receivers(m_a, a), Receivers(m_b, b));
    m_list.Word(place, "multiplexing", Multiplexing(a), Multiplexing(b));
    m_list.Text(place, "comment", m_a.Text(a.m_comment), m_b.Text(b.m_comment));
    // Reported under an element of its own, for which FieldLabel puts "value " before the field.
    CompareValueDescriptions(m_list, place.As(Difference::Element::ValueDescription), m_a, a.m_valueDescs, m_b,
        b.m_valueDescs);
    m_attributes.Compare(m_list, place, AttrObject::Signal, a.m_attrValues, b.m_attrValues);
}

} // namespace

void CompareMessages(const Side& a, const Side& b, const AttributeValues& attributes, DifferenceList& list)
{
    MessageComparer(a, b, attributes, list).Run();
}

} // namespace Comparison
