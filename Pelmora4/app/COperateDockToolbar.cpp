/*
 * Fills a vertical toolbar with one action per element-creation command and keeps the enabled
 * states in step with the diagram. The command number stored in each action's data ties the steps
 * together: a click sends it to the active view, the lookup finds an action by it, and the update
 * asks the enabling rules about it. A timer repeats the update while the pane is visible.
 */
#include "COperateDockToolbar.h"

#include "OperationButtons.h"
#include "ToolbarIcons.h"
#include "common/CommandIds.h"
#include "common/CommandTexts.h"
#include "common/DocumentEdits.h"
#include "diagram/CPelmora4View.h"

#include <QAction>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The order here is the order of the buttons from top to bottom.
constexpr int kCommands[] = {Cmd::AddNode, Cmd::AddNormalMessage, Cmd::AddMultiSendMessage, Cmd::AddNormalSignal,
    Cmd::AddMuxSwitchSignal, Cmd::AddMuxSwitchedSignal};
// How often the buttons follow the diagram while the pane is shown.
constexpr int kUpdateMs = 200;

} // namespace

COperateDockToolbar::COperateDockToolbar(std::function<CPelmora4View*()> activeView, QWidget* parent)
    : QWidget(parent)
    , m_activeView(std::move(activeView))
    , m_toolBar(new QToolBar(this))
    , m_updates(new QTimer(this))
{
    setObjectName(QStringLiteral("OperationPaneContents"));
    m_toolBar->setObjectName(QStringLiteral("CDBCOperateToolBar"));
    m_toolBar->setOrientation(Qt::Vertical);
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(31, 31));
    for (int command : kCommands) {
        const CommandText text = CommandTexts::For(command);
        QAction* action = m_toolBar->addAction(ToolbarIcons::For(command), text.tooltip);
        action->setData(command);
        action->setToolTip(text.tooltip);
        action->setStatusTip(text.tooltip);
        // The view is fetched at each click, not kept, and may be null; then the click only
        // refreshes the buttons.
        connect(action, &QAction::triggered, this, [this, command] {
            if (CPelmora4View* view = m_activeView())
                view->OnCmdMsg(command);
            UpdateButtons();
        });
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 0);
    layout->addWidget(m_toolBar);
    layout->addStretch(1);
    m_updates->setInterval(kUpdateMs);
    connect(m_updates, &QTimer::timeout, this, &COperateDockToolbar::UpdateButtons);
    UpdateButtons();
}

// Gives null for a command that has no button here.
QAction* COperateDockToolbar::Button(int command) const
{
    for (QAction* action : m_toolBar->actions()) {
        if (action->data().toInt() == command)
            return action;
    }
    return nullptr;
}

void COperateDockToolbar::UpdateButtons()
{
    // The view, and its document, may be missing; the rules are then asked with null pointers.
    CPelmora4View* view = m_activeView();
    const CDBCDataElementManager* model = view && view->GetDocument() ? &view->GetDocument()->Model() : nullptr;
    const OperationButtons buttons = OperationButtons::For(model, view ? &view->m_container : nullptr);
    for (QAction* action : m_toolBar->actions())
        action->setEnabled(buttons.Enabled(action->data().toInt()));
}

void COperateDockToolbar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Updates at once, because the first timeout comes only after a full interval.
    UpdateButtons();
    m_updates->start();
}

void COperateDockToolbar::hideEvent(QHideEvent* event)
{
    m_updates->stop();
    QWidget::hideEvent(event);
}
