#pragma once

#include "CViewElementContain.h"

#include "app/CCmdTarget.h"

#include <QAbstractScrollArea>

class CPelmora4Doc;
class CDBCElementDrawBase;
class CSIGData;

// The document's view, the main window's client area: the topology diagram of the open
// database. The view measures input and forwards it to its element container; the
// drawing of the elements comes with the diagram elements.
class CPelmora4View : public QAbstractScrollArea, public CCmdTarget {
    Q_OBJECT

public:
    static constexpr int kInitialWidth = 1400;
    static constexpr int kInitialHeight = 828;

    explicit CPelmora4View(QWidget* parent = nullptr);
    ~CPelmora4View() override;

    void SetDocument(CPelmora4Doc* document) { m_document = document; }
    CPelmora4Doc* GetDocument() const { return m_document; }

    CViewElementContain m_container;

    // After a new or opened document is attached: links model and container, creates
    // the bus element (attached to the loaded bus, or a new one) and, for a loaded
    // database, rebuilds the diagram.
    virtual void OnInitialUpdate();
    // Creates the diagram elements of every node, message and signal of the model.
    virtual void RebuildDiagram();
    // Gives a repaired signal its diagram element.
    virtual void AddRepairedSignalElement(CSIGData* signal);
    // Scrolls so that the diagram element becomes visible (asked by the element tree).
    virtual void ScrollElementIntoView(CDBCElementDrawBase* element);

    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(int id, CCmdUI& ui) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CPelmora4Doc* m_document = nullptr;
};
