/*
 * Draws a multiplexed signal in a slot of its switch and carries it through dragging, dropping and
 * editing of its multiplex value. BeginMove takes it out of switch and message, FindDropTarget
 * records a slot in m_dropTarget, m_slotIndex and m_snapped, and CommitDrop reads these three to
 * update the model and then the switch. FinishDrop clears the drag state and lays the slots out;
 * EndMove brings an undocked signal home through the same two steps. The value is held both by the
 * signal and by its slot, and the two have to agree.
 */
#include "CMuxSIGViewElement.h"

#include "CMSGViewElement.h"
#include "CMuxSIGGroupViewElement.h"
#include "CSWSIGViewElement.h"
#include "CViewElementContain.h"
#include "DiagramPainter.h"

#include "common/EditRefusalText.h"
#include "model/CDBCDataElementManager.h"
#include "model/CMSGData.h"
#include "model/CSIGData.h"
#include "model/ModelEdits.h"
#include "model/SignalEdits.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kSnapRadius = 10;
constexpr int kGroupLabelStep = 22;
constexpr int kSingleLabelGap = 6; // between a lone signal's box and its label
}

CMuxSIGViewElement::CMuxSIGViewElement(CViewElementContain* owner)
    : CSIGViewBase(owner, DRAW_MUX, LRect{0, 0, 4 * kBitWidth, 22})
{
}

// The parent is either the switch itself or a group inside it, so the second attempt looks one
// level higher. A floating signal has no parent and gets null.
CSWSIGViewElement* CMuxSIGViewElement::Switch() const
{
    if (auto* sw = dynamic_cast<CSWSIGViewElement*>(m_parent))
        return sw;
    return m_parent ? dynamic_cast<CSWSIGViewElement*>(m_parent->m_parent) : nullptr;
}

CMuxSIGGroupViewElement* CMuxSIGViewElement::Group() const
{
    return dynamic_cast<CMuxSIGGroupViewElement*>(m_parent);
}

CMSGViewElement* CMuxSIGViewElement::MessageElement() const
{
    const CSWSIGViewElement* sw = Switch();
    return sw ? sw->ParentMessage() : nullptr;
}

QString CMuxSIGViewElement::ValueText() const
{
    const CSIGData* signal = Signal();
    return QString::number(signal ? signal->m_muxValue : -1);
}

// Describes the signal to the edit dialog. The message comes from the switch's signal, and the own
// slot index goes to UsedValues so that the signal's present value does not count as taken by
// another entry.
SignalEditTarget CMuxSIGViewElement::EditTarget() const
{
    SignalEditTarget target;
    target.signal = Signal();
    const CSWSIGViewElement* sw = Switch();
    SignalPlace place = SignalPlace::Free;
    if (sw) {
        place = sw->ParentMessage() ? SignalPlace::SwitchInMessage : SignalPlace::SwitchFree;
        target.switchSignal = sw->Signal();
        target.otherEntryValues = sw->UsedValues(m_slotIndex);
        target.message = target.switchSignal ? target.switchSignal->GetMessage() : nullptr;
    }
    if (target.signal)
        target.muxValue = target.signal->m_muxValue;
    target.contextKind = SignalEditTarget::ContextKind(MUX_MULTIPLEXED, place);
    return target;
}

// The horizontal extent comes from the bit cells the signal occupies, the vertical one from its
// slot. With no valid slot index the present height is kept.
LRect CMuxSIGViewElement::RectInSwitch(const CSWSIGViewElement& sw) const
{
    const CSIGData* signal = Signal();
    const std::vector<std::pair<int, int>> runs = CellRunsIn(signal ? signal->GetMessage() : nullptr);
    int y1 = m_rect.y1, y2 = m_rect.y2;
    if (m_slotIndex >= 0 && m_slotIndex < int(sw.m_childSlots.size())) {
        y1 = sw.m_childSlots[size_t(m_slotIndex)].rect.y1;
        y2 = sw.m_childSlots[size_t(m_slotIndex)].rect.y2;
    }
    return RunsRect(runs, sw.BarLeft(), y1, y2);
}

// Takes the position from the switch, so the slot rectangles must be up to date before this runs.
// Without a switch the bit runs are dropped but the rectangle stays where it is.
void CMuxSIGViewElement::PlaceOnParent()
{
    if (const CSWSIGViewElement* sw = Switch()) {
        const CSIGData* signal = Signal();
        m_runs = CellRunsIn(signal ? signal->GetMessage() : nullptr);
        m_runsLeft = sw->BarLeft();
        m_rect = RectInSwitch(*sw);
    } else {
        m_runs.clear();
    }
    Layout();
}

