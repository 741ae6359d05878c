#pragma once

#include "app/CPelmora4App.h"
#include "app/DocumentPanes.h"
#include "common/FileDialogs.h"
#include "common/MessageBoxes.h"

#include <QStringList>
#include <QTimer>
#include <QTemporaryDir>

#include <deque>
#include <functional>

// Records every message box instead of showing it and answers questions from a script
// (No when the script is empty). Installed for its lifetime.
class MessageRecorder : public MessageBoxes::Presenter {
public:
    MessageRecorder();
    ~MessageRecorder() override;

    void Show(QWidget* parent, const QString& text) override;
    MessageBoxes::Answer Ask(QWidget* parent, const QString& text, bool withCancel) override;

    QStringList messages;
    QStringList questions;
    std::deque<MessageBoxes::Answer> answers;

private:
    MessageBoxes::Presenter* m_previous;
};

// File dialogs that answer from a script (empty: the user cancels) and remember what
// they were offered.
class ScriptedFileDialogs : public FileDialogs {
public:
    QString OpenFile(QWidget* parent, const QString& proposed, const QString& filter) override;
    QString SaveFile(QWidget* parent, const QString& proposed, const QString& filter) override;

    std::deque<QString> openAnswers;
    std::deque<QString> saveAnswers;
    QStringList offeredFilters;
    QStringList proposedPaths;
};

// A temporary folder with the per-user settings file, the recovery folder and an
// application environment using them (no update address, scripted file dialogs).
class TestWorkspace {
public:
    TestWorkspace();

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString SettingsFile() const { return Path(QStringLiteral("user.ini")); }
    // Writes a file into the folder and returns its path.
    QString WriteFile(const QString& name, const QByteArray& contents) const;
    // A new environment; its dialogs are `dialogs` (owned by the workspace).
    AppEnvironment Environment();
    ScriptedFileDialogs* Dialogs() const { return m_dialogs; }

private:
    QTemporaryDir m_dir;
    ScriptedFileDialogs* m_dialogs = nullptr;
};

// A document's panes that show nothing (the diagram and save paths need none).
class NoPanes : public DocumentPanes {
public:
    void ClearPanes() override { }
    void* InsertTreeItem(CDBCElement* element) override { return element; }
    void DeleteTreeItem(CDBCElement*) override { }
    bool HasTreeItem(const CDBCElement*) const override { return false; }
    void SetAttrDefCounts(int, int, int, int) override { }
};

// The example database of the project.
QString DemoDbcPath();
QByteArray DemoDbc();
// A small valid database with three nodes, messages 5, 26 and 0x15 and a few signals.
QByteArray SmallDbc();
// Runs `action` once the next modal dialog is shown (polls the event loop).
void WhenModalShown(std::function<void(QWidget*)> action);

// Closes every modal dialog still open after some seconds, so a test whose script did
// not reach a dialog fails instead of hanging.
class ModalGuard {
public:
    explicit ModalGuard(int seconds = 20);
    ~ModalGuard();

private:
    QTimer* m_timer;
};
