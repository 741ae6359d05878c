// Replays the small inputs under fuzz/regressions/ that once crashed the reader,
// the writer or the check, or broke the write round trip. Each must now hold the
// same property the fuzz target checks: it reads or fails with a reason and a line;
// if it reads, the written text reads back and writes again to the same text.
// (Inputs that still fail wait under fuzz/pending/, which this test does not run.)
#include "../../fuzz/DbcRoundTripProperty.h"

#include "dbcfile/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

fs::path RegressionFolder()
{
    return fs::path(PELMORA_EXAMPLES_DIR).parent_path() / "fuzz" / "regressions";
}

std::vector<fs::path> RegressionFiles()
{
    std::vector<fs::path> files;
    if (!fs::is_directory(RegressionFolder()))
        return files;
    for (const auto& entry : fs::directory_iterator(RegressionFolder())) {
        if (entry.is_regular_file() && entry.path().extension() == ".dbc")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The test name of a file: its stem with every character GoogleTest refuses as '_'.
std::string CaseName(const testing::TestParamInfo<fs::path>& info)
{
    std::string name = info.param.stem().string();
    std::replace_if(name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

TEST(FuzzRegressionTest, FolderHoldsTheRegressionInputs)
{
    EXPECT_FALSE(RegressionFiles().empty()) << "no .dbc files in " << RegressionFolder();
}

class FuzzRegression : public testing::TestWithParam<fs::path> { };

TEST_P(FuzzRegression, HoldsTheRoundTripProperty)
{
    std::string contents;
    std::string error;
    ASSERT_TRUE(AtomicFile::ReadAll(GetParam().string(), contents, &error)) << error;
    DbcRoundTripProperty::Outcome outcome = DbcRoundTripProperty::Check(contents);
    EXPECT_EQ(outcome.violation, "") << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzRegression, testing::ValuesIn(RegressionFiles()), CaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzRegression);

} // namespace
