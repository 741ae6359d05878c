/*
 * Shows the diagram in a scroll area and turns mouse, wheel, keyboard and menu input into diagram
 * events. Send maps a viewport point to logical coordinates, Dispatch hands the event to
 * m_container, and the container reaches back through m_host for edit boxes, messages and size
 * changes. LogicalToDevice is the mapping for the screen, built from the zoom factor, the viewport
 * size and the scroll bars; after a change of these the visible rectangle has to be computed
 * again, because elements test it before drawing. Screen and print share RenderTo and differ in
 * transform and visible area.
 */
#include "CPelmora4View.h"
#include "DiagramSignalLink.h"
#include "editors/CMSGEditDlg.h"
#include "editors/CSIGEditDlg.h"
#include "editors/CNewMuxDataSet.h"

#include "CBusViewElement.h"
#include "CMSGViewElement.h"
#include "CMulSendMsgSelNodes.h"
#include "CNODEViewElement.h"
#include "CSIGViewBase.h"
#include "CTopoMaxLineSetting.h"
#include "DiagramPainter.h"

#include "common/CommandIds.h"
#include "common/DocumentEdits.h"
#include "common/EditRefusalText.h"
#include "common/MessageBoxes.h"
#include "common/CSupperEditBase.h"
#include "model/CDBCDataElementManager.h"
#include "model/CMSGData.h"
#include "model/CNODEData.h"
#include "model/ModelEdits.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {
// Factor of one wheel step: zooming out from 1.0 gives 0.8, then 0.64.
constexpr float kZoomStep = 1.25f;
} // namespace

CPelmora4View::CPelmora4View(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("Pelmora4View"));
    // paintEvent fills the whole viewport itself. Mouse tracking makes moves without a button
    // arrive too; they become the hover events.
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_container.m_host = this;
    m_clickTimer.setSingleShot(true);
    m_clickTimer.setInterval(kClickWaitMs);
    // A click is sent only when this timer runs out. A double-click or a cancel stops the timer
    // first, so the click they replace never reaches the diagram.
    connect(&m_clickTimer, &QTimer::timeout, this, [this] {
        Send(EV_CLICK, m_clickPoint);
        viewport()->update();
    });
    SetZoomSizes(kInitialWidth, kInitialHeight);
    CreateEditBoxes();
}

void CPelmora4View::CreateEditBoxes()
{
    // Names are identifiers (mode 4), message identifiers decimal or 0x-hexadecimal
    // (mode 6) and multiplexer values numbers (mode 2, signed integer: an identifier
    // mode would refuse every leading digit). Enter commits in all four modes.
    static const struct {
        const char* name;
        int mode;
    } boxes[BOX_COUNT] = {{"editName", 4}, {"editMsgId", 6}, {"editMsgName", 4}, {"editMuxValue", 2}};
    // The boxes are children of the viewport, so their geometry is in device coordinates. The
    // filter catches Escape; Enter goes through the diagram as EV_EDIT_DONE, and the text is
    // fetched with EndInPlaceEdit.
    for (int i = 0; i < BOX_COUNT; ++i) {
        auto* box = new CSupperEditBase(viewport(), boxes[i].mode);
        box->setObjectName(QString::fromLatin1(boxes[i].name));
        box->hide();
        box->installEventFilter(this);
        connect(box, &CSupperEditBase::commitRequested, this, [this] {
            Dispatch(EV_EDIT_DONE, 0, 0);
            viewport()->update();
        });
        m_editBoxes[i] = box;
    }
    // Mode 6 stops at 8 characters, which would cut "0x80000800" to a different
    // identifier; ten characters hold every 32-bit identifier in either notation.
    m_editBoxes[BOX_MSG_ID]->SetTextLimit(10);
}

