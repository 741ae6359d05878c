#include "DatabaseCheck.h"

#include "CachePrefetch.h"

#include "../model/CDBCDataElementManager.h"
#include "../model/TextNumbers.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace {

// Every element whose key an earlier element has, paired with the first element of
// that key, in element order. (Every pair would mark the same elements but grow with
// the square of a repeated key: 400 messages with one identifier gave 80,000 findings.)
template <typename Element, typename Key>
std::vector<std::pair<Element*, Element*>> EqualPairs(const std::vector<Element*>& elements, Key key)
{
    using KeyType = decltype(key(elements.front()));
    std::unordered_map<KeyType, std::vector<size_t>> groups;
    for (size_t i = 0; i < elements.size(); ++i)
        groups[key(elements[i])].push_back(i);
    std::vector<std::pair<size_t, size_t>> indexPairs;
    for (const auto& [unused, members] : groups) {
        for (size_t b = 1; b < members.size(); ++b)
            indexPairs.emplace_back(members[0], members[b]);
    }
    std::sort(indexPairs.begin(), indexPairs.end());
    std::vector<std::pair<Element*, Element*>> pairs;
    for (const auto& [i, j] : indexPairs)
        pairs.emplace_back(elements[i], elements[j]);
    return pairs;
}

std::string MessageLabel(const CMSGData& message)
{
    return message.m_name + " (" + TextNumbers::FormatInt(message.m_id) + ")";
}

// For a message of many signals, the signals in range that cover each bit, in message
// order: the partner of an overlapping signal is looked for among those, not among all
// the message's signals (a message of 100,000 one-bit signals searched hundreds for each).
class BitCoverage {
public:
    static constexpr size_t kWorthFrom = 64; // signals; fewer are searched directly

    BitCoverage(const std::vector<CSIGData*>& signalList, const std::vector<PayloadBits>& bits)
    {
        for (size_t i = 0; i < signalList.size(); ++i) {
            if (signalList[i]->m_inRange)
                bits[i].ForEach([&](int bit) { m_covering[static_cast<size_t>(bit)].push_back(static_cast<uint32_t>(i)); });
        }
    }
    const std::vector<uint32_t>& Covering(int bit) const { return m_covering[static_cast<size_t>(bit)]; }

private:
    std::array<std::vector<uint32_t>, PayloadBits::kBits> m_covering;
};

// The first signal of the message (in message order) that can be sent with `signal`
// and covers `bit`.
CSIGData* OverlapPartner(const std::vector<CSIGData*>& signalList, const std::vector<PayloadBits>& bits,
    const CSIGData& signal, int bit, const BitCoverage* coverage)
{
    if (coverage) {
        for (uint32_t i : coverage->Covering(bit)) {
            if (signalList[i] != &signal && CSIGData::SentTogether(signal, *signalList[i]))
                return signalList[i];
        }
        return nullptr;
    }
    for (size_t i = 0; i < signalList.size(); ++i) {
        const CSIGData* other = signalList[i];
        if (other != &signal && other->m_inRange && CSIGData::SentTogether(signal, *other) && bits[i].Has(bit))
            return signalList[i];
    }
    return nullptr;
}

