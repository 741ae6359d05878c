#pragma once

#include <QWidget>

#include <functional>

class CPelmora4View;
class QAction;
class QTimer;
class QToolBar;

// The operation pane "OPT": a vertical toolbar of the element-creation buttons. A button
// sends its command to the main window's active view, which starts placing the element;
// each button is enabled by the state of the database and the diagram, checked while the
// program is idle, as the framework's command updates were.
class COperateDockToolbar : public QWidget {
    Q_OBJECT
public:
    // `activeView` gives the main window's active view (null when there is none).
    explicit COperateDockToolbar(std::function<CPelmora4View*()> activeView, QWidget* parent = nullptr);

    QToolBar* ToolBar() const { return m_toolBar; }
    QAction* Button(int command) const;
    // Enables each button by the rules, now.
    void UpdateButtons();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::function<CPelmora4View*()> m_activeView;
    QToolBar* m_toolBar;
    QTimer* m_updates;
};
