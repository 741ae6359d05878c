/*
 * Runs ProgramFileWriter against temporary folders and checks which bytes and permissions end up
 * under the program's name and which error cause is reported. Four parameterised suites share one
 * fixture. Their case tables carry a function that either prepares the file or folder beforehand
 * or swaps the temporary file through the writer's hook, and the test body then opens, writes and
 * commits. Preparations that need root report false elsewhere, which skips the case. A last plain
 * test moves the folder away between opening it and writing.
 */
#include "ProgramFileWriter.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kOldProgram = "#!/bin/sh\necho old program\n";
// The body begins with a zero byte and has another every 256 bytes, so a writer that took it for a
// C string would fail the comparison.
const QByteArray kNewProgram = TestFiles::programBody(5000);
const QByteArray kVictim = "a file of someone else\n";

// The callers use the result as a temporary, so its constData() is valid only until the end of the
// expression that makes the system call.
QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

// Permission bits as the file system has them, without following a symlink.
mode_t modeOf(const QString &path)
{
    // The word struct is required here, because stat is also the name of a function.
    struct stat info {};
    // The mask keeps the set-user-ID, set-group-ID and sticky bits, so 04755 is not mistaken for
    // 0755. A missing file yields mode_t(-1), which no masked value can equal.
    return ::lstat(nativePath(path).constData(), &info) == 0 ? (info.st_mode & 07777) : mode_t(-1);
}

// A missing path gives false too, so the tests that expect false also read the file's content.
bool isSymlink(const QString &path)
{
    struct stat info {};
    return ::lstat(nativePath(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// chmod follows symlinks, so on a link this changes the file it points to. Unlike the mode given
// when a file is created, the one set here is not narrowed by the umask.
bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(nativePath(path).constData(), mode) == 0;
}

// Hands a file or folder to the unprivileged user "nobody"; only root can.
bool giveToNobody(const QString &path)
{
    const passwd *nobody = ::getpwnam("nobody");
    // getpwnam returns null where the user does not exist, so that is tested before pw_uid is
    // read. The -1 leaves the group as it is.
    return ::geteuid() == 0 && nobody && ::chown(nativePath(path).constData(), nobody->pw_uid, uid_t(-1)) == 0;
}

// Puts a folder into a group that the running user does not own; only root can.
bool giveToOtherGroup(const QString &path)
{
    const group *other = ::getgrnam("nogroup");
    // A group equal to the running one would not make the folder another group's, so that counts
    // as "cannot be prepared". Here the -1 leaves the owner as it is.
    return ::geteuid() == 0 && other && other->gr_gid != ::getegid()
           && ::chown(nativePath(path).constData(), uid_t(-1), other->gr_gid) == 0;
}

// Stops at the first step that fails: after a refused open() nothing is written, and after a
// failed write() nothing is committed. The tests read errorCause() afterwards to learn why.
bool writeProgram(ProgramFileWriter &writer, const QByteArray &bytes)
{
    return writer.open() && writer.write(bytes.constData(), size_t(bytes.size())) && writer.commit();
}

// SetUp() creates only the victim. The target is just a name until a test writes an old program
// there, which is how a first installation can be tested. A failed ASSERT in SetUp() keeps the
// test body from running.
class ProgramFileWriterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(elsewhere.isValid());
        ASSERT_TRUE(TestFiles::write(victim, kVictim));
        // Set explicitly because the mode of a new file depends on the umask, and the tests later
        // compare with exactly 0644.
        ASSERT_TRUE(setMode(victim, 0644));
    }

    QTemporaryDir folder;
    QTemporaryDir elsewhere; // another user's files live here
    // The two paths are built from the folders during construction, so folder and elsewhere must
    // stay declared above them.
    QString target = folder.filePath("Pelmora4");
    QString victim = elsewhere.filePath("victim");
};

// ---------------------------------------------------------------------------------------
// Someone swaps the temporary file for something else after it was written and before it
// is put in place. The swap must neither change the other file nor be installed.

struct SwapCase
{
    // Also becomes part of the GoogleTest test name, so it must be unique within its table and
    // hold only letters, digits and underscores.
    const char *name;
    // Runs after the temporary file was removed and returns whether the replacement could be put
    // in its place.
    std::function<bool(const QString &temp, const QString &victim)> swap;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SwapCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const SwapCase &c, std::ostream *out)
{
    *out << c.name;
}

