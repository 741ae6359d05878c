// Reading an input file once, never more than the limit, and refusing a larger one
// before reading it.
#include "dbcfile/BoundedFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using BoundedFile::Outcome;

class BoundedFileTest : public testing::Test {
protected:
    BoundedFileTest() { fs::create_directories(folder); }
    ~BoundedFileTest() override { fs::remove_all(folder); }

    const fs::path folder = fs::temp_directory_path() / ("pelmora-boundedfile-" + std::to_string(::getpid()));
};

TEST_F(BoundedFileTest, FilesUpToTheLimitAreReadAndLargerOnesAreRefused)
{
    struct Case {
        const char* what;
        size_t length;
        uint64_t limit;
        Outcome outcome;
    };
    const Case cases[] = {
        {"empty", 0, 0, Outcome::Read},
        {"at the limit", 100, 100, Outcome::Read},
        {"one byte over", 101, 100, Outcome::TooLarge},
        {"larger than the first buffer of a pipe", 200000, 200000, Outcome::Read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = folder / "file";
        const std::string written(c.length, 'x');
        std::ofstream(path, std::ios::binary) << written;
        std::string contents = "left over";
        const BoundedFile::Result result = BoundedFile::Read(path.string(), c.limit, contents);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(contents, result.Ok() ? written : "");
        EXPECT_EQ(result.size, result.Ok() ? 0 : c.length);
    }
    std::string contents;
    EXPECT_EQ(BoundedFile::Read(folder.string(), 100, contents).systemError, EISDIR);
    const BoundedFile::Result missing = BoundedFile::Read((folder / "missing").string(), 100, contents);
    EXPECT_EQ(missing.outcome, Outcome::CannotOpen);
    EXPECT_EQ(missing.systemError, ENOENT);
}

// 64 GB of nothing: read, it would take minutes and more memory than there is; its
// size refuses it at once.
TEST_F(BoundedFileTest, AHugeSparseFileIsRefusedByItsSizeWithoutBeingRead)
{
    const fs::path path = folder / "sparse.dbc";
    std::ofstream(path, std::ios::binary).close();
    const uint64_t size = uint64_t{64} << 30;
    std::error_code error;
    fs::resize_file(path, size, error);
    if (error)
        GTEST_SKIP() << "no sparse file of 64 GB here: " << error.message();
    std::string contents;
    const BoundedFile::Result result = BoundedFile::Read(path.string(), BoundedFile::kMegabyte, contents);
    EXPECT_EQ(result.outcome, Outcome::TooLarge);
    EXPECT_EQ(result.size, size);
    EXPECT_TRUE(contents.empty());
}

// A device without an end is read up to the limit; its size is not known.
TEST_F(BoundedFileTest, AnEndlessDeviceIsReadOnlyUpToTheLimit)
{
    std::string contents;
    const BoundedFile::Result result = BoundedFile::Read("/dev/zero", BoundedFile::kMegabyte, contents);
    EXPECT_EQ(result.outcome, Outcome::TooLarge);
    EXPECT_EQ(result.size, 0u);
    EXPECT_TRUE(contents.empty());
    EXPECT_EQ(BoundedFile::Read("/dev/null", 10, contents).outcome, Outcome::Read);
}

// An open descriptor is read from where it stands and stays open for its owner.
TEST_F(BoundedFileTest, AnOpenDescriptorIsReadAndLeftOpen)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], "abc", 3), 3);
    ::close(ends[1]);
    std::string contents;
    EXPECT_TRUE(BoundedFile::ReadOpen(ends[0], 3, contents).Ok());
    EXPECT_EQ(contents, "abc");
    EXPECT_NE(::fcntl(ends[0], F_GETFD), -1); // still open
    ::close(ends[0]);
}

} // namespace