bool CPelmora4View::viewportEvent(QEvent* event)
{
    // Names cut to their boxes are read whole in the tooltip of their node or message.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QPointF logical = ToLogical(help->pos());
        CDBCElementDrawBase* found = m_container.FindElementAt(int(std::lround(logical.x())), int(std::lround(logical.y())));
        const int kind = found ? found->GetDrawKind() : -1;
        if (kind == DRAW_NODE || kind == DRAW_MESSAGE)
            QToolTip::showText(help->globalPos(), m_container.NameOf(found), viewport());
        else if (const auto* signal = dynamic_cast<const CSIGViewBase*>(found)) // labels may be cut
            QToolTip::showText(help->globalPos(), signal->LabelText(), viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool CPelmora4View::eventFilter(QObject* watched, QEvent* event)
{
    // Escape in an open box closes it without changing anything.
    const bool escape = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    // Returning true here keeps the key from the edit box. Other keys, and Escape in other
    // widgets, take the normal way.
    if (escape && std::find(std::begin(m_editBoxes), std::end(m_editBoxes), watched) != std::end(m_editBoxes)) {
        Dispatch(EV_CANCEL, 0, 0);
        viewport()->update();
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// The model's pointer is cleared only while it still names this view's container; a container
// registered since then stays. The host pointer goes as well, because m_container is a member and
// is destroyed after this body has run.
CPelmora4View::~CPelmora4View()
{
    // The model outlives the view only with the diagram detached.
    if (m_document && m_document->Model().m_diagram == &m_container)
        m_document->Model().m_diagram = nullptr;
    m_container.m_host = nullptr;
}

// Connects the diagram to the document and fills it. Manager and codec are set before the first
// event, since creating and naming elements needs them. The bus is created and then placed by a
// click at (0, 0), with the file's bus as its model if there is one; only after that can the
// loaded nodes and messages be rebuilt around it.
void CPelmora4View::OnInitialUpdate()
{
    if (!m_document)
        return;
    CDBCDataElementManager& manager = m_document->Model();
    manager.m_diagram = &m_container;
    m_container.SetManager(&manager);
    m_container.m_codec = &m_document->Codec();
    m_container.ClearDiagram();
    m_container.m_layout.width = kInitialWidth;
    m_container.m_layout.height = kInitialHeight;
    SetZoomSizes(kInitialWidth, kInitialHeight);
    // A loaded document without a bus is treated like a new one: no model goes with the click and
    // nothing is rebuilt.
    const bool loaded = m_document->HoldsLoadedFile() && manager.m_bus;
    Dispatch(EV_CREATE, 0, 0, Cmd::CreateBusElement);
    Dispatch(EV_CLICK, 0, 0, 0, loaded ? manager.m_bus : nullptr);
    if (loaded)
        RebuildDiagram();
    // Start at the bus and the nodes: the bottom of a tall diagram, not its empty top.
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    UpdateVisibleRect();
    viewport()->update();
}

void CPelmora4View::RebuildDiagram()
{
    m_container.RebuildDiagram();
    viewport()->update();
}

void CPelmora4View::AddRepairedSignalElement(CSIGData* signal)
{
    m_container.AddRepairedSignalElement(signal);
    viewport()->update();
}

CDBCElement* CPelmora4View::AddElement(int kind, CDBCElement* model)
{
    if (!m_document)
        return model;
    return m_document->AddElement(kind, model);
}

void CPelmora4View::SetModified(const QString& text, EditEffect effect)
{
    if (m_document)
        m_document->CommitEdit(text, effect);
}

// Called after the container has changed its layout size, for example when a node adds a slot
// beyond the top. The scroll ranges depend on that size.
void CPelmora4View::DiagramSizeChanged()
{
    SetZoomSizes(m_container.m_layout.width, m_container.m_layout.height);
}

void CPelmora4View::RemoveTreeItem(CDBCElement* element)
{
    if (m_document)
        m_document->RemoveTreeItem(element);
}

void CPelmora4View::BeginInPlaceEdit(int which, const LRect& rect, const QString& text)
{
    if (which < 0 || which >= BOX_COUNT)
        return;
    // Only one box is open at a time, as InPlaceEditOpen and EndInPlaceEdit look at the active one
    // alone. The previous box is hidden without its text being read.
    m_editBoxes[m_activeBox]->hide();
    m_activeBox = which;
    CSupperEditBase* edit = m_editBoxes[which];
    const QPointF topLeft = ToDevice(QPointF(rect.Left(), rect.Top()));
    const QPointF bottomRight = ToDevice(QPointF(rect.Right(), rect.Bottom()));
    QRect box = QRectF(topLeft, bottomRight).toAlignedRect();
    // The text is typed in the size of the text it replaces, at the present zoom.
    edit->setFont(InPlaceFont(which));
    // Zoomed far out, the mapped rectangle could be too small to type in, so the box is at least
    // one text line plus 4 pixels high and 60 pixels wide. The font is set first because its
    // metrics are used here.
    box.setHeight(std::max(box.height(), edit->fontMetrics().height() + 4));
    box.setWidth(std::max(box.width(), 60));
    edit->setGeometry(box);
    edit->setText(text);
    edit->show();
    edit->setFocus();
    edit->selectAll(); // typing replaces the old text
}

bool CPelmora4View::InPlaceEditOpen() const
{
    // isHidden asks whether the box itself was hidden, so an open box still counts as open while
    // the window around it is not on screen.
    return !m_editBoxes[m_activeBox]->isHidden();
}

QFont CPelmora4View::InPlaceFont(int which) const
{
    const DiagramResources& res = m_container.m_res;
    const bool nodeName = which == BOX_NODE_NAME;
    QFont font = nodeName ? res.fontNode : which == BOX_MUX_VALUE ? res.fontSignal : res.fontMessage;
    const int logicalHeight = nodeName ? kNodeSize / 2 : kMessageHeight / 2;
    // The font height follows the zoom: at 0.5 the text is half its logical height in pixels. The
    // minimum of 1 is needed because Qt accepts only pixel sizes above 0.
    font.setPixelSize(std::max(1, int(std::lround(logicalHeight * m_zoomScale))));
    return font;
}

// Focus returns to the view before the box is hidden; otherwise Qt would choose the next widget
// itself and key releases might no longer arrive here. If the focus has already moved elsewhere,
// it is left there.
QString CPelmora4View::EndInPlaceEdit()
{
    CSupperEditBase* edit = m_editBoxes[m_activeBox];
    const QString text = edit->text();
    if (edit->hasFocus())
        setFocus();
    edit->hide();
    return text;
}

void CPelmora4View::ShowMessage(const QString& text)
{
    MessageBoxes::Show(text, this);
}

void CPelmora4View::ShowStatus(const QString& text)
{
    // Outside a main window there is no status bar, and the text is dropped.
    if (auto* frame = qobject_cast<QMainWindow*>(window()))
        frame->statusBar()->showMessage(text, kStatusNoteMs);
}

// ---- mapping -------------------------------------------------------------------------

void CPelmora4View::SetZoomSizes(int width, int height)
{
    // The constructor, the initial update and DiagramSizeChanged all set the size through here, so
    // that scroll ranges and visible rectangle follow it.
    m_container.m_layout.width = width;
    m_container.m_layout.height = height;
    // The stored zoom factor is re-applied, so the picture never jumps back to 1.0
    // while the factor says otherwise.
    UpdateScrollBars();
    viewport()->update();
}

void CPelmora4View::UpdateScrollBars()
{
    const int totalWidth = int(m_container.m_layout.width * double(m_zoomScale));
    const int totalHeight = int(m_container.m_layout.height * double(m_zoomScale));
    const QSize page = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, totalWidth - page.width()));
    verticalScrollBar()->setRange(0, std::max(0, totalHeight - page.height()));
    horizontalScrollBar()->setPageStep(page.width());
    verticalScrollBar()->setPageStep(page.height());
    horizontalScrollBar()->setSingleStep(std::max(1, totalWidth / 100));
    verticalScrollBar()->setSingleStep(std::max(1, totalHeight / 100));
    UpdateVisibleRect();
}

// Flips y, because logical y grows upward and device y downward. Example: height 1000, zoom 0.5,
// viewport height 300 and scroll value 200 put logical y 0 at 500 - 200 = 300, the lower edge of
// the viewport. The largest vertical scroll value therefore shows the bottom of the diagram.
QTransform CPelmora4View::LogicalToDevice() const
{
    const double s = m_zoomScale;
    // A diagram smaller than the viewport (zoomed out) sits in its middle.
    const double marginX = std::max(0.0, (viewport()->width() - m_container.m_layout.width * s) / 2);
    const double marginY = std::max(0.0, (viewport()->height() - m_container.m_layout.height * s) / 2);
    return QTransform(s, 0, 0, -s, std::floor(marginX) - horizontalScrollBar()->value(),
        std::floor(marginY) + m_container.m_layout.height * s - verticalScrollBar()->value());
}

// The matrix can be inverted because wheelEvent never brings the zoom to 0. The result depends on
// the scroll values of this moment, so a point to be kept across a zoom or scroll must be mapped
// beforehand.
QPointF CPelmora4View::ToLogical(QPointF device) const
{
    return LogicalToDevice().inverted().map(device);
}

QPointF CPelmora4View::ToDevice(QPointF logical) const
{
    return LogicalToDevice().map(logical);
}

// The upper left corner of the viewport has the larger logical y, so the lower bound comes from
// the bottom right corner. Rounding goes outward on all sides; otherwise an element showing just a
// sliver at the edge could be skipped when drawing.
void CPelmora4View::UpdateVisibleRect()
{
    const QPointF topLeft = ToLogical(QPointF(0, 0));
    const QPointF bottomRight = ToLogical(QPointF(viewport()->width(), viewport()->height()));
    m_container.m_layout.visible = LRect{int(std::floor(topLeft.x())), int(std::floor(bottomRight.y())),
        int(std::ceil(bottomRight.x())), int(std::ceil(topLeft.y()))};
}

void CPelmora4View::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// The offsets are not needed: LogicalToDevice reads the bars directly, and the viewport is painted
// anew.
void CPelmora4View::scrollContentsBy(int, int)
{
    UpdateVisibleRect();
    viewport()->update();
}

// ---- drawing -------------------------------------------------------------------------

void CPelmora4View::RenderTo(QPainter& painter, const QTransform& toDevice, double scale, const LRect& visible)
{
    // Elements decide by this rectangle whether to draw. A print has to replace it with the whole
    // diagram, and the screen's own rectangle is put back afterwards.
    const LRect saved = m_container.m_layout.visible;
    m_container.m_layout.visible = visible;
    DiagramPainter diagram(painter, toDevice, scale);
    m_container.Draw(diagram);
    m_container.m_layout.visible = saved;
}

void CPelmora4View::paintEvent(QPaintEvent*)
{
    // Qt double-buffers the viewport, so the picture reaches the screen whole.
    QPainter painter(viewport());
    // Without a document or a bus element the viewport stays plain white.
    painter.fillRect(viewport()->rect(), Qt::white);
    if (!m_document || !m_container.m_busElement)
        return;
    UpdateVisibleRect();
    RenderTo(painter, LogicalToDevice(), m_zoomScale, m_container.m_layout.visible);
}

// Fits the diagram into the page with its proportions kept. A 2000 x 1000 diagram on a 1000 x 1000
// page has r = 2 against 1, so it gets an extent of 1000 x 500 with originY 500 and sits at the
// lower edge; one too tall for the page sits at the right edge. Both diagram sizes and the page
// height are divisors and must not be 0.
QTransform CPelmora4View::PrintTransform(int diagramWidth, int diagramHeight, int pageWidth, int pageHeight, double* scale)
{
    const float r = float(diagramWidth) / float(diagramHeight);
    const float pageRatio = float(pageWidth) / float(pageHeight);
    int extentX = pageWidth, extentY = pageHeight, originX = 0, originY = 0;
    if (r > pageRatio) {
        extentY = int(pageWidth / r);
        originY = pageHeight - extentY;
    } else if (r < pageRatio) {
        extentX = int(pageHeight * r);
        originX = pageWidth - extentX;
    }
    // The extents were cut to whole pixels, so the two factors can differ slightly; the caller
    // gets the smaller one. Callers may pass null for the scale.
    const double sx = double(extentX) / diagramWidth, sy = double(extentY) / diagramHeight;
    if (scale)
        *scale = std::min(sx, sy);
    // y up: logical 0 at the bottom of the extent.
    return QTransform(sx, 0, 0, -sy, originX, originY + extentY);
}

void CPelmora4View::RenderPage(QPainter& painter, const QRect& page)
{
    double scale = 1.0;
    const DiagramLayout& layout = m_container.m_layout;
    QTransform transform = PrintTransform(layout.width, layout.height, page.width(), page.height(), &scale);
    // Multiplied on the right, the shift applies after scaling and is therefore in page pixels.
    transform *= QTransform::fromTranslate(page.left(), page.top());
    RenderTo(painter, transform, scale, LRect{0, 0, layout.width, layout.height});
}

void CPelmora4View::PrintPages(QPrinter* printer)
{
    QPainter painter(printer);
    // The painter's origin is the printable area's corner already.
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    RenderPage(painter, QRect(QPoint(0, 0), page.size()));
}

// A printer set in m_printer is used in place of the local one. The preview dialog asks for its
// pages through paintRequested, so nothing is printed here once it closes; the print dialog only
// gathers settings, and the page is drawn after it is accepted.
void CPelmora4View::Print(bool preview)
{
    QPrinter ownPrinter(QPrinter::HighResolution);
    QPrinter& printer = m_printer ? *m_printer : ownPrinter;
    if (preview) {
        QPrintPreviewDialog dialog(&printer, this);
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this, &CPelmora4View::PrintPages);
        dialog.exec();
        return;
    }
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintPages(&printer);
}

// ---- input ---------------------------------------------------------------------------

void CPelmora4View::Send(int event, QPointF device, int code)
{
    // A change noted by SelectOtherTransmitters while the event ran is carried out only once
    // Dispatch has returned, so the diagram's elements do not change in the middle of handling it.
    // The exchange clears the note first, which keeps a nested Send from doing the work twice.
    const QPointF logical = ToLogical(device);
    Dispatch(event, int(std::lround(logical.x())), int(std::lround(logical.y())), code);
    if (CMSGData* message = std::exchange(m_changedTransmitters, nullptr)) {
        m_container.UpdateTransmitterElements(message, m_changedFromNode);
        SetModified(QStringLiteral("修改消息 %1 的发送节点").arg(m_container.ToText(message->m_name)), EditEffect::Model);
    }
    UpdateCursor();
}

// All diagram events pass through here, also those the view makes up itself, so no change between
// busy and at rest is missed. The document is told only when that state differs from the last one.
void CPelmora4View::Dispatch(int event, int x, int y, int code, CDBCElement* model)
{
    m_container.HandleEvent(event, x, y, code, model);
    // An edit committed in the middle of a move, an in-place edit or a placement found
    // the diagram busy, so undo was refused then; now that it is at rest, the document
    // tells again what undo and redo can do.
    const bool atRest = m_container.m_state == STATE_IDLE && m_container.m_floating.empty();
    if (atRest != m_wasAtRest) {
        m_wasAtRest = atRest;
        if (m_document)
            m_document->DiagramRestChanged();
    }
}

void CPelmora4View::UpdateCursor()
{
    // The order must match the CURSOR_ constants that the container returns; a value outside the
    // table shows the arrow.
    static const Qt::CursorShape shapes[] = {Qt::ArrowCursor, Qt::ClosedHandCursor, Qt::SizeHorCursor, Qt::SizeVerCursor};
    const int shape = m_container.CursorShape();
    viewport()->setCursor(shape >= 0 && shape < int(std::size(shapes)) ? shapes[shape] : Qt::ArrowCursor);
}

// One right click can come here more than once, from the press, the release and the context menu,
// so a cancel has to be harmless when nothing is going on. The timer is stopped so that a waiting
// click does not follow the cancel.
void CPelmora4View::CancelByRightButton(QPointF device)
{
    m_clickTimer.stop();
    Send(EV_CANCEL, device);
    viewport()->update();
}

void CPelmora4View::mousePressEvent(QMouseEvent* event)
{
    // The right button cancels on its press: where the context menu opens on the press
    // (X11), the release goes to the menu and never reaches the diagram.
    if (event->button() == Qt::RightButton) {
        CancelByRightButton(event->position());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // The release a double-click leaves behind is ignored; a press before it means a
    // dialog the double-click opened took that release, and this is a new click.
    m_ignoreRelease = false;
    // A press sends nothing yet; the move or the release decides what it becomes. m_pressOrigin
    // keeps the place of the press for the drag start and the distance test, while m_pressPoint is
    // moved along during panning.
    m_pressTime.start();
    m_pressPoint = event->position().toPoint();
    m_pressOrigin = m_pressPoint;
    m_dragStarted = false;
    m_pressScroll = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CPelmora4View::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        CancelByRightButton(event->position());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (m_ignoreRelease) {
        // The release of a double-click: the double-click has been handled, unless the
        // pointer was dragged since, which the release ends like any drag.
        m_ignoreRelease = false;
        if (!m_dragStarted)
            return;
    }
    const QPoint delta = event->position().toPoint() - m_pressOrigin;
    // The larger of the two offsets counts, not the diagonal: (-9, 4) gives -9, whose absolute
    // value is compared with kDragThreshold.
    const int displacement = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    const bool quick = m_pressTime.isValid() && m_pressTime.elapsed() < kQuickClickMs;
    if (std::abs(displacement) > kDragThreshold) {
        // A release away from its press ends a drag however fast it was.
        Send(EV_DRAG_END, event->position());
    } else if (quick) {
        // A click, unless a double-click follows within the wait.
        m_clickPoint = event->position();
        m_clickTimer.start();
    }
    viewport()->update();
}

void CPelmora4View::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The first click of the pair is still waiting in the timer and is dropped. The flag is set
    // before Send because the event may open a dialog, which can swallow the release it is meant
    // for.
    m_clickTimer.stop();
    m_ignoreRelease = true;
    Send(EV_DOUBLE_CLICK, event->position());
    viewport()->update();
}

void CPelmora4View::mouseMoveEvent(QMouseEvent* event)
{
    // Only the left button alone drags. With a second button down, or with Shift or Ctrl held, the
    // move counts as hovering.
    const bool dragging = event->buttons() == Qt::LeftButton
        && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    if (dragging) {
        if (!m_dragStarted) {
            // The drag starts where the button went down, however far the first move went.
            m_dragStarted = true;
            Send(EV_DRAG, m_pressOrigin);
        }
        Send(EV_DRAG, event->position());
        if (m_container.m_state == STATE_PANNING) {
            const QPoint point = event->position().toPoint();
            // The picture follows the pointer: 10 pixels to the right lower the horizontal value
            // by 10. Each move adds only the way since the previous one.
            m_pressScroll += m_pressPoint - point;
            m_pressPoint = point;
            horizontalScrollBar()->setValue(m_pressScroll.x());
            verticalScrollBar()->setValue(m_pressScroll.y());
            // The bars stop at their ends. Reading the values back drops the part beyond, so that
            // reversing the direction scrolls at once.
            m_pressScroll = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
        }
    } else {
        Send(EV_HOVER, event->position());
    }
    viewport()->update();
}

void CPelmora4View::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Taken before the zoom changes; afterwards the same viewport position would mean another
    // logical point.
    const QPointF logical = ToLogical(event->position());
    const float before = m_zoomScale;
    // Zooming out stops once the factor is at or below 0.1, so the last step from about 0.107
    // still goes to about 0.086. Zooming in ends at exactly 1.0.
    if (event->angleDelta().y() < 0) {
        if (double(m_zoomScale) > 0.1)
            m_zoomScale /= kZoomStep;
    } else if (m_zoomScale < 1.0f) {
        m_zoomScale = std::min(1.0f, m_zoomScale * kZoomStep);
    }
    if (m_zoomScale != before) {
        UpdateScrollBars();
        // Centre the view on the point that was under the pointer.
        const QPointF device = ToDevice(logical)
            + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
        // ToDevice has subtracted the scroll values and the sum above adds them back, giving a
        // position in the whole zoomed picture. Half a viewport less puts it in the middle, as far
        // as the scroll ranges allow.
        horizontalScrollBar()->setValue(int(device.x()) - viewport()->width() / 2);
        verticalScrollBar()->setValue(int(device.y()) - viewport()->height() / 2);
        UpdateVisibleRect();
    }
    event->accept();
    viewport()->update();
}

