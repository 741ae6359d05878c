#pragma once

#include "AttrRecord.h"
#include "CDBCGroup4TreeView.h"
#include "CDBCPrjBusData.h"
#include "CMSGData.h"
#include "CNODEData.h"
#include "CSIGData.h"
#include "ElementPool.h"
#include "ElementRelationShipManagement.h"
#include "EnvVariable.h"
#include "KeptStatement.h"
#include "ValueDescription.h"

#include <memory>
#include <string_view>
#include <vector>

class CViewElementContain; // the diagram's element container (not owned)
class DBCFileOperation;

// The whole in-memory database of one document. Owns every element, the relation
// matrices, the attribute definition lists, value tables, environment variables
// and the reader/writer.
class CDBCDataElementManager {
public:
    CDBCDataElementManager();
    ~CDBCDataElementManager();
    CDBCDataElementManager(const CDBCDataElementManager&) = delete;
    CDBCDataElementManager& operator=(const CDBCDataElementManager&) = delete;

    std::vector<CNODEData*> m_nodes;
    std::vector<CMSGData*> m_messages;
    std::vector<CSIGData*> m_signals;
    CViewElementContain* m_diagram = nullptr;
    CDBCPrjBusData* m_bus = nullptr;
    CDBCNodeGroup4TreeView* m_nodeGroup = nullptr;
    CDBCMSGGroup4TreeView* m_msgGroup = nullptr;
    CDBCSIGGroup4TreeView* m_sigGroup = nullptr;
    std::unique_ptr<ElementRelationShipManagement> m_relations;
    std::vector<EnvVariable> m_envVars;
    std::vector<AttrRecord> m_busAttrDefs;
    std::vector<AttrRecord> m_nodeAttrDefs;
    std::vector<AttrRecord> m_msgAttrDefs;
    std::vector<AttrRecord> m_sigAttrDefs;
    std::vector<ValueTable> m_valueTables;
    std::unique_ptr<DBCFileOperation> m_fileOp;
    // Kept from the file so that saving loses nothing the model does not interpret.
    std::string m_versionText;              // between the quotes of VERSION
    std::string m_busSpeedText;             // after "BS_:" on its line
    std::vector<AttrRecord> m_envAttrDefs;  // "BA_DEF_ EV_" definitions
    std::vector<KeptStatement> m_keptStatements;

    // Creates and registers an element (CreationCode); null for other codes.
    CDBCElement* CreateElement(int code, int signalRole = MUX_PLAIN);
    CNODEData* CreateNode();
    CMSGData* CreateMessage();
    CSIGData* CreateSignal(int role);

    // Cell [parent][child] of the matrix chosen by the parent's kind:
    // node -> messages, message -> signals, signal -> receiving nodes.
    void SetRelation(const CDBCElement* parent, const CDBCElement* child, int cellValue);
    int GetRelation(const CDBCElement* a, const CDBCElement* b) const;

    // Removes a node, message or signal with its row and column and deletes it,
    // with the kept statements that name it. No cascade. Returns 1, or 0 for
    // other kinds and unknown elements.
    int DeleteElement(CDBCElement* element);
    // Deletes every node, message, signal and grouping element and every list;
    // the bus stays with its comment and attribute values emptied.
    void Clear();

    void RemoveNodeAttrDef(int index);
    void RemoveMsgAttrDef(int index);
    void RemoveSigAttrDef(int index);
    void RemoveBusAttrDef(int index);

    // First node with exactly that name / first message with that identifier.
    CNODEData* FindNodeByName(std::string_view name) const;
    CMSGData* FindMessageById(int64_t id) const;
    // The signal of that name inside one message, or null.
    CSIGData* FindSignalInMessage(const CMSGData* message, std::string_view name) const;

private:
    template <typename Element>
    void RemoveAttrDefFrom(std::vector<Element*>& elements, int index);
    template <typename Element>
    static void Renumber(std::vector<Element*>& elements, size_t from);

    std::vector<std::unique_ptr<CDBCPrjBusData>> m_retiredBuses; // replaced, kept until the end
    std::unique_ptr<CDBCPrjBusData> m_ownedBus;
    ElementPool<CSIGData> m_signalPool; // where m_signals live
};