class ProgramFileWriterSwapTest : public ProgramFileWriterTest, public testing::WithParamInterface<SwapCase>
{
};

TEST_P(ProgramFileWriterSwapTest, RefusesTheSwappedFile)
{
    ASSERT_TRUE(TestFiles::write(target, kOldProgram));
    // Differs from the usual 0755, so a target that was replaced or had its mode reset would show.
    ASSERT_TRUE(setMode(target, 0750));
    ProgramFileWriter writer(target);
    // Stays false if the hook never runs, so the check further down proves both that the hook was
    // called and that the swap worked.
    bool swapped = false;
    writer.setBeforeReplace([&](const QString &temp) {
        // The name has to be free first, since neither a symlink nor a hard link can be created
        // over an existing file.
        swapped = QFile::remove(temp) && GetParam().swap(temp, victim);
    });

    EXPECT_FALSE(writeProgram(writer, kNewProgram));

    EXPECT_TRUE(swapped);
    EXPECT_EQ(writer.errorCause(), ProgramFileWriter::UnsafeFolder);
    EXPECT_EQ(modeOf(victim), mode_t(0644)) << "the other file's permissions are untouched";
    EXPECT_EQ(TestFiles::read(victim), kVictim);
    EXPECT_FALSE(isSymlink(target));
    EXPECT_EQ(TestFiles::read(target), kOldProgram);
    EXPECT_EQ(modeOf(target), mode_t(0750));
    EXPECT_EQ(TestFiles::entries(folder.path()), QStringList{"Pelmora4"}) << "nothing left under the temporary name";
}

