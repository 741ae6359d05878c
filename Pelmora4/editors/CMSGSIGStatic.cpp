#include "CMSGSIGStatic.h"

#include "SignalGridHost.h"
#include "common/TextCodec.h"
#include "model/CDBCDataElementManager.h"
#include "model/CMSGData.h"
#include "model/CSIGData.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QVarLengthArray>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kScrollStep = 10;
constexpr int kFillAlpha = 150;
constexpr int kMaxFontHeight = 15;
constexpr int kCharWidth = 5; // narrow enough for "BYTE63" and "511" in their places
const QColor kGridColour(127, 127, 127);

// "Courier New" of the given height, squeezed to the narrow character width the
// labels are laid out for (any monospace font stands in where it is missing).
QFont GridFont(int height)
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(std::max(1, height));
    const qreal natural = QFontMetricsF(font).averageCharWidth();
    if (natural > kCharWidth)
        font.setStretch(std::clamp(int(100.0 * kCharWidth / natural), 1, 100));
    return font;
}

// `font` narrowed further, if need be, so that `text` fits in `width` pixels.
QFont FittedFont(QFont font, const QString& text, int width)
{
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural > width && natural > 0) {
        const int stretch = font.stretch() > 0 ? font.stretch() : 100;
        font.setStretch(std::max(1, int(stretch * width / natural)));
    }
    return font;
}

} // namespace

CMSGSIGStatic::CMSGSIGStatic(const SignalGridHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_scrollBar(new QScrollBar(Qt::Vertical, this))
{
    // Cosmetic: one pixel whatever the transformation, and the fast way to stroke.
    m_signalPen.setCosmetic(true);
    setMinimumSize(300, 320);
    setMouseTracking(true);
    m_scrollBar->hide();
    m_scrollBar->setSingleStep(kScrollStep);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        m_scrollOffset = value;
        update();
    });
}

CMSGSIGStatic::~CMSGSIGStatic() = default;

void CMSGSIGStatic::SetGridData(CMSGData* message, CSIGData* focus, int switchValue)
{
    m_shapes.clear();
    m_tipText.clear();
    m_message = message;
    m_focus = focus;
    m_switchValue = switchValue;
    m_ready = true;
}

void CMSGSIGStatic::SetFocusSignal(CSIGData* focus)
{
    m_focus = focus;
}

int CMSGSIGStatic::NumberingBytes() const
{
    return m_message ? m_message->m_dlc : 8;
}

void CMSGSIGStatic::LayoutGrid()
{
    m_geometry = ComputeGridGeometry(size(), GridRowCount(m_message != nullptr, NumberingBytes()));
    m_laidOut = true;
    m_font = GridFont(std::min(m_geometry.rowHeight, kMaxFontHeight));
    m_labelFont = FittedFont(m_font, QStringLiteral("BYTE%1").arg(m_geometry.rowCount - 1), GridGeometry::kLabelWidth - 2);
    m_background = QImage();

    m_scrollBar->setVisible(m_geometry.scrollBar);
    m_scrollBar->setGeometry(width() - GridGeometry::kScrollBarWidth, 0, GridGeometry::kScrollBarWidth, height());
    // Qt's maximum is the top of the last page, so the picture's end meets the
    // widget's bottom instead of scrolling out of sight.
    m_scrollBar->setRange(0, m_geometry.scrollBar ? std::max(0, m_geometry.picture.height() - height()) : 0);
    m_scrollBar->setPageStep(std::max(1, height()));
    m_scrollBar->setValue(0);
    m_scrollOffset = 0;
}

void CMSGSIGStatic::RepaintGrid()
{
    if (!m_ready)
        return;
    Rebuild();
    update();
}

void CMSGSIGStatic::Rebuild()
{
    // A host that changed the message's length without laying out again still gets
    // one row per byte.
    if (!m_laidOut || m_geometry.rowCount != GridRowCount(m_message != nullptr, NumberingBytes()))
        LayoutGrid();
    m_shapes.clear();
    BuildMessageShapes();
    PaintPicture();
}

int CMSGSIGStatic::BitColumnCentre(int bit) const
{
    return (m_geometry.CellLeft(bit) + m_geometry.CellRight(bit)) / 2;
}

void CMSGSIGStatic::BuildMessageShapes()
{
    std::function<bool(const CSIGData&)> byContext;
    switch (m_host.ContextKind()) {
    case 1:
    case 2:
    case 3:
        byContext = [](const CSIGData&) { return true; };
        break;
    case 7:
        // Under a switch: the other multiplexed signals only of the same value.
        byContext = [this](const CSIGData& signal) {
            return signal.m_muxRole != MUX_MULTIPLEXED || signal.m_muxValue == m_switchValue;
        };
        break;
    default:
        break; // no message around the signal: nothing else to show
    }

    switch (m_host.GridMode()) {
    case 0: // new signal
        if (m_message && byContext)
            AddMessageSignals(byContext);
        AddFocusShape();
        break;
    case 1: // edit without a message
        AddFocusShape();
        break;
    case 2: // edit with a message
        if (!m_message)
            break;
        if (byContext)
            AddMessageSignals(byContext);
        AddFocusShape();
        break;
    case 4: // repair: the signal alone, once it fits
        if (m_focus && m_focus->IsInRange(NumberingBytes()))
            AddShape(*m_focus, 0);
        break;
    default:
        break;
    }
}

