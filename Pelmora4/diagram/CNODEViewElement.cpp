/*
 * Places and draws a node box below the bus and the stack of message slots on its lifeline, in
 * logical coordinates whose y grows upward. Layout derives the connecting lines and then the slots
 * from m_rect, and each slot starts where the rows of the one below it end. Changing the slots
 * does not move the messages: LayoutChildSlots has to run first, then ReflowFrom or ReflowDeferred
 * copies the slot rectangles into the message elements.
 */
#include "CNODEViewElement.h"

#include "CBusViewElement.h"
#include "CMSGViewElement.h"
#include "CViewElementContain.h"
#include "DiagramPainter.h"

#include "common/EditRefusalText.h"
#include "model/CDBCElement.h"
#include "model/ModelEdits.h"

#include <QString>

CNODEViewElement::CNODEViewElement(CViewElementContain* owner, int x, int y)
    : CDBCElementDrawBase(nullptr, owner, DRAW_NODE)
{
    m_rect = LRect{x, y, x + kNodeSize, y + kNodeSize};
    // Placed, the box hangs centred on the pointer.
    m_grabX = m_grabY = kNodeSize / 2;
    Layout();
}

// Searches from the top slot down, so an empty slot above the last message adds nothing to the
// lifeline, while an empty one between two messages is spanned. Without a message the result is
// the foot.
int CNODEViewElement::LifelineTop() const
{
    for (auto slot = m_childSlots.rbegin(); slot != m_childSlots.rend(); ++slot) {
        if (slot->occupied)
            return slot->anchorY;
    }
    return LifelineFoot();
}

// Has to run after a change of m_rect. The second line goes kBusHeight further up than the first
// and ends at LifelineFoot. The accept band is exactly kNodePitch wide, so the bands of nodes one
// pitch apart meet without overlapping.
void CNODEViewElement::Layout()
{
    const int left = m_rect.left, top = m_rect.y2;
    m_line1[0] = left, m_line1[1] = top, m_line1[2] = left, m_line1[3] = top + kNodeSize;
    m_line2[0] = left + 40, m_line2[1] = top, m_line2[2] = left + 40, m_line2[3] = top + kNodeSize + kBusHeight;
    m_acceptLeft = left - 20;
    m_acceptRight = left + kNodePitch - 20;
    LayoutChildSlots();
}

ChildElementsPos_t CNODEViewElement::MessageSlot(int anchorY) const
{
    ChildElementsPos_t slot;
    slot.anchorX = m_rect.left + 21;
    slot.anchorY = anchorY;
    slot.rect = LRect{slot.anchorX, anchorY - 15, slot.anchorX + kMessageWidth, anchorY + 15};
    slot.rows = 2;
    slot.enabled = 1;
    slot.muxValue = 0;
    return slot;
}

// Only positions are rewritten; rows, occupied and element stay. With 5 rows in slot 0, the anchor
// of slot 1 lies 5 * kRowHeight + kMessageHeight above that of slot 0. The loop must go upward
// because each anchor is computed from the previous, already renewed one.
void CNODEViewElement::LayoutChildSlots()
{
    int anchorY = LifelineFoot() + kFirstMessageGap;
    for (size_t i = 0; i < m_childSlots.size(); ++i) {
        ChildElementsPos_t& slot = m_childSlots[i];
        if (i > 0)
            anchorY = m_childSlots[i - 1].anchorY + m_childSlots[i - 1].rows * kRowHeight + kMessageHeight;
        slot.anchorX = m_rect.left + 21;
        slot.anchorY = anchorY;
        slot.rect = LRect{slot.anchorX, anchorY - 15, slot.anchorX + kMessageWidth, anchorY + 15};
    }
    UpdateLifeline();
}

void CNODEViewElement::UpdateLifeline()
{
    // Up to the last occupied message slot: every change of the slots lays them out here.
    const int f = LifelineFoot(), t = LifelineTop(), left = m_rect.left;
    m_lifeline = {QPoint(left, f), QPoint(left + 10, f - 10), QPoint(left + 20, f), QPoint(left + 20, t), QPoint(left, t)};
}

void CNODEViewElement::AddChildSlot(int)
{
    if (m_childSlots.empty()) {
        m_childSlots.push_back(MessageSlot(LifelineFoot() + kFirstMessageGap));
        return;
    }
    // Only a node with a parent makes the diagram taller. The test asks for room for the last
    // slot's rows, a message bar and the 2 rows a new slot starts with.
    const ChildElementsPos_t& last = m_childSlots.back();
    if (m_parent && m_owner->m_layout.height < (last.rows + 2) * kRowHeight + last.anchorY + kMessageHeight)
        Grow();
    m_childSlots.push_back(MessageSlot(last.anchorY + last.rows * kRowHeight + kMessageHeight));
}

