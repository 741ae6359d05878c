/*
 * Implements the shared behaviour of diagram elements: slot bookkeeping, the tree of parents and
 * children, and the move from one parent to another. A move is built as BeginMove, FindDropTarget
 * while the pointer moves, CommitDrop with FinishDrop, and EndMove. The steps share m_snapped,
 * m_slotIndex and m_dropTarget: the search sets them and CommitDrop takes the slot they name. A
 * child docked through CommitDrop is recorded twice, in the parent's m_children and in a slot, and
 * both must agree with its m_parent and m_slotIndex.
 */
#include "CDBCElementDrawBase.h"

#include "CViewElementContain.h"
#include "DiagramPainter.h"

#include "common/MessageBoxes.h"
#include "model/CDBCDataElementManager.h"
#include "model/ModelEdits.h"
#include "model/CDBCElement.h"
#include "model/ElementKind.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>

CDBCElementDrawBase::CDBCElementDrawBase(CDBCElement* element, CViewElementContain* owner, int drawKind)
    : m_element(element), m_owner(owner), m_drawKind(drawKind)
{
}

void CDBCElementDrawBase::Offset(int dx, int dy)
{
    // Moves the rectangle alone; handles and children follow when Layout and LayoutChildren run.
    m_rect.Offset(dx, dy);
}

void CDBCElementDrawBase::MoveTo(int x, int y)
{
    m_rect.Offset(x - m_rect.left, y - m_rect.y1);
}

int CDBCElementDrawBase::HitEditPoint(int x, int y)
{
    // Where handles overlap, the one with the lower index answers.
    for (size_t i = 0; i < m_editPoints.size(); ++i) {
        if (m_editPoints[i].rect.Contains(x, y))
            return int(i);
    }
    return -1;
}

void CDBCElementDrawBase::EndEditPointDrag()
{
    m_activeEditPoint = -1;
    m_editMode = 0;
}

void CDBCElementDrawBase::BeginMove()
{
    if (m_owner)
        m_owner->m_hotTarget = nullptr;
    // Saved before an override leaves the parent, since LeaveParentForMove clears both values.
    // EndMove and ReturnToOldParent rely on them.
    m_oldParent = m_parent;
    m_oldSlot = m_slotIndex;
}

bool CDBCElementDrawBase::ReturnToOldParent()
{
    // Works for an element that left a parent and still floats. The drop state is filled in by
    // hand, as if the pointer had snapped to the old slot.
    if (!m_oldParent || m_parent)
        return false;
    m_dropTarget = m_oldParent;
    m_snapped = 1;
    m_slotIndex = m_oldSlot;
    // Docking links the model again with the cell it had: owner or additional sender.
    if (!CommitDrop()) {
        // The old slot is taken or gone, so the drop state goes back to floating.
        m_dropTarget = nullptr;
        m_snapped = 0;
        m_slotIndex = -1;
        return false;
    }
    FinishDrop();
    return true;
}

void CDBCElementDrawBase::EndMove()
{
    // The old parent is told when the element ended elsewhere or still floats; a drop back on the
    // same parent sends no notice.
    if (m_oldParent && m_oldParent != m_parent)
        m_oldParent->OnChildLeft(m_oldSlot);
    m_oldParent = nullptr;
    m_oldSlot = -1;
}

void CDBCElementDrawBase::DeleteChildSlot(int index)
{
    if (index < 0 || index >= int(m_childSlots.size()))
        return;
    if (m_childSlots[size_t(index)].occupied) {
        // The slot stays: removing it would leave its child with a wrong slot index.
        MessageBoxes::Show(QStringLiteral("Error for Del empty space"));
        return;
    }
    m_childSlots.erase(m_childSlots.begin() + index);
}

void CDBCElementDrawBase::SetChildSlot(int index, CDBCElementDrawBase* element)
{
    if (index < 0 || index >= int(m_childSlots.size()))
        return;
    // Replaces whatever the slot held; OccupyTargetSlot checks beforehand that it is free.
    m_childSlots[size_t(index)].element = element;
    m_childSlots[size_t(index)].occupied = 1;
}

void CDBCElementDrawBase::FreeChildSlot(int index)
{
    if (index < 0 || index >= int(m_childSlots.size()))
        return;
    // Position and enabled flag stay as they are, so the emptied slot can take the next drop.
    ChildElementsPos_t& slot = m_childSlots[size_t(index)];
    slot.occupied = 0;
    slot.rows = 2;
    slot.muxValue = -1;
    slot.element = nullptr;
    slot.reserved = 0;
}

