#pragma once

#include <memory>
#include <vector>

class CDBCDataElementManager;
class CDBCElement;
class CDBCElementDrawBase;

// The diagram's element container: owns every diagram element of the view.
class CViewElementContain {
public:
    CViewElementContain();
    ~CViewElementContain();
    CViewElementContain(const CViewElementContain&) = delete;
    CViewElementContain& operator=(const CViewElementContain&) = delete;

    CDBCDataElementManager* m_manager = nullptr; // not owned
    // Elements created in the diagram and not yet docked into a parent (not owned
    // separately: they are among the container's elements).
    std::vector<CDBCElementDrawBase*> m_floating;

    void SetManager(CDBCDataElementManager* manager) { m_manager = manager; }

    // Takes ownership of a diagram element and lists it in its model element's m_views.
    CDBCElementDrawBase* Adopt(std::unique_ptr<CDBCElementDrawBase> element);
    // Deletes every diagram element.
    void ClearDiagram();
    // Sets the display state of the bus element and of the first diagram element of
    // every node, message and signal back to normal.
    void DeselectAll();

    size_t ElementCount() const { return m_elements.size(); }

private:
    std::vector<std::unique_ptr<CDBCElementDrawBase>> m_elements;
};
