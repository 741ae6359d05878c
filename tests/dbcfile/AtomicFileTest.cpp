#include "dbcfile/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The process's umask for one test; the previous one comes back after it.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask)
        : m_previous(::umask(mask))
    {
    }
    ~UmaskScope() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

struct stat StatOf(const fs::path& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

mode_t ModeOf(const fs::path& path)
{
    return StatOf(path).st_mode & 07777;
}

class AtomicFileModes : public testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder = fs::temp_directory_path() / ("pelmora-modes-" + std::to_string(::getpid()));
    fs::path target = folder / "out.dbc";
};

// A new file gets the mode asked for less the umask, as any other program's new file.
struct NewFileCase {
    const char* name;
    mode_t umask;
    unsigned newFileMode;
    mode_t expected;
};

void PrintTo(const NewFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class AtomicFileNewFile : public AtomicFileModes, public testing::WithParamInterface<NewFileCase> { };

TEST_P(AtomicFileNewFile, FollowsTheUmask)
{
    {
        UmaskScope scope(GetParam().umask);
        ASSERT_TRUE(AtomicFile::WriteAll(target.string(), "new", nullptr, GetParam().newFileMode));
    }
    EXPECT_EQ(ModeOf(target), GetParam().expected);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(Cases, AtomicFileNewFile,
    testing::Values(NewFileCase{"Umask022", 022, 0666, 0644}, NewFileCase{"Umask077", 077, 0666, 0600},
        NewFileCase{"Umask002", 002, 0666, 0664}, NewFileCase{"Umask000", 0, 0666, 0666},
        NewFileCase{"PrivateUnderUmask000", 0, 0600, 0600}, NewFileCase{"PrivateUnderUmask022", 022, 0600, 0600}),
    [](const auto& info) { return std::string(info.param.name); });

// A replaced file keeps its own permissions, whatever the umask and the mode asked for a
// new file; only the set-id and sticky bits are not carried over to the new file.
struct ReplacedCase {
    const char* name;
    mode_t existing;
    mode_t umask;
    mode_t expected;
};

void PrintTo(const ReplacedCase& c, std::ostream* out)
{
    *out << c.name;
}

class AtomicFileReplaced : public AtomicFileModes, public testing::WithParamInterface<ReplacedCase> { };

TEST_P(AtomicFileReplaced, KeepsItsMode)
{
    { std::ofstream(target) << "old"; }
    ASSERT_EQ(::chmod(target.c_str(), GetParam().existing), 0);
    {
        UmaskScope scope(GetParam().umask);
        ASSERT_TRUE(AtomicFile::WriteAll(target.string(), "new", nullptr));
    }
    EXPECT_EQ(ModeOf(target), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AtomicFileReplaced,
    testing::Values(ReplacedCase{"ConfidentialUnderUmask022", 0600, 022, 0600},
        ReplacedCase{"SharedUnderUmask077", 0664, 077, 0664}, ReplacedCase{"ReadOnlyForOthers", 0644, 0, 0644},
        ReplacedCase{"SetIdBitsDropped", 06755, 022, 0755}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever mode the saved file ends with, its temporary copy is the writer's alone until
// the content is written and flushed: a private file is never readable by others for a
// moment, and no one else can open a half-written one.
struct PrivateUntilWrittenCase {
    const char* name;
    int existing; // mode of the file replaced, -1: a new file
    mode_t umask;
    mode_t expected;
};

void PrintTo(const PrivateUntilWrittenCase& c, std::ostream* out)
{
    *out << c.name;
}

class AtomicFilePrivateUntilWritten : public AtomicFileModes,
                                      public testing::WithParamInterface<PrivateUntilWrittenCase> { };

TEST_P(AtomicFilePrivateUntilWritten, TheTemporaryFileIsTheWritersAlone)
{
    if (GetParam().existing >= 0) {
        { std::ofstream(target) << "old"; }
        ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(GetParam().existing)), 0);
    }
    std::vector<std::pair<AtomicFile::WriteStep, mode_t>> seen;
    {
        UmaskScope scope(GetParam().umask);
        ASSERT_TRUE(AtomicFile::WriteAllObserved(target.string(), "new", nullptr, 0666,
            [&seen](AtomicFile::WriteStep step, const std::string& temporary) {
                seen.emplace_back(step, ModeOf(temporary));
            }));
    }
    using Step = AtomicFile::WriteStep;
    const std::vector<std::pair<Step, mode_t>> expected { { Step::Created, 0600 }, { Step::Flushed, 0600 } };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(ModeOf(target), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AtomicFilePrivateUntilWritten,
    testing::Values(PrivateUntilWrittenCase { "ConfidentialUnderUmask022", 0600, 022, 0600 },
        PrivateUntilWrittenCase { "SharedUnderUmask077", 0664, 077, 0664 },
        PrivateUntilWrittenCase { "NewUnderUmask000", -1, 0, 0666 },
        PrivateUntilWrittenCase { "NewUnderUmask022", -1, 022, 0644 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AtomicFileModes, AReplacedFileKeepsItsOwnerWherePossible)
{
    const passwd* nobody = ::getpwnam("nobody");
    const group* nogroup = ::getgrnam("nogroup");
    { std::ofstream(target) << "old"; }
    if (::geteuid() != 0 || !nobody || !nogroup || ::chown(target.c_str(), nobody->pw_uid, nogroup->gr_gid) != 0)
        GTEST_SKIP() << "needs root to hand a file to another user";
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    ASSERT_TRUE(AtomicFile::WriteAll(target.string(), "new", nullptr));

    const struct stat info = StatOf(target);
    EXPECT_EQ(info.st_uid, nobody->pw_uid);
    EXPECT_EQ(info.st_gid, nogroup->gr_gid);
    EXPECT_EQ(info.st_mode & 07777, mode_t(0640));
}

// In a folder everyone may add files to, another user's file under the name (planted
// there, maybe, 0666) does not decide who owns what root saves, nor that others may
// change it. Elsewhere owner and group are kept.
TEST_F(AtomicFileModes, InAFolderOpenToAllTheSavedFileIsTheWriters)
{
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    { std::ofstream(target) << "old"; }
    if (::geteuid() != 0 || ::chown(target.c_str(), 12345, 12345) != 0)
        GTEST_SKIP() << "needs root to hand a file to another user";
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);

    ASSERT_TRUE(AtomicFile::WriteAll(target.string(), "new", nullptr));

    const struct stat info = StatOf(target);
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(info.st_gid, ::getegid());
    EXPECT_EQ(info.st_mode & 07777, mode_t(0644));
}

TEST_F(AtomicFileModes, TheWritersOwnFileInAFolderOpenToAllKeepsItsMode)
{
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    { std::ofstream(target) << "old"; }
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
    ASSERT_TRUE(AtomicFile::WriteAll(target.string(), "new", nullptr));
    EXPECT_EQ(ModeOf(target), mode_t(0666));
}

// The temporary file has a short name of its own in the target's folder, so a target
// whose name is as long as the system allows is saved like any other.
class AtomicFileLongName : public AtomicFileModes, public testing::WithParamInterface<size_t> { };

TEST_P(AtomicFileLongName, IsSaved)
{
    const fs::path longTarget = folder / (std::string(GetParam() - 4, 'n') + ".dbc");
    { std::ofstream(longTarget) << "old"; }
    ASSERT_TRUE(fs::exists(longTarget)) << "the file system takes no such name";

    std::string error;
    EXPECT_TRUE(AtomicFile::WriteAll(longTarget.string(), "new", &error)) << error;

    std::string contents;
    ASSERT_TRUE(AtomicFile::ReadAll(longTarget.string(), contents, nullptr));
    EXPECT_EQ(contents, "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(NameLengths, AtomicFileLongName, testing::Values(size_t(200), size_t(247), size_t(254), size_t(255)),
    [](const auto& info) { return std::to_string(info.param); });

} // namespace
