#include "CViewElementContain.h"

#include "CDBCElementDrawBase.h"

#include "model/CDBCDataElementManager.h"

CViewElementContain::CViewElementContain() = default;

CViewElementContain::~CViewElementContain()
{
    ClearDiagram();
}

CDBCElementDrawBase* CViewElementContain::Adopt(std::unique_ptr<CDBCElementDrawBase> element)
{
    CDBCElementDrawBase* raw = element.get();
    if (raw->m_element)
        raw->m_element->m_views.push_back(raw);
    m_elements.push_back(std::move(element));
    return raw;
}

void CViewElementContain::ClearDiagram()
{
    // Every diagram element is the container's, so the model's lists of them go too.
    // The model may have been cleared first; the bus outlives a clear.
    if (m_manager) {
        if (m_manager->m_bus)
            m_manager->m_bus->m_views.clear();
        auto forget = [](auto& elements) {
            for (CDBCElement* element : elements)
                element->m_views.clear();
        };
        forget(m_manager->m_nodes);
        forget(m_manager->m_messages);
        forget(m_manager->m_signals);
    }
    m_floating.clear();
    m_elements.clear();
}

void CViewElementContain::DeselectAll()
{
    if (!m_manager)
        return;
    auto reset = [](const CDBCElement* element) {
        if (CDBCElementDrawBase* view = element->GetFirstView())
            view->SetState(DISPLAY_NORMAL);
    };
    if (m_manager->m_bus)
        reset(m_manager->m_bus);
    for (const CDBCElement* node : m_manager->m_nodes)
        reset(node);
    for (const CDBCElement* message : m_manager->m_messages)
        reset(message);
    for (const CDBCElement* signal : m_manager->m_signals)
        reset(signal);
}