// Each case defeats a simpler check. The symlink would lead a chmod by path to the victim. The
// hard link is a regular file, so looking for symlinks misses it, yet changing its mode changes
// the victim's. The other program is a regular file of the running user with mode 0755, so type,
// owner and mode do not give it away.
const SwapCase kSwapCases[] = {
    {"SymlinkToAnotherFile",
     [](const QString &temp, const QString &victim) { return QFile::link(victim, temp); }},
    {"HardLinkToAnotherFile",
     [](const QString &temp, const QString &victim) {
         return ::link(nativePath(victim).constData(), nativePath(temp).constData()) == 0;
     }},
    {"AnotherProgram",
     [](const QString &temp, const QString &) {
         return TestFiles::write(temp, "#!/bin/sh\necho planted\n") && setMode(temp, 0755);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProgramFileWriterSwapTest, testing::ValuesIn(kSwapCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The new program's permissions: the old program's when it is a plain file of the running
// user (or root), never wider than 0755; otherwise the usual 0755.

struct ModeCase
{
    const char *name;
    // Prepares what holds the program's name; false: cannot be prepared here (skip).
    std::function<bool(const QString &target, const QString &victim)> prepare;
    // Mode the target must have after the commit, compared including the special bits.
    mode_t expected;
};

void PrintTo(const ModeCase &c, std::ostream *out)
{
    *out << c.name;
}

class ProgramFileWriterModeTest : public ProgramFileWriterTest, public testing::WithParamInterface<ModeCase>
{
};

TEST_P(ProgramFileWriterModeTest, TakesOnlyASafeMode)
{
    if (!GetParam().prepare(target, victim))
        GTEST_SKIP() << "needs root to hand a file to another user";
    // Created after the preparation, so the old file is already in its final state whenever the
    // writer looks at it.
    ProgramFileWriter writer(target);

    ASSERT_TRUE(writeProgram(writer, kNewProgram));

    // In the symlink case the link itself must have been replaced by a regular file, not written
    // through.
    EXPECT_FALSE(isSymlink(target));
    EXPECT_EQ(TestFiles::read(target), kNewProgram);
    EXPECT_EQ(modeOf(target), GetParam().expected);
    EXPECT_EQ(modeOf(victim), mode_t(0644)) << "a symlink's target is never changed";
    EXPECT_EQ(TestFiles::read(victim), kVictim);
}

bool oldProgramWithMode(const QString &target, mode_t mode)
{
    return TestFiles::write(target, kOldProgram) && setMode(target, mode);
}

// For an own program the result is the old mode limited by 0755: 0777 & 0755 is 0755, 04755 & 0755
// is 0755, and 0700 stays 0700. Following the symlink would give the victim's 0644 instead. The
// narrow program of another user tells the rules apart: adopting its mode would give 0700, while
// the expected 0755 shows that it was ignored.
const ModeCase kModeCases[] = {
    {"FirstInstallation", [](const QString &, const QString &) { return true; }, 0755},
    {"OwnProgramKeepsItsMode", [](const QString &t, const QString &) { return oldProgramWithMode(t, 0750); }, 0750},
    {"OwnProgramNotForOthers", [](const QString &t, const QString &) { return oldProgramWithMode(t, 0700); }, 0700},
    {"WritableByAllIsNarrowed", [](const QString &t, const QString &) { return oldProgramWithMode(t, 0777); }, 0755},
    {"SetUserIdIsDropped", [](const QString &t, const QString &) { return oldProgramWithMode(t, 04755); }, 0755},
    {"SymlinkIsNotFollowed",
     [](const QString &t, const QString &v) { return setMode(v, 0644) && QFile::link(v, t); }, 0755},
    {"AnotherUsersProgram",
     [](const QString &t, const QString &) { return oldProgramWithMode(t, 0777) && giveToNobody(t); }, 0755},
    {"AnotherUsersNarrowProgram",
     [](const QString &t, const QString &) { return oldProgramWithMode(t, 0700) && giveToNobody(t); }, 0755},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProgramFileWriterModeTest, testing::ValuesIn(kModeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// A folder in which other users may rename or remove files is refused before anything is
// written there: nothing could stop them from swapping the new program.

struct FolderCase
{
    const char *name;
    std::function<bool(const QString &folder)> prepare; // false: cannot be prepared here
    // Expected both from folderOpenToOthers() and from the attempt to write.
    bool refused;
};

void PrintTo(const FolderCase &c, std::ostream *out)
{
    *out << c.name;
}

class ProgramFileWriterFolderTest : public ProgramFileWriterTest, public testing::WithParamInterface<FolderCase>
{
};

TEST_P(ProgramFileWriterFolderTest, RefusesFoldersOthersMayWriteTo)
{
    ASSERT_TRUE(TestFiles::write(target, kOldProgram));
    if (!GetParam().prepare(folder.path()))
        GTEST_SKIP() << "needs root to hand a folder to another user or group";

    // Takes the path of the program, not of its folder.
    EXPECT_EQ(ProgramFileWriter::folderOpenToOthers(target), GetParam().refused);
    ProgramFileWriter writer(target);
    // Kept in a variable so that the folder's mode can be reset before the result is checked.
    const bool written = writeProgram(writer, kNewProgram);
    setMode(folder.path(), 0700); // so the folder can be cleaned up

    if (GetParam().refused) {
        EXPECT_FALSE(written);
        EXPECT_EQ(writer.errorCause(), ProgramFileWriter::UnsafeFolder);
        EXPECT_EQ(TestFiles::read(target), kOldProgram);
        // The listing includes hidden files, so a temporary file created before the refusal would
        // show here.
        EXPECT_EQ(TestFiles::entries(folder.path()), QStringList{"Pelmora4"});
    } else {
        EXPECT_TRUE(written);
        EXPECT_EQ(TestFiles::read(target), kNewProgram);
    }
}

// With the sticky bit only an entry's owner, the folder's owner or root may rename or remove it.
// That makes 01777 acceptable in an own folder, but not in one owned by another user, who may
// still swap entries. For the same reason 0755 is refused there: its owner can write to it.
const FolderCase kFolderCases[] = {
    {"Private", [](const QString &f) { return setMode(f, 0700); }, false},
    {"ReadableByAll", [](const QString &f) { return setMode(f, 0755); }, false},
    {"WritableByAll", [](const QString &f) { return setMode(f, 0777); }, true},
    {"WritableByAllWithStickyBit", [](const QString &f) { return setMode(f, 01777); }, false},
    {"WritableByAnotherGroup", [](const QString &f) { return setMode(f, 0770) && giveToOtherGroup(f); }, true},
    {"OwnedByAnotherUser", [](const QString &f) { return setMode(f, 0755) && giveToNobody(f); }, true},
    {"OwnedByAnotherUserWithStickyBit", [](const QString &f) { return setMode(f, 01777) && giveToNobody(f); }, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProgramFileWriterFolderTest, testing::ValuesIn(kFolderCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The folders above count as the program's folder does: whoever may rename entries in one
// of them can put another folder (or a symlink to one) in place of the program's.

struct ParentCase
{
    const char *name;
    std::function<bool(const QString &parent)> prepare; // false: cannot be prepared here
    bool refused;
};

void PrintTo(const ParentCase &c, std::ostream *out)
{
    *out << c.name;
}

class ProgramFileWriterParentTest : public ProgramFileWriterTest, public testing::WithParamInterface<ParentCase>
{
};

// Builds shared/program/Pelmora4 inside the temporary folder. The cases change only folders above
// "program", so a refusal must come from looking further up than the program's own folder.
TEST_P(ProgramFileWriterParentTest, RefusesAFolderBelowOneOthersMayChange)
{
    const QString parent = folder.filePath("shared");
    const QString program = parent + "/program";
    ASSERT_TRUE(QDir().mkpath(program));
    // mkpath leaves the mode to the umask, and 002 would give a group-writable 0775. Fixing it at
    // 0755 keeps this folder from influencing the outcome.
    ASSERT_TRUE(setMode(program, 0755));
    const QString nestedTarget = program + "/Pelmora4";
    ASSERT_TRUE(TestFiles::write(nestedTarget, kOldProgram));
    if (!GetParam().prepare(parent))
        GTEST_SKIP() << "needs root to hand a folder to another user";

    EXPECT_EQ(ProgramFileWriter::folderOpenToOthers(nestedTarget), GetParam().refused);
    ProgramFileWriter writer(nestedTarget);
    const bool written = writeProgram(writer, kNewProgram);
    setMode(parent, 0700);

    EXPECT_EQ(written, !GetParam().refused);
    EXPECT_EQ(writer.errorCause(), GetParam().refused ? int(ProgramFileWriter::UnsafeFolder) : int(ProgramFileWriter::None));
    EXPECT_EQ(TestFiles::read(nestedTarget), GetParam().refused ? kOldProgram : kNewProgram);
}

// In the last case QFileInfo(p).path() is the temporary folder itself, two levels above the
// program's folder, so a check that stopped at the direct parent would miss it.
const ParentCase kParentCases[] = {
    {"Private", [](const QString &p) { return setMode(p, 0700); }, false},
    {"WritableByAllWithStickyBit", [](const QString &p) { return setMode(p, 01777); }, false},
    {"WritableByAll", [](const QString &p) { return setMode(p, 0777); }, true},
    {"OwnedByAnotherUser", [](const QString &p) { return setMode(p, 0755) && giveToNobody(p); }, true},
    {"TwoAboveWritableByAll", [](const QString &p) { return setMode(QFileInfo(p).path(), 0777); }, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProgramFileWriterParentTest, testing::ValuesIn(kParentCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The folder opened (and checked) is the one written to, even when its path leads
// somewhere else by the time the bytes come.
TEST_F(ProgramFileWriterTest, WritesIntoTheFolderItOpenedAndChecked)
{
    const QString program = folder.filePath("program");
    ASSERT_TRUE(QDir().mkpath(program));
    const QString nestedTarget = program + "/Pelmora4";
    ASSERT_TRUE(TestFiles::write(nestedTarget, kOldProgram));
    ProgramFileWriter writer(nestedTarget);
    // writeProgram() calls open() again later. The test passes only if that keeps the folder
    // opened here instead of looking the path up anew.
    ASSERT_TRUE(writer.openFolder());

    ASSERT_TRUE(QFile::rename(program, folder.filePath("moved")));
    // The old path now leads to the other folder, so a writer that went by path would leave
    // Pelmora4 next to the victim.
    ASSERT_TRUE(QFile::link(elsewhere.path(), program));
    ASSERT_TRUE(writeProgram(writer, kNewProgram));

    EXPECT_EQ(TestFiles::read(folder.filePath("moved/Pelmora4")), kNewProgram);
    EXPECT_EQ(TestFiles::entries(elsewhere.path()), QStringList{"victim"});
}

} // namespace
