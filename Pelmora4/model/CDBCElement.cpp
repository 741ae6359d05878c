/*
 * Supplies the base behaviour of model elements: tree queries that answer "nothing" unless a kind
 * overrides them, and upkeep of the view and attribute value lists. GetIndex is what relation
 * lookups start from, and it reads the manager's arrays to confirm the element is really
 * registered.
 */
#include "CDBCElement.h"

#include "CDBCDataElementManager.h"

#include <algorithm>

CDBCElement* CDBCElement::GetParent(int) const
{
    return nullptr;
}

int CDBCElement::GetRelatedIndices(std::vector<int>&) const
{
    return -1;
}

CDBCElementDrawBase* CDBCElement::GetFirstView() const
{
    return m_views.empty() ? nullptr : m_views.front();
}

int CDBCElement::GetPositionInParent() const
{
    // Asks for the owner, then counts through the owner's related elements. If their indices are
    // 4, 7 and 9 and this element is 7, the result is 1.
    CDBCElement* parent = GetParent(1);
    if (!parent)
        return -1;
    std::vector<int> siblings;
    parent->GetRelatedIndices(siblings);
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (parent->GetRelated(siblings[i]) == this)
            return static_cast<int>(i);
    }
    return -1;
}

int CDBCElement::GetIndex() const
{
    if (!m_manager || m_arrayIndex < 0)
        return -1;
    auto position = static_cast<size_t>(m_arrayIndex);
    const CDBCElement* stored = nullptr;
    switch (m_kind) {
    case KIND_NODE:
        stored = position < m_manager->m_nodes.size() ? m_manager->m_nodes[position] : nullptr;
        break;
    case KIND_MESSAGE:
        stored = position < m_manager->m_messages.size() ? m_manager->m_messages[position] : nullptr;
        break;
    case KIND_SIGNAL:
        stored = position < m_manager->m_signals.size() ? m_manager->m_signals[position] : nullptr;
        break;
    default:
        break;
    }
    // The stored index counts only if that slot holds this very element, so callers may use a
    // result of 0 or more as an array position without a further check.
    return stored == this ? m_arrayIndex : -1;
}

int CDBCElement::GetRelationWidth() const
{
    return 0;
}

CDBCElement* CDBCElement::GetChild(int) const
{
    return nullptr;
}

CDBCElement* CDBCElement::GetRelated(int) const
{
    return nullptr;
}

int CDBCElement::RemoveView(CDBCElementDrawBase* view)
{
    // Removes every occurrence and keeps the order of the rest. The count returned tells the
    // caller when no view is left.
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    return static_cast<int>(m_views.size());
}

void CDBCElement::AddAttrValue(int defIndex, const AttrRecord& record)
{
    m_attrValues.emplace_back(defIndex, record);
}

void CDBCElement::RemoveAttrValue(int defIndex)
{
    erase_if(m_attrValues, [defIndex](const AttrValueEntry& entry) { return entry.m_defIndex == defIndex; });
}

void CDBCElement::SetAttrValue(int defIndex, const AttrRecord& record)
{
    // An index without an entry changes nothing; use AddAttrValue for a first value.
    for (AttrValueEntry& entry : m_attrValues) {
        if (entry.m_defIndex == defIndex)
            entry = AttrValueEntry(defIndex, record);
    }
}
