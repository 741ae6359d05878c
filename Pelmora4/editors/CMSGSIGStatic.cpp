#include "CMSGSIGStatic.h"

#include "SignalGridHost.h"

CMSGSIGStatic::CMSGSIGStatic(const SignalGridHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
{
    setMinimumSize(300, 320);
}

CMSGSIGStatic::~CMSGSIGStatic() = default;

void CMSGSIGStatic::SetGridData(CMSGData* message, CSIGData* focus, int switchValue)
{
    m_message = message;
    m_focus = focus;
    m_switchValue = switchValue;
    m_ready = true;
}

void CMSGSIGStatic::SetFocusSignal(CSIGData* focus)
{
    m_focus = focus;
}

void CMSGSIGStatic::LayoutGrid()
{
}

void CMSGSIGStatic::RepaintGrid()
{
    update();
}
