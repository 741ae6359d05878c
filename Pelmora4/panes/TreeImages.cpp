/*
 * Paints the tree's icons at run time from one pattern, a rounded box with a letter, varied by
 * colour and three flags. The position of an icon in the returned list is the number
 * ElementTreeText::Image gives, so the order here and the numbers there must change together. As
 * pixmaps are used, a QGuiApplication must exist before the call.
 */
#include "TreeImages.h"

#include <QPainter>
#include <QPixmap>

namespace {

QIcon Draw(const QColor& fill, const QString& letter, bool hollow, bool doubled, bool crossed)
{
    QPixmap pixmap(16, 15);
    // A new pixmap has undefined content, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rear box goes first, three pixels right and up, so that the front box covers part of it.
    if (doubled) {
        painter.setPen(fill.darker(150));
        painter.setBrush(hollow ? QBrush(Qt::white) : QBrush(fill.lighter(130)));
        painter.drawRoundedRect(QRectF(3.5, 0.5, 12, 11), 2, 2);
    }
    painter.setPen(fill.darker(150));
    painter.setBrush(hollow ? QBrush(Qt::white) : QBrush(fill));
    painter.drawRoundedRect(QRectF(0.5, doubled ? 3.5 : 0.5, doubled ? 12 : 15, doubled ? 11 : 14), 2, 2);
    QFont font = painter.font();
    // A pixel size keeps the letter fitting the fixed pixmap whatever the screen's DPI.
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    // A white letter would vanish on the white fill of a hollow box.
    painter.setPen(hollow ? fill.darker(150) : Qt::white);
    painter.drawText(QRectF(0, doubled ? 3 : 0, doubled ? 13 : 16, doubled ? 12 : 15), Qt::AlignCenter, letter);
    // Drawn last so that the red stroke lies over the letter.
    if (crossed) {
        painter.setPen(QPen(QColor(220, 0, 0), 2));
        painter.drawLine(QPointF(2, 13), QPointF(14, 2));
    }
    return QIcon(pixmap);
}

} // namespace

QList<QIcon> TreeImages()
{
    const QColor bus(40, 40, 40), node(30, 110, 200), message(30, 150, 70), signal(200, 120, 20), group(120, 120, 120);
    return {
        Draw(bus, QStringLiteral("B"), false, false, false),        // 0 bus
        Draw(node, QStringLiteral("N"), false, false, false),       // 1 node
        Draw(message, QStringLiteral("M"), false, false, false),    // 2 message
        Draw(signal, QStringLiteral("S"), false, false, false),     // 3 signal
        Draw(message, QStringLiteral("M"), false, true, false),     // 4 several senders
        Draw(signal, QStringLiteral("S"), false, false, true),      // 5 signal outside its message
        Draw(node, QStringLiteral("N"), true, false, false),        // 6 node group
        Draw(message, QStringLiteral("M"), true, false, false),     // 7 message group
        Draw(signal, QStringLiteral("S"), true, false, false),      // 8 signal group
        Draw(message, QStringLiteral("0"), true, false, false),     // 9 empty message
        Draw(message, QStringLiteral("0"), true, true, false),      // 10 empty, several senders
    };
}
