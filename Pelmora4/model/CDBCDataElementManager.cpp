/*
 * Keeps the elements, their relation matrices and their attribute definitions in step with one
 * another. An element's position in its array is also its row or column in the matrices, so
 * creation extends both and deletion shrinks both and renumbers the elements behind the gap.
 * Attribute values point to definitions by position as well, so removing a definition shifts the
 * indices stored on the elements. Signals live in a pool, while nodes, messages and groups are
 * allocated singly.
 */
#include "CDBCDataElementManager.h"

#include "../dbcfile/DBCFileOperation.h"

#include <algorithm>
#include <stdexcept>

CDBCDataElementManager::CDBCDataElementManager()
    : m_relations(std::make_unique<ElementRelationShipManagement>())
    , m_fileOp(std::make_unique<DBCFileOperation>(this))
{
}

CDBCDataElementManager::~CDBCDataElementManager()
{
    // Nodes, messages and groups are raw pointers that no member destructor frees, and the signals
    // must go back while their pool still exists.
    Clear();
}

CNODEData* CDBCDataElementManager::CreateNode()
{
    auto* node = new CNODEData();
    // The size before the append is the slot the node is about to take: with three nodes present
    // the new one gets 3. The matrices grow in the same call, so the index has its row and column
    // at once.
    node->m_arrayIndex = static_cast<int>(m_nodes.size());
    m_nodes.push_back(node);
    m_relations->AddNode();
    node->SetManager(this);
    return node;
}

CMSGData* CDBCDataElementManager::CreateMessage()
{
    auto* message = new CMSGData();
    message->m_arrayIndex = static_cast<int>(m_messages.size());
    m_messages.push_back(message);
    m_relations->AddMessage();
    message->SetManager(this);
    return message;
}

CSIGData* CDBCDataElementManager::CreateSignal(int role)
{
    CSIGData* signal = m_signalPool.Create(role);
    signal->m_arrayIndex = static_cast<int>(m_signals.size());
    m_signals.push_back(signal);
    m_relations->AddSignal();
    signal->SetManager(this);
    return signal;
}

CDBCElement* CDBCDataElementManager::CreateElement(int code, int signalRole)
{
    switch (code) {
    case CREATE_BUS:
        // The old bus is moved aside, not destroyed, so a pointer taken from m_bus earlier still
        // refers to a live object.
        if (m_ownedBus)
            m_retiredBuses.push_back(std::move(m_ownedBus));
        m_ownedBus = std::make_unique<CDBCPrjBusData>();
        m_bus = m_ownedBus.get();
        m_bus->SetManager(this);
        // Unlike the bus, the old groups are destroyed at once, so pointers to them must not be
        // kept across this call. The first time they are null and delete does nothing.
        delete m_nodeGroup;
        delete m_msgGroup;
        delete m_sigGroup;
        m_nodeGroup = new CDBCNodeGroup4TreeView();
        m_msgGroup = new CDBCMSGGroup4TreeView();
        m_sigGroup = new CDBCSIGGroup4TreeView();
        return m_bus;
    case CREATE_NODE:
        return CreateNode();
    case CREATE_MESSAGE:
        return CreateMessage();
    case CREATE_SIGNAL:
        return CreateSignal(signalRole);
    case CREATE_SWITCH_SIGNAL:
        return CreateSignal(MUX_SWITCH);
    case CREATE_MULTIPLEXED_SIGNAL:
        return CreateSignal(MUX_MULTIPLEXED);
    default:
        return nullptr;
    }
}

namespace {

// The row side alone picks the matrix. The bus and the groups have none, so setting a relation
// from them does nothing and reading one gives 0.
SparseRelationMatrix* MatrixOf(ElementRelationShipManagement& relations, int kind)
{
    switch (kind) {
    case KIND_NODE:
        return &relations.m_nodeMessages;
    case KIND_MESSAGE:
        return &relations.m_msgSignals;
    case KIND_SIGNAL:
        return &relations.m_signalNodes;
    default:
        return nullptr;
    }
}

} // namespace

void CDBCDataElementManager::SetRelation(const CDBCElement* parent, const CDBCElement* child, int cellValue)
{
    if (!parent || !child)
        throw std::invalid_argument("SetRelation needs two elements");
    SparseRelationMatrix* matrix = MatrixOf(*m_relations, parent->GetKind());
    if (!matrix)
        return;
    // Only the low eight bits reach the cell: 256 would be stored as 0, which GetRelation also
    // returns when there is no matrix.
    matrix->Set(parent->GetIndex(), child->GetIndex(), static_cast<uint8_t>(cellValue));
}

int CDBCDataElementManager::GetRelation(const CDBCElement* a, const CDBCElement* b) const
{
    if (!a || !b)
        return 0;
    // The order of the arguments matters: node then message reads the node's row, while message
    // then node would look in the matrix of messages and signals.
    SparseRelationMatrix* matrix = MatrixOf(*m_relations, a->GetKind());
    if (!matrix)
        return 0;
    return matrix->Get(a->GetIndex(), b->GetIndex());
}

template <typename Element>
void CDBCDataElementManager::Renumber(std::vector<Element*>& elements, size_t from)
{
    // Elements before `from` keep their index. After erasing position 2 of five, the former 3 and
    // 4 become 2 and 3.
    for (size_t i = from; i < elements.size(); ++i)
        elements[i]->m_arrayIndex = static_cast<int>(i);
}

