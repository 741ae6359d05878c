#include "DiagramSignalLink.h"

#include "CDBCElementDrawBase.h"
#include "CSWSIGViewElement.h"
#include "CViewElementContain.h"
#include "common/EditRefusalText.h"
#include "model/CMSGData.h"
#include "model/CSIGData.h"
#include "model/SignalEdits.h"

#include <algorithm>

namespace {

// The signals of an element's children, depth first: a switch, then the multiplexed
// signals of its value slots from the first slot on (those of a group in the group's
// order).
void AppendChildSignals(const CDBCElementDrawBase& element, std::vector<CSIGData*>& order)
{
    std::vector<const CDBCElementDrawBase*> children(element.m_children.begin(), element.m_children.end());
    // A switch lists its slots' elements as they were put there, not as they are shown.
    if (dynamic_cast<const CSWSIGViewElement*>(&element)) {
        std::stable_sort(children.begin(), children.end(),
            [](const CDBCElementDrawBase* a, const CDBCElementDrawBase* b) { return a->m_slotIndex < b->m_slotIndex; });
    }
    for (const CDBCElementDrawBase* child : children) {
        if (!child)
            continue;
        if (auto* signal = dynamic_cast<CSIGData*>(child->m_element))
            order.push_back(signal);
        AppendChildSignals(*child, order);
    }
}

} // namespace

void DiagramSignalLink::SignalChanged(CSIGData& signal)
{
    m_container.FollowSignal(signal);
}

bool DiagramSignalLink::MayDeleteSignal(CSIGData& signal)
{
    CDBCElementDrawBase* element = signal.GetFirstView();
    if (!element || element->CanDelete())
        return true;
    if (m_container.m_host)
        m_container.m_host->ShowMessage(m_container.DeleteRefusal(element));
    return false;
}

void DiagramSignalLink::DeleteSignal(CSIGData& signal)
{
    m_container.RemoveSignal(signal);
}

bool DiagramSignalLink::MoveSignalToMuxValue(CSIGData& signal, int value)
{
    const SignalEdits::Refusal refusal = SignalEdits::SetMuxValue(signal, value);
    if (refusal != SignalEdits::Refusal::None) {
        if (m_container.m_host)
            m_container.m_host->ShowMessage(EditRefusalText(refusal, QString::number(value)));
        return false;
    }
    m_container.FollowSignal(signal);
    return true;
}

std::vector<CSIGData*> DiagramSignalLink::SignalOrder(const CMSGData& message)
{
    std::vector<CSIGData*> order;
    if (const CDBCElementDrawBase* element = message.GetFirstView())
        AppendChildSignals(*element, order);
    return order;
}