// The order matters: the label position uses the character metrics and, in a group, the text and
// position of an earlier member, and the leader uses the label position. A floating signal just
// gets its edit points.
void CMuxSIGViewElement::Layout()
{
    BuildEditPoints();
    if (!m_attached)
        return;
    const int mid = (m_rect.y1 + m_rect.y2) / 2;
    const CSWSIGViewElement* sw = Switch();
    const int end = sw ? sw->m_labelX : m_rect.left - 14;
    m_valueLine[0] = QPoint(m_rect.left, mid);
    m_valueLine[1] = QPoint(end, mid);
    const int textHeight = m_owner->m_textHeight;
    m_valueTextPos = QPoint(end + 3, mid + textHeight / 2);
    // Height is twice the halved text height, so it stays centred on m_valueTextPos: with mid 100
    // and text height 15 the text point is at 107 and the rectangle spans 100 to 114.
    m_valueRect = LRect{end + 3, mid, end + 3 + m_owner->m_textAveWidth * int(ValueText().size()), mid + 2 * (textHeight / 2)};
    m_labelText = LabelText();
    ComputeLabelPos();
    ComputeLeader();
}

void CMuxSIGViewElement::ComputeLabelPos()
{
    if (!m_attached) {
        CSIGViewBase::ComputeLabelPos();
        return;
    }
    if (m_rect.IsEmpty()) {
        m_labelX = m_labelY = 0;
        return;
    }
    const CMuxSIGGroupViewElement* group = Group();
    if (!group) {
        // Alone in its slot: the label follows the box on its row (written over the box
        // it hid the bits, and at the bar's left end it met the value number).
        m_labelX = m_rect.right + kSingleLabelGap;
        m_labelY = (m_rect.y1 + m_rect.y2) / 2;
        return;
    }
    // In a group the labels alternate between two lines above the slot box; a later one
    // goes after the label two places earlier when its box starts under that label.
    const std::vector<CDBCElementDrawBase*>& members = group->m_children;
    const int i = int(std::find(members.begin(), members.end(), this) - members.begin());
    const int c = (i % 2) * kGroupLabelStep;
    const int top = m_rect.Top();
    if (i >= 2) {
        if (const auto* earlier = dynamic_cast<const CSIGViewBase*>(members[size_t(i - 2)])) {
            // With characters 7 wide, a ten character label at 121 ends at 191. A box starting at
            // 150 lies under it, so its label goes to 191 + 21 = 212 on the same line; a box at
            // 200 keeps its own place, 221.
            const int end = earlier->m_labelX + m_owner->m_textAveWidth * int(earlier->m_labelText.size());
            if (end > m_rect.left) {
                m_labelX = end + 3 * m_owner->m_textAveWidth;
                m_labelY = earlier->m_labelY;
                return;
            }
        }
        m_labelX = m_rect.left + 21;
        m_labelY = top - c + 35;
        return;
    }
    m_labelX = m_rect.left + 21;
    m_labelY = top - c + 33;
}

// Relies on m_labelX and m_labelY being current. Outside a switch all three points coincide, so
// the leader has no length.
void CMuxSIGViewElement::ComputeLeader()
{
    if (m_rect.IsEmpty()) {
        m_leader[0] = m_leader[1] = m_leader[2] = QPoint(0, 0);
        return;
    }
    const QPoint label(m_labelX, m_labelY);
    if (Group()) {
        CSIGViewBase::ComputeLeader();
    } else if (Switch()) {
        // The value line joins the box to the bracket; the leader only the label to the box.
        m_leader[0] = QPoint(m_rect.right, m_labelY);
        m_leader[1] = m_leader[2] = label;
    } else {
        const QPoint mid(m_rect.left, (m_rect.y1 + m_rect.y2) / 2);
        m_leader[0] = m_leader[1] = m_leader[2] = mid;
    }
}

// Part 0 opens the signal dialog on a double click and part 1 the in-place value box. The box is
// tested first and so wins where the areas overlap; a hidden signal also loses its previous hit
// part.
bool CMuxSIGViewElement::HitTest(int x, int y)
{
    m_hitPart = -1;
    if (m_hidden)
        return false;
    if (m_rect.Contains(x, y))
        m_hitPart = 0;
    else if (m_parent && m_valueRect.Contains(x, y))
        m_hitPart = 1;
    else if (LabelRect().Contains(x, y))
        m_hitPart = 0; // the label acts as the box
    return m_hitPart >= 0;
}

