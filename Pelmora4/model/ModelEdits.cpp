#include "ModelEdits.h"

#include "CDBCDataElementManager.h"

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
        const CDBCElement* message = element.GetParent(1);
        if (!message)
            return false;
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
    return (id & kExtendedFlag) ? (id & ~kExtendedFlag) <= 0x1FFFFFFFLL : id <= 0x7FFLL;
}

Refusal CheckName(const CDBCDataElementManager& manager, const CDBCElement& element, const std::string& name)
{
    if (name.empty())
        return Refusal::EmptyName;
    if (!IsIdentifier(name))
        return Refusal::NotIdentifier;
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
    if (!message.SwitchesFit(dlc))
        return Refusal::CutsSwitch;
    message.m_dlc = dlc;
    // Every signal's bits and fit follow the new payload, so that the check and the
    // repair dialog see signals that no longer fit.
    if (CDBCDataElementManager* manager = message.m_manager) {
        std::vector<int> indices;
        message.GetRelatedIndices(indices);
        for (int index : indices) {
            CSIGData* signal = manager->m_signals[size_t(index)];
            signal->UpdateLayout(dlc);
            signal->m_inRange = signal->IsInRange(dlc) ? 1 : 0;
        }
    }
    return Refusal::None;
}

int Link(CDBCDataElementManager& manager, const CDBCElement& parent, const CDBCElement& child)
{
    int cell = 1;
    if (parent.GetKind() == KIND_NODE && child.GetKind() == KIND_MESSAGE) {
        bool owned = false;
        for (const CNODEData* node : manager.m_nodes)
            owned = owned || manager.GetRelation(node, &child) == kOwner;
        const int current = manager.GetRelation(&parent, &child);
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
    manager.SetRelation(&node, &message, cell == 0 ? kExtraTransmitter : 0);
    return true;
}

std::vector<CDBCElement*> ElementsOfKind(CDBCDataElementManager& manager, int kind)
{
    switch (kind) {
    case KIND_BUS:
        return manager.m_bus ? std::vector<CDBCElement*>{manager.m_bus} : std::vector<CDBCElement*>{};
    case KIND_NODE:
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
            if (entry.m_defIndex >= row)
                ++entry.m_defIndex;
        }
    }
    return true;
}

bool RemoveAttrDef(CDBCDataElementManager& manager, int kind, int row)
{
    std::vector<AttrRecord>* definitions = AttrDefinitions(manager, kind);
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
        manager.RemoveSigAttrDef(row);
        break;
    }
    return true;
}

} // namespace ModelEdits