void CPelmora4View::keyReleaseEvent(QKeyEvent* event)
{
    // Delete gets a fixed code because native key codes differ between platforms; other keys are
    // passed on with their native code. The pointer position goes along although this is a key
    // event.
    const int code = event->key() == Qt::Key_Delete ? kDeleteKey : int(event->nativeVirtualKey());
    const QPointF logical = ToLogical(viewport()->mapFromGlobal(QCursor::pos()));
    Dispatch(EV_KEY_UP, int(logical.x()), int(logical.y()), code);
    viewport()->update();
}

// The dialog changes the model while it is open, so its result code says nothing and Changed is
// asked instead. Here the message and the node of the clicked element are only noted; Send updates
// the diagram and commits.
void CPelmora4View::SelectOtherTransmitters(CMSGViewElement* element)
{
    if (!m_document || !element || !element->m_element)
        return;
    CMulSendMsgSelNodes dialog(this, element, int(m_document->Model().m_nodes.size()));
    dialog.exec();
    if (dialog.Changed()) {
        m_changedTransmitters = static_cast<CMSGData*>(element->m_element);
        m_changedFromNode = element->m_parent ? element->m_parent->m_element : nullptr;
    }
}

void CPelmora4View::AddFormatActions(QMenu* menu)
{
    // The enabled state comes from OnUpdateCmdUI, so with a message selected only the format it
    // does not have can be chosen. Each action gets its own copy of the id, since it runs after
    // this loop variable is gone.
    for (auto [id, text] : {std::pair{Cmd::Can20, "CAN 2.0"}, std::pair{Cmd::CanFd, "CAN FD"}}) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        CCmdUI ui;
        OnUpdateCmdUI(id, ui);
        action->setEnabled(ui.enabled);
        connect(action, &QAction::triggered, this, [this, id = id] { OnCmdMsg(id); });
    }
    // The message editor also from the menu: a bar covered by its signals leaves no spot
    // to double-click.
    menu->addSeparator();
    QAction* editor = menu->addAction(QStringLiteral("信号编辑器..."));
    editor->setObjectName(QStringLiteral("messageEditorAction"));
    editor->setEnabled(CurrentMessage() && CurrentMessage()->m_element);
    connect(editor, &QAction::triggered, this, [this] {
        // The current message is looked up again when the action runs. MessageEdited follows only
        // if the editor was really shown.
        if (CMSGViewElement* message = CurrentMessage(); message && EditMessage(message)) {
            m_container.MessageEdited(message);
            viewport()->update();
        }
    });
}