// The box alone is too small a test: the label and the value line reach beyond it and would vanish
// while still in view, so the extent is widened to take them in.
bool CMuxSIGViewElement::IsVisible()
{
    LRect extent{m_rect.Left(), m_rect.Bottom(), m_rect.Right(), m_rect.Top()};
    const int labelEnd = m_labelX + m_owner->m_textAveWidth * int(m_labelText.size());
    extent.right = std::max(extent.right, labelEnd);
    if (m_labelY > m_rect.Top())
        extent.y2 = m_labelY + m_owner->m_textHeight;
    extent.left = std::min(extent.left, m_valueLine[1].x());
    return extent.Intersects(m_owner->m_layout.visible);
}

// The coordinates are unused because FindDropTarget has already moved the signal. When snapped,
// the slot's full rectangle is narrowed here to the signal's own bit cells.
void CMuxSIGViewElement::PlaceAt(int, int)
{
    if (auto* sw = dynamic_cast<CSWSIGViewElement*>(m_dropTarget); sw && m_snapped)
        m_rect = RectInSwitch(*sw);
    Layout();
}

// Returns the switch under the pointer even when no slot is near, but then leaves m_dropTarget
// null and m_snapped 0, which makes CommitDrop refuse.
CDBCElementDrawBase* CMuxSIGViewElement::FindDropTarget(int, int x, int y, int)
{
    auto* target = dynamic_cast<CSWSIGViewElement*>(m_owner->FindTargetFor(this, x, y));
    if (target) {
        int found = -1;
        for (size_t i = 0; i < target->m_childSlots.size(); ++i) {
            const ChildElementsPos_t& slot = target->m_childSlots[i];
            // The first enabled slot in range is taken, not the nearest. The limit is exclusive:
            // an offset of (6, 7) is about 9.2 and snaps, (6, 8) is exactly 10 and does not.
            if (slot.enabled && std::hypot(double(slot.anchorX - x), double(slot.anchorY - y)) < double(kSnapRadius)) {
                found = int(i);
                break;
            }
        }
        if (found >= 0) {
            if (!m_snapped || m_dropTarget != target || m_slotIndex != found) {
                m_snapped = 1;
                m_slotIndex = found;
                m_rect = target->m_childSlots[size_t(found)].rect;
                m_dropTarget = target;
            }
            return target;
        }
    }
    // Away from every slot: not docked anywhere.
    m_snapped = 0;
    m_slotIndex = -1;
    m_dropTarget = nullptr;
    MoveTo(x, y);
    Layout();
    return target;
}

// True when the signal returns to the slot it had to itself. A former group member has m_leftSlot
// -1 and never matches, since its slot kept its value.
bool CMuxSIGViewElement::BackInLeftSlot(const CSWSIGViewElement& sw) const
{
    return m_oldParent == &sw && m_leftSlot >= 0 && m_slotIndex == m_leftSlot && m_oldValue >= 0;
}

// The slot's own value comes first, then the old value on return to the slot just left, then the
// user's choice. False means that the user cancelled or that there is no host to ask.
bool CMuxSIGViewElement::ValueForDrop(CSWSIGViewElement& sw, const ChildElementsPos_t& slot, int& value)
{
    if (slot.muxValue != -1) {
        value = slot.muxValue;
        return true;
    }
    if (BackInLeftSlot(sw)) {
        value = m_oldValue;
        return true;
    }
    // A slot without a value: the user chooses one that no other slot holds.
    DiagramHost* host = m_owner->m_host;
    value = 0;
    return host && host->AskNewMuxValue(sw.UsedValues(), SignalEdits::LargestMuxValue(sw.Signal()), value);
}