bool CDBCElementDrawBase::HasFreeChildSlot() const
{
    return FirstFreeChildSlot() >= 0;
}

int CDBCElementDrawBase::FirstFreeChildSlot() const
{
    // The enabled flag is not looked at: a disabled slot without an element counts as free here,
    // unlike in FreeSlotAround and FreeSlotNearestHeight.
    for (size_t i = 0; i < m_childSlots.size(); ++i) {
        if (!m_childSlots[i].occupied)
            return int(i);
    }
    return -1;
}

bool CDBCElementDrawBase::OccupyTargetSlot(int index)
{
    if (!m_dropTarget || index < 0 || index >= int(m_dropTarget->m_childSlots.size()))
        return false;
    if (m_dropTarget->m_childSlots[size_t(index)].occupied)
        return false;
    m_dropTarget->SetChildSlot(index, this);
    return true;
}

bool CDBCElementDrawBase::CommitDrop()
{
    if (!m_dropTarget || !m_snapped)
        return false;
    // A taken slot takes nothing: the element stays floating instead of sharing it.
    if (!OccupyTargetSlot(m_slotIndex))
        return false;
    // The slot is claimed first because that step can fail, and a failed drop must leave the tree,
    // the floating list and the model as they were.
    m_dropTarget->InsertChild(this, nullptr);
    if (m_owner)
        m_owner->RemoveFloating(this);
    LinkToParentModel(m_dropTarget->m_element);
    return true;
}

// A node that already sends the message keeps its cell (owner or additional transmitter):
// the rebuild docks one element per transmitter, and turning every additional
// transmitter into an owner would write the message once per sender.
void CDBCElementDrawBase::LinkToParentModel(CDBCElement* parentModel)
{
    if (!parentModel || !m_element || !parentModel->m_manager)
        return;
    ModelEdits::Link(*parentModel->m_manager, *parentModel, *m_element);
}

void CDBCElementDrawBase::LayoutChildren()
{
    for (ChildElementsPos_t& slot : m_childSlots) {
        if (!slot.occupied || !slot.element)
            continue;
        // The rectangle is set first, as Layout derives the element's own geometry from it; then
        // the same is done one level down.
        slot.element->m_rect = slot.rect;
        slot.element->Layout();
        slot.element->LayoutChildren();
    }
}

void CDBCElementDrawBase::UpdateRelations()
{
    CDBCElement* oldModel = m_parent ? m_parent->m_element : nullptr;
    CDBCElement* newModel = m_dropTarget ? m_dropTarget->m_element : nullptr;
    // After CommitDrop the parent already is the drop target, so both models match and the link
    // made there is not made again. With no drop target the old link is dropped and nothing
    // replaces it.
    if (oldModel == newModel || !m_element)
        return;
    if (oldModel && oldModel->m_manager)
        ModelEdits::Unlink(*oldModel->m_manager, *oldModel, *m_element);
    LinkToParentModel(newModel);
}

CDBCElementDrawBase* CDBCElementDrawBase::ChildAt(int x, int y)
{
    // HitTest also records the hit part in the child it asks. The search stops at the first hit,
    // so children further down the list keep their earlier m_hitPart.
    for (CDBCElementDrawBase* child : m_children) {
        if (child->HitTest(x, y))
            return child;
    }
    return nullptr;
}

void CDBCElementDrawBase::InsertChild(CDBCElementDrawBase* child, CDBCElementDrawBase* after)
{
    auto position = std::find(m_children.begin(), m_children.end(), after);
    // A null sibling, or one that is not in the list, means append.
    if (after && position != m_children.end())
        m_children.insert(position + 1, child);
    else
        m_children.push_back(child);
    child->m_parent = this;
}

void CDBCElementDrawBase::RemoveChild(CDBCElementDrawBase* child)
{
    // Leaves child->m_parent as it is; the caller clears or replaces it, as LeaveParentForMove
    // does.
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
}

void CDBCElementDrawBase::FollowPointerUnlessSnapped(int x, int y)
{
    if (!m_snapped) {
        m_dropTarget = nullptr;
        // Grabbed 5 right of its corner, an element under a pointer at x = 100 has its left edge
        // at 95.
        MoveTo(x - m_grabX, y - m_grabY);
    }
    Layout();
    LayoutChildren();
}

void CDBCElementDrawBase::PreviewDrop(CDBCElementDrawBase* target, int slot, int x, int y)
{
    // The slot must be an index into the target's slots. A target with slot -1 leaves the element
    // floating, and FollowPointerUnlessSnapped then clears m_dropTarget.
    if (target && slot >= 0) {
        m_snapped = 1;
        m_slotIndex = slot;
        m_dropTarget = target;
        m_rect = target->m_childSlots[size_t(slot)].rect;
    } else {
        m_snapped = 0;
        m_slotIndex = -1;
    }
    FollowPointerUnlessSnapped(x, y);
}