int CMSGSIGStatic::OverlapMuxValue() const
{
    return m_host.ContextKind() == 7 ? m_switchValue : -1;
}

void CMSGSIGStatic::AddMessageSignals(const std::function<bool(const CSIGData&)>& keep)
{
    if (!m_message || !m_message->m_manager)
        return;
    const std::vector<CSIGData*> signalList = m_message->Signals();
    for (size_t position = 0; position < signalList.size(); ++position) {
        const CSIGData* signal = signalList[position];
        if (signal == m_focus || !signal->m_inRange || !keep(*signal))
            continue;
        AddShape(*signal, static_cast<int>(position));
    }
}

void CMSGSIGStatic::AddFocusShape()
{
    if (m_focus && m_focus->m_inRange)
        AddShape(*m_focus, 0);
}

void CMSGSIGStatic::AddShape(const CSIGData& signal, int palettePosition)
{
    const bool intel = signal.m_byteOrder == BYTE_ORDER_INTEL;
    SignalShape shape = BuildSignalShape(m_geometry, signal.m_lowBitIndex, signal.m_bitLength, intel, NumberingBytes());
    if (shape.rows.empty())
        return;
    shape.colour = SignalPaletteColour(palettePosition);
    shape.name = NameOf(signal);
    shape.signal = &signal;
    m_shapes.push_back(std::move(shape));
}

QString CMSGSIGStatic::NameOf(const CSIGData& signal) const
{
    return m_codec ? m_codec->ToUnicode(signal.m_name) : QString::fromLatin1(signal.m_name);
}