// Links the signal to the message first, then settles the value, and changes the diagram last, so
// a refusal leaves the signal floating. The reason is kept in m_refusal for EndMove to show.
bool CMuxSIGViewElement::CommitDrop()
{
    auto* sw = dynamic_cast<CSWSIGViewElement*>(m_dropTarget);
    m_returned = false;
    if (!sw || !m_snapped || m_slotIndex < 0 || m_slotIndex >= int(sw->m_childSlots.size()))
        return false;
    CSIGData* signal = Signal();
    CSIGData* switchSignal = sw->Signal();
    CMSGData* message = switchSignal ? switchSignal->GetMessage() : nullptr;
    CDBCDataElementManager* manager = m_owner->m_manager;
    const QString name = signal ? m_owner->ToText(signal->m_name) : QString();
    // Has to be read before PlaceSignal: the undo below may unlink the signal only if this drop
    // linked it.
    const bool wasHere = signal && message && signal->GetMessage() == message;
    if (signal && message && manager) {
        const ModelEdits::Refusal refusal = ModelEdits::PlaceSignal(*manager, *message, *signal);
        if (refusal != ModelEdits::Refusal::None) {
            m_refusal = EditRefusalText(refusal, name);
            return false;
        }
    }
    // A copy, so the tests below see the same slot value even if the slot list changes while the
    // user is being asked.
    const ChildElementsPos_t slot = sw->m_childSlots[size_t(m_slotIndex)];
    int value = -1;
    ModelEdits::Refusal refusal = ModelEdits::Refusal::None;
    if (!ValueForDrop(*sw, slot, value))
        refusal = ModelEdits::Refusal::Unchanged; // cancelled: nothing to tell
    else if (slot.muxValue == -1 && !BackInLeftSlot(*sw))
        refusal = SignalEdits::CheckMuxValue(value, switchSignal, sw->UsedValues());
    // A value read from a file is taken as it is, even one the switch cannot send.
    if (refusal == ModelEdits::Refusal::None && signal && signal->m_muxValue != value)
        refusal = SignalEdits::SetMuxValue(*signal, value);
    if (refusal != ModelEdits::Refusal::None) {
        if (refusal != ModelEdits::Refusal::Unchanged)
            m_refusal = EditRefusalText(refusal, QString::number(value));
        if (signal && message && manager && !wasHere)
            ModelEdits::Unlink(*manager, *message, *signal);
        return false;
    }
    sw->InsertMux(this);
    m_owner->RemoveFloating(this);
    return true;
}

void CMuxSIGViewElement::FinishDrop()
{
    m_dropTarget = nullptr;
    m_snapped = 0;
    if (CSWSIGViewElement* sw = Switch()) {
        // The free slot is settled before the layout, and the layout before PlaceOnParent, which
        // reads the finished slot rectangle.
        sw->KeepFreeSlot();
        sw->LayoutChildSlots();
    }
    PlaceOnParent();
}

// While dragged, the signal belongs to no switch or message and is listed in m_floating. Old value
// and slot are saved before TakeOutMux and the reset of m_slotIndex, because EndMove and
// BackInLeftSlot need them.
void CMuxSIGViewElement::BeginMove()
{
    CDBCElementDrawBase::BeginMove();
    m_refusal.clear();
    m_returned = false;
    CSWSIGViewElement* sw = Switch();
    // It comes back to its switch (not to a group that may be dissolved meanwhile), into
    // the slot of its value (EndMove): the freed slot has no value any more.
    m_oldParent = sw;
    m_oldSlot = -1;
    CSIGData* signal = Signal();
    m_oldValue = signal ? signal->m_muxValue : -1;
    m_leftSlot = sw && m_parent == sw ? m_slotIndex : -1;
    if (sw && m_slotIndex != -1) {
        sw->TakeOutMux(this);
        CSIGData* switchSignal = sw->Signal();
        CMSGData* message = switchSignal ? switchSignal->GetMessage() : nullptr;
        if (signal && message && m_owner->m_manager)
            ModelEdits::Unlink(*m_owner->m_manager, *message, *signal);
        m_owner->m_floating.push_back(this);
    }
    m_slotIndex = -1;
}

// A signal that still has no parent was not docked, so it is sent back to its old switch. If even
// that is refused it stays floating with its drag state cleared.
void CMuxSIGViewElement::EndMove()
{
    auto* home = dynamic_cast<CSWSIGViewElement*>(m_oldParent);
    if (!m_parent && home) {
        if (!m_refusal.isEmpty() && m_owner->m_host)
            m_owner->m_host->ShowMessage(m_refusal);
        m_refusal.clear();
        // Back into the slot of its old value, which it keeps.
        int slot = home->FindSlotForValue(m_oldValue);
        if (slot < 0) {
            home->AddChildSlot(-1);
            slot = int(home->m_childSlots.size()) - 1;
        }
        // Giving an empty slot the old value lets ValueForDrop return it at once; otherwise the
        // user could be asked for a value on a mere return.
        if (!home->m_childSlots[size_t(slot)].occupied)
            home->m_childSlots[size_t(slot)].muxValue = m_oldValue;
        m_dropTarget = home;
        m_snapped = 1;
        m_slotIndex = slot;
        if (CommitDrop()) {
            FinishDrop();
            m_returned = true;
        } else {
            m_dropTarget = nullptr;
            m_snapped = 0;
            m_slotIndex = -1;
        }
    }
    CSWSIGViewElement* now = Switch();
    // Old parent and present switch are noted before the base class ends the move, as both are
    // needed afterwards. On a return to the same switch they are equal and it is told once.
    CDBCElementDrawBase* old = m_oldParent;
    CDBCElementDrawBase::EndMove();
    // The old message lays out its rows again (slots freed, a group dissolved), and the
    // new one too when the signal changed switch.
    if (old)
        old->OnChildLeft(-1);
    if (now && now != old)
        now->OnChildLeft(-1);
}

