// Reading an input file whole, but never more than the limit.
#include "BoundedRead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each case runs the same reader over a real file and checks three things: the verdict, the
// contents and the error text. The limit is inclusive, so 100 bytes pass under a limit of 100 and
// 101 do not, and an empty file passes even under a limit of 0.
TEST(BoundedRead, FilesUpToTheLimitAreReadWhole)
{
    const fs::path folder = fs::temp_directory_path() / ("pelmora-bounded-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    struct Case {
        const char* what;
        std::string contents;
        uint64_t limit;
        bool read;
    };
    const Case cases[] = {
        {"empty", "", 0, true},
        {"at the limit", std::string(100, 'x'), 100, true},
        {"one byte over", std::string(101, 'x'), 100, false},
        {"far over", std::string(100000, 'x'), 100, false},
        {"larger than the first buffer", std::string(200000, 'y'), 200000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = folder / "file";
        // The stream is a temporary that closes at the semicolon, so the bytes are on disk before
        // ReadBounded opens the file.
        std::ofstream(path, std::ios::binary) << c.contents;
        // Starts non-empty so that a refusal, or an empty file, has to clear what the caller
        // passed in.
        std::string contents = "left over";
        std::string error;
        EXPECT_EQ(ReadBounded(path.string(), c.limit, contents, &error), c.read) << error;
        EXPECT_EQ(contents, c.read ? c.contents : "");
        if (!c.read) {
            EXPECT_NE(error.find("larger than the limit of " + std::to_string(c.limit) + " bytes"), std::string::npos);
        }
    }
    // A directory can be opened but not read, so it reaches the second of the two error texts; an
    // absent file already stops at opening.
    std::string contents, error;
    EXPECT_FALSE(ReadBounded(folder.string(), 100, contents, &error));
    EXPECT_EQ(error, "cannot read: Is a directory");
    EXPECT_FALSE(ReadBounded((folder / "missing").string(), 100, contents, &error));
    EXPECT_EQ(error, "cannot open: No such file or directory");
    fs::remove_all(folder);
}

// A pipe has no length: it is read up to the limit and refused when more follows.
TEST(BoundedRead, APipeIsReadUpToTheLimit)
{
    // Length 10 equals the limit and is accepted; 11 is one byte more and is refused.
    for (const size_t length : {size_t{10}, size_t{11}}) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const std::string written(length, 'p');
        // These few bytes fit the pipe's buffer, so the write returns with nobody reading yet. The
        // write end must be closed before the read, which otherwise would wait for an end of file.
        ASSERT_EQ(::write(ends[1], written.data(), written.size()), ssize_t(written.size()));
        ::close(ends[1]);
        std::string contents, error;
        const bool read = ReadBounded("/dev/fd/" + std::to_string(ends[0]), 10, contents, &error);
        ::close(ends[0]);
        EXPECT_EQ(read, length <= 10) << length << " " << error;
        EXPECT_EQ(contents, read ? written : "");
    }
}

} // namespace
