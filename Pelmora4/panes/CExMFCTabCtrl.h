#pragma once

#include <QTabBar>
#include <QTabWidget>

// The tab bar of the element panes: every tab a framed rectangle, the active one green,
// the others grey, the label centred (wrapped when it is too long).
class CExMFCTabBar : public QTabBar {
    Q_OBJECT
public:
    using QTabBar::QTabBar;

    static QColor ActiveColour() { return QColor(0, 150, 45); }
    static QColor InactiveColour() { return QColor(180, 180, 180); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The tab control of the element tree pane and the attribute definition pane.
class CExMFCTabCtrl : public QTabWidget {
    Q_OBJECT
public:
    explicit CExMFCTabCtrl(QWidget* parent = nullptr);
};
