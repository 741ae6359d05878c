#include "TestSupport.h"

#include "app/AutoRecovery.h"
#include "app/CMainFrame.h"
#include "app/CPelmora4Doc.h"
#include "common/TextCodec.h"

#include "dbcfile/DBCFileOperation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Answer = MessageBoxes::Answer;

class Recovery : public testing::Test {
protected:
    QString Folder() const { return workspace.Path(QStringLiteral("recovery")); }
    // QDir::Name sorts the list, so the tests can compare it with literal lists in the order .dbc,
    // .lock, .path. Names come without their folder.
    QStringList Files() const { return QDir(Folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    // The files a program that crashed would have left (no lock held by anyone).
    void LeaveCopy(const QString& baseName, const QByteArray& dbc, const QByteArray& path) const
    {
        workspace.WriteFile(QStringLiteral("recovery/") + baseName + QStringLiteral(".dbc"), dbc);
        workspace.WriteFile(QStringLiteral("recovery/") + baseName + QStringLiteral(".path"), path);
    }

    TestWorkspace workspace;
    MessageRecorder recorder;
    TextCodec codec{QStringLiteral("UTF-8")};
    ScriptedFileDialogs dialogs;
};

TEST_F(Recovery, AModifiedDocumentIsCopiedAndTheCopyGoesWhenItIsSaved)
{
    CPelmora4Doc document(codec, dialogs);
    const QString path = workspace.WriteFile(QStringLiteral("doc.dbc"), SmallDbc());
    ASSERT_TRUE(document.OnOpenDocument(path));
    AutoRecovery recovery(document, Folder(), 60000);
    const QString ownBase = QFileInfo(recovery.OwnCopyFile()).completeBaseName();
    // The name starts with the process id, and only that prefix is checked. Planted copies such as
    // recovery-424242 have no part after the number and are still found.
    EXPECT_TRUE(ownBase.startsWith(QStringLiteral("recovery-%1-").arg(QCoreApplication::applicationPid())));

    recovery.SaveNow(); // unmodified: nothing to keep
    // The lock is there from construction on, before any copy exists, so a folder without unsaved
    // work still holds this one file.
    EXPECT_EQ(Files(), QStringList{ownBase + ".lock"});

    document.AddElement(CREATE_NODE, nullptr)->m_name = "Unsaved";
    recovery.SaveNow();
    EXPECT_EQ(Files(), (QStringList{ownBase + ".dbc", ownBase + ".lock", ownBase + ".path"}));
    QFile copy(recovery.OwnCopyFile());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The copy must match byte for byte what a normal save would write at this moment, unsaved
    // node included.
    EXPECT_EQ(copy.readAll().toStdString(), document.TextToSave());

    ASSERT_TRUE(document.OnSaveDocument(path)); // the copy goes at once
    EXPECT_EQ(Files(), QStringList{ownBase + ".lock"});
}

TEST_F(Recovery, OnlyCopiesWhoseProgramHasEndedAreOffered)
{
    LeaveCopy(QStringLiteral("recovery-424242"), SmallDbc(), "/somewhere/a.dbc");
    // A copy of a program that is still running: its lock is held.
    LeaveCopy(QStringLiteral("recovery-7"), SmallDbc(), "/somewhere/b.dbc");
    // A lock held through another QLockFile object in this same process stands for the running
    // program. It stays held until the end of the test, so recovery-7 must not be offered in
    // either search.
    QLockFile running(QDir(Folder()).filePath(QStringLiteral("recovery-7.lock")));
    ASSERT_TRUE(running.tryLock(0));

    // The lock of an ended program that left no copy.
    workspace.WriteFile(QStringLiteral("recovery/recovery-99999999-1.lock"),
        "99999999\nPelmora4\n" + QSysInfo::machineHostName().toUtf8() + "\n");

    CPelmora4Doc document(codec, dialogs);
    AutoRecovery recovery(document, Folder(), 60000);
    std::optional<AutoRecovery::Leftover> leftover = recovery.FindLeftover();
    // The search also clears up: a lock naming a process that no longer runs on this host, with no
    // copy beside it, is gone afterwards.
    EXPECT_FALSE(Files().contains(QStringLiteral("recovery-99999999-1.lock")));
    ASSERT_TRUE(leftover.has_value());
    EXPECT_EQ(leftover->originalPath, QStringLiteral("/somewhere/a.dbc"));
    recovery.Discard(*leftover);
    EXPECT_FALSE(QFile::exists(leftover->copyFile));
    // The files of recovery-7 are still in the folder here. Nothing is offered because their lock
    // is held, not because the folder is empty.
    EXPECT_FALSE(recovery.FindLeftover().has_value());
}

// Recovery copies hold unsaved work, possibly of confidential files: the folder and the
// copies are the user's alone, whatever the umask, also when an earlier version left the
// folder open.
class RecoveryPermissions : public Recovery, public testing::WithParamInterface<bool> { };

mode_t ModeOf(const QString& path)
{
    // stat follows symlinks, so this is the mode of the target. The mask keeps the permission,
    // set-id and sticky bits; a failed call gives mode_t(-1), which no masked mode can equal, so a
    // missing file fails the comparison.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : mode_t(-1);
}

TEST_P(RecoveryPermissions, TheFolderAndTheCopiesAreTheUsersAlone)
{
    if (GetParam()) {
        ASSERT_TRUE(QDir().mkpath(Folder()));
        // mkpath applies the umask of whoever runs the tests, so the open mode is set explicitly.
        ASSERT_EQ(::chmod(QFile::encodeName(Folder()).constData(), 0755), 0);
    }
    const QString path = workspace.WriteFile(QStringLiteral("secret.dbc"), SmallDbc());
    CPelmora4Doc document(codec, dialogs);
    ASSERT_TRUE(document.OnOpenDocument(path));
    document.AddElement(CREATE_NODE, nullptr)->m_name = "Unsaved";

    // The umask belongs to the whole process. It is put back before the first check, so a failing
    // assertion cannot leave it at 0 for the tests that follow.
    const mode_t previousMask = ::umask(0); // the loosest: only explicit modes protect
    AutoRecovery recovery(document, Folder(), 60000);
    recovery.SaveNow();
    ::umask(previousMask);

    EXPECT_EQ(ModeOf(Folder()), mode_t(0700));
    ASSERT_TRUE(QFile::exists(recovery.OwnCopyFile()));
    EXPECT_EQ(ModeOf(recovery.OwnCopyFile()), mode_t(0600));
    const QString pathFile = QFileInfo(recovery.OwnCopyFile()).path() + QLatin1Char('/')
        + QFileInfo(recovery.OwnCopyFile()).completeBaseName() + QStringLiteral(".path");
    EXPECT_EQ(ModeOf(pathFile), mode_t(0600));
}

INSTANTIATE_TEST_SUITE_P(Folder, RecoveryPermissions, testing::Values(false, true),
    [](const auto& info) { return std::string(info.param ? "LeftOpenBefore" : "New"); });

// A data folder shared with others: their "recovery" folder (or one they may write to)
// could hold copies they planted, offered as the user's own document, and would show them
// the user's unsaved work. The copies go to a private folder beside it instead.
struct ForeignFolderCase {
    // Also becomes the suffix of the test's name, where GoogleTest accepts only letters, digits
    // and underscores.
    const char* name;
    // Makes the folder at `folder` unusable; false when that cannot be set up here.
    std::function<bool(const QString& folder)> spoil;
};

// GoogleTest finds this overload by argument type and prints the case's name in failure reports
// instead of the raw bytes of the struct.
void PrintTo(const ForeignFolderCase& c, std::ostream* out)
{
    *out << c.name;
}

class RecoveryForeignFolder : public Recovery, public testing::WithParamInterface<ForeignFolderCase> { };

TEST_P(RecoveryForeignFolder, IsNotUsed)
{
    ASSERT_TRUE(QDir().mkpath(Folder()));
    LeaveCopy(QStringLiteral("recovery-424242"), SmallDbc(), "/home/victim/work.dbc");
    if (!GetParam().spoil(Folder()))
        GTEST_SKIP() << "needs root to give a folder to another user";
    // Listed after the folder was spoiled, and through the symlink in that case, so the later
    // comparison shows whether the refused folder gained or lost a file.
    const QStringList planted = Files();
    const QString path = workspace.WriteFile(QStringLiteral("secret.dbc"), SmallDbc());
    CPelmora4Doc document(codec, dialogs);
    ASSERT_TRUE(document.OnOpenDocument(path));
    document.AddElement(CREATE_NODE, nullptr)->m_name = "Unsaved";

    const mode_t previousMask = ::umask(0);
    AutoRecovery recovery(document, Folder(), 60000);
    recovery.SaveNow();
    ::umask(previousMask);

    EXPECT_FALSE(recovery.FindLeftover().has_value());
    EXPECT_EQ(Files(), planted) << "nothing written to the folder refused";
    EXPECT_NE(recovery.Folder(), Folder());
    EXPECT_TRUE(recovery.FolderNotice().contains(QDir::toNativeSeparators(Folder())));
    EXPECT_TRUE(recovery.FolderNotice().contains(QDir::toNativeSeparators(recovery.Folder())));
    EXPECT_EQ(ModeOf(recovery.Folder()), mode_t(0700));
    ASSERT_TRUE(recovery.OwnCopyFile().startsWith(recovery.Folder() + QLatin1Char('/')));
    EXPECT_EQ(ModeOf(recovery.OwnCopyFile()), mode_t(0600));

    // The next start finds the same private folder, and a copy an ended program left in it.
    const QString ended = QDir(recovery.Folder()).filePath(QStringLiteral("recovery-555"));
    for (const auto& [suffix, text] : {std::pair{".dbc", SmallDbc()}, std::pair{".path", path.toUtf8()}}) {
        // Each file is closed when its loop pass ends, so both are completely written before the
        // second AutoRecovery searches the folder.
        QFile file(ended + QLatin1String(suffix));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    CPelmora4Doc next(codec, dialogs);
    AutoRecovery later(next, Folder(), 60000);
    EXPECT_EQ(later.Folder(), recovery.Folder());
    const std::optional<AutoRecovery::Leftover> leftover = later.FindLeftover();
    ASSERT_TRUE(leftover.has_value());
    EXPECT_EQ(leftover->originalPath, path);
}

INSTANTIATE_TEST_SUITE_P(Folders, RecoveryForeignFolder,
    testing::Values(
        // The attack this guards against: another user's folder open to all.
        ForeignFolderCase{"OfAnotherUser",
            [](const QString& folder) {
                const QByteArray name = QFile::encodeName(folder);
                for (const QString& file : QDir(folder).entryList(QDir::Files))
                    (void)!::chown(QFile::encodeName(folder + QLatin1Char('/') + file).constData(), 12345, 12345);
                // Changing the owner normally needs root. Without it the first call fails, the
                // mode is left alone and false makes the test skip. The results for the single
                // files are dropped because this one decides.
                return ::chown(name.constData(), 12345, 12345) == 0 && ::chmod(name.constData(), 0777) == 0;
            }},
        ForeignFolderCase{"ASymlinkToAnotherFolder", [](const QString& folder) {
            // The contents stay reachable under the old name and still belong to the user, so only
            // the symlink itself can be the reason for the refusal.
            const QString real = folder + QStringLiteral(".real");
            return QFile::rename(folder, real) && QFile::link(real, folder);
        }}),
    [](const auto& info) { return std::string(info.param.name); });

// In the user's own folder, only the user's own copies are offered: not a symlink, not
// another user's file put there while the folder was open.
TEST_F(Recovery, CopiesThatAreNotTheUsersOwnAreNotOffered)
{
    const QString elsewhere = workspace.WriteFile(QStringLiteral("other.dbc"), SmallDbc());
    ASSERT_TRUE(QDir().mkpath(Folder()));
    // Each pair has one real file and one link: the database of recovery-1 is the link, and the
    // path file of recovery-2. A check of only one of the two files would let the other pair
    // through.
    workspace.WriteFile(QStringLiteral("recovery/recovery-1.path"), "/home/victim/a.dbc");
    ASSERT_TRUE(QFile::link(elsewhere, QDir(Folder()).filePath(QStringLiteral("recovery-1.dbc"))));
    workspace.WriteFile(QStringLiteral("recovery/recovery-2.dbc"), SmallDbc());
    ASSERT_TRUE(QFile::link(elsewhere, QDir(Folder()).filePath(QStringLiteral("recovery-2.path"))));

    CPelmora4Doc document(codec, dialogs);
    {
        // The inner scope ends this object, and with it its use of the folder, before a second one
        // is built on the same document.
        AutoRecovery recovery(document, Folder(), 60000);
        EXPECT_TRUE(recovery.FolderNotice().isEmpty());
        EXPECT_FALSE(recovery.FindLeftover().has_value()) << "symlinks";
    }

    LeaveCopy(QStringLiteral("recovery-3"), SmallDbc(), "/home/victim/c.dbc");
    const QByteArray copy = QFile::encodeName(QDir(Folder()).filePath(QStringLiteral("recovery-3.dbc")));
    // Only the .dbc changes hands; its .path stays the user's own, so one foreign file is enough
    // to drop the pair.
    if (::chown(copy.constData(), 12345, 12345) != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    AutoRecovery recovery(document, Folder(), 60000);
    EXPECT_FALSE(recovery.FindLeftover().has_value()) << "another user's copy";
}

// A path file holds one path: one far longer (a file put there, or damaged) is not read
// whole and its copy is not offered; a copy over the size limit of DBC files is not
// restored, and the document stays as it was.
TEST_F(Recovery, CopiesAreReadWithinTheirLimits)
{
    ASSERT_TRUE(QDir().mkpath(Folder()));
    LeaveCopy(QStringLiteral("recovery-1"), SmallDbc(), QByteArray(1 << 20, 'p'));
    CPelmora4Doc document(codec, dialogs);
    {
        AutoRecovery recovery(document, Folder(), 60000);
        EXPECT_FALSE(recovery.FindLeftover().has_value());
    }

    QDir(Folder()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(Folder()));
    LeaveCopy(QStringLiteral("recovery-2"), SmallDbc() + QByteArray(2 << 20, '\n'), "/home/user/a.dbc");
    AutoRecovery recovery(document, Folder(), 60000);
    const std::optional<AutoRecovery::Leftover> leftover = recovery.FindLeftover();
    ASSERT_TRUE(leftover.has_value());
    EXPECT_EQ(leftover->originalPath, QStringLiteral("/home/user/a.dbc"));
    document.SetMaxFileMB(1);
    EXPECT_FALSE(document.RestoreFrom(leftover->copyFile, leftover->originalPath));
    EXPECT_TRUE(document.GetPathName().isEmpty());
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("超过了 1 MB 的上限"))) << recorder.messages[0].toStdString();
}

TEST(RecoveryApp, TheStartSaysWhenTheRecoveryFolderIsNotUsed)
{
    TestWorkspace workspace;
    MessageRecorder recorder;
    AppEnvironment environment = workspace.Environment();
    ASSERT_TRUE(QDir().mkpath(environment.recoveryFolder));
    const QString real = environment.recoveryFolder + QStringLiteral(".real");
    ASSERT_TRUE(QFile::rename(environment.recoveryFolder, real));
    ASSERT_TRUE(QFile::link(real, environment.recoveryFolder));
    CPelmora4App app(std::move(environment));
    ASSERT_TRUE(app.InitInstance({QStringLiteral("Pelmora4")}));
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0], app.Recovery()->FolderNotice());
    app.MainFrame()->close();
}