void CPelmora4View::contextMenuEvent(QContextMenuEvent* event)
{
    // Whatever was going on (a drag, placing, an open edit box) ends before the menu
    // shows, also when the menu comes from the keyboard.
    CancelByRightButton(event->pos());
    // Built after the cancel, so its entries are enabled by the selection the cancel left.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("diagramMenu"));
    AddFormatActions(&menu);
    menu.exec(event->globalPos());
}

void CPelmora4View::ShowFormatMenu(int x, int y)
{
    // The position is logical, as the diagram knows it, and has to go through the viewport to the
    // screen.
    QMenu menu(QStringLiteral("编辑"), this);
    menu.setObjectName(QStringLiteral("formatMenu"));
    AddFormatActions(&menu);
    menu.exec(viewport()->mapToGlobal(ToDevice(QPointF(x, y)).toPoint()));
}

// ---- commands ------------------------------------------------------------------------

void CPelmora4View::CreateElement(int code)
{
    // The drop target of an earlier placement is forgotten before the new element starts.
    // Afterwards the pointer is put inside the viewport, where its moves arrive as hover events.
    m_container.m_hotTarget = nullptr;
    Dispatch(EV_CREATE, 0, 0, code);
    QCursor::setPos(viewport()->mapToGlobal(QPoint(100, 100)));
    viewport()->update();
}