void CNODEViewElement::Grow()
{
    m_owner->m_layout.height += kMessageHeight + 2 * kRowHeight;
    m_owner->NotifySizeChanged();
}

// The position arguments are not used: a snapped node takes the rectangle of its target slot,
// otherwise m_rect stays as it is. The first message slot is made here, since AcceptsDropAt
// refuses everything without one.
void CNODEViewElement::PlaceAt(int, int)
{
    if (m_snapped && m_dropTarget && m_slotIndex >= 0 && m_slotIndex < int(m_dropTarget->m_childSlots.size()))
        m_rect = m_dropTarget->m_childSlots[size_t(m_slotIndex)].rect;
    if (m_childSlots.empty())
        m_childSlots.push_back(MessageSlot(LifelineFoot() + kFirstMessageGap));
    Layout();
}

CDBCElementDrawBase* CNODEViewElement::FindDropTarget(int, int x, int y, int)
{
    // The dashed slots are the targets: the pointer anywhere on a free one, or within
    // half a box of it, docks the node there. The bus stays the hot target so that its
    // slots are drawn all the while.
    CDBCElementDrawBase* bus = m_owner->FindTargetFor(this, x, y);
    const int slot = bus ? FreeSlotAround(*bus, x, y, kNodeSize / 2) : -1;
    PreviewDrop(bus, slot, x, y);
    return bus;
}

// The drop state supplies the final rectangle and is therefore cleared last. If this node took the
// last free slot of its target, a new one is added so that a further node can dock.
void CNODEViewElement::FinishDrop()
{
    UpdateRelations();
    CDBCElementDrawBase* bus = m_dropTarget;
    if (bus && m_slotIndex >= 0 && m_slotIndex < int(bus->m_childSlots.size()))
        m_rect = bus->m_childSlots[size_t(m_slotIndex)].rect;
    Layout();
    LayoutChildren();
    if (bus && !bus->HasFreeChildSlot())
        bus->AddChildSlot(0);
    m_dropTarget = nullptr;
    m_snapped = 0;
}

void CNODEViewElement::BeginMove()
{
    CDBCElementDrawBase::BeginMove();
    LeaveParentForMove();
}

// The slots must be laid out already, as their rectangles are copied. A negative index is raised
// to 0 first; converted to size_t as it is, it would be huge and the loop would do nothing.
void CNODEViewElement::ReflowFrom(int slotIndex)
{
    for (size_t i = size_t(std::max(slotIndex, 0)); i < m_childSlots.size(); ++i) {
        ChildElementsPos_t& slot = m_childSlots[i];
        if (!slot.occupied || !slot.element)
            continue;
        slot.element->m_rect = slot.rect;
        slot.element->Layout();
        slot.element->LayoutChildren();
    }
}

void CNODEViewElement::ReflowDeferred()
{
    if (m_deferredReflowFrom < 0)
        return;
    for (size_t i = size_t(m_deferredReflowFrom); i < m_childSlots.size(); ++i) {
        ChildElementsPos_t& slot = m_childSlots[i];
        if (!slot.occupied || !slot.element)
            continue;
        slot.element->m_rect = slot.rect;
        slot.element->Layout();
        // The rebuild places the signals of a message that shows them right after this
        // (PlaceMessageSignals); laying them out here too would do it twice.
        auto* message = dynamic_cast<CMSGViewElement*>(slot.element);
        const bool placedLater = message && message->m_element && message->m_element->GetFirstView() == message
            && message->CanShowSignals(message->ComputeRowCount());
        if (!placedLater)
            slot.element->LayoutChildren();
    }
    m_deferredReflowFrom = -1;
}

// The emptied slot falls back to 2 rows, so if it had 5, everything above comes down by 3 *
// kRowHeight. The slot itself has nothing left to move, hence the start at the next index.
void CNODEViewElement::OnChildLeft(int slotIndex)
{
    if (slotIndex < 0 || slotIndex >= int(m_childSlots.size()))
        return;
    m_childSlots[size_t(slotIndex)].rows = 2;
    LayoutChildSlots();
    ReflowFrom(slotIndex + 1);
}

bool CNODEViewElement::AcceptsDropAt(int x, int y)
{
    if (m_childSlots.empty())
        return false;
    const ChildElementsPos_t& last = m_childSlots.back();
    // From the foot of the lifeline (a message is placed by pointing at the lifeline) up
    // to the rows of the last slot.
    return m_acceptLeft < x && x < m_acceptRight && y > LifelineFoot() && y < last.rect.y1 + last.rows * kRowHeight;
}

