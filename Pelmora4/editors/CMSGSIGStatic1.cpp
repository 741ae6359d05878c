#include "CMSGSIGStatic1.h"

#include "SignalGridHost.h"
#include "model/CSIGData.h"

void CMSGSIGStatic1::BuildMessageShapes()
{
    // Plain signals and switches always show; multiplexed ones only for the value
    // the editor chose (all of them while it chose none).
    const int filter = m_host.SwitchFilter();
    AddMessageSignals([filter](const CSIGData& signal) {
        return filter == -1 || signal.m_muxRole != MUX_MULTIPLEXED || signal.m_muxValue == filter;
    });
    AddFocusShape();
}

int CMSGSIGStatic1::OverlapMuxValue() const
{
    return m_host.SwitchFilter();
}
