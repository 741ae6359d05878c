#include "DiagramSignalLink.h"

#include "CDBCElementDrawBase.h"
#include "CViewElementContain.h"
#include "common/EditRefusalText.h"
#include "model/CSIGData.h"
#include "model/SignalEdits.h"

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