class RecoveryAtStart : public Recovery, public testing::WithParamInterface<bool> { };

TEST_P(RecoveryAtStart, TheNextStartOffersTheCopy)
{
    const bool restore = GetParam();
    const QString original = workspace.WriteFile(QStringLiteral("work.dbc"), SmallDbc());
    // What a crashed session left: its edits, not yet saved to work.dbc.
    {
        // No AutoRecovery watches this document, so the copy is written by hand. The scope
        // destroys the document before the application starts, and work.dbc on disk keeps its old
        // contents.
        CPelmora4Doc crashed(codec, dialogs);
        ASSERT_TRUE(crashed.OnOpenDocument(original));
        crashed.AddElement(CREATE_NODE, nullptr)->m_name = "Unsaved";
        const std::string text = crashed.m_dataManager.m_fileOp->WriteDbc();
        LeaveCopy(QStringLiteral("recovery-424242"), QByteArray::fromStdString(text), original.toUtf8());
    }

    // Set before InitInstance, because the question is asked and answered inside that call.
    recorder.answers = {restore ? Answer::Yes : Answer::No};
    CPelmora4App app(workspace.Environment());
    ASSERT_TRUE(app.InitInstance({QStringLiteral("Pelmora4")}));
    ASSERT_EQ(recorder.questions.size(), 1);
    EXPECT_TRUE(recorder.questions[0].contains(original));
    CPelmora4Doc* document = app.Document();
    if (restore) {
        EXPECT_NE(document->m_dataManager.FindNodeByName("Unsaved"), nullptr);
        // A restored document counts as modified under its original path: its edits exist only in
        // memory until the user saves.
        EXPECT_TRUE(document->IsModified());
        EXPECT_EQ(document->GetPathName(), original);
        EXPECT_EQ(app.MainFrame()->windowTitle(), original + QStringLiteral(":: OpenCorrect"));
    } else {
        EXPECT_EQ(app.MainFrame()->windowTitle(), CPelmora4Doc::NewCaption());
        EXPECT_FALSE(document->IsModified());
    }
    // Either answer uses the copy up, so the next start does not ask about it again.
    EXPECT_FALSE(QFile::exists(QDir(Folder()).filePath(QStringLiteral("recovery-424242.dbc"))));

    // Saving or closing normally leaves no copy behind.
    recorder.answers = {Answer::No};
    // The restored document is still modified here, so the No set above answers a question about
    // saving, should closing ask one.
    app.MainFrame()->close();
    EXPECT_FALSE(QFile::exists(app.Recovery()->OwnCopyFile()));
}

INSTANTIATE_TEST_SUITE_P(Answers, RecoveryAtStart, testing::Values(true, false),
    [](const auto& info) { return std::string(info.param ? "Restore" : "Discard"); });

} // namespace
