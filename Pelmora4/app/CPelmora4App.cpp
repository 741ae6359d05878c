/*
 * Carries one session from start-up to close around a single document object, which is refilled
 * for each file rather than replaced. InitInstance builds codec, document, frame and recovery in
 * that order, and must return true before the other operations run, since they use m_document and
 * m_frame unchecked. OnFileNew and OpenDocumentFile both ask SaveModified first, then drop the
 * recovery copy and refresh the view through InitialUpdate; recent, dropped and re-read files all
 * pass through OpenDocumentFile. m_recovery may be null and is tested before use.
 */
#include "CPelmora4App.h"

#include "AutoRecovery.h"
#include "CAboutDlg.h"
#include "CMainFrame.h"
#include "CPelmora4Doc.h"
#include "StartupUpdateCheck.h"
#include "common/CommandIds.h"
#include "common/MessageBoxes.h"
#include "common/TextCodec.h"

#include "diagram/CPelmora4View.h"
#include "model/EncodingGuess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPageSetupDialog>
#include <QStandardPaths>

AppEnvironment AppEnvironment::ForProgram()
{
    AppEnvironment environment;
    environment.programDir = QCoreApplication::applicationDirPath();
    environment.settings = std::make_unique<AppSettings>();
    environment.install = InstallSettings::Load(environment.programDir);
    // Replaces the struct's default wait; the installation gives seconds, so 5 becomes 5000 ms.
    environment.updateWaitMs = environment.install.updateCheckSeconds * 1000;
    environment.fileDialogs = std::make_unique<QtFileDialogs>();
    environment.recoveryFolder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).filePath(QStringLiteral("recovery"));
    return environment;
}

CPelmora4App::CPelmora4App(AppEnvironment environment, QObject* parent)
    : QObject(parent)
    , m_env(std::move(environment))
{
    // An environment given without settings or dialogs gets the standard ones, so later code can
    // dereference both without a test.
    if (!m_env.settings)
        m_env.settings = std::make_unique<AppSettings>();
    if (!m_env.fileDialogs)
        m_env.fileDialogs = std::make_unique<QtFileDialogs>();
}

CPelmora4App::~CPelmora4App()
{
    // AutoRecovery was built on the document, so it goes before it. The codec the document was
    // built with goes last, with the members, after this body.
    m_updateCheck.reset();
    m_recovery.reset();
    m_frame.reset();
    m_document.reset();
}

bool CPelmora4App::InitInstance(const QStringList& arguments)
{
    // The update check comes first: when the updater takes over, nothing else happens.
    // A service slow to answer holds the window back only for a moment; its answer can
    // still offer the update later.
    UpdateCheck::Options options;
    options.url = m_env.install.updateCheckUrl;
    options.connectTimeoutMs = m_env.updateConnectTimeoutMs;
    options.totalTimeoutMs = m_env.updateTotalTimeoutMs;
    m_updateCheck = std::make_unique<StartupUpdateCheck>(options, m_env.programDir);
    m_updateOutcome = m_updateCheck->WaitForAnswer(m_env.updateWaitMs);
    // Returning here leaves the document and frame null.
    if (m_updateOutcome == UpdateCheck::Outcome::UpdaterStarted)
        return false;

    m_recent.SetFiles(m_env.settings->RecentFiles());
    m_codec = std::make_unique<TextCodec>(CodePage());

    m_document = std::make_unique<CPelmora4Doc>(*m_codec, *m_env.fileDialogs);
    m_document->SetCodePage(m_codec->Name());
    m_document->SetMaxFileMB(m_env.settings->MaxDbcFileMB());
    // Connected before anything is opened, so a path used during start-up already reaches the
    // recent list.
    connect(m_document.get(), &CPelmora4Doc::pathUsed, this, &CPelmora4App::AddToRecentFileList);

    m_frame = std::make_unique<CMainFrame>(*this);
    m_frame->GetActiveView()->SetPrinter(&m_printer);
    m_document->SetPanes(m_frame.get());
    m_document->SetDialogParent(m_frame.get());
    // restoreGeometry fails on empty data, as on a first start, and the default size applies. The
    // state can only be restored once the frame has its toolbars and docks, which Qt matches by
    // object name.
    if (!m_frame->restoreGeometry(m_env.settings->WindowGeometry()))
        m_frame->resize(1280, 800);
    m_frame->restoreState(m_env.settings->WindowState());

    if (!m_env.recoveryFolder.isEmpty()) {
        const int minutes = m_env.settings->AutoSaveMinutes();
        // A positive override in milliseconds wins over the settings; otherwise 5 minutes become 5
        // * 60 * 1000 = 300000 ms.
        const int interval = m_env.autoSaveIntervalMs > 0 ? m_env.autoSaveIntervalMs : minutes * 60 * 1000;
        m_recovery = std::make_unique<AutoRecovery>(*m_document, m_env.recoveryFolder, interval);
        if (!m_recovery->FolderNotice().isEmpty())
            MessageBoxes::Show(m_recovery->FolderNotice(), m_frame.get());
    }

    // Recovery takes precedence: once a copy is restored, the file named on the command line is
    // not opened.
    if (!OfferRecovery()) {
        // A file named on the command line that cannot be read leaves an empty document.
        const QString path = arguments.value(1);
        const bool opened = !path.isEmpty() && OpenDocumentFile(path);
        // A rejected text already left an empty document with ":: OpenError" in the caption.
        if (!opened && m_document->LastOpenOutcome() != CPelmora4Doc::OpenOutcome::ReadFailed)
            OnFileNew();
    }
    // Only an answer still outstanding after the wait is listened for. Whether the updater can be
    // used is checked when the answer arrives, not now.
    if (m_updateOutcome == UpdateCheck::Outcome::Pending) {
        connect(m_updateCheck.get(), &StartupUpdateCheck::otherVersionFound, this, [this](const QString& version) {
            if (UpdateCheck::UpdaterUsable(m_env.programDir))
                m_frame->ShowUpdateNotice(version);
        });
    }
    m_frame->show();
    return true;
}

