/*
 * Draws and edits a multiplexer switch: its box on a message's bar, a column of value slots above
 * it, and the multiplexed signals held in those slots. m_children owns the tree order while
 * m_childSlots maps values to positions, so code that swaps an element has to update both. Values
 * are read from the model, so the model is changed first, then the element is taken out, put back,
 * and the slots are laid out. Placement runs from the box to the slots, then to the label and
 * bracket, and last to the children. While the switch is dragged, the same chain runs again on
 * each pointer move.
 */
#include "CSWSIGViewElement.h"

#include "CMSGViewElement.h"
#include "CMuxSIGGroupViewElement.h"
#include "CMuxSIGViewElement.h"
#include "CViewElementContain.h"
#include "DiagramPainter.h"

#include "model/CMSGData.h"
#include "model/CSIGData.h"
#include "model/SignalEdits.h"

#include <algorithm>
#include <memory>

namespace {
constexpr int kBarBits = 64;
constexpr int kSlotIndent = 3 * kBitWidth;
constexpr int kLabelCut = 15; // a long name shifts the label left by 15 characters at most
constexpr int kLabelLeftLimit = 2; // the leftmost logical x a switch label starts at

// Gives -1 for a null element or one without a signal, the same number AddChildSlot writes into a
// slot that has no value yet.
int ModelValue(const CDBCElementDrawBase* element)
{
    const auto* signal = element ? dynamic_cast<const CSIGData*>(element->m_element) : nullptr;
    return signal ? signal->m_muxValue : -1;
}
}

// Inside a constructor the virtual Layout call binds to this class's version, so m_rect must
// already have the slot width here instead of the single cell the base set.
CSWSIGViewElement::CSWSIGViewElement(CViewElementContain* owner)
    : CSIGViewElement(owner, DRAW_SWITCH)
{
    m_rect = LRect{0, 0, kSlotWidth, kMessageHeight - 1};
    Layout();
}

// The anchor is the middle of the left edge: with anchorY 100 and a height of 22 the slot spans 89
// to 111.
LRect CSWSIGViewElement::SlotRect(int anchorX, int anchorY)
{
    return LRect{anchorX, anchorY - kSlotHeight / 2, anchorX + kSlotWidth, anchorY + kSlotHeight / 2};
}

bool CSWSIGViewElement::HoldsGroup(const ChildElementsPos_t& slot) const
{
    return slot.occupied && dynamic_cast<const CMuxSIGGroupViewElement*>(slot.element);
}

// Adding 2 before dividing rounds up. Five slots with one group count 4 + 3 = 7, which needs 3
// rows; five plain slots need 2.
int CSWSIGViewElement::GetRowCount() const
{
    int sum = 0;
    for (const ChildElementsPos_t& slot : m_childSlots)
        sum += HoldsGroup(slot) ? 3 : 1;
    return (sum + 2) / 3;
}

int CSWSIGViewElement::FindSlotForValue(int value) const
{
    for (size_t i = 0; i < m_childSlots.size(); ++i) {
        if (m_childSlots[i].muxValue == value)
            return int(i);
    }
    return FirstFreeChildSlot();
}

// Looks two levels deep, since a multiplexed signal is either a direct child or a member of a
// group. Group members are listed at the place of their group.
std::vector<CMuxSIGViewElement*> CSWSIGViewElement::MuxElements() const
{
    std::vector<CMuxSIGViewElement*> elements;
    for (CDBCElementDrawBase* child : m_children) {
        if (auto* mux = dynamic_cast<CMuxSIGViewElement*>(child))
            elements.push_back(mux);
        else if (child)
            for (CDBCElementDrawBase* member : child->m_children)
                if (auto* grouped = dynamic_cast<CMuxSIGViewElement*>(member))
                    elements.push_back(grouped);
    }
    return elements;
}

// Slots with a negative value are left out as well, so an occupied slot without a value adds
// nothing.
std::vector<int> CSWSIGViewElement::UsedValues(int except) const
{
    std::vector<int> values;
    for (size_t i = 0; i < m_childSlots.size(); ++i) {
        if (int(i) != except && m_childSlots[i].occupied && m_childSlots[i].muxValue >= 0)
            values.push_back(m_childSlots[i].muxValue);
    }
    return values;
}

