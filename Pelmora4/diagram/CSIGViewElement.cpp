#include "CSIGViewElement.h"

#include "CMSGViewElement.h"
#include "CViewElementContain.h"

#include "common/EditRefusalText.h"
#include "model/CDBCDataElementManager.h"
#include "model/CMSGData.h"
#include "model/CSIGData.h"
#include "model/ModelEdits.h"
#include "model/SignalEdits.h"

#include <algorithm>

namespace {
// The slot a new signal docks in (the cell clicked) and the one a moved signal docks in
// (its own bits).
constexpr int kNewSignalSlot = 1;
constexpr int kMovedSignalSlot = 2;
}

CSIGViewElement::CSIGViewElement(CViewElementContain* owner, int drawKind)
    : CSIGViewBase(owner, drawKind, LRect{0, 0, kBitWidth, kMessageHeight - 1})
{
    // Placed, the box hangs centred on the pointer.
    m_grabX = kBitWidth / 2;
    m_grabY = kMessageHeight / 2;
}

CDBCElementDrawBase* CSIGViewElement::FindDropTarget(int mode, int x, int y, int)
{
    if (mode != STATE_PLACING && mode != STATE_MOVING)
        return nullptr;
    // The whole bar and the signal rows above it are the target, so that what the user
    // sees under the pointer is where the signal goes.
    auto* target = dynamic_cast<CMSGViewElement*>(m_owner->FindTargetFor(this, x, y));
    m_refusal.clear();
    m_newBit = -1;
    LRect place;
    bool takes = false;
    if (target && mode == STATE_PLACING) {
        place = NewSignalCell(*target, x);
        takes = true;
    } else if (target) {
        takes = MovedSignalPlace(*target, place);
    }
    if (takes) {
        m_snapped = 1;
        m_slotIndex = mode == STATE_PLACING ? kNewSignalSlot : kMovedSignalSlot;
        m_rect = place;
        m_dropTarget = target;
        if (mode == STATE_PLACING)
            m_newBit = (place.left - target->m_rect.left) / kBitWidth;
    } else {
        FollowPointer(x, y);
    }
    Layout();
    return target;
}

void CSIGViewElement::FollowPointer(int x, int y)
{
    m_snapped = 0;
    m_slotIndex = -1;
    m_dropTarget = nullptr;
    MoveTo(x - m_grabX, y - m_grabY);
}

LRect CSIGViewElement::NewSignalCell(const CMSGViewElement& message, int x)
{
    const int payloadBits = 8 * SignalEdits::PayloadBytes(dynamic_cast<const CMSGData*>(message.m_element));
    const int lastBit = std::clamp(payloadBits, 1, 64) - 1;
    const int bit = std::clamp((x - message.m_rect.left) / kBitWidth, 0, lastBit);
    const int left = message.m_rect.left + bit * kBitWidth;
    return LRect{left, message.m_rect.y1 + 1, left + kBitWidth, message.m_rect.y2 - 1};
}

bool CSIGViewElement::MovedSignalPlace(CMSGViewElement& target, LRect& place)
{
    CSIGData* signal = Signal();
    auto* message = dynamic_cast<CMSGData*>(target.m_element);
    if (!signal || !message || !m_owner->m_manager)
        return false;
    const ModelEdits::Refusal refusal = ModelEdits::CheckSignalPlace(*m_owner->m_manager, *message, *signal);
    if (refusal != ModelEdits::Refusal::None) {
        m_refusal = EditRefusalText(refusal, m_owner->ToText(signal->m_name));
        return false;
    }
    // Floating, the signal belongs to no message: its bits are those it would have in
    // the message under the pointer.
    signal->UpdateLayout(message->m_dlc);
    place = BitRect(target);
    return true;
}

void CSIGViewElement::StartAtClickedBit(CMSGData& message)
{
    CSIGData* signal = Signal();
    if (!signal || m_newBit < 0 || !m_owner->m_manager)
        return;
    SignalEdits::SignalLayout layout = SignalEdits::FormOf(*m_owner->m_manager, *signal).layout;
    layout.startBit = m_newBit;
    if (SignalEdits::CheckLayout(*m_owner->m_manager, *signal, &message, layout) == ModelEdits::Refusal::None)
        SignalEdits::StoreLayout(*signal, &message, layout);
}

bool CSIGViewElement::CommitDrop()
{
    auto* target = dynamic_cast<CMSGViewElement*>(m_dropTarget);
    if (!target || !m_snapped)
        return false;
    CSIGData* signal = Signal();
    auto* message = dynamic_cast<CMSGData*>(target->m_element);
    if (signal && message && m_owner->m_manager) {
        const ModelEdits::Refusal refusal = ModelEdits::PlaceSignal(*m_owner->m_manager, *message, *signal);
        if (refusal != ModelEdits::Refusal::None) {
            m_refusal = EditRefusalText(refusal, m_owner->ToText(signal->m_name));
            return false;
        }
        StartAtClickedBit(*message);
        m_newBit = -1;
    }
    target->InsertChild(this, nullptr);
    m_owner->RemoveFloating(this);
    return true;
}

void CSIGViewElement::FinishDrop()
{
    m_dropTarget = nullptr;
    m_snapped = 0;
    PlaceOnParent();
}

void CSIGViewElement::BeginMove()
{
    CDBCElementDrawBase::BeginMove();
    m_refusal.clear();
    CMSGViewElement* message = ParentMessage();
    if (message && message->m_element && m_element && m_owner->m_manager)
        ModelEdits::Unlink(*m_owner->m_manager, *message->m_element, *m_element);
    LeaveParentForMove();
}

void CSIGViewElement::EndMove()
{
    // Sent back to its message (the container docks it there when the drop failed): the
    // user reads why in the status bar, without a box interrupting the drag.
    if (!m_refusal.isEmpty() && m_parent && m_parent == m_oldParent && m_owner->m_host)
        m_owner->m_host->ShowStatus(m_refusal);
    m_refusal.clear();
    CDBCElementDrawBase::EndMove();
    if (!m_snapped && m_parent)
        PlaceOnParent();
}

void CSIGViewElement::OnDoubleClick(int)
{
    DiagramHost* host = m_owner->m_host;
    if (!m_element || !host)
        return;
    if (!host->EditSignal(EditTarget()))
        return;
    // The dialog changed the signal (not committed yet): its box, its label and perhaps
    // its fit follow.
    m_owner->SignalEdited(this);
}
