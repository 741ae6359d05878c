// Large input files mapped instead of copied, let go of as they are read.
#include "MappedInput.h"

#include "support/MappingInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class MappedInputTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("pelmora-mapped-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string Write(const std::string& name, const std::string& contents)
    {
        const fs::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }
    // A text of `bytes` whose every line differs, so that a page read back wrong shows.
    static std::string Lines(size_t bytes)
    {
        std::string text;
        for (size_t line = 0; text.size() < bytes; ++line)
            text += "line " + std::to_string(line) + " of the text\n";
        return text;
    }

    fs::path m_folder;
};

// Resident kilobytes of the mapping that holds `address`.
long ResidentKilobytes(const void* address)
{
    const std::string line = MappingField(address, "Rss:");
    return line.empty() ? -1 : std::stol(line.substr(4));
}

TEST_F(MappedInputTest, OnlyLargeRegularFilesWithinTheLimitAreMapped)
{
    const std::string large = Write("large.dbc", Lines(MappedInput::kSmallestMapped));
    const std::string small = Write("small.dbc", Lines(MappedInput::kSmallestMapped - 4096));
    struct Case {
        const char* what;
        std::string path;
        uint64_t limit;
        bool mapped;
    };
    const Case cases[] = {
        {"large", large, uint64_t{1} << 30, true},
        {"large, at the limit", large, fs::file_size(large), true},
        {"large, over the limit", large, fs::file_size(large) - 1, false},
        {"small", small, uint64_t{1} << 30, false},
        {"missing", (m_folder / "missing.dbc").string(), uint64_t{1} << 30, false},
        {"a folder", m_folder.string(), uint64_t{1} << 30, false},
        {"a device", "/dev/zero", uint64_t{1} << 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<MappedInput> input = MappedInput::Open(c.path, c.limit);
        EXPECT_EQ(input != nullptr, c.mapped);
        if (input) {
            EXPECT_EQ(input->Text().size(), fs::file_size(c.path));
        }
    }
}

// Pages let go leave memory, and the text still reads the same there afterwards.
TEST_F(MappedInputTest, ReleasedPagesLeaveMemoryAndReadTheSameAgain)
{
    const std::string text = Lines(size_t{8} << 20);
    const std::string path = Write("lines.dbc", text);
    const std::unique_ptr<MappedInput> input = MappedInput::Open(path, uint64_t{1} << 30);
    ASSERT_TRUE(input);
    // Off a 2 MB boundary, so that the system never maps a 2 MB block of the file's cache,
    // which would leave only when all of it is let go.
    EXPECT_NE(reinterpret_cast<uintptr_t>(input->Text().data()) % (uintptr_t{2} << 20), 0u);
    ASSERT_EQ(input->Text(), text); // touches every page
    const long whole = ResidentKilobytes(input->Text().data());
    ASSERT_GT(whole, 7 * 1024);
    input->ReleaseBefore(size_t{6} << 20);
    ASSERT_EQ(input->Text().substr(0, 100), text.substr(0, 100)); // a page read again
    input->ReleaseBefore(size_t{2} << 20); // a new pass: that page goes again
    const long after = ResidentKilobytes(input->Text().data());
    EXPECT_LT(after, whole - 5 * 1024) << whole << " KB before";
    EXPECT_EQ(input->Text(), text);
}

// A file cut short while it is read ends the process with the reason and the code given,
// not with a crash.
TEST_F(MappedInputTest, AFileCutShortWhileReadEndsWithItsReason)
{
    const std::string path = Write("cut.dbc", Lines(size_t{4} << 20));
    EXPECT_EXIT(
        {
            const std::unique_ptr<MappedInput> input = MappedInput::Open(path, uint64_t{1} << 30);
            if (!input)
                std::exit(99);
            MappedInput::TruncationGuard guard(*input, path, 2);
            input->ReleaseBefore(input->Text().size()); // so that the pages are read again
            if (::truncate(path.c_str(), 0) != 0)
                std::exit(98);
            volatile char last = input->Text()[input->Text().size() - 1];
            (void)last;
            std::exit(97);
        },
        testing::ExitedWithCode(2), "cut.dbc: the file changed while it was read");
}

} // namespace