// A signal overlaps when it shares a bit with a signal it can be sent with: the
// model's rule (CMSGData::OverlapBits), which the editors' grid draws too.
void CheckOverlaps(CDBCDataElementManager& manager, std::vector<CheckFinding>& findings)
{
    std::vector<PayloadBits> bits;
    const std::vector<CMSGData*>& messages = manager.m_messages;
    // The next message's signals are asked for in the cache while this one's are
    // checked: a big database's model no longer lies in it after reading.
    std::vector<CSIGData*> nextSignals = messages.empty() ? std::vector<CSIGData*>() : messages.front()->Signals();
    for (size_t m = 0; m < messages.size(); ++m) {
        CMSGData* message = messages[m];
        const std::vector<CSIGData*> signalList = std::move(nextSignals);
        if (m + 2 < messages.size())
            CachePrefetch(messages[m + 2], sizeof(CMSGData));
        nextSignals = m + 1 < messages.size() ? messages[m + 1]->Signals() : std::vector<CSIGData*>();
        for (const CSIGData* signal : nextSignals)
            CachePrefetch(signal, sizeof(CSIGData));
        const bool hasSwitch = message->FindSwitchSignal() != nullptr;
        bits.clear();
        bits.reserve(signalList.size());
        const SignalOverlaps overlaps(*message);
        for (CSIGData* signal : signalList) {
            signal->m_overlap = 0;
            bits.push_back(message->SignalBits(*signal));
        }
        std::optional<BitCoverage> coverage;
        if (signalList.size() >= BitCoverage::kWorthFrom)
            coverage.emplace(signalList, bits);
        for (size_t i = 0; i < signalList.size(); ++i) {
            CSIGData* signal = signalList[i];
            const bool multiplexed = signal->m_muxRole == MUX_MULTIPLEXED;
            // Signals that do not fit take no part; without a switch a multiplexed
            // signal's value means nothing, so only the signals over it are flagged.
            if (!signal->m_inRange || (multiplexed && !hasSwitch))
                continue;
            const int bit = (bits[i] & overlaps.Of(multiplexed ? signal->m_muxValue : -1)).Lowest();
            if (bit < 0)
                continue;
            signal->m_overlap = 1;
            CSIGData* partner = OverlapPartner(signalList, bits, *signal, bit, coverage ? &*coverage : nullptr);
            findings.push_back({CheckFinding::Kind::SignalOverlap, signal, partner,
                "in message " + MessageLabel(*message) + " shares bits with "
                    + (partner ? partner->m_name : std::string())});
        }
    }
}

// Signals whose bits lie (partly) beyond their message's payload, as their last layout
// found (a shorter length recomputes it); the bit map cannot see them overlap.
void CheckFit(CDBCDataElementManager& manager, std::vector<CheckFinding>& findings)
{
    for (CSIGData* signal : manager.m_signals) {
        if (signal->m_inRange)
            continue;
        CMSGData* message = signal->GetMessage();
        findings.push_back({CheckFinding::Kind::SignalOutsideMessage, signal, message,
            message ? "does not fit in message " + MessageLabel(*message) + " of " + TextNumbers::FormatInt(message->m_dlc)
                    + " bytes"
                    : std::string("does not fit in its message")});
    }
}

// A minimum above the maximum leaves no value the signal may take (a file may say
// [1|0]); equal bounds, [0|0] above all, are a range of one value or none given.
void CheckRanges(CDBCDataElementManager& manager, std::vector<CheckFinding>& findings)
{
    for (CSIGData* signal : manager.m_signals) {
        if (!(signal->m_minimum > signal->m_maximum))
            continue;
        findings.push_back({CheckFinding::Kind::SignalRangeInverted, signal, signal->GetMessage(),
            "minimum " + TextNumbers::FormatDecimal(signal->m_minimum) + " is above maximum "
                + TextNumbers::FormatDecimal(signal->m_maximum)});
    }
}

} // namespace

std::vector<CheckFinding> DatabaseCheck::Run(CDBCDataElementManager& manager)
{
    std::vector<CheckFinding> findings;
    for (auto [a, b] : EqualPairs(manager.m_nodes, [](const CNODEData* node) { return std::string_view(node->m_name); }))
        findings.push_back({CheckFinding::Kind::DuplicateNodeName, a, b, "node name used more than once"});
    for (auto [a, b] : EqualPairs(manager.m_messages, [](const CMSGData* message) { return message->m_id; }))
        findings.push_back({CheckFinding::Kind::DuplicateMessageId, a, b, "identifier also used by " + MessageLabel(*b)});
    for (CMSGData* message : manager.m_messages) {
        if (message->m_dlc < 1 || message->m_dlc > 64)
            findings.push_back({CheckFinding::Kind::BadMessageLength, message, nullptr,
                "length " + TextNumbers::FormatInt(message->m_dlc) + " is outside 1..64 bytes"});
    }
    CheckOverlaps(manager, findings);
    CheckFit(manager, findings);
    CheckRanges(manager, findings);
    return findings;
}

const char* DatabaseCheck::KindName(CheckFinding::Kind kind)
{
    switch (kind) {
    case CheckFinding::Kind::DuplicateNodeName:
        return "duplicate-node-name";
    case CheckFinding::Kind::DuplicateMessageId:
        return "duplicate-message-id";
    case CheckFinding::Kind::BadMessageLength:
        return "bad-message-length";
    case CheckFinding::Kind::SignalOverlap:
        return "signal-overlap";
    case CheckFinding::Kind::SignalOutsideMessage:
        return "signal-outside-message";
    case CheckFinding::Kind::SignalRangeInverted:
        return "signal-range-inverted";
    }
    return "unknown";
}