void CMuxSIGViewElement::OnDoubleClick(int part)
{
    DiagramHost* host = m_owner->m_host;
    if (!m_element || !host)
        return;
    if (part == 0) {
        if (host->EditSignal(EditTarget()))
            m_owner->SignalEdited(this);
        return;
    }
    if (part != 1 || !m_parent)
        return;
    m_editPart = part;
    const QString text = ValueText();
    LRect box = m_valueRect;
    // One character wider than the text, to leave room for typing: a two digit value with
    // characters 7 wide gets a box of 21.
    box.right = box.left + m_owner->m_textAveWidth * int(text.size() + 1);
    host->BeginInPlaceEdit(BOX_MUX_VALUE, box, text);
}

void CMuxSIGViewElement::CommitInPlaceEdit()
{
    DiagramHost* host = m_owner->m_host;
    if (m_editPart != 1 || !host)
        return;
    // Cleared before the text is fetched, so a second commit of the same edit returns at the test
    // above.
    m_editPart = -1;
    const QString text = host->EndInPlaceEdit().trimmed();
    CSWSIGViewElement* sw = Switch();
    CSIGData* signal = Signal();
    if (!sw || !signal)
        return;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    // This start value is what the user is told when the text is not a whole number, such as "1x".
    ModelEdits::Refusal refusal = ModelEdits::Refusal::MuxValueOutOfRange;
    if (ok)
        refusal = SignalEdits::CheckMuxValue(value, sw->Signal(), sw->UsedValues(m_slotIndex));
    // Tested before the refusal is reported, so retyping an unchanged value stays silent even if
    // the switch could not send it.
    if (ok && value == signal->m_muxValue)
        return; // the same value: nothing to do
    if (refusal != ModelEdits::Refusal::None) {
        host->ShowMessage(EditRefusalText(refusal, text));
        return;
    }
    // Every signal of the slot takes the value: the slot keeps its members.
    std::vector<CDBCElementDrawBase*> members{this};
    if (CMuxSIGGroupViewElement* group = Group())
        members = group->m_children;
    for (CDBCElementDrawBase* member : members)
        if (auto* model = dynamic_cast<CSIGData*>(member->m_element))
            SignalEdits::SetMuxValue(*model, value);
    // The slot needs the new value too: a signal dropped here later takes it from the slot, not
    // from the members.
    if (m_slotIndex >= 0 && m_slotIndex < int(sw->m_childSlots.size()))
        sw->m_childSlots[size_t(m_slotIndex)].muxValue = int(value);
    // The bits have not moved, so Layout is enough; it resizes the value rectangle to the new
    // digits. Going in member order keeps the label staggering right.
    for (CDBCElementDrawBase* member : members)
        member->Layout();
    m_owner->NotifyModified(QStringLiteral("修改多路信号 %1 的多路值为 %2").arg(m_owner->ToText(signal->m_name)).arg(value));
}

void CMuxSIGViewElement::Draw(DiagramPainter& painter)
{
    if (m_hidden || m_rect.IsEmpty() || !IsVisible())
        return;
    DrawFrame(painter);
    if (!m_attached)
        return;
    DrawMuxValue(painter);
    DrawLabel(painter);
    CMSGViewElement* message = MessageElement();
    // Receiver links are drawn only when the message element has a parent that itself has a
    // parent; a free message gets none.
    if (message && message->m_parent && message->m_parent->m_parent)
        DrawReceiverLinks(painter);
}

void CMuxSIGViewElement::DrawMuxValue(DiagramPainter& painter)
{
    // A group's value is written once, by its first member.
    const CMuxSIGGroupViewElement* group = Group();
    const bool first = group && !group->m_children.empty() && group->m_children.front() == this;
    if (group && !first)
        return;
    painter.Line(m_valueLine[0].x(), m_valueLine[0].y(), m_valueLine[1].x(), m_valueLine[1].y(), m_owner->m_res.penMuxValue);
    // Text under 2 units high after scaling is left out while the line stays: height 14 at scale
    // 0.1 gives 1.4.
    if (m_owner->m_textHeight * painter.Scale() < 2.0)
        return;
    const int y = m_valueTextPos.y() + m_owner->m_textHeight / 2 + (first ? 1 : 0);
    painter.Text(m_valueTextPos.x(), y, ValueText(), m_owner->m_res.fontSignal, m_owner->m_textHeight, TextColour());
}
