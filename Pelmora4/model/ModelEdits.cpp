/*
 * Applies edits to the database held by a CDBCDataElementManager, mostly as a check that returns a
 * Refusal followed by the change, so a refused edit leaves the model as it was. Links between
 * nodes, messages and signals are relation cells in the manager, which the functions read and
 * write by parent and child. Data derived from a message's length, such as signal layout and fit,
 * is refreshed by the edit that changes it. Attribute values refer to definitions by index, so
 * edits of a definition list must keep those indices in step.
 */
#include "ModelEdits.h"

#include "CDBCDataElementManager.h"
#include "SignalEdits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ModelEdits {

namespace {

bool IsIdentifierStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentifierChar(char c)
{
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

// Whether another element of the same kind that shares the name's scope has the name.
bool NameTaken(const CDBCDataElementManager& manager, const CDBCElement& element, const std::string& name)
{
    // Elements are told apart by address, not by name, so an element never collides with itself,
    // while a probe outside the manager is compared with every entry of the list.
    auto takenIn = [&](const auto& elements) {
        for (const CDBCElement* other : elements) {
            if (other != &element && other->m_name == name)
                return true;
        }
        return false;
    };
    switch (element.GetKind()) {
    case KIND_NODE:
        return takenIn(manager.m_nodes);
    case KIND_MESSAGE:
        return takenIn(manager.m_messages);
    case KIND_SIGNAL: {
        // A signal's scope is its message. A signal without one has no siblings, so no name counts
        // as taken.
        const CDBCElement* message = element.GetParent(1);
        if (!message)
            return false;
        // The related indices of a message are positions in the manager's signal array.
        std::vector<int> indices;
        message->GetRelatedIndices(indices);
        for (int index : indices) {
            const CSIGData* other = manager.m_signals[size_t(index)];
            if (other != &element && other->m_name == name)
                return true;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace

bool IsIdentifier(std::string_view name)
{
    if (name.empty() || !IsIdentifierStart(name.front()))
        return false;
    for (char c : name) {
        if (!IsIdentifierChar(c))
            return false;
    }
    return true;
}

bool IsValidMessageId(int64_t id)
{
    constexpr int64_t kExtendedFlag = 0x80000000LL;
    if (id < 0 || id > 0xFFFFFFFFLL)
        return false;
    // Bit 31 selects the limit and is masked off before the comparison. Example: 0x80000123 is
    // tested as 0x123 against the extended limit, while a plain 0x800 exceeds 0x7FF and fails.
    return (id & kExtendedFlag) ? (id & ~kExtendedFlag) <= 0x1FFFFFFFLL : id <= 0x7FFLL;
}

Refusal CheckName(const CDBCDataElementManager& manager, const CDBCElement& element, const std::string& name)
{
    if (name.empty())
        return Refusal::EmptyName;
    if (!IsIdentifier(name))
        return Refusal::NotIdentifier;
    // Tested before the siblings, so an element that keeps its name gets Unchanged even where a
    // sibling already shares that name.
    if (name == element.m_name)
        return Refusal::Unchanged;
    if (NameTaken(manager, element, name))
        return Refusal::NameTaken;
    return Refusal::None;
}

Refusal Rename(CDBCDataElementManager& manager, CDBCElement& element, const std::string& name)
{
    const Refusal refusal = CheckName(manager, element, name);
    if (refusal == Refusal::None)
        element.m_name = name;
    return refusal;
}

Refusal SetMessageId(CMSGData& message, int64_t id)
{
    if (!IsValidMessageId(id))
        return Refusal::IdOutOfRange;
    // Only range and change are tested. An identifier another message already has is accepted;
    // IsAddressable deals with the sharing.
    if (id == message.m_id)
        return Refusal::Unchanged;
    message.m_id = id;
    return Refusal::None;
}

Refusal SetMessageLength(CMSGData& message, int dlc)
{
    if (dlc < 0 || dlc > 64)
        return Refusal::LengthOutOfRange;
    if (dlc == message.m_dlc)
        return Refusal::Unchanged;
    // Asked with the new length while the old one is still stored, so a refusal leaves the message
    // and its signals untouched.
    if (!message.SwitchesFit(dlc))
        return Refusal::CutsSwitch;
    message.m_dlc = dlc;
    // Every signal's bits and fit follow the new payload, so that the check and the
    // repair dialog see signals that no longer fit.
    if (CDBCDataElementManager* manager = message.m_manager) {
        std::vector<int> indices;
        // A message without a manager gets only its new length, since its signals are reached
        // through the manager's array. For the others the layout and the stored fit flag are both
        // recomputed; skipping this would leave them describing the old payload.
        message.GetRelatedIndices(indices);
        for (int index : indices) {
            CSIGData* signal = manager->m_signals[size_t(index)];
            signal->UpdateLayout(dlc);
            signal->m_inRange = signal->IsInRange(dlc) ? 1 : 0;
        }
    }
    return Refusal::None;
}

Refusal AddNode(CDBCDataElementManager& manager, const std::string& name, CNODEData** added)
{
    // The name is checked as a new node's: against every node there is.
    CNODEData probe;
    const Refusal refusal = CheckName(manager, probe, name);
    if (refusal != Refusal::None)
        return refusal;
    // Created only after the check has passed, so a refusal leaves no unnamed node behind and does
    // not write to *added.
    CNODEData* node = manager.CreateNode();
    node->m_name = name;
    if (added)
        *added = node;
    return Refusal::None;
}

Refusal AddMessage(CDBCDataElementManager& manager, int64_t id, const std::string& name, int dlc,
    const CNODEData& transmitter, CMSGData** added)
{
    CMSGData probe;
    // The probe's kind makes the check run over the messages; being outside the manager, it is
    // never mistaken for one of them.
    const Refusal refusal = CheckName(manager, probe, name);
    if (refusal != Refusal::None)
        return refusal;
    if (!IsValidMessageId(id))
        return Refusal::IdOutOfRange;
    if (dlc < 0 || dlc > 64)
        return Refusal::LengthOutOfRange;
    CMSGData* message = manager.CreateMessage();
    message->m_name = name;
    message->m_id = id;
    message->m_dlc = dlc;
    manager.SetRelation(&transmitter, message, kOwner);
    if (added)
        *added = message;
    return Refusal::None;
}

Refusal SetTransmitter(CDBCDataElementManager& manager, CMSGData& message, const CNODEData& node)
{
    if (manager.GetRelation(&node, &message) == kOwner)
        return Refusal::Unchanged;
    // Old owner cells are cleared before the new one is set; the other way round, the loop would
    // find the new owner too and unlink it. A node that was an additional transmitter has its cell
    // 2 overwritten by 1.
    for (const CNODEData* other : manager.m_nodes) {
        if (manager.GetRelation(other, &message) == kOwner)
            Unlink(manager, *other, message);
    }
    manager.SetRelation(&node, &message, kOwner);
    return Refusal::None;
}

std::pair<int, int> WritingRank(const CDBCElement& message)
{
    // Pairs compare by owner index first, then by message index. Example: message 5 of node 0 has
    // rank {0, 5} and comes before message 2 of node 1 with {1, 2}. The largest int puts messages
    // without an owner behind all owned ones.
    const CDBCElement* owner = message.GetParent(kOwner);
    return {owner ? owner->GetIndex() : std::numeric_limits<int>::max(), message.GetIndex()};
}

bool IsAddressable(const CDBCElement& element)
{
    const CDBCDataElementManager* manager = element.m_manager;
    const int kind = element.GetKind();
    if (!manager || (kind != KIND_MESSAGE && kind != KIND_SIGNAL))
        return true;
    // A signal is judged through the message that holds it. A signal in no message has no
    // identifier to share and counts as addressable.
    const CDBCElement* own = kind == KIND_MESSAGE ? &element : element.GetParent(1);
    if (!own)
        return true;
    const CMSGData& message = static_cast<const CMSGData&>(*own);
    const std::pair<int, int> rank = WritingRank(message);
    for (const CMSGData* other : manager->m_messages) {
        // Only messages with the same identifier and an earlier rank can take the address away.
        // Example: A with rank {0, 3} and B with {1, 0} share an identifier. B is not addressable,
        // but a signal of B still is, unless A has a signal of the same name.
        if (other == &message || other->m_id != message.m_id || WritingRank(*other) > rank)
            continue;
        if (kind == KIND_MESSAGE || manager->FindSignalInMessage(other, element.m_name))
            return false;
    }
    return true;
}

Refusal SetComment(CDBCElement& element, const std::string& comment)
{
    // Comes before the address check, so handing back the existing comment of a message that is
    // not addressable yields Unchanged, not SharedIdentifier.
    if (element.m_comment == comment)
        return Refusal::Unchanged;
    if (!IsAddressable(element))
        return Refusal::SharedIdentifier;
    element.m_comment = comment;
    return Refusal::None;
}

Refusal CheckDelete(const CDBCElement& element)
{
    std::vector<int> related;
    switch (element.GetKind()) {
    case KIND_NODE:
        // What counts as related depends on the kind: messages for a node, signals for a message.
        // An empty list is what permits the deletion.
        element.GetRelatedIndices(related);
        return related.empty() ? Refusal::None : Refusal::NodeSendsMessages;
    case KIND_MESSAGE:
        element.GetRelatedIndices(related);
        return related.empty() ? Refusal::None : Refusal::MessageHasSignals;
    case KIND_SIGNAL:
        return SignalEdits::CheckDelete(static_cast<const CSIGData&>(element));
    default:
        return Refusal::NotDeletable;
    }
}

Refusal Delete(CDBCDataElementManager& manager, CDBCElement& element)
{
    const Refusal refusal = CheckDelete(element);
    if (refusal != Refusal::None)
        return refusal;
    // The message has to be fetched before the deletion, because afterwards the signal can no
    // longer be asked for it. Its bit map is then rebuilt without the signal. For nodes and
    // messages the pointer stays null and there is nothing to rebuild.
    CMSGData* message = element.GetKind() == KIND_SIGNAL ? static_cast<CSIGData&>(element).GetMessage() : nullptr;
    manager.DeleteElement(&element);
    if (message)
        message->BuildBitMap(-1);
    return Refusal::None;
}

int Link(CDBCDataElementManager& manager, const CDBCElement& parent, const CDBCElement& child)
{
    // A pair other than node and message, such as a message and its signal, just gets cell 1.
    int cell = 1;
    if (parent.GetKind() == KIND_NODE && child.GetKind() == KIND_MESSAGE) {
        bool owned = false;
        for (const CNODEData* node : manager.m_nodes)
            owned = owned || manager.GetRelation(node, &child) == kOwner;
        const int current = manager.GetRelation(&parent, &child);
        // Example: A owns the message. Linking B sets 2, linking B again keeps 2, and linking A
        // again keeps 1. If no node owns it, the linked node gets 1, even where its cell was 2.
        cell = !owned ? kOwner : current != 0 ? current : kExtraTransmitter;
    }
    manager.SetRelation(&parent, &child, cell);
    return cell;
}

void Unlink(CDBCDataElementManager& manager, const CDBCElement& parent, const CDBCElement& child)
{
    manager.SetRelation(&parent, &child, 0);
}

bool ToggleExtraTransmitter(CDBCDataElementManager& manager, const CDBCElement& node, const CDBCElement& message)
{
    const int cell = manager.GetRelation(&node, &message);
    if (cell == kOwner)
        return false;
    // Cell 0 becomes 2 and cell 2 becomes 0; an owner's cell has already returned above.
    manager.SetRelation(&node, &message, cell == 0 ? kExtraTransmitter : 0);
    return true;
}

std::vector<CDBCElement*> ElementsOfKind(CDBCDataElementManager& manager, int kind)
{
    switch (kind) {
    case KIND_BUS:
        return manager.m_bus ? std::vector<CDBCElement*>{manager.m_bus} : std::vector<CDBCElement*>{};
    case KIND_NODE:
        // The result is a fresh list of base pointers, so changing it does not alter the manager's
        // own array; the elements themselves are shared.
        return {manager.m_nodes.begin(), manager.m_nodes.end()};
    case KIND_MESSAGE:
        return {manager.m_messages.begin(), manager.m_messages.end()};
    case KIND_SIGNAL:
        return {manager.m_signals.begin(), manager.m_signals.end()};
    default:
        return {};
    }
}

std::vector<AttrRecord>* AttrDefinitions(CDBCDataElementManager& manager, int kind)
{
    switch (kind) {
    case KIND_BUS:
        // Points at the manager's own list, so changes made through it take effect in the
        // database.
        return &manager.m_busAttrDefs;
    case KIND_NODE:
        return &manager.m_nodeAttrDefs;
    case KIND_MESSAGE:
        return &manager.m_msgAttrDefs;
    case KIND_SIGNAL:
        return &manager.m_sigAttrDefs;
    default:
        return nullptr;
    }
}

bool InsertAttrDef(CDBCDataElementManager& manager, int kind, int row, const AttrRecord& definition)
{
    std::vector<AttrRecord>* definitions = AttrDefinitions(manager, kind);
    if (!definitions || row < 0 || size_t(row) > definitions->size())
        return false;
    definitions->insert(definitions->begin() + row, definition);
    for (CDBCElement* element : ElementsOfKind(manager, kind)) {
        for (AttrValueEntry& entry : element->m_attrValues) {
            // Entries at or behind the insertion point move up with their definitions. Example:
            // inserting at row 1 leaves index 0 alone and turns 1 into 2; without this, a value
            // would be read against its neighbour's definition.
            if (entry.m_defIndex >= row)
                ++entry.m_defIndex;
        }
    }
    return true;
}

bool RemoveAttrDef(CDBCDataElementManager& manager, int kind, int row)
{
    std::vector<AttrRecord>* definitions = AttrDefinitions(manager, kind);
    // Unlike insertion, a row equal to the size is refused, as no definition stands there.
    if (!definitions || row < 0 || size_t(row) >= definitions->size())
        return false;
    switch (kind) {
    case KIND_BUS:
        manager.RemoveBusAttrDef(row);
        break;
    case KIND_NODE:
        manager.RemoveNodeAttrDef(row);
        break;
    case KIND_MESSAGE:
        manager.RemoveMsgAttrDef(row);
        break;
    default:
        // Only signals can reach the default: kinds without definitions returned at the null test.
        manager.RemoveSigAttrDef(row);
        break;
    }
    return true;
}

} // namespace ModelEdits

namespace ModelEdits {

namespace {

bool SignalInMessage(const CDBCDataElementManager& manager, const CMSGData& message, const CSIGData& signal)
{
    return manager.GetRelation(&message, &signal) != 0;
}

// The enumeration label an attribute entry or definition stands for, or "".
std::string EnumLabel(const AttrRecord& record, int index)
{
    // The index comes from stored values, so one outside the label list, or a record of another
    // type, yields an empty label.
    if (record.m_type != ATTR_ENUM || index < 0 || size_t(index) >= record.m_enumValues.size())
        return std::string();
    return record.m_enumValues[size_t(index)];
}

bool NamesCanFd(const std::string& label)
{
    // "StandardCAN_FD", "ExtendedCAN_FD": the formats that end in FD.
    return label.size() >= 2 && label.compare(label.size() - 2, 2, "FD") == 0;
}

constexpr const char* kFrameFormat = "VFrameFormat";

int FrameFormatDefinition(const CDBCDataElementManager& manager)
{
    for (size_t i = 0; i < manager.m_msgAttrDefs.size(); ++i) {
        if (manager.m_msgAttrDefs[i].m_name == kFrameFormat)
            return int(i);
    }
    return -1;
}

// Sets the message's frame format value to the choice for its identifier kind and
// format, when the definition offers that choice.
void SetFrameFormatValue(CDBCDataElementManager& manager, CMSGData& message, bool fd)
{
    const int definition = FrameFormatDefinition(manager);
    if (definition < 0)
        return;
    const AttrRecord& record = manager.m_msgAttrDefs[size_t(definition)];
    // The name is put together from bit 31 of the identifier and the wanted format. Example: an
    // extended identifier with fd set looks for "ExtendedCAN_FD". If the definition does not offer
    // exactly that label, the message's value is left alone.
    const bool extended = (message.m_id & 0x80000000LL) != 0;
    const std::string wanted = std::string(extended ? "ExtendedCAN" : "StandardCAN") + (fd ? "_FD" : "");
    const auto choice = std::find(record.m_enumValues.begin(), record.m_enumValues.end(), wanted);
    if (record.m_type != ATTR_ENUM || choice == record.m_enumValues.end())
        return;
    const int index = int(choice - record.m_enumValues.begin());
    // An entry the message already has for this definition is updated in place, so no second entry
    // for it is added.
    for (AttrValueEntry& entry : message.m_attrValues) {
        if (entry.m_defIndex == definition) {
            entry.m_valueSet = 1;
            entry.m_valueEnum = index;
            return;
        }
    }
    AttrValueEntry entry(definition, AttrValueEntry::ShareDefinition(record));
    entry.m_valueSet = 1;
    entry.m_valueEnum = index;
    message.m_attrValues.push_back(std::move(entry));
}

} // namespace

Refusal CheckSignalPlace(const CDBCDataElementManager& manager, const CMSGData& message, const CSIGData& signal)
{
    // Comes first so that none of the later rules is applied to a signal the message already
    // holds.
    if (SignalInMessage(manager, message, signal))
        return Refusal::None;
    if (!signal.IsInRange(message.m_dlc))
        return Refusal::SignalOutsidePayload;
    // A switch needs this to be null and a multiplexed signal needs it to be set; signals in other
    // roles pass either way.
    const CSIGData* messageSwitch = message.FindSwitchSignal();
    if (signal.m_muxRole == MUX_SWITCH && messageSwitch)
        return Refusal::SecondSwitch;
    if (signal.m_muxRole == MUX_MULTIPLEXED && !messageSwitch)
        return Refusal::NeedsSwitch;
    for (const CSIGData* other : message.Signals()) {
        if (other != &signal && other->m_name == signal.m_name)
            return Refusal::NameTaken;
    }
    return Refusal::None;
}

Refusal PlaceSignal(CDBCDataElementManager& manager, CMSGData& message, CSIGData& signal)
{
    const Refusal refusal = CheckSignalPlace(manager, message, signal);
    if (refusal != Refusal::None)
        return refusal;
    // A signal belongs to one message.
    if (CMSGData* previous = signal.GetMessage(); previous && previous != &message)
        Unlink(manager, *previous, signal);
    // Also runs for a signal already in this message, where it sets the cell to 1 and refreshes
    // layout and fit. The layout is computed from the new message's length, which may differ from
    // the previous one's.
    manager.SetRelation(&message, &signal, 1);
    signal.UpdateLayout(message.m_dlc);
    signal.m_inRange = signal.IsInRange(message.m_dlc) ? 1 : 0;
    return Refusal::None;
}

std::string FreeSignalName(const CMSGData& message)
{
    const std::vector<CSIGData*> signalList = message.Signals();
    // Ends without a limit because a message with k signals can block at most k of these names.
    // Example: with SIG_1 and SIG_3 present the result is SIG_2.
    for (int n = 1;; ++n) {
        const std::string name = "SIG_" + std::to_string(n);
        const bool taken = std::any_of(signalList.begin(), signalList.end(),
            [&](const CSIGData* signal) { return signal->m_name == name; });
        if (!taken)
            return name;
    }
}

bool IsCanFd(const CDBCDataElementManager& manager, const CMSGData& message)
{
    if (message.m_dlc > 8)
        return true;
    const int definition = FrameFormatDefinition(manager);
    if (definition < 0)
        return false;
    for (const AttrValueEntry& entry : message.m_attrValues) {
        // The first set value decides alone: a message set to a classic format is not CAN FD even
        // when the definition's default names an FD format.
        if (entry.m_defIndex == definition && entry.m_valueSet == 1)
            return NamesCanFd(EnumLabel(entry.Definition(), entry.m_valueEnum));
    }
    const AttrRecord& record = manager.m_msgAttrDefs[size_t(definition)];
    if (!record.m_defaultSet)
        return false;
    // A default written as a label is kept as text; one written as an index as the index.
    return NamesCanFd(record.m_defaultString) || NamesCanFd(EnumLabel(record, record.m_defaultEnum));
}

Refusal SetMessageFormat(CDBCDataElementManager& manager, CMSGData& message, bool fd)
{
    if (!fd && message.m_dlc > 8) {
        // All signals are tested against 8 bytes before the length is cut, so this refusal changes
        // nothing. Turning a message into CAN FD skips the block and keeps its length.
        for (const CSIGData* signal : message.Signals()) {
            if (!signal->IsInRange(8))
                return Refusal::SignalsBeyondClassic;
        }
        const Refusal refusal = SetMessageLength(message, 8);
        if (refusal != Refusal::None && refusal != Refusal::Unchanged)
            return refusal;
    }
    // Reached only once the length is settled, so a refusal above never leaves a new format value
    // beside the old length.
    SetFrameFormatValue(manager, message, fd);
    return Refusal::None;
}

int NearestFdLength(double bytes)
{
    static constexpr int kLengths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 16, 20, 24, 32, 48, 64};
    int best = 0;
    for (int length : kLengths) {
        // The strict comparison keeps the shorter length on a tie. Example: 10 is 2 away from both
        // 8 and 12 and gives 8, while 10.5 gives 12. Negative input gives 0 and anything above 64
        // gives 64.
        if (std::abs(bytes - length) < std::abs(bytes - best))
            best = length;
    }
    return best;
}

} // namespace ModelEdits
