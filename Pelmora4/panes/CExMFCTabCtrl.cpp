#include "CExMFCTabCtrl.h"

#include <QPainter>

void CExMFCTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < count(); ++i) {
        const QRect rect = tabRect(i);
        if (rect.isEmpty() || !isTabVisible(i))
            continue;
        painter.setBrush(i == currentIndex() ? ActiveColour() : InactiveColour());
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        // The label sits a little low in its tab, below a 6-pixel top margin.
        painter.drawText(rect.adjusted(0, 6, 0, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, tabText(i));
    }
}

CExMFCTabCtrl::CExMFCTabCtrl(QWidget* parent)
    : QTabWidget(parent)
{
    setTabBar(new CExMFCTabBar(this));
}
