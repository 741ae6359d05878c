#pragma once

#include "AppSettings.h"
#include "common/CCmdTarget.h"
#include "common/FileDialogs.h"
#include "InstallSettings.h"
#include "RecentFileList.h"
#include "UpdateCheck.h"

#include <QObject>
#include <QPrinter>
#include <QStringList>

#include <memory>

class AutoRecovery;
class StartupUpdateCheck;
class CMainFrame;
class CPelmora4Doc;
class TextCodec;

// What the application takes from outside; tests give their own.
struct AppEnvironment {
    QString programDir;                       // the updater and the installation settings file
    std::unique_ptr<AppSettings> settings;    // per-user settings
    InstallSettings install;                  // addresses of the installation
    std::unique_ptr<FileDialogs> fileDialogs; // open and save dialogs
    QString recoveryFolder;                   // where auto-saved copies are kept
    int autoSaveIntervalMs = 0;               // 0: the settings' minutes
    long updateConnectTimeoutMs = 3000;
    long updateTotalTimeoutMs = 100000;
    int updateWaitMs = 3000; // longest the start waits for the answer (the installation's UpdateCheckSeconds)

    // The environment of the real program.
    static AppEnvironment ForProgram();
};

// The application object: start-up (update check, settings, the document, the main
// frame and its view, the command line), new / open / recent files / dropped files,
// the about box, printer set-up and exit.
class CPelmora4App : public QObject, public CCmdTarget {
    Q_OBJECT

public:
    explicit CPelmora4App(AppEnvironment environment, QObject* parent = nullptr);
    ~CPelmora4App() override;

    // The start-up sequence; false when the program is to end at once (the updater
    // has taken over).
    bool InitInstance(const QStringList& arguments);
    UpdateCheck::Outcome UpdateOutcome() const { return m_updateOutcome; }
    // The update the notice offers (after a late answer): the save prompt, then the
    // updater starts and the program ends.
    void StartOfferedUpdate();

    CPelmora4Doc* Document() const { return m_document.get(); }
    CMainFrame* MainFrame() const { return m_frame.get(); }
    AppSettings& Settings() { return *m_env.settings; }
    const InstallSettings& Install() const { return m_env.install; }
    const TextCodec& Codec() const { return *m_codec; }
    FileDialogs& Dialogs() { return *m_env.fileDialogs; }
    const RecentFileList& RecentFiles() const { return m_recent; }
    AutoRecovery* Recovery() const { return m_recovery.get(); }

    // New document (after the save prompt).
    bool OnFileNew();
    // Open dialog, then OpenDocumentFile.
    void OnFileOpen();
    // Opens a file as the document (after the save prompt); a file that cannot be
    // opened leaves the program with an empty document.
    bool OpenDocumentFile(const QString& path, const QString& encoding = QString());
    // Recent file number `index` (0 = newest).
    bool OpenRecentFile(int index);
    // Files dropped on the main window, opened one after another.
    void OpenDroppedFiles(const QStringList& paths);
    // The save prompt before the main window closes; false keeps it open.
    bool CanCloseFrame();
    // The main window closes: the layout is saved and the recovery copy removed.
    void OnFrameClosed();
    void ShowAbout();
    // The code page of DBC files (empty: the system locale's); kept in the settings.
    void SetDbcEncoding(const QString& name);
    // The code page of DBC files that are not UTF-8: the stored setting, by default the
    // locale's (GBK or WINDOWS-1252 where the locale gives UTF-8).
    QString CodePage() const;
    static QString DefaultCodePage();
    // Reads the open file again in another encoding (after the save prompt); a document
    // without a file simply takes the encoding.
    bool ReopenWithEncoding(const QString& name);

    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(int id, CCmdUI& ui) override;

signals:
    void recentFilesChanged();

private:
    void AddToRecentFileList(const QString& path);
    void InitialUpdate();
    // Offers a recovery copy left by a program that crashed; true when restored.
    bool OfferRecovery();

    AppEnvironment m_env;
    std::unique_ptr<TextCodec> m_codec;
    std::unique_ptr<CPelmora4Doc> m_document;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<AutoRecovery> m_recovery;
    std::unique_ptr<StartupUpdateCheck> m_updateCheck;
    RecentFileList m_recent{AppSettings::kRecentFileCount};
    QPrinter m_printer{QPrinter::HighResolution}; // shared by page set-up and printing
    UpdateCheck::Outcome m_updateOutcome = UpdateCheck::Outcome::NotAsked;
};
