#pragma once

#include "CViewElementContain.h"

#include "common/CCmdTarget.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QTimer>
#include <QTransform>

class DocumentEdits;
class CDBCElementDrawBase;
class CSIGData;
class CMSGData;
class CDBCElement;
class CMSGViewElement;
class QMenu;
class QPrinter;
class CSupperEditBase;

// The document's view, the main window's client area: the topology diagram of the open
// database in logical units (y up, origin at the diagram's bottom-left corner), zoomed by
// Ctrl+wheel between 1.0 and 1.25^-11. The view measures input and forwards it to its
// element container as events; all editing logic lives there.
class CPelmora4View : public QAbstractScrollArea, public CCmdTarget, public DiagramHost {
    Q_OBJECT

public:
    static constexpr int kInitialWidth = kInitialDiagramWidth;
    static constexpr int kInitialHeight = kInitialDiagramHeight;
    static constexpr int kClickWaitMs = 100;  // wait for a double-click after a quick release
    static constexpr int kStatusNoteMs = 8000; // how long a status note stays
    static constexpr int kQuickClickMs = 500; // a release sooner than this is a click
    static constexpr int kDragThreshold = 5;  // pixels

    explicit CPelmora4View(QWidget* parent = nullptr);
    ~CPelmora4View() override;

    void SetDocument(DocumentEdits* document) { m_document = document; }
    DocumentEdits* GetDocument() const { return m_document; }

    CViewElementContain m_container;

    // After a new or opened document is attached: links model and container, creates
    // the bus element (attached to the loaded bus, or a new one) and, for a loaded
    // database, rebuilds the diagram.
    virtual void OnInitialUpdate();
    // Creates the diagram elements of every node and message of the model.
    virtual void RebuildDiagram();
    // Gives a repaired signal its diagram element (with the signal diagram).
    virtual void AddRepairedSignalElement(CSIGData* signal);
    // Scrolls so that the diagram element becomes visible (asked by the element tree).
    virtual void ScrollElementIntoView(CDBCElementDrawBase* element);
    // Selects the first element that is not docked and brings it into sight.
    void SelectFirstFloating();

    bool OnCmdMsg(int id) override;
    // The printer whose settings the page set-up command edits; printing uses it.
    void SetPrinter(QPrinter* printer) { m_printer = printer; }
    bool OnUpdateCmdUI(int id, CCmdUI& ui) override;

    // Zoom and mapping.
    double ZoomScale() const { return m_zoomScale; }
    void SetZoomSizes(int width, int height);
    QTransform LogicalToDevice() const;
    QPointF ToLogical(QPointF device) const;
    QPointF ToDevice(QPointF logical) const;
    // Paints the whole diagram (unzoomed part visible in `area`, logical) on a painter
    // whose device is `size` pixels; used for printing and by tests.
    void RenderTo(QPainter& painter, const QTransform& toDevice, double scale, const LRect& visible);
    // Draws the whole diagram fitted into `page` (device pixels) as the printed page
    // shows it.
    void RenderPage(QPainter& painter, const QRect& page);
    // The print mapping: the page's size in pixels gives the extent and origin.
    static QTransform PrintTransform(int diagramWidth, int diagramHeight, int pageWidth, int pageHeight, double* scale);

    // DiagramHost
    CDBCElement* AddElement(int kind, CDBCElement* model) override;
    void SetModified(const QString& text, EditEffect effect) override;
    void DiagramSizeChanged() override;
    void RemoveTreeItem(CDBCElement* element) override;
    void BeginInPlaceEdit(int box, const LRect& rect, const QString& text) override;
    QString EndInPlaceEdit() override;
    bool InPlaceEditOpen() const override;
    // The font of an in-place edit box: that of the text it replaces, at the zoom.
    QFont InPlaceFont(int which) const;
    void ShowMessage(const QString& text) override;
    void ShowStatus(const QString& text) override;
    void ShowFormatMenu(int x, int y) override;
    void SelectOtherTransmitters(CMSGViewElement* element) override;
    bool EditNewSignal(const SignalEditTarget& target) override;
    bool EditSignal(const SignalEditTarget& target) override;
    bool AskNewMuxValue(const std::vector<int>& used, int64_t largest, int& value) override;
    bool EditMessage(CMSGViewElement* element) override;

    // The in-place edit boxes (InPlaceBox): node names, message identifiers, message
    // names and multiplexer values.
    CSupperEditBase* EditBox(int box) const { return m_editBoxes[box]; }
    // The box the last in-place edit was opened in.
    CSupperEditBase* EditBox() const { return m_editBoxes[m_activeBox]; }

    // Range test of ScrollElementIntoView: 2 inside, 1 partly, 0 outside; shift in *s.
    static int RangeVisibility(int a, int b, int c, int d, int* s);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void CreateEditBoxes();
    void Send(int event, QPointF device, int code = 0);
    // Every event reaches the container here, which tells the document when the diagram
    // comes to rest or leaves it.
    void Dispatch(int event, int x, int y, int code = 0, CDBCElement* model = nullptr);
    // Ends a drag, a placement or an in-place edit without a change.
    void CancelByRightButton(QPointF device);
    void UpdateScrollBars();
    void UpdateVisibleRect();
    void UpdateCursor();
    void CreateElement(int code);
    // The items of popup menu "编辑": CAN 2.0 and CAN FD, enabled as their commands are.
    void AddFormatActions(QMenu* menu);
    CMSGViewElement* CurrentMessage() const;
    void SetCanFd(bool fd);
    void OnMaxSignalRows();
    void Print(bool preview);
    void PrintPages(QPrinter* printer);

    DocumentEdits* m_document = nullptr;
    float m_zoomScale = 1.0f;
    QPrinter* m_printer = nullptr; // not owned; a printer of its own when none is set
    QPoint m_pressPoint;
    QPoint m_pressOrigin; // where the press was, kept while panning moves m_pressPoint
    bool m_dragStarted = false;
    QPoint m_pressScroll;
    QElapsedTimer m_pressTime;
    QTimer m_clickTimer;
    QPointF m_clickPoint;
    bool m_ignoreRelease = false;
    bool m_wasAtRest = true;
    // A message whose transmitters the corner-button dialog changed, and the node of the
    // element it was opened from: its elements are made anew once the event that opened
    // the dialog is handled, never while that element is still running.
    CMSGData* m_changedTransmitters = nullptr;
    const CDBCElement* m_changedFromNode = nullptr;
    CSupperEditBase* m_editBoxes[BOX_COUNT] = {};
    int m_activeBox = BOX_NODE_NAME;
};