CMSGViewElement* CPelmora4View::CurrentMessage() const
{
    // Null without a selection or when another kind of element is selected. Messages with several
    // transmitters pass too, as their class derives from CMSGViewElement.
    return dynamic_cast<CMSGViewElement*>(m_container.m_current);
}

void CPelmora4View::SetCanFd(bool fd)
{
    CMSGViewElement* element = CurrentMessage();
    auto* message = element ? dynamic_cast<CMSGData*>(element->m_element) : nullptr;
    if (!element || !message || !m_document)
        return;
    // The model's frame format and length change with the picture, so that both agree
    // and the format survives saving.
    const int lengthBefore = message->m_dlc;
    const AttrValueList valuesBefore = message->m_attrValues;
    // The model goes first: if it refuses, element and signals stay as they were and only a
    // message appears. Length and attributes were saved above to tell afterwards whether the model
    // changed or just the picture, which decides the effect of the commit.
    const ModelEdits::Refusal refusal = ModelEdits::SetMessageFormat(m_document->Model(), *message, fd);
    if (refusal != ModelEdits::Refusal::None) {
        if (m_container.m_host)
            m_container.m_host->ShowMessage(EditRefusalText(refusal, m_container.ToText(message->m_name)));
        return;
    }
    element->SetFormat(fd);
    m_container.SyncSignalElements(message);
    const bool modelChanged = message->m_dlc != lengthBefore || message->m_attrValues != valuesBefore;
    m_document->CommitEdit(fd ? QStringLiteral("切换为 CAN FD") : QStringLiteral("切换为 CAN 2.0"),
        modelChanged ? EditEffect::Model : EditEffect::PictureOnly);
    viewport()->update();
}