int CDBCElementDrawBase::FreeSlotAround(const CDBCElementDrawBase& parent, int x, int y, int margin)
{
    // The first match in slot order is taken, even if a later slot is nearer. With a margin of 10,
    // a slot from 0 to 50 reaches from -10 to 60.
    for (size_t i = 0; i < parent.m_childSlots.size(); ++i) {
        const ChildElementsPos_t& slot = parent.m_childSlots[i];
        const LRect& r = slot.rect;
        const LRect grown{r.Left() - margin, r.Bottom() - margin, r.Right() + margin, r.Top() + margin};
        if (slot.enabled && !slot.occupied && grown.Contains(x, y))
            return int(i);
    }
    return -1;
}

int CDBCElementDrawBase::FreeSlotNearestHeight(const CDBCElementDrawBase& parent, int y)
{
    int best = -1;
    for (size_t i = 0; i < parent.m_childSlots.size(); ++i) {
        const ChildElementsPos_t& slot = parent.m_childSlots[i];
        if (!slot.enabled || slot.occupied)
            continue;
        // The strict comparison gives a tie to the lower index: between anchors at 100 and 200, a
        // pointer at 150 picks the first.
        if (best < 0 || std::abs(slot.anchorY - y) < std::abs(parent.m_childSlots[size_t(best)].anchorY - y))
            best = int(i);
    }
    return best;
}

void CDBCElementDrawBase::LeaveParentForMove()
{
    if (m_parent) {
        // Needs m_slotIndex before it is cleared below. An element without a parent is not put on
        // the floating list again.
        m_parent->FreeChildSlot(m_slotIndex);
        m_parent->RemoveChild(this);
        m_parent = nullptr;
        m_owner->m_floating.push_back(this);
    }
    m_slotIndex = -1;
}

CDBCElementDrawBase* CDBCElementDrawBase::SearchDropTarget(int x, int y, int radius)
{
    CDBCElementDrawBase* target = m_owner ? m_owner->FindTargetFor(this, x, y) : nullptr;
    if (!target)
        return nullptr;
    int found = -1;
    for (size_t j = 0; j < target->m_childSlots.size(); ++j) {
        const ChildElementsPos_t& slot = target->m_childSlots[j];
        if (!slot.enabled)
            continue;
        // The first enabled slot in reach decides, occupied or not: if it is occupied, later slots
        // are not tried.
        const double distance = std::hypot(double(slot.anchorX - x), double(slot.anchorY - y));
        if (distance < double(radius)) {
            found = int(j);
            break;
        }
    }
    // Out of reach of the anchors the element undocks. The target is still returned, so a result
    // that is not null does not mean docked; m_snapped tells that.
    if (found < 0) {
        if (m_snapped) {
            m_snapped = 0;
            m_slotIndex = -1;
        }
        return target;
    }
    // A docked element keeps its slot while an enabled anchor is in reach, so it does not jump
    // between neighbours.
    if (m_snapped)
        return target;
    const ChildElementsPos_t& slot = target->m_childSlots[size_t(found)];
    if (slot.occupied)
        return target;
    m_snapped = 1;
    m_slotIndex = found;
    m_rect = slot.rect;
    m_dropTarget = target;
    return target;
}

CDBCElementDrawBase* CDBCElementDrawBase::FindDropTarget(int, int x, int y, int radius)
{
    return SearchDropTarget(x, y, radius);
}

void CDBCElementDrawBase::DrawEditPoints(DiagramPainter& painter)
{
    for (const EditPoint& point : m_editPoints)
        painter.FillRect(point.rect, Qt::black);
}

void CDBCElementDrawBase::AttachModel(CDBCElement* model)
{
    m_element = model;
    if (model)
        model->m_views.push_back(this);
    // The parent is cleared here, so an element has to be inserted under its parent after its
    // model is attached.
    m_parent = nullptr;
    m_attached = 1;
}

bool CDBCElementDrawBase::HitTest(int x, int y)
{
    if (m_rect.Contains(x, y)) {
        m_hitPart = 0;
        return true;
    }
    m_hitPart = -1;
    return false;
}

EditPoint CDBCElementDrawBase::HandleAround(int x, int y)
{
    return EditPoint{LRect{x - 4, y - 4, x + 4, y + 4}, 1};
}
