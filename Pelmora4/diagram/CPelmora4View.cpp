#include "CPelmora4View.h"

#include "app/CPelmora4Doc.h"
#include "app/CommandIds.h"

#include <QPainter>

CPelmora4View::CPelmora4View(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("Pelmora4View"));
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
}

CPelmora4View::~CPelmora4View()
{
    // The model outlives the view only with the diagram detached.
    if (m_document && m_document->m_dataManager.m_diagram == &m_container)
        m_document->m_dataManager.m_diagram = nullptr;
}

void CPelmora4View::OnInitialUpdate()
{
    if (!m_document)
        return;
    CDBCDataElementManager& manager = m_document->m_dataManager;
    manager.m_diagram = &m_container;
    m_container.SetManager(&manager);
    m_container.ClearDiagram();
    const bool loaded = m_document->m_loaded == 1 && manager.m_bus;
    m_document->AddElement(CREATE_BUS, loaded ? manager.m_bus : nullptr);
    if (loaded)
        RebuildDiagram();
    viewport()->update();
}

void CPelmora4View::RebuildDiagram()
{
}

void CPelmora4View::AddRepairedSignalElement(CSIGData*)
{
}

void CPelmora4View::ScrollElementIntoView(CDBCElementDrawBase*)
{
}

bool CPelmora4View::OnCmdMsg(int id)
{
    // Accepted and ignored, so they go no further.
    return id == Cmd::FilePrintDirect || id == Cmd::ViewIgnored;
}

bool CPelmora4View::OnUpdateCmdUI(int, CCmdUI&)
{
    return false;
}

void CPelmora4View::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
}
