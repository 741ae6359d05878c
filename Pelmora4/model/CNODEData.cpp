/*
 * Resolves a node's relations: the bus is its parent whatever cell value is asked for, and its
 * messages come from its row in the node-message matrix. A node without a valid index reports no
 * messages, but still reports the bus its manager holds.
 */
#include "CNODEData.h"

#include "CDBCDataElementManager.h"
#include "ElementAccess.h"

CDBCElement* CNODEData::GetParent(int) const
{
    return m_manager ? m_manager->m_bus : nullptr;
}

int CNODEData::GetRelatedIndices(std::vector<int>& indices) const
{
    int row = GetIndex();
    if (row < 0)
        return 0;
    return ElementAccess::AppendIndices(m_manager->m_relations->m_nodeMessages.Row(row), indices);
}

int CNODEData::GetRelationWidth() const
{
    return m_manager ? m_manager->m_relations->m_msgCount : 0;
}

CDBCElement* CNODEData::GetChild(int index) const
{
    return m_manager ? ElementAccess::At(m_manager->m_messages, index) : nullptr;
}

int CNODEData::GetChildCount() const
{
    int row = GetIndex();
    return row < 0 ? 0 : static_cast<int>(m_manager->m_relations->m_nodeMessages.Row(row).size());
}