void CPelmora4App::StartOfferedUpdate()
{
    if (!m_document->SaveModified())
        return;
    // The updater is started before the modified flag is cleared, so a failed start leaves the
    // document still marked as modified.
    if (!UpdateCheck::StartUpdater(m_env.programDir)) {
        MessageBoxes::Show(QStringLiteral("无法启动更新程序。"), m_frame.get());
        return;
    }
    m_updateOutcome = UpdateCheck::Outcome::UpdaterStarted;
    // The user has answered the save prompt; the window closes without asking again.
    m_document->SetModifiedFlag(false);
    m_frame->close();
}

bool CPelmora4App::OfferRecovery()
{
    if (!m_recovery)
        return false;
    const std::optional<AutoRecovery::Leftover> leftover = m_recovery->FindLeftover();
    if (!leftover)
        return false;
    // A document that never had a file has no original path and is named by the program instead.
    const QString name = leftover->originalPath.isEmpty() ? QStringLiteral("Pelmora4")
                                                          : QDir::toNativeSeparators(leftover->originalPath);
    const QString question =
        QStringLiteral("Pelmora4 上次没有正常结束。\n是否恢复自动保存的文档 %1?").arg(name);
    bool restored = false;
    if (MessageBoxes::AskYesNo(question, m_frame.get()) == MessageBoxes::Answer::Yes) {
        restored = m_document->RestoreFrom(leftover->copyFile, leftover->originalPath);
        InitialUpdate();
    }
    // Discarded only after RestoreFrom has read it, and also when the user declines, so the same
    // copy is not offered at the next start.
    m_recovery->Discard(*leftover);
    if (restored)
        m_recovery->SaveNow(); // the restored edits are this session's to keep now
    return restored;
}

void CPelmora4App::InitialUpdate()
{
    // The view goes first because the frame asks it, among others, for the command states.
    m_frame->GetActiveView()->OnInitialUpdate();
    m_frame->UpdateCommandUI();
}

bool CPelmora4App::OnFileNew()
{
    if (!m_document->SaveModified())
        return false;
    m_document->OnNewDocument();
    if (m_recovery)
        m_recovery->RemoveOwnCopy();
    InitialUpdate();
    return true;
}

