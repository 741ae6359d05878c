#include "CSIGViewElement.h"

#include "CMSGViewElement.h"
#include "CViewElementContain.h"

#include "common/EditRefusalText.h"
#include "model/CDBCDataElementManager.h"
#include "model/CMSGData.h"
#include "model/CSIGData.h"
#include "model/ModelEdits.h"

#include <cmath>

namespace {
// The slot a new signal snaps to (the bar's left end) and the one a moved signal snaps
// to (its own bits).
constexpr int kNewSignalSlot = 1;
constexpr int kMovedSignalSlot = 2;
}

CSIGViewElement::CSIGViewElement(CViewElementContain* owner, int drawKind)
    : CSIGViewBase(owner, drawKind, LRect{0, 0, kBitWidth, kMessageHeight - 1})
{
}

CDBCElementDrawBase* CSIGViewElement::FindDropTarget(int mode, int x, int y, int radius)
{
    if (mode != STATE_PLACING && mode != STATE_MOVING)
        return nullptr;
    auto* target = dynamic_cast<CMSGViewElement*>(m_owner->FindTargetFor(this, x, y));
    if (!target) {
        m_refusal.clear(); // away from every message: no message refuses it
        return nullptr;
    }
    CSIGData* signal = Signal();
    auto* message = dynamic_cast<CMSGData*>(target->m_element);
    int anchorX = target->m_rect.left - kBitWidth;
    LRect slotRect{anchorX, target->m_rect.y1, target->m_rect.left, target->m_rect.y2};
    m_refusal.clear();
    bool refused = false;
    if (mode == STATE_MOVING && signal && message && m_owner->m_manager) {
        const ModelEdits::Refusal refusal = ModelEdits::CheckSignalPlace(*m_owner->m_manager, *message, *signal);
        refused = refusal != ModelEdits::Refusal::None;
        if (refused) {
            m_refusal = EditRefusalText(refusal, m_owner->ToText(signal->m_name));
        } else {
            // Floating, the signal belongs to no message: its bits are those it would
            // have in the message under the pointer.
            signal->UpdateLayout(message->m_dlc);
            slotRect = BitRect(*target);
            anchorX = slotRect.left;
        }
    }
    const int anchorY = target->m_rect.y2 - (target->m_rect.y2 - target->m_rect.y1) / 2;
    const bool close = std::hypot(double(anchorX - x), double(anchorY - y)) < double(radius);
    if (close && !refused) {
        if (!m_snapped || m_dropTarget != target) {
            m_snapped = 1;
            m_slotIndex = mode == STATE_PLACING ? kNewSignalSlot : kMovedSignalSlot;
            m_rect = slotRect;
            m_dropTarget = target;
        }
    } else if (m_snapped) {
        m_snapped = 0;
        m_slotIndex = -1;
    }
    if (!m_snapped) {
        m_dropTarget = nullptr;
        MoveTo(x, y);
    }
    Layout();
    return target;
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
    // Dropped onto a message that cannot take it: it goes back, and the user hears why.
    if (!m_parent && !m_refusal.isEmpty()) {
        if (m_owner->m_host)
            m_owner->m_host->ShowMessage(m_refusal);
        m_refusal.clear();
        if (ReturnToOldParent())
            RelayoutMessage(ParentMessage());
    }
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
