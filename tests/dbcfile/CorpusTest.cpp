// Reads every real-world DBC file of the shared corpus (written by others) and
// checks that each either reads or fails with a reason, and that every file that
// reads survives read -> write -> read with an equal model.
#include "support/CorpusFiles.h"
#include "support/ModelCompare.h"
#include "support/TestModel.h"

#include "dbcfile/AtomicFile.h"
#include "dbcfile/DatabaseCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

TEST(CorpusTest, EveryFileReadsOrFailsWithAReasonAndSurvivesARoundTrip)
{
    std::vector<fs::path> files = CorpusFiles(PELMORA_CORPUS_DIR);
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << PELMORA_CORPUS_DIR;

    int read = 0;
    std::map<std::string, std::vector<std::string>> failures; // reason kind -> files
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.string());
        std::string contents;
        ASSERT_TRUE(AtomicFile::ReadAll(path.string(), contents, nullptr));
        auto first = ReadRaw(contents);
        if (first->result != 0) {
            DbcReadError error = first->Error();
            EXPECT_TRUE(error.IsSet());
            EXPECT_GT(error.line, 0);
            failures[DbcErrorCodeName(error.code)].push_back(
                fs::relative(path, PELMORA_CORPUS_DIR).string() + ":" + std::to_string(error.line));
            continue;
        }
        ++read;
        DatabaseCheck::Run(*first->manager); // must not crash on real data
        std::string written = first->Write();
        auto second = ReadRaw(written);
        ASSERT_EQ(second->result, 0) << "written text fails at line " << second->Error().line << ": "
                                     << second->Error().Describe();
        std::vector<std::string> differences = CompareModels(*first->manager, *second->manager);
        for (size_t i = 0; i < std::min<size_t>(differences.size(), 5); ++i)
            ADD_FAILURE() << differences[i];
        EXPECT_EQ(second->Write(), written) << "writing is not stable";
    }

    std::cout << "[ corpus   ] " << files.size() << " files, " << read << " read, "
              << files.size() - static_cast<size_t>(read) << " failed\n";
    for (const auto& [reason, names] : failures) {
        std::cout << "[ corpus   ] " << names.size() << " x " << reason << "\n";
        for (const std::string& name : names)
            std::cout << "[ corpus   ]     " << name << "\n";
    }
}

} // namespace
