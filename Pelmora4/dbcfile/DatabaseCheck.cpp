#include "DatabaseCheck.h"

#include "../model/CDBCDataElementManager.h"
#include "../model/TextNumbers.h"

#include <algorithm>
#include <map>
#include <set>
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

// Flags every signal listed in a shared cell whose role passes `counts`, and
// remembers one signal it shares a bit with.
template <typename RolePredicate>
void FlagSharedCells(const CMSGData& message, RolePredicate counts, std::map<CSIGData*, CSIGData*>& partners)
{
    for (int index = 0; index < message.MappedBitCells(); ++index) {
        const BitCell& cell = message.GetBitCell(index);
        if (cell.m_count <= 1)
            continue;
        for (CSIGData* signal : cell.m_cellSignals) {
            if (!counts(signal))
                continue;
            signal->m_overlap = 1;
            if (partners.count(signal) == 0) {
                for (CSIGData* other : cell.m_cellSignals) {
                    if (other != signal) {
                        partners[signal] = other;
                        break;
                    }
                }
            }
        }
    }
}

void CheckOverlaps(CDBCDataElementManager& manager, std::vector<CheckFinding>& findings)
{
    std::vector<int> signalIndices;
    for (CMSGData* message : manager.m_messages) {
        signalIndices.clear();
        message->GetRelatedIndices(signalIndices);
        std::vector<CSIGData*> signals;
        for (int index : signalIndices)
            signals.push_back(manager.m_signals[static_cast<size_t>(index)]);
        for (CSIGData* signal : signals)
            signal->m_overlap = 0;

        std::map<CSIGData*, CSIGData*> partners;
        message->BuildBitMap(-1);
        FlagSharedCells(*message, [](const CSIGData* s) { return s->m_muxRole != MUX_MULTIPLEXED; }, partners);

        if (message->FindSwitchSignal()) {
            // One rebuild per multiplexer value is enough; the value of the last
            // multiplexed signal is built last, as a rebuild per signal would leave it.
            std::vector<int> values;
            for (CSIGData* signal : signals) {
                if (signal->m_muxRole != MUX_MULTIPLEXED)
                    continue;
                std::erase(values, signal->m_muxValue);
                values.push_back(signal->m_muxValue);
            }
            for (int value : values) {
                message->BuildBitMap(value);
                FlagSharedCells(*message, [](const CSIGData* s) { return s->m_muxRole == MUX_MULTIPLEXED; }, partners);
            }
        }
        for (CSIGData* signal : signals) {
            if (!signal->m_overlap)
                continue;
            CSIGData* other = partners[signal];
            findings.push_back({CheckFinding::Kind::SignalOverlap, signal, other,
                "in message " + MessageLabel(*message) + " shares bits with " + (other ? other->m_name : "")});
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