int CDBCDataElementManager::DeleteElement(CDBCElement* element)
{
    if (!element)
        return 0;
    // GetIndex gives -1 for the bus, the groups and an element its array does not hold, so these
    // are turned away before anything changes.
    int index = element->GetIndex();
    if (index < 0)
        return 0;
    auto position = static_cast<size_t>(index);
    switch (element->GetKind()) {
    case KIND_NODE:
        // Matrix and array must lose the same position. If just one of them did, the elements
        // behind it would read their neighbours' relations.
        m_relations->RemoveNode(index);
        m_nodes.erase(m_nodes.begin() + index);
        Renumber(m_nodes, position);
        break;
    case KIND_MESSAGE:
        m_relations->RemoveMessage(index);
        m_messages.erase(m_messages.begin() + index);
        Renumber(m_messages, position);
        break;
    case KIND_SIGNAL:
        m_relations->RemoveSignal(index);
        m_signals.erase(m_signals.begin() + index);
        Renumber(m_signals, position);
        break;
    default:
        return 0;
    }
    // Done before the element is destroyed, because the statements are matched against its
    // pointer.
    std::erase_if(m_keptStatements, [element](const KeptStatement& statement) { return statement.Names(element); });
    // Signals were created by the pool and must be returned to it; a plain delete is right only
    // for nodes and messages.
    if (element->GetKind() == KIND_SIGNAL)
        m_signalPool.Destroy(static_cast<CSIGData*>(element));
    else
        delete element;
    return 1;
}

void CDBCDataElementManager::Clear()
{
    auto deleteAll = [](auto& elements) {
        // Skips the matrix and renumbering work of DeleteElement, since the arrays and the
        // matrices are emptied as a whole.
        for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
            (*it)->m_attrValues.clear();
            delete *it;
        }
        elements.clear();
    };
    deleteAll(m_nodes);
    deleteAll(m_messages);
    // The pool is handed the list of signals to destroy, so the list is emptied afterwards.
    m_signalPool.DestroyAll(m_signals);
    m_signals.clear();
    delete m_nodeGroup;
    delete m_msgGroup;
    delete m_sigGroup;
    m_nodeGroup = nullptr;
    m_msgGroup = nullptr;
    m_sigGroup = nullptr;
    m_relations->Clear();
    m_busAttrDefs.clear();
    m_nodeAttrDefs.clear();
    m_msgAttrDefs.clear();
    m_sigAttrDefs.clear();
    m_envVars.clear();
    m_valueTables.clear();
    m_envAttrDefs.clear();
    m_keptStatements.clear();
    if (m_fileOp)
        m_fileOp->ForgetFile(); // an emptied model is no longer the file it was read from
    m_versionText.clear();
    m_busSpeedText.clear();
    // The bus object survives, but its values must go with m_busAttrDefs, or their indices would
    // point to definitions that no longer exist.
    if (m_bus) {
        m_bus->m_comment.clear();
        m_bus->m_attrValues.clear();
    }
}

template <typename Element>
void CDBCDataElementManager::RemoveAttrDefFrom(std::vector<Element*>& elements, int index)
{
    for (Element* element : elements) {
        auto& entries = element->m_attrValues;
        // Walks backwards so that an erase does not move entries still to be visited. Removing
        // definition 2 from entries for 1, 2 and 4 leaves 1 and 3: the last still means the same
        // definition, now one place lower.
        for (size_t i = entries.size(); i-- > 0;) {
            if (entries[i].m_defIndex == index)
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            else if (entries[i].m_defIndex > index)
                --entries[i].m_defIndex;
        }
    }
}

namespace {

void EraseDefinition(std::vector<AttrRecord>& definitions, int index)
{
    // The callers run this before touching any element, so a bad index throws with definitions and
    // values unchanged.
    if (index < 0 || static_cast<size_t>(index) >= definitions.size())
        throw std::invalid_argument("attribute definition index out of range");
    definitions.erase(definitions.begin() + index);
}

} // namespace

void CDBCDataElementManager::RemoveNodeAttrDef(int index)
{
    EraseDefinition(m_nodeAttrDefs, index);
    RemoveAttrDefFrom(m_nodes, index);
}

void CDBCDataElementManager::RemoveMsgAttrDef(int index)
{
    EraseDefinition(m_msgAttrDefs, index);
    RemoveAttrDefFrom(m_messages, index);
}

void CDBCDataElementManager::RemoveBusAttrDef(int index)
{
    EraseDefinition(m_busAttrDefs, index);
    // Wraps the single bus in a list so that the shared template can handle it; without a bus the
    // list stays empty.
    std::vector<CDBCPrjBusData*> bus;
    if (m_bus)
        bus.push_back(m_bus);
    RemoveAttrDefFrom(bus, index);
}

void CDBCDataElementManager::RemoveSigAttrDef(int index)
{
    EraseDefinition(m_sigAttrDefs, index);
    RemoveAttrDefFrom(m_signals, index);
}

CNODEData* CDBCDataElementManager::FindNodeByName(std::string_view name) const
{
    for (CNODEData* node : m_nodes) {
        if (node->m_name == name)
            return node;
    }
    return nullptr;
}

CMSGData* CDBCDataElementManager::FindMessageById(int64_t id) const
{
    for (CMSGData* message : m_messages) {
        if (message->m_id == id)
            return message;
    }
    return nullptr;
}

CSIGData* CDBCDataElementManager::FindSignalInMessage(const CMSGData* message, std::string_view name) const
{
    if (!message)
        return nullptr;
    int row = message->GetIndex();
    if (row < 0)
        return nullptr;
    // Searches this message's row only, so signals of the same name in other messages are not
    // found. The cell's index is the signal's position in m_signals.
    for (const auto& cell : m_relations->m_msgSignals.Row(row)) {
        CSIGData* signal = m_signals[static_cast<size_t>(cell.index)];
        if (signal->m_name == name)
            return signal;
    }
    return nullptr;
}