QImage CMSGSIGStatic::NewPicture() const
{
    const qreal ratio = devicePixelRatioF();
    QImage picture((QSizeF(m_geometry.picture) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

void CMSGSIGStatic::PaintPicture()
{
    // The grid and its numbers depend on the layout only: painted once per layout
    // (hundreds of texts), then each repaint starts from a copy of them.
    if (m_background.isNull() || m_background.devicePixelRatio() != devicePixelRatioF()) {
        m_background = NewPicture();
        if (m_background.isNull()) {
            m_picture = QImage();
            return; // no room (a grid shrunk to nothing)
        }
        QPainter painter(&m_background);
        PaintBackground(painter);
    }
    // Into the picture's own memory when it fits: a fresh megabyte-sized image per
    // repaint costs more in page faults than the painting itself.
    if (m_picture.size() != m_background.size() || m_picture.devicePixelRatio() != m_background.devicePixelRatio())
        m_picture = m_background.copy();
    else
        std::memcpy(m_picture.bits(), m_background.constBits(), size_t(m_background.sizeInBytes()));
    QPainter painter(&m_picture);
    for (const SignalShape& shape : m_shapes)
        PaintShape(painter, shape);
    painter.setRenderHint(QPainter::Antialiasing, false);
    PaintOverlaps(painter);
    PaintMarks(painter);
}

void CMSGSIGStatic::PaintBackground(QPainter& painter) const
{
    const GridGeometry& g = m_geometry;
    const QSize size = g.picture;
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);

    painter.setFont(m_labelFont);
    for (int row = 0; row < g.rowCount; ++row) {
        painter.drawText(QRect(1, g.RowTop(row), GridGeometry::kLabelWidth - 1, g.rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("BYTE%1").arg(row));
    }

    painter.setPen(kGridColour);
    for (int row = 0; row < g.rowCount; ++row)
        painter.drawRect(g.gridLeft, g.RowTop(row), g.gridRight - g.gridLeft, g.rowHeight);
    for (int bit = 0; bit < 8; ++bit)
        painter.drawLine(g.CellRight(bit), g.gridTop, g.CellRight(bit), g.gridBottom);

    // Each cell's linear bit number, centred in the cell's width near its top.
    painter.setPen(Qt::black);
    painter.setFont(m_font);
    for (int row = 0; row < g.rowCount; ++row) {
        for (int bit = 0; bit < 8; ++bit) {
            const QRect box(g.CellLeft(bit), g.RowTop(row) + 5, g.bitWidth, g.rowHeight);
            painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, QString::number(row * 8 + bit));
        }
    }
}

void CMSGSIGStatic::PaintShape(QPainter& painter, const SignalShape& shape) const
{
    QColor fill = shape.colour;
    fill.setAlpha(kFillAlpha);
    // The outline, the middle lines and the tick lie on whole pixels: antialiasing
    // would give the same pixels at several times the cost.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPolygon(shape.outline);

    painter.setPen(m_signalPen);
    QVarLengthArray<QLine, 66> lines;
    for (const ShapeRow& part : shape.rows)
        lines.append(QLine(part.startX, part.middleY, part.endX, part.middleY));
    const int quarter = m_geometry.rowHeight / 4;
    // The least significant bit: a tick just inside the band's lower-bit end.
    const ShapeRow& first = shape.rows.front();
    lines.append(QLine(first.startX - 2, first.middleY - quarter, first.startX - 2, first.middleY + quarter));
    painter.drawLines(lines.constData(), int(lines.size()));

    // The most significant bit: an arrowhead pointing towards the higher bits,
    // antialiased from the centre of the end pixel.
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ShapeRow& last = shape.rows.back();
    const QPointF tip(last.endX + 0.5, last.middleY + 0.5);
    const QLineF head[] = {QLineF(tip, tip + QPointF(quarter, -quarter)), QLineF(tip, tip + QPointF(quarter, quarter))};
    painter.drawLines(head, 2);
}

void CMSGSIGStatic::PaintOverlaps(QPainter& painter) const
{
    if (!m_message)
        return;
    const GridGeometry& g = m_geometry;
    // Only signals that can be sent in one frame overlap: the model's rule, so the
    // frames are the database check's and do not depend on the last bit map built.
    const int cells = g.rowCount * 8;
    m_message->OverlapBits(OverlapMuxValue()).ForEach([&](int index) {
        if (index >= cells)
            return;
        // A 2-pixel frame just inside the cell, as four filled strips.
        const QRect cell(g.CellLeft(index % 8), g.RowTop(index / 8), g.bitWidth, g.rowHeight);
        painter.fillRect(cell.left(), cell.top(), cell.width(), 2, Qt::red);
        painter.fillRect(cell.left(), cell.bottom() - 1, cell.width(), 2, Qt::red);
        painter.fillRect(cell.left(), cell.top(), 2, cell.height(), Qt::red);
        painter.fillRect(cell.right() - 1, cell.top(), 2, cell.height(), Qt::red);
    });
}

void CMSGSIGStatic::PaintMarks(QPainter& painter) const
{
    const GridGeometry& g = m_geometry;
    const int cells = g.rowCount * 8;
    QColor fill = MarkColour();
    fill.setAlpha(40);
    m_marked.ForEach([&](int index) {
        if (index >= cells)
            return;
        // Inside the overlap frame's two pixels, so both show.
        const QRect cell = QRect(g.CellLeft(index % 8), g.RowTop(index / 8), g.bitWidth, g.rowHeight).adjusted(2, 2, -2, -2);
        painter.fillRect(cell, fill);
        painter.fillRect(cell.left(), cell.top(), cell.width(), 2, MarkColour());
        painter.fillRect(cell.left(), cell.bottom() - 1, cell.width(), 2, MarkColour());
        painter.fillRect(cell.left(), cell.top(), 2, cell.height(), MarkColour());
        painter.fillRect(cell.right() - 1, cell.top(), 2, cell.height(), MarkColour());
    });
}

void CMSGSIGStatic::paintEvent(QPaintEvent*)
{
    if (!m_ready || !m_laidOut)
        return;
    if (m_picture.isNull())
        Rebuild();
    QPainter painter(this);
    painter.drawImage(QPoint(0, -m_scrollOffset), m_picture);
}

void CMSGSIGStatic::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_ready)
        return;
    // A resized dialog keeps the row the user scrolled to at the top, as far as the
    // rows still reach.
    const int offset = m_scrollOffset;
    const int oldRowHeight = m_geometry.rowHeight;
    LayoutGrid();
    if (oldRowHeight > 0)
        m_scrollBar->setValue(int(qint64(offset) * m_geometry.rowHeight / oldRowHeight));
    RepaintGrid();
}

void CMSGSIGStatic::mouseMoveEvent(QMouseEvent* event)
{
    UpdateTip(event->position().toPoint(), event->globalPosition().toPoint());
    QWidget::mouseMoveEvent(event);
}

void CMSGSIGStatic::leaveEvent(QEvent* event)
{
    if (!m_tipText.isEmpty()) {
        m_tipText.clear();
        QToolTip::hideText();
    }
    QWidget::leaveEvent(event);
}

void CMSGSIGStatic::UpdateTip(QPoint widgetPos, QPoint globalPos)
{
    const QPoint inPicture = widgetPos + QPoint(0, m_scrollOffset);
    // The last shape containing the point is the one drawn on top.
    const SignalShape* hit = nullptr;
    for (const SignalShape& shape : m_shapes) {
        if (shape.outline.containsPoint(inPicture, Qt::OddEvenFill))
            hit = &shape;
    }
    const bool wasShown = !m_tipText.isEmpty();
    m_tipText = hit ? hit->name : QString();
    if (!m_tipText.isEmpty())
        QToolTip::showText(globalPos, m_tipText, this);
    else if (wasShown)
        QToolTip::hideText();
}

void CMSGSIGStatic::wheelEvent(QWheelEvent* event)
{
    if (!m_geometry.scrollBar) {
        QWidget::wheelEvent(event);
        return;
    }
    QCoreApplication::sendEvent(m_scrollBar, event);
}