void CPelmora4App::OnFileOpen()
{
    const QString proposed = m_document->GetPathName().isEmpty() ? QDir::currentPath()
                                                                 : QFileInfo(m_document->GetPathName()).absolutePath();
    const QString path = m_env.fileDialogs->OpenFile(m_frame.get(), proposed, CPelmora4Doc::FileFilter());
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

bool CPelmora4App::OpenDocumentFile(const QString& path, const QString& encoding)
{
    if (!m_document->SaveModified())
        return false;
    const bool opened = m_document->OnOpenDocument(path, encoding);
    // NotOpened returns early and so keeps the recovery copy, which still belongs to the unchanged
    // document. After ReadFailed the document has been emptied, so the copy is dropped and the
    // view refreshed below.
    if (m_document->LastOpenOutcome() == CPelmora4Doc::OpenOutcome::NotOpened) {
        // The file could not be opened at all: the document is unchanged, and a recent
        // entry for it is of no use any more.
        m_recent.Remove(path);
        m_env.settings->SetRecentFiles(m_recent.Files());
        emit recentFilesChanged();
        return false;
    }
    if (m_recovery)
        m_recovery->RemoveOwnCopy();
    InitialUpdate();
    return opened;
}

bool CPelmora4App::OpenRecentFile(int index)
{
    // A local copy of the list, because opening can change m_recent while the path is still passed
    // by reference.
    const QStringList files = m_recent.Files();
    if (index < 0 || index >= files.size())
        return false;
    return OpenDocumentFile(files[index]);
}

void CPelmora4App::OpenDroppedFiles(const QStringList& paths)
{
    // Each file replaces the one before, so the last one opened stays. A file that fails while
    // nothing is unsaved is skipped and the loop goes on.
    for (const QString& path : paths) {
        if (!OpenDocumentFile(path) && m_document->IsModified())
            break; // the user kept the modified document
    }
}

void CPelmora4App::AddToRecentFileList(const QString& path)
{
    m_recent.Add(path);
    // Stored at once rather than at exit; the signal comes last so that listeners read the new
    // list.
    m_env.settings->SetRecentFiles(m_recent.Files());
    emit recentFilesChanged();
}

bool CPelmora4App::CanCloseFrame()
{
    return m_document->SaveModified();
}

void CPelmora4App::OnFrameClosed()
{
    m_env.settings->SetWindowLayout(m_frame->saveGeometry(), m_frame->saveState());
    // A copy left in the folder is what OfferRecovery takes as the sign of a crash, so a normal
    // close removes it.
    if (m_recovery)
        m_recovery->RemoveOwnCopy();
}

void CPelmora4App::SetDbcEncoding(const QString& name)
{
    // Stored first because CodePage() reads it back: an empty or unknown name then resolves to the
    // default for the document.
    m_env.settings->SetDbcEncoding(name);
    m_document->SetCodePage(CodePage());
    // The open document is shown in the chosen code page at once.
    m_document->SetEncoding(CodePage());
    m_frame->GetActiveView()->viewport()->update();
}

QString CPelmora4App::DefaultCodePage()
{
    return QString::fromStdString(EncodingGuess::DefaultCodePage(
        TextCodec::SystemEncodingName().toStdString(), QLocale::system().name().toStdString()));
}

QString CPelmora4App::CodePage() const
{
    const QString stored = m_env.settings->DbcEncoding();
    // An unknown stored name is passed over here but stays in the settings.
    return stored.isEmpty() || !TextCodec::IsKnown(stored) ? DefaultCodePage() : stored;
}

bool CPelmora4App::ReopenWithEncoding(const QString& name)
{
    const QString path = m_document->GetPathName();
    // With no loaded file there is nothing to read again, so only the encoding changes and no save
    // prompt is needed.
    if (path.isEmpty() || !m_document->HoldsLoadedFile()) {
        m_document->SetEncoding(name);
        m_frame->GetActiveView()->viewport()->update();
        return true;
    }
    return OpenDocumentFile(path, name);
}

void CPelmora4App::ShowAbout()
{
    CAboutDlg dialog(m_frame.get());
    dialog.exec();
}

bool CPelmora4App::OnCmdMsg(int id)
{
    if (Cmd::IsRecentFile(id)) {
        // Handled even if the open fails or is refused, so the result is not passed on.
        // FileMruFirst + 2 opens index 2, the third newest.
        OpenRecentFile(id - Cmd::FileMruFirst);
        return true;
    }
    switch (id) {
    case Cmd::AppAbout:
        ShowAbout();
        return true;
    case Cmd::FileNew:
        OnFileNew();
        return true;
    case Cmd::FileOpen:
        OnFileOpen();
        return true;
    case Cmd::FilePageSetup: {
        QPageSetupDialog dialog(&m_printer, m_frame.get());
        dialog.exec();
        return true;
    }
    case Cmd::AppExit:
        // Exits through the window's close event, the same way as closing it by hand.
        m_frame->close();
        return true;
    default:
        return false;
    }
}

bool CPelmora4App::OnUpdateCmdUI(int id, CCmdUI& ui)
{
    if (Cmd::IsRecentFile(id)) {
        // With three recent files, FileMruFirst + 2 is enabled and FileMruFirst + 3 is not.
        ui.enabled = id - Cmd::FileMruFirst < m_recent.Files().size();
        return true;
    }
    // These cases mirror OnCmdMsg; a command added there needs its entry here to be claimed. The
    // state in ui is left as it came.
    switch (id) {
    case Cmd::AppAbout:
    case Cmd::FileNew:
    case Cmd::FileOpen:
    case Cmd::FilePageSetup:
    case Cmd::AppExit:
        return true;
    default:
        return false;
    }
}
