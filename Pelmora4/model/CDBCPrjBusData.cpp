/*
 * Treats the manager's whole node array as the bus's children: no matrix is consulted, so the
 * related indices are simply 0 to n - 1, and none without a manager.
 */
#include "CDBCPrjBusData.h"

#include "CDBCDataElementManager.h"
#include "ElementAccess.h"

int CDBCPrjBusData::GetRelatedIndices(std::vector<int>& indices) const
{
    if (!m_manager)
        return 0;
    int count = static_cast<int>(m_manager->m_nodes.size());
    for (int i = 0; i < count; ++i)
        indices.push_back(i);
    return count;
}

CDBCElement* CDBCPrjBusData::GetChild(int index) const
{
    return m_manager ? ElementAccess::At(m_manager->m_nodes, index) : nullptr;
}

int CDBCPrjBusData::GetChildCount() const
{
    return m_manager ? static_cast<int>(m_manager->m_nodes.size()) : 0;
}
