/*
 * Keeps multiplexed signals that share one slot in start bit order and passes layout and hiding on
 * to them. InsertChild sets the order that LayoutChildren then relies on, because a member's label
 * position is computed from labels already placed.
 */
#include "CMuxSIGGroupViewElement.h"

#include "model/CMSGData.h"
#include "model/CSIGData.h"

#include <algorithm>

CMuxSIGGroupViewElement::CMuxSIGGroupViewElement(CViewElementContain* owner)
    : CSIGViewBase(owner, DRAW_GROUP, LRect{})
{
    m_attached = 1;
}

void CMuxSIGGroupViewElement::InsertChild(CDBCElementDrawBase* child, CDBCElementDrawBase*)
{
    // By start bit: the members' labels are staggered in this order.
    auto startBit = [](const CDBCElementDrawBase* element) {
        const auto* signal = dynamic_cast<const CSIGData*>(element->m_element);
        return signal ? signal->m_startBitIndex : 0;
    };
    // Stops at the first member with a strictly greater start bit, so equal ones keep their order
    // of insertion: 8 put into 0, 8, 16 lands before 16.
    const auto position = std::find_if(m_children.begin(), m_children.end(),
        [&](const CDBCElementDrawBase* member) { return startBit(member) > startBit(child); });
    m_children.insert(position, child);
    child->m_parent = this;
}

void CMuxSIGGroupViewElement::LayoutChildren()
{
    // In order: a label may go after the label two places earlier.
    for (CDBCElementDrawBase* member : m_children)
        if (auto* signal = dynamic_cast<CSIGViewBase*>(member))
            signal->PlaceOnParent();
}

void CMuxSIGGroupViewElement::SetHidden(int hidden)
{
    m_hidden = hidden;
    for (CDBCElementDrawBase* member : m_children)
        if (auto* signal = dynamic_cast<CSIGViewBase*>(member))
            signal->SetHidden(hidden);
}
