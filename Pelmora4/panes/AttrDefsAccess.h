#pragma once

#include "model/CDBCDataElementManager.h"
#include "model/CDBCElement.h"

#include <vector>

// The attribute definition list of an element kind (bus, node, message, signal), or
// none for other kinds.
inline std::vector<AttrRecord>* AttrDefsOfKind(CDBCDataElementManager* manager, int kind)
{
    if (!manager)
        return nullptr;
    switch (kind) {
    case KIND_BUS:
        return &manager->m_busAttrDefs;
    case KIND_NODE:
        return &manager->m_nodeAttrDefs;
    case KIND_MESSAGE:
        return &manager->m_msgAttrDefs;
    case KIND_SIGNAL:
        return &manager->m_sigAttrDefs;
    default:
        return nullptr;
    }
}

// Every element of a kind: the bus alone for the bus kind.
inline std::vector<CDBCElement*> ElementsOfKind(CDBCDataElementManager* manager, int kind)
{
    std::vector<CDBCElement*> elements;
    if (!manager)
        return elements;
    switch (kind) {
    case KIND_BUS:
        if (manager->m_bus)
            elements.push_back(manager->m_bus);
        break;
    case KIND_NODE:
        elements.assign(manager->m_nodes.begin(), manager->m_nodes.end());
        break;
    case KIND_MESSAGE:
        elements.assign(manager->m_messages.begin(), manager->m_messages.end());
        break;
    case KIND_SIGNAL:
        elements.assign(manager->m_signals.begin(), manager->m_signals.end());
        break;
    default:
        break;
    }
    return elements;
}