void CNODEViewElement::AttachModel(CDBCElement* model)
{
    CDBCElementDrawBase::AttachModel(model);
    SetState(DISPLAY_NORMAL);
}

// Tests box and lifeline as one area, so the lifeline is still drawn when the box itself is
// scrolled out of sight.
bool CNODEViewElement::IsVisible()
{
    LRect box = m_rect;
    const int top = LifelineTop();
    if (top > 0)
        box.y2 = top;
    return box.Intersects(m_owner->m_layout.visible);
}

void CNODEViewElement::Draw(DiagramPainter& painter)
{
    if (!IsVisible())
        return;
    const DiagramResources& res = m_owner->m_res;
    const bool marked = m_displayState == DISPLAY_SELECTED || m_displayState == DISPLAY_FLAGGED;
    const QPen& outline = m_displayState == DISPLAY_FOUND ? res.penFound : marked ? res.penSelected : res.penNormal;
    const QPen& linePen = marked ? res.penNodeLineSelected : res.penNodeLine;
    painter.Rect(m_rect, outline, Qt::white);
    painter.Line(m_line1[0], m_line1[1], m_line1[2], m_line1[3], outline);
    painter.Line(m_line2[0], m_line2[1], m_line2[2], m_line2[3], outline);
    if (m_element) {
        // Half the box high, an eighth of it wide per character.
        const int fontHeight = kNodeSize / 2;
        const int charWidth = kNodeSize / 8;
        const int y = m_rect.y1 + (m_rect.y2 - m_rect.y1) / 2 + fontHeight / 2;
        // A long name is cut to the box (the view's tooltip gives it whole).
        painter.Text(m_rect.left + charWidth, y, m_owner->ToText(m_element->m_name), res.fontNode, fontHeight,
            marked ? QColor(255, 0, 0) : QColor(0, 0, 0), charWidth, m_rect.Width() - 2 * charWidth);
    }
    painter.Polygon(m_lifeline, linePen, Qt::NoBrush);
}

// Unlike Draw, this takes the lifeline up to the last slot even when that is empty, so the free
// places show too.
void CNODEViewElement::DrawTargetSlots(DiagramPainter& painter)
{
    const QPen& pen = m_owner->m_res.penSlotOutline;
    for (const ChildElementsPos_t& slot : m_childSlots)
        painter.Rect(slot.rect, pen, Qt::NoBrush);
    if (m_childSlots.empty())
        return;
    const int f = LifelineFoot(), t = m_childSlots.back().anchorY, left = m_rect.left;
    painter.Polygon({QPoint(left, f), QPoint(left + 10, f - 10), QPoint(left + 20, f), QPoint(left + 20, t), QPoint(left, t)},
        pen, Qt::NoBrush);
}

// The edit box is two charWidth wide per character, with 4 characters as the least: an empty name
// gets 8 widths, one of 10 characters gets 20. m_editPart marks the edit as open for
// CommitInPlaceEdit.
void CNODEViewElement::OnDoubleClick(int part)
{
    if (!m_element || !m_owner->m_host)
        return;
    m_editPart = part;
    const int fontHeight = kNodeSize / 2;
    const int charWidth = kNodeSize / 8;
    const int middle = m_rect.y1 + (m_rect.y2 - m_rect.y1) / 2;
    const int length = std::max(int(m_element->m_name.size()), 4);
    const LRect box{m_rect.left + charWidth, middle - fontHeight / 2 - 5, m_rect.left + charWidth + charWidth * length * 2,
        middle + fontHeight / 2 + 5};
    m_owner->m_host->BeginInPlaceEdit(BOX_NODE_NAME, box, m_owner->ToText(m_element->m_name));
}

void CNODEViewElement::CommitInPlaceEdit()
{
    if (!m_element || !m_owner->m_host || m_editPart < 0)
        return;
    // Reset before the box is closed, so a second commit for the same edit returns at the test
    // above.
    m_editPart = -1;
    const QString text = m_owner->m_host->EndInPlaceEdit();
    const QString before = m_owner->ToText(m_element->m_name);
    // The old name had to be read before this call replaces it. An unchanged name closes the box
    // silently; other refusals are reported.
    const ModelEdits::Refusal refusal = ModelEdits::Rename(*m_owner->m_manager, *m_element, m_owner->FromText(text));
    if (refusal == ModelEdits::Refusal::None)
        m_owner->NotifyModified(QStringLiteral("重命名节点 %1 为 %2").arg(before, text));
    else if (refusal != ModelEdits::Refusal::Unchanged)
        m_owner->m_host->ShowMessage(EditRefusalText(refusal, text));
}
