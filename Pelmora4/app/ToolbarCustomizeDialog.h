#pragma once

#include <QDialog>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QListWidget;
class QToolBar;

// Toolbar customisation: text labels on the main toolbar, new user-defined toolbars,
// and commands (from the menus and the main toolbar) added to a user-defined toolbar.
class ToolbarCustomizeDialog : public QDialog {
    Q_OBJECT

public:
    explicit ToolbarCustomizeDialog(QWidget* parent = nullptr);

    void SetCommands(const QList<int>& commands, const std::function<QAction*(int)>& actionOf);
    void SetToolbars(const QList<QToolBar*>& toolbars);
    void SetTextLabels(bool on);
    bool TextLabels() const;

    // Adds the selected command to the selected user-defined toolbar.
    bool AddSelectedCommand();

signals:
    void newToolbarRequested(const QString& name);

private:
    QCheckBox* m_textLabels;
    QListWidget* m_commands;
    QComboBox* m_toolbars;
    QList<QToolBar*> m_toolbarList;
    std::function<QAction*(int)> m_actionOf;
};
