#pragma once

#include "DiagramLayout.h"

#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <vector>

// Draws diagram geometry given in logical units (y up) on a painter whose device is in
// pixels. Lines and outlines are cosmetic (one pixel at every zoom); texts are written
// upright with their top-left corner at the logical point, at the font's logical height
// scaled by the zoom factor.
class DiagramPainter {
public:
    // `toDevice` maps logical units to device pixels; `scale` is the zoom factor.
    DiagramPainter(QPainter& painter, const QTransform& toDevice, double scale);

    QPainter& Painter() { return m_painter; }
    double Scale() const { return m_scale; }

    void Rect(const LRect& rect, const QPen& pen, const QBrush& brush);
    void FillRect(const LRect& rect, const QBrush& brush);
    void Line(int x1, int y1, int x2, int y2, const QPen& pen);
    void Polygon(const std::vector<QPoint>& points, const QPen& pen, const QBrush& brush);
    void Polyline(const std::vector<QPoint>& points, const QPen& pen);
    // Writes `text` with its top-left corner at (x, y); `logicalHeight` is the font's
    // height in logical units; a positive `logicalCharWidth` narrows or widens the font
    // to that average character width; a positive `logicalMaxWidth` cuts a longer text
    // with an ellipsis to that width.
    void Text(int x, int y, const QString& text, const QFont& font, int logicalHeight, const QColor& colour,
        int logicalCharWidth = 0, int logicalMaxWidth = 0);
    // Average character width and height of the font in logical units.
    static int AverageCharWidth(const QFont& font, int logicalHeight);

private:
    QPainter& m_painter;
    QTransform m_toDevice;
    double m_scale;
};