bool CPelmora4View::EditNewSignal(const SignalEditTarget& target)
{
    // Without a document there is nothing to ask, and the new signal counts as accepted.
    if (!m_document)
        return true;
    CSIGNewDlg dialog(*m_document, target, this);
    return dialog.exec() == QDialog::Accepted;
}

bool CPelmora4View::EditSignal(const SignalEditTarget& target)
{
    if (!m_document || !target.signal)
        return false;
    CSIGEditDlg dialog(*m_document, target, this);
    if (dialog.exec() == QDialog::Accepted)
        return true;
    // "应用" stores (and commits) at once: the element follows even after a cancel.
    m_container.FollowSignal(*target.signal);
    viewport()->update();
    return false;
}

bool CPelmora4View::AskNewMuxValue(const std::vector<int>& used, int64_t largest, int& value)
{
    // The value goes in as the dialog's starting value and is overwritten only on acceptance, so
    // after a cancel the caller still holds the old one.
    CNewMuxDataSet dialog(used, largest, value, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.Value();
    return true;
}

bool CPelmora4View::EditMessage(CMSGViewElement* element)
{
    auto* message = element ? dynamic_cast<CMSGData*>(element->m_element) : nullptr;
    if (!m_document || !message)
        return false;
    // Declared before the dialog that keeps a pointer to it, so it is destroyed after the dialog.
    // The result of exec is not looked at: true means that the editor was shown, and the caller
    // then updates the message.
    DiagramSignalLink link(m_container);
    CMSGEditDlg dialog(*m_document, *message, &link, this);
    dialog.exec();
    return true;
}

bool CPelmora4View::OnCmdMsg(int id)
{
    // The return value tells whether the command was handled here. The command id of the add
    // commands is also the code that tells the container which element to create.
    switch (id) {
    case Cmd::AddNode:
    case Cmd::AddNormalMessage:
    case Cmd::AddMultiSendMessage:
    case Cmd::AddNormalSignal:
    case Cmd::AddMuxSwitchSignal:
    case Cmd::AddMuxSwitchedSignal:
        CreateElement(id);
        return true;
    case Cmd::CanFd:
        SetCanFd(true);
        return true;
    case Cmd::Can20:
        SetCanFd(false);
        return true;
    case Cmd::MaxSignalRows:
        OnMaxSignalRows();
        return true;
    case Cmd::FilePrint:
        Print(false);
        return true;
    case Cmd::FilePrintPreview:
        Print(true);
        return true;
    case Cmd::FilePrintDirect:
    case Cmd::ViewIgnored:
        return true; // accepted and ignored, so they go no further
    default:
        return false;
    }
}

void CPelmora4View::OnMaxSignalRows()
{
    const int rows = m_container.m_maxSignalRows;
    // A stored -1 appears as choice 1 with the number 0, any other value as choice 0 with its
    // number. On the way back the number is rounded down to a multiple of 3: 10 becomes 9, and 2
    // becomes 0.
    CTopoMaxLineSetting dialog(this, rows == -1 ? 1 : 0, rows == -1 ? 0 : rows);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_container.SetMaxSignalRows(dialog.Choice() == 1 ? -1 : dialog.Number() / 3 * 3);
    viewport()->update();
}

bool CPelmora4View::OnUpdateCmdUI(int id, CCmdUI& ui)
{
    if (id == Cmd::MaxSignalRows) {
        ui.enabled = m_document && m_document->Model().m_bus;
        return true;
    }
    if (id == Cmd::FilePrint || id == Cmd::FilePrintPreview) {
        ui.enabled = true; // an empty diagram still prints its bus
        return true;
    }
    if (id == Cmd::CanFd || id == Cmd::Can20) {
        CMSGViewElement* message = CurrentMessage();
        // With no message selected both formats are disabled.
        ui.enabled = message && (id == Cmd::CanFd ? !message->m_isFD : message->m_isFD);
        return true;
    }
    return false;
}

// ---- scrolling an element into sight -------------------------------------------------

int CPelmora4View::RangeVisibility(int a, int b, int c, int d, int* s)
{
    // Compares an element's range a to b with the visible range c to d: 0 is outside, 1 partly
    // visible, 2 fully visible. The shift is how far the visible range has to move, positive
    // toward larger values.
    int shift = 0, answer;
    // An element at least as long as the window never gives 2. If it covers the window the shift
    // stays 0, so the view does not jump; otherwise its nearer end is brought to the window's
    // edge.
    if (b - a >= d - c) {
        if (b < c)
            answer = 0, shift = b - d;
        else if (c < b && b < d)
            answer = 1, shift = b - d;
        else if (a <= d)
            answer = 1;
        else
            answer = 0, shift = a - c;
    } else {
        // A shorter element is moved in by the least distance. For a window of 100 to 200, an
        // element at 150 to 250 gives 50, and one at 50 to 150 gives -50.
        if (b < c)
            answer = 0, shift = a - c;
        else if (a < c && c < b)
            answer = 1, shift = a - c;
        else if (b > d && a < d)
            answer = 1, shift = b - d;
        else if (a > d)
            answer = 0, shift = b - d;
        else
            answer = 2;
    }
    if (s)
        *s = shift;
    return answer;
}

void CPelmora4View::SelectFirstFloating()
{
    // Refused while the diagram is busy, because changing the selection would interfere with a
    // running move or edit.
    if (m_container.m_floating.empty() || m_container.m_state != STATE_IDLE)
        return;
    CDBCElementDrawBase* first = m_container.m_floating.front();
    m_container.DeselectAll();
    m_container.m_current = first;
    first->SetState(DISPLAY_SELECTED);
    ScrollElementIntoView(first);
    setFocus();
    viewport()->update();
}

void CPelmora4View::ScrollElementIntoView(CDBCElementDrawBase* element)
{
    if (!element)
        return;
    // The rectangle is refreshed before it is compared. Both shifts are worked out before a bar
    // moves, because scrolling rewrites the rectangle that the reference points to.
    UpdateVisibleRect();
    const LRect& visible = m_container.m_layout.visible;
    const LRect& rect = element->m_rect;
    int sx = 0, sy = 0;
    const int ax = RangeVisibility(rect.Left(), rect.Right(), visible.Left(), visible.Right(), &sx);
    const int ay = RangeVisibility(rect.Bottom(), rect.Top(), visible.Bottom(), visible.Top(), &sy);
    if (ax == 2 && ay == 2)
        return;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(sx * m_zoomScale));
    // Subtracted, since a larger logical y lies further up, where the scroll value is smaller.
    // Shifts are logical and become pixels through the zoom: 50 at zoom 0.5 scrolls by 25.
    verticalScrollBar()->setValue(verticalScrollBar()->value() - int(sy * m_zoomScale));
    UpdateVisibleRect();
    viewport()->update();
}