int CSWSIGViewElement::BarLeft() const
{
    if (const CMSGViewElement* message = ParentMessage())
        return message->m_rect.left;
    // Counts back from the box with the first cell kept from the last placement: if the switch
    // began at cell 8, the bar's edge is eight cell widths left of the box.
    return m_rect.left - m_firstCell * kBitWidth;
}

// Goes by the model value, not by the slot. The element's m_slotIndex matters only when no child
// shares its value; otherwise it is overwritten with the slot of the group.
void CSWSIGViewElement::InsertMux(CMuxSIGViewElement* element)
{
    const int value = ModelValue(element);
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        CDBCElementDrawBase* child = *it;
        if (auto* group = dynamic_cast<CMuxSIGGroupViewElement*>(child)) {
            // The first member speaks for the whole group, because members join only when their
            // value equals it.
            if (!group->m_children.empty() && ModelValue(group->m_children.front()) == value) {
                group->InsertChild(element, nullptr);
                element->m_slotIndex = group->m_slotIndex;
                return;
            }
            continue;
        }
        if (ModelValue(child) != value)
            continue;
        // A second signal of the value: both go into a group that takes the first's place.
        auto* group = static_cast<CMuxSIGGroupViewElement*>(
            m_owner->Adopt(std::make_unique<CMuxSIGGroupViewElement>(m_owner)));
        *it = group;
        // The group takes over the first signal's entry in m_children, its slot and the hidden
        // state, so the column order stays the same and a folded message does not show the new
        // group.
        group->m_parent = this;
        group->m_slotIndex = child->m_slotIndex;
        group->m_hidden = m_hidden;
        // The switch's list already points to the group, so the old parent link is cleared before
        // the group takes the child in.
        child->m_parent = nullptr;
        group->InsertChild(child, nullptr);
        group->InsertChild(element, nullptr);
        element->m_slotIndex = group->m_slotIndex;
        SetChildSlot(group->m_slotIndex, group);
        return;
    }
    m_children.push_back(element);
    element->m_parent = this;
    SetChildSlot(element->m_slotIndex, element);
    if (element->m_slotIndex >= 0 && element->m_slotIndex < int(m_childSlots.size()))
        m_childSlots[size_t(element->m_slotIndex)].muxValue = value;
}

// Multiplexed signals are routed through InsertMux so that grouping by value also holds for
// callers that know only the generic interface.
void CSWSIGViewElement::InsertChild(CDBCElementDrawBase* child, CDBCElementDrawBase* after)
{
    if (auto* mux = dynamic_cast<CMuxSIGViewElement*>(child))
        InsertMux(mux);
    else
        CSIGViewElement::InsertChild(child, after);
}

// For a group member the slot stays occupied, by the group or by the one member left. The
// element's m_slotIndex is not reset, so a caller that inserts it again must choose a slot first.
void CSWSIGViewElement::TakeOutMux(CMuxSIGViewElement* element)
{
    if (element->m_parent == this) {
        RemoveChild(element);
        FreeChildSlot(element->m_slotIndex);
    } else if (CMuxSIGGroupViewElement* group = element->Group(); group && group->m_parent == this) {
        group->RemoveChild(element);
        if (group->m_children.size() == 1)
            DissolveGroup(group);
    }
    element->m_parent = nullptr;
}

// Expects exactly one member left, which inherits the group's place and slot.
void CSWSIGViewElement::DissolveGroup(CMuxSIGGroupViewElement* group)
{
    CDBCElementDrawBase* last = group->m_children.front();
    std::replace(m_children.begin(), m_children.end(), static_cast<CDBCElementDrawBase*>(group), last);
    last->m_parent = this;
    last->m_slotIndex = group->m_slotIndex;
    SetChildSlot(group->m_slotIndex, last);
    // Emptied before the group is discarded, so that the group no longer refers to the surviving
    // signal.
    group->m_children.clear();
    m_owner->Discard(group);
    // Must follow SetChildSlot: the slot heights depend on what the slots hold, and this one
    // shrinks from three units to one, moving the slots after it.
    LayoutChildSlots();
    last->Layout();
}

