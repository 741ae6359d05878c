/*
 * Draws the diagram's shapes in logical coordinates and leaves their mapping to the device
 * transform set on the painter at construction. Text takes another path: its anchor and sizes are
 * converted to device pixels by hand and the transform is lifted while it is drawn, so a y-up
 * mapping cannot mirror the letters. Shape calls leave their pen and brush set on the painter,
 * while text restores its state.
 */
#include "DiagramPainter.h"

#include <QFontMetricsF>
#include <QPolygon>

#include <algorithm>
#include <cmath>

DiagramPainter::DiagramPainter(QPainter& painter, const QTransform& toDevice, double scale)
    : m_painter(painter), m_toDevice(toDevice), m_scale(scale)
{
    m_painter.setTransform(m_toDevice);
}

// Normalises the corners, so the size is never negative; QRectF's top is here the lower logical y.
static QRectF ToQRect(const LRect& rect)
{
    return QRectF(rect.Left(), rect.Bottom(), rect.Width(), rect.Height());
}

void DiagramPainter::Rect(const LRect& rect, const QPen& pen, const QBrush& brush)
{
    m_painter.setPen(pen);
    m_painter.setBrush(brush);
    m_painter.drawRect(ToQRect(rect));
}

void DiagramPainter::FillRect(const LRect& rect, const QBrush& brush)
{
    m_painter.fillRect(ToQRect(rect), brush);
}

void DiagramPainter::Line(int x1, int y1, int x2, int y2, const QPen& pen)
{
    m_painter.setPen(pen);
    m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void DiagramPainter::Polygon(const std::vector<QPoint>& points, const QPen& pen, const QBrush& brush)
{
    m_painter.setPen(pen);
    m_painter.setBrush(brush);
    m_painter.drawPolygon(points.data(), int(points.size()));
}

void DiagramPainter::Polyline(const std::vector<QPoint>& points, const QPen& pen)
{
    m_painter.setPen(pen);
    m_painter.drawPolyline(points.data(), int(points.size()));
}

void DiagramPainter::Text(int x, int y, const QString& text, const QFont& font, int logicalHeight, const QColor& colour,
    int logicalCharWidth, int logicalMaxWidth)
{
    // At scale 0.1 a height of 15 gives 1.5 pixels, and nothing is drawn.
    const double pixels = logicalHeight * m_scale;
    if (text.isEmpty() || pixels < 2.0)
        return; // too small to read: skipped, which also keeps far zoom levels fast
    const QPointF topLeft = m_toDevice.map(QPointF(x, y));
    QFont scaled = font;
    scaled.setPixelSize(std::max(1, int(std::lround(pixels))));
    if (logicalCharWidth > 0) {
        const double natural = QFontMetricsF(scaled).averageCharWidth();
        // Stretch is a percentage: width 9 at scale 2 with a natural 12 pixels gives 150.
        if (natural > 0)
            scaled.setStretch(std::clamp(int(std::lround(100.0 * logicalCharWidth * m_scale / natural)), 1, 4000));
    }
    m_painter.save();
    m_painter.resetTransform();
    m_painter.setFont(scaled);
    m_painter.setPen(colour);
    // Measured after stretching, so eliding fits the final glyph widths.
    const QFontMetricsF metrics(scaled);
    const QString shown = logicalMaxWidth > 0 ? metrics.elidedText(text, Qt::ElideRight, logicalMaxWidth * m_scale) : text;
    // drawText expects the baseline, hence the ascent added to the top edge.
    m_painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), shown);
    m_painter.restore();
}

int DiagramPainter::AverageCharWidth(const QFont& font, int logicalHeight)
{
    QFont scaled = font;
    // One logical unit counts as one pixel here, so the result is independent of zoom.
    scaled.setPixelSize(std::max(1, logicalHeight));
    if (font.stretch() > 0 && font.stretch() != QFont::AnyStretch)
        scaled.setStretch(font.stretch());
    return std::max(1, int(std::lround(QFontMetricsF(scaled).averageCharWidth())));
}
