/*
 * Lets the user pick a command and a toolbar and puts the one on the other. The caller fills the
 * dialog through SetCommands and SetToolbars; AddSelectedCommand then combines the current row
 * with the current combo box entry and changes the toolbar at once, without waiting for OK. New
 * toolbars are not made here: the dialog emits a request with a proposed name. The label checkbox
 * is merely held for the caller to read.
 */
#include "ToolbarCustomizeDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

ToolbarCustomizeDialog::ToolbarCustomizeDialog(QWidget* parent)
    : QDialog(parent)
    , m_textLabels(new QCheckBox(QStringLiteral("显示文本标签"), this))
    , m_commands(new QListWidget(this))
    , m_toolbars(new QComboBox(this))
{
    setObjectName(QStringLiteral("ToolbarCustomizeDialog"));
    setWindowTitle(QStringLiteral("自定义"));

    auto* newToolbar = new QPushButton(QStringLiteral("新建工具栏"), this);
    newToolbar->setObjectName(QStringLiteral("NewToolbarButton"));
    // The number is worked out at the click from the toolbars last given: with two in the list the
    // proposed name ends in 3.
    connect(newToolbar, &QPushButton::clicked, this,
        [this] { emit newToolbarRequested(QStringLiteral("自定义 %1").arg(m_toolbarList.size() + 1)); });
    auto* add = new QPushButton(QStringLiteral("添加到工具栏"), this);
    add->setObjectName(QStringLiteral("AddCommandButton"));
    connect(add, &QPushButton::clicked, this, &ToolbarCustomizeDialog::AddSelectedCommand);

    auto* toolbarRow = new QHBoxLayout;
    toolbarRow->addWidget(m_toolbars, 1);
    toolbarRow->addWidget(newToolbar);
    auto* commandsBox = new QGroupBox(QStringLiteral("命令"), this);
    auto* commandsLayout = new QVBoxLayout(commandsBox);
    commandsLayout->addWidget(m_commands);
    commandsLayout->addLayout(toolbarRow);
    commandsLayout->addWidget(add);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_textLabels);
    layout->addWidget(commandsBox, 1);
    layout->addWidget(buttons);
}

// actionOf must return an action for every id listed, as its text is read right away. The function
// is also kept and called again when a command is added, so whatever it captures must live as long
// as the dialog can use it.
void ToolbarCustomizeDialog::SetCommands(const QList<int>& commands, const std::function<QAction*(int)>& actionOf)
{
    m_actionOf = actionOf;
    m_commands->clear();
    for (int id : commands) {
        QAction* action = actionOf(id);
        QString text = action->text();
        // Menu texts mark their shortcut letter with '&', which a list would show literally.
        text.remove(QLatin1Char('&'));
        auto* item = new QListWidgetItem(text, m_commands);
        // The id travels with the item, so adding a command does not depend on its row or text.
        item->setData(Qt::UserRole, id);
    }
    if (m_commands->count() > 0)
        m_commands->setCurrentRow(0);
}

// The combo box and m_toolbarList are refilled together because an index in one is used for the
// other. The toolbars are not owned and must outlive their use here.
void ToolbarCustomizeDialog::SetToolbars(const QList<QToolBar*>& toolbars)
{
    m_toolbarList = toolbars;
    m_toolbars->clear();
    for (QToolBar* toolbar : toolbars)
        m_toolbars->addItem(toolbar->windowTitle());
    // Selects the last toolbar, which is the newest if the caller appends new ones. An empty list
    // gives -1, meaning no selection, and AddSelectedCommand then refuses.
    m_toolbars->setCurrentIndex(m_toolbars->count() - 1);
}

void ToolbarCustomizeDialog::SetTextLabels(bool on)
{
    m_textLabels->setChecked(on);
}

bool ToolbarCustomizeDialog::TextLabels() const
{
    return m_textLabels->isChecked();
}

// True only if the toolbar was changed; a missing selection or a command already on the toolbar
// gives false.
bool ToolbarCustomizeDialog::AddSelectedCommand()
{
    const int toolbarIndex = m_toolbars->currentIndex();
    QListWidgetItem* item = m_commands->currentItem();
    if (!item || toolbarIndex < 0 || toolbarIndex >= m_toolbarList.size() || !m_actionOf)
        return false;
    QToolBar* toolbar = m_toolbarList[toolbarIndex];
    QAction* action = m_actionOf(item->data(Qt::UserRole).toInt());
    if (toolbar->actions().contains(action))
        return false;
    toolbar->addAction(action);
    return true;
}
