/*
 * Draws the labels bit7 to bit0 over the columns of a signal grid, asking the grid for each
 * column's centre while painting.
 */
#include "BitHeader.h"

#include "CMSGSIGStatic.h"

#include <QPainter>

BitHeader::BitHeader(const CMSGSIGStatic& grid, QWidget* parent)
    : QWidget(parent)
    , m_grid(grid)
{
}

QSize BitHeader::sizeHint() const
{
    return {QWidget::sizeHint().width(), fontMetrics().height() + 2};
}

int BitHeader::LabelCentre(int bit) const
{
    // The grid may sit anywhere in the dialog's layout: go through the window.
    const QPoint inGrid(m_grid.BitColumnCentre(bit), 0);
    // The difference of two window positions is the position inside this widget.
    return m_grid.mapTo(window(), inGrid).x() - mapTo(window(), QPoint(0, 0)).x();
}

void BitHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int bit = 7; bit >= 0; --bit) {
        const QString label = QStringLiteral("bit%1").arg(bit);
        const int width = fontMetrics().horizontalAdvance(label);
        // Two spare pixels on either side keep the label centred.
        painter.drawText(QRect(LabelCentre(bit) - width / 2 - 2, 0, width + 4, height()), Qt::AlignCenter, label);
    }
}