bool CSWSIGViewElement::ReassignMuxValue(CMuxSIGViewElement* element, int value)
{
    CSIGData* signal = element->Signal();
    if (!signal)
        return false;
    const int before = signal->m_muxValue;
    // The model has to hold the new value before InsertMux runs, since that reads it to find the
    // matching child or group.
    const SignalEdits::Refusal refusal = SignalEdits::SetMuxValue(*signal, value);
    if (refusal != SignalEdits::Refusal::None && !(refusal == SignalEdits::Refusal::Unchanged && before == value))
        return false;
    // The element follows the model's value even when the model had it already (an
    // editor changed it before the diagram was told).
    const int slot = element->m_slotIndex;
    if (slot >= 0 && slot < int(m_childSlots.size()) && m_childSlots[size_t(slot)].muxValue == value)
        return true;
    TakeOutMux(element);
    // Searched only after the element is out, so a slot it occupied alone can be found again as
    // free.
    int target = FindSlotForValue(value);
    if (target < 0) {
        AddChildSlot(-1);
        target = int(m_childSlots.size()) - 1;
    }
    element->m_slotIndex = target;
    InsertMux(element);
    KeepFreeSlot();
    LayoutChildSlots();
    return true;
}

void CSWSIGViewElement::KeepFreeSlot()
{
    if (!HasFreeChildSlot())
        AddChildSlot(-1);
}

// The area reaches from the box's bottom to the top of the last slot. Its width leaves room for
// the switch's own bits: 8 bits give 64 - 8 = 56 cells, counted from the box's left edge.
bool CSWSIGViewElement::AcceptsDropAt(int x, int y)
{
    if (m_hidden || m_childSlots.empty())
        return false;
    const CSIGData* signal = Signal();
    const int bits = signal ? signal->m_bitLength : 1;
    const LRect area{m_rect.left, m_rect.y1, m_rect.left + (kBarBits - bits) * kBitWidth, m_childSlots.back().rect.y2};
    return area.Contains(x, y);
}

void CSWSIGViewElement::AddChildSlot(int)
{
    ChildElementsPos_t slot;
    slot.rows = 2;
    slot.enabled = 1;
    slot.muxValue = -1;
    m_childSlots.push_back(slot);
    LayoutChildSlots();
}

void CSWSIGViewElement::LayoutChildSlots()
{
    int anchorY = m_rect.Top() + kSlotHeight / 2;
    for (size_t i = 0; i < m_childSlots.size(); ++i) {
        ChildElementsPos_t& slot = m_childSlots[i];
        // The step depends on the slot before. The first anchor is 11 above the box's top; the
        // second is at 33, or at 77 when the first slot holds a group.
        if (i > 0)
            anchorY += kSlotHeight * (HoldsGroup(m_childSlots[i - 1]) ? 3 : 1);
        slot.anchorX = m_rect.left + kSlotIndent;
        slot.anchorY = anchorY;
        slot.rect = SlotRect(slot.anchorX, slot.anchorY);
    }
}

void CSWSIGViewElement::LayoutChildren()
{
    for (const ChildElementsPos_t& slot : m_childSlots) {
        if (slot.occupied && slot.element)
            if (auto* signal = dynamic_cast<CSIGViewBase*>(slot.element))
                signal->PlaceOnParent();
    }
}

void CSWSIGViewElement::PlaceAt(int x, int y)
{
    CSIGViewElement::PlaceAt(x, y);
    while (int(m_childSlots.size()) < kInitialSlots)
        AddChildSlot(-1);
    Layout();
}

// The first cell is kept when the placement yields no runs, so BarLeft still has a position to
// count from. Children come last because they follow the switch.
void CSWSIGViewElement::PlaceOnParent()
{
    CSIGViewElement::PlaceOnParent();
    if (!m_runs.empty())
        m_firstCell = m_runs.front().first;
    LayoutChildren();
}

void CSWSIGViewElement::SetHidden(int hidden)
{
    m_hidden = hidden;
    for (CDBCElementDrawBase* child : m_children)
        if (auto* signal = dynamic_cast<CSIGViewBase*>(child))
            signal->SetHidden(hidden);
}

