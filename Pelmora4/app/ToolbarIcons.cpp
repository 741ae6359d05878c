/*
 * Paints the icons with QPainter, so no image files are needed. For passes a command id to Draw,
 * which paints on a transparent square from Canvas and returns a null pixmap for an id it has no
 * picture for. ProgramIcon works apart from these and paints one design at several sizes. In both,
 * later shapes cover earlier ones, so the order of the drawing calls matters.
 */
#include "ToolbarIcons.h"

#include "common/CommandIds.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The shapes in Draw use fixed coordinates made for this size; another value would crop them or
// leave a margin, not scale them.
constexpr int kSize = 31;

QPixmap Canvas()
{
    QPixmap pixmap(kSize, kSize);
    // A new QPixmap has undefined content, so it must be filled before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A sheet with its top right corner cut from (19, 3) to (25, 9); the polyline adds the fold. The
// pen and brush stay changed on return, so callers set their own pen before drawing on the page.
void Page(QPainter& p, QColor fill)
{
    QPainterPath path;
    path.moveTo(7, 3);
    path.lineTo(19, 3);
    path.lineTo(25, 9);
    path.lineTo(25, 28);
    path.lineTo(7, 28);
    path.closeSubpath();
    p.setPen(QPen(QColor(70, 80, 100), 1.2));
    p.setBrush(fill);
    p.drawPath(path);
    p.drawPolyline(QPolygonF({QPointF(19, 3), QPointF(19, 9), QPointF(25, 9)}));
}

QPixmap Draw(int id)
{
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (id) {
    case Cmd::FileNew:
        Page(p, Qt::white);
        p.setPen(QPen(QColor(0, 150, 45), 2.5));
        p.drawLine(QPointF(16, 14), QPointF(16, 24));
        p.drawLine(QPointF(11, 19), QPointF(21, 19));
        break;
    case Cmd::FileOpen: {
        p.setPen(QPen(QColor(130, 90, 20), 1.2));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(3, 9, 22, 17));
        p.setBrush(QColor(250, 220, 120));
        // Slanted front of the folder, drawn over the box behind it. The box starts at y 9 and the
        // flap at y 14, so a strip of 5 stays visible as the back.
        QPolygonF flap({QPointF(7, 14), QPointF(29, 14), QPointF(25, 26), QPointF(3, 26)});
        p.drawPolygon(flap);
        break;
    }
    case Cmd::FileSave:
        p.setPen(QPen(QColor(30, 50, 110), 1.2));
        p.setBrush(QColor(60, 100, 190));
        p.drawRoundedRect(QRectF(4, 4, 23, 23), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 4, 15, 9));
        p.setBrush(QColor(200, 200, 210));
        p.drawRect(QRectF(9, 18, 13, 9));
        break;
    case Cmd::FilePrint:
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 13, 9));
        p.setBrush(QColor(150, 150, 160));
        // The body covers the lower edge of the first sheet, and the second sheet drawn next
        // covers the body: paper goes in behind and comes out in front.
        p.drawRoundedRect(QRectF(3, 11, 25, 11), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 18, 15, 10));
        break;
    case Cmd::CheckDbc:
        Page(p, QColor(250, 250, 240));
        p.setPen(QPen(QColor(0, 150, 45), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(10, 18), QPointF(14, 23), QPointF(22, 12)}));
        break;
    case Cmd::Search:
        p.setPen(QPen(QColor(60, 60, 80), 2.5));
        p.setBrush(QColor(210, 230, 255));
        p.drawEllipse(QPointF(13, 13), 7, 7);
        p.setPen(QPen(QColor(60, 60, 80), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18, 18), QPointF(26, 26));
        break;
    case Cmd::SystemMenu:
        p.setPen(QPen(QColor(50, 60, 80), 3, Qt::SolidLine, Qt::RoundCap));
        for (int y : {9, 16, 23})
            p.drawLine(QPointF(6, y), QPointF(25, y));
        break;
    case Cmd::EditUndo:
    case Cmd::EditRedo: {
        p.setPen(QPen(QColor(40, 90, 160), 2.5, Qt::SolidLine, Qt::RoundCap));
        const bool undo = id == Cmd::EditUndo;
        // drawArc takes sixteenths of a degree, with positive spans running counter-clockwise.
        // Both arcs start at the top, 90 * 16; undo sweeps 200 degrees clockwise over the right
        // side and redo as far the other way, which makes them mirror images.
        p.drawArc(QRectF(7, 8, 17, 16), undo ? 90 * 16 : 90 * 16, undo ? -200 * 16 : 200 * 16);
        break;
    }
    case Cmd::AddNode:
        // A control unit: a box on a line down to the bus.
        p.setPen(QPen(QColor(40, 60, 110), 1.5));
        p.setBrush(QColor(120, 170, 230));
        p.drawRoundedRect(QRectF(6, 4, 19, 13), 2, 2);
        p.drawLine(QPointF(15.5, 17), QPointF(15.5, 25));
        p.setPen(QPen(QColor(0, 120, 60), 3));
        p.drawLine(QPointF(3, 27), QPointF(28, 27));
        break;
    case Cmd::AddNormalMessage:
    case Cmd::AddMultiSendMessage: {
        // A message bar; a second bar behind it when several nodes send it.
        const bool multi = id == Cmd::AddMultiSendMessage;
        p.setPen(QPen(QColor(120, 70, 20), 1.2));
        if (multi) {
            p.setBrush(QColor(250, 220, 160));
            p.drawRect(QRectF(7, 7, 21, 9));
        }
        p.setBrush(QColor(245, 170, 60));
        // With several senders the front bar moves down from y 11 to 14. It then overlaps the rear
        // bar, which spans 7 to 16, by 2 and leaves the rest in sight.
        p.drawRect(QRectF(3, multi ? 14 : 11, 21, 9));
        break;
    }
    case Cmd::AddNormalSignal:
    case Cmd::AddMuxSwitchSignal:
    case Cmd::AddMuxSwitchedSignal: {
        // A signal's box on a bit scale; "M" for a switch, "m" for a multiplexed signal.
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2, 20, 27, 7));
        // Marks at 5, 8 and so on up to 26 divide the scale from 2 to 29 into nine cells of 3; the
        // limit of 29 leaves out the right border, which the rectangle has drawn.
        for (int x = 5; x < 29; x += 3)
            p.drawLine(QPointF(x, 20), QPointF(x, 27));
        p.setPen(QPen(QColor(0, 150, 50), 1.5));
        p.setBrush(QColor(160, 230, 170));
        // From x 8 to 20, so it starts on a mark and covers four whole cells.
        p.drawRect(QRectF(8, 19, 12, 9));
        if (id != Cmd::AddNormalSignal) {
            QFont font = p.font();
            font.setPixelSize(14);
            font.setBold(true);
            p.setFont(font);
            p.setPen(QColor(150, 40, 40));
            // The letter's area ends at y 18, just above the signal's box at 19, so the two do not
            // overlap.
            p.drawText(QRectF(4, 1, 22, 17), Qt::AlignCenter,
                id == Cmd::AddMuxSwitchSignal ? QStringLiteral("M") : QStringLiteral("m"));
        }
        break;
    }
    // The null pixmap is how For learns that the command has no picture.
    default:
        return QPixmap();
    }
    return pixmap;
}

} // namespace

QIcon ToolbarIcons::For(int commandId)
{
    QPixmap pixmap = Draw(commandId);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QIcon ToolbarIcons::ProgramIcon()
{
    QIcon icon;
    // One pixmap for each size, so that small icons are painted at their own size and not shrunk
    // from a large one.
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Everything below is given on a 64 by 64 grid. At size 16 the factor is 0.25, so the 60
        // wide background becomes 15 pixels and the pen of 5 becomes 1.25.
        p.scale(size / 64.0, size / 64.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 120, 60));
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 18), QPointF(54, 18));
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(QColor(255, 210, 80));
        // Three boxes hang from the horizontal line at y 18. Each is 14 wide and centred under its
        // own line: x 16 gives a box from 9 to 23.
        for (int x : {16, 32, 48}) {
            p.drawLine(QPointF(x, 18), QPointF(x, 34));
            p.drawRect(QRectF(x - 7, 34, 14, 14));
        }
        icon.addPixmap(pixmap);
    }
    return icon;
}
