#include "DatabaseCheck.h"

#include "../model/CDBCDataElementManager.h"
#include "../model/TextNumbers.h"

#include <algorithm>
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

// An in-range signal of the message being checked, with the payload bits it
// covers and the first signal found sharing one of them.
struct MappedSignal {
    CSIGData* signal;
    PayloadBits bits;
    CSIGData* partner = nullptr;
};

// One overlap pass over the signals present for `muxValue` (-1: all of them):
// flags those `counts` accepts that share a bit with another present signal, and
// remembers the first signal (in message order) on the lowest shared bit.
template <typename RolePredicate>
void FlagSharedBits(std::vector<MappedSignal>& mapped, int muxValue, RolePredicate counts)
{
    auto present = [muxValue](const CSIGData* s) {
        return muxValue == -1 || s->m_muxRole != MUX_MULTIPLEXED || s->m_muxValue == muxValue;
    };
    PayloadBits once;
    PayloadBits shared; // bits covered by two or more present signals
    for (const MappedSignal& entry : mapped) {
        if (present(entry.signal)) {
            shared |= once & entry.bits;
            once |= entry.bits;
        }
    }
    for (MappedSignal& entry : mapped) {
        if (!present(entry.signal) || !counts(entry.signal))
            continue;
        const int bit = (entry.bits & shared).Lowest();
        if (bit < 0)
            continue;
        entry.signal->m_overlap = 1;
        for (const MappedSignal& other : mapped) {
            if (entry.partner)
                break;
            if (other.signal != entry.signal && present(other.signal) && other.bits.Has(bit))
                entry.partner = other.signal;
        }
    }
}

void CheckOverlaps(CDBCDataElementManager& manager, std::vector<CheckFinding>& findings)
{
    std::vector<MappedSignal> mapped;
    std::vector<int> muxValues;
    for (CMSGData* message : manager.m_messages) {
        mapped.clear();
        muxValues.clear();
        bool hasSwitch = false;
        for (const auto& cell : manager.m_relations->m_msgSignals.Row(message->GetIndex())) {
            CSIGData* signal = manager.m_signals[static_cast<size_t>(cell.index)];
            signal->m_overlap = 0;
            hasSwitch = hasSwitch || signal->m_muxRole == MUX_SWITCH;
            // Signals that do not fit their message take no part.
            if (signal->m_inRange)
                mapped.push_back({signal, message->SignalBits(*signal)});
            if (signal->m_muxRole == MUX_MULTIPLEXED
                && std::find(muxValues.begin(), muxValues.end(), signal->m_muxValue) == muxValues.end())
                muxValues.push_back(signal->m_muxValue);
        }
        // A plain signal or a switch shares bits with any other signal; a multiplexed
        // one only with those present for its own multiplexer value.
        FlagSharedBits(mapped, -1, [](const CSIGData* s) { return s->m_muxRole != MUX_MULTIPLEXED; });
        if (hasSwitch) {
            for (int value : muxValues)
                FlagSharedBits(mapped, value, [](const CSIGData* s) { return s->m_muxRole == MUX_MULTIPLEXED; });
        }
        for (const MappedSignal& entry : mapped) {
            if (!entry.signal->m_overlap)
                continue;
            findings.push_back({CheckFinding::Kind::SignalOverlap, entry.signal, entry.partner,
                "in message " + MessageLabel(*message) + " shares bits with "
                    + (entry.partner ? entry.partner->m_name : std::string())});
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
    }
    return "unknown";
}