// The order matters: the label position needs the slot anchors, and the bracket needs both the
// anchors and m_labelX.
void CSWSIGViewElement::Layout()
{
    BuildEditPoints();
    m_labelText = LabelText();
    LayoutChildSlots();
    ComputeLabelPos();
    ComputeLeader();
    if (!m_childSlots.empty()) {
        m_bracket[0] = QPoint(m_labelX, m_childSlots.front().anchorY);
        m_bracket[1] = QPoint(m_labelX, m_childSlots.back().anchorY);
    }
}

void CSWSIGViewElement::ComputeLabelPos()
{
    if (!m_attached || m_rect.IsEmpty() || m_childSlots.empty()) {
        CSIGViewElement::ComputeLabelPos();
        return;
    }
    // Level with the middle slot, left of the bracket.
    m_labelX = m_rect.left + kSlotIndent;
    m_labelY = m_childSlots[m_childSlots.size() / 2].anchorY;
}

// Shifts by the label length, capped at 15, plus 4 characters: a label of 10 starts 14 average
// widths left of the label point, one of 30 starts 19.
int CSWSIGViewElement::LabelTextX() const
{
    const int shift = int(std::min<qsizetype>(m_labelText.size(), kLabelCut)) + 4;
    // Never left of the diagram's edge, where the view cuts it (a switch of a message
    // on the first node).
    return std::max(m_labelX - shift * m_owner->m_textAveWidth, kLabelLeftLimit);
}

// The box alone would be too small a test: the label reaches out to the left and the slot column
// rises above, and either may be on screen while the box is not.
bool CSWSIGViewElement::IsVisible()
{
    const LRect extent{std::min(m_rect.Left(), LabelTextX()), m_rect.Bottom(), m_rect.Right(),
        m_rect.Top() + 3 * kRowHeight * GetRowCount()};
    return extent.Intersects(m_owner->m_layout.visible);
}

CDBCElementDrawBase* CSWSIGViewElement::FindDropTarget(int mode, int x, int y, int radius)
{
    CDBCElementDrawBase* target = CSIGViewElement::FindDropTarget(mode, x, y, radius);
    // With its multiplexed signals the switch goes back only onto its own message: their
    // names and bits were never checked against another one.
    const std::vector<CMuxSIGViewElement*> muxes = MuxElements();
    const CSIGData* first = muxes.empty() ? nullptr : muxes.front()->Signal();
    const CDBCElement* home = first ? first->GetMessage() : nullptr;
    // FollowPointer clears m_snapped and m_dropTarget, so CommitDrop refuses the drop. The refusal
    // text is set afterwards and stays for EndMove to show.
    if (m_snapped && m_dropTarget && home && m_dropTarget->m_element != home) {
        FollowPointer(x, y);
        m_refusal = QStringLiteral("开关信号 %1 带着多路信号，只能放回它自己的消息。").arg(m_owner->ToText(Signal()->m_name));
        Layout();
    }
    // Runs whether or not the box snapped, since the multiplexed signals have to travel with it.
    LayoutChildren();
    return target;
}

void CSWSIGViewElement::OnChildLeft(int)
{
    RelayoutMessage(ParentMessage());
}

void CSWSIGViewElement::Draw(DiagramPainter& painter)
{
    if (m_hidden)
        return;
    if (!m_rect.IsEmpty() && IsVisible()) {
        DrawFrame(painter);
        if (m_attached) {
            DrawLabel(painter);
            if (m_childSlots.size() > 0)
                painter.Line(m_bracket[0].x(), m_bracket[0].y(), m_bracket[1].x(), m_bracket[1].y(), m_owner->m_res.penMuxBracket);
            CMSGViewElement* message = ParentMessage();
            // Receiver links are drawn only when the message's parent has a parent of its own.
            if (message && message->m_parent && message->m_parent->m_parent)
                DrawReceiverLinks(painter);
        }
    }
    // Outside the visibility test on purpose of position: a multiplexed signal lies at its own
    // bits and can be in view when the switch is not.
    for (CMuxSIGViewElement* mux : MuxElements()) {
        if (mux->m_attached)
            mux->Draw(painter);
    }
}

void CSWSIGViewElement::DrawTargetSlots(DiagramPainter& painter)
{
    if (m_hidden)
        return;
    for (const ChildElementsPos_t& slot : m_childSlots)
        painter.Rect(slot.rect, m_owner->m_res.penSlotOutline, QBrush(Qt::NoBrush));
}
