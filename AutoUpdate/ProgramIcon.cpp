/*
 * Paints the same vector picture once for each icon size and gathers the pixmaps in one QIcon, so
 * that the listed sizes are rendered directly and not scaled from one another.
 */
#include "ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap drawTile(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 16 the factor is 0.5 and the 30-unit tile comes out 15 pixels wide; at 64 it is 2
    // and the tile is 60 wide.
    painter.scale(size / 32.0, size / 32.0); // drawn on a 32 x 32 grid

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x6f, 0xb5));
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);

    painter.setBrush(Qt::white);
    QPainterPath arrow;
    arrow.moveTo(13, 6);
    arrow.lineTo(19, 6);
    arrow.lineTo(19, 15);
    arrow.lineTo(24, 15);
    arrow.lineTo(16, 23);
    arrow.lineTo(8, 15);
    arrow.lineTo(13, 15);
    arrow.closeSubpath();
    painter.drawPath(arrow);
    painter.drawRect(QRectF(8, 25, 16, 2.5));
    return pixmap;
}

} // namespace

QIcon ProgramIcon::create()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(drawTile(size));
    return icon;
}
