// "pelmora4-cli diff": its lines, its JSON, its exit codes; and on real files, a file
// against itself resaved (nothing) and against a copy the edit operations changed
// (exactly those edits).
#include "CliCommands.h"
#include "CliInput.h"
#include "EditOperations.h"

#include "compare/DatabaseComparison.h"
#include "dbcfile/DBCFileOperation.h"
#include "model/CodePage.h"
#include "model/TextNumbers.h"
#include "support/CorpusEdits.h"
#include "support/CorpusFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const kOld = R"(VERSION ""
NS_ :
BS_:
BU_: ECM TCM
BO_ 288 EngineData: 8 ECM
 SG_ Speed : 0|16@1+ (0.1,0) [0|6553.5] "km/h" TCM
CM_ SG_ 288 Speed "vehicle speed";
)";

// Differs from kOld in three ways: Gear is new, the factor of Speed is halved and its comment is
// shortened. The range of Speed stays at [0|6553.5] although the factor changes, so the factor is
// the only numeric difference. Gear takes bits 16 to 19, next to the bits 0 to 15 of Speed.
const char* const kNew = R"(VERSION ""
NS_ :
BS_:
BU_: ECM TCM
BO_ 288 EngineData: 8 ECM
 SG_ Gear : 16|4@1+ (1,0) [0|15] "" TCM
 SG_ Speed : 0|16@1+ (0.05,0) [0|6553.5] "km/h" TCM
CM_ SG_ 288 Speed "speed";
)";

struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Gives each test a fresh old.dbc and new.dbc in a folder named after the process; further files
// are written by the tests that need them.
class DiffCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("pelmora-diff-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        Write("old.dbc", kOld);
        Write("new.dbc", kNew);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }
    // Runs the tool in this process and keeps its output and error text apart, so a test can print
    // the error when the exit code is not the expected one.
    static CliRun Run(const std::vector<std::string>& arguments)
    {
        std::ostringstream out, err;
        const int code = RunCli(arguments, out, err);
        return {code, out.str(), err.str()};
    }

    fs::path m_dir;
};

TEST_F(DiffCommandTest, PrintsOneLinePerDifferenceGroupedByMessage)
{
    // The identifier 288 of the files appears in hexadecimal, as 0x120. Differences give exit code
    // 1, which is a result and not a failure.
    const CliRun run = Run({"diff", Path("old.dbc"), Path("new.dbc")});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out,
        "message 0x120 EngineData: signal Gear: added\n"
        "message 0x120 EngineData: signal Speed: factor 0.1 -> 0.05\n"
        "message 0x120 EngineData: signal Speed: comment \"vehicle speed\" -> \"speed\"\n");
}

TEST_F(DiffCommandTest, JsonListsEachDifferenceWithItsTarget)
{
    const CliRun run = Run({"diff", "--json", Path("old.dbc"), Path("new.dbc")});
    ASSERT_EQ(run.exitCode, 1) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    // The count covers the third difference, the changed comment; only the first two are compared
    // field by field. An added element has null for field, old and new, while a changed factor
    // carries its values as strings.
    ASSERT_EQ(json["differences"].size(), 3u);
    EXPECT_EQ(json["differences"][0], nlohmann::json::parse(R"({"change": "added", "element": "signal",
        "target": "signal:0x120:Gear", "field": null, "old": null, "new": null})"));
    EXPECT_EQ(json["differences"][1], nlohmann::json::parse(R"({"change": "changed", "element": "signal",
        "target": "signal:0x120:Speed", "field": "factor", "old": "0.1", "new": "0.05"})"));
}

TEST_F(DiffCommandTest, ExitCodes)
{
    Write("same.dbc", kOld);
    // Follows the habit of diff tools: 0 for equal, 1 for different, 2 for trouble with a file,
    // here on either side. Wrong usage is 64. The option --normalize belongs to resave, so diff
    // has to refuse it.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
    } rows[] = {
        {"equal", {"diff", Path("old.dbc"), Path("same.dbc")}, 0},
        {"different", {"diff", Path("old.dbc"), Path("new.dbc")}, 1},
        {"first missing", {"diff", Path("none.dbc"), Path("new.dbc")}, 2},
        {"second missing", {"diff", Path("old.dbc"), Path("none.dbc")}, 2},
        {"one file", {"diff", Path("old.dbc")}, 64},
        {"three files", {"diff", Path("old.dbc"), Path("new.dbc"), Path("same.dbc")}, 64},
        {"unknown option", {"diff", "--normalize", Path("old.dbc"), Path("new.dbc")}, 64},
        {"unknown encoding", {"diff", "--encoding", "NO-SUCH", Path("old.dbc"), Path("new.dbc")}, 64},
    };
    for (const auto& row : rows) {
        const CliRun run = Run(row.arguments);
        EXPECT_EQ(run.exitCode, row.exitCode) << row.name << ": " << run.err;
        // Equal files must also print nothing, which a script may rely on as much as on the code.
        if (row.exitCode == 0) {
            EXPECT_EQ(run.out, "") << row.name;
        }
    }
}

TEST_F(DiffCommandTest, EachFileIsReadInItsOwnEncodingUnlessOneIsNamed)
{
    // Both files hold the same comment text, once with the degree sign as the single byte B0 and
    // once as the UTF-8 bytes C2 B0.
    Write("cp1252.dbc", std::string(kOld) + "CM_ BU_ ECM \"20 \xB0" "C\";\n");
    Write("utf8.dbc", std::string(kOld) + "CM_ BU_ ECM \"20 °C\";\n");
    EXPECT_EQ(Run({"diff", "--encoding", "WINDOWS-1252", Path("cp1252.dbc"), Path("cp1252.dbc")}).exitCode, 0);
    // A named encoding applies to both files. The UTF-8 bytes C2 B0 are then read as the two
    // characters Â and °, which makes a difference out of equal texts. The option is given after
    // the paths here, so its position is covered too.
    EXPECT_EQ(Run({"diff", Path("cp1252.dbc"), Path("utf8.dbc"), "--encoding", "WINDOWS-1252"}).out,
        "node ECM: comment \"20 °C\" -> \"20 Â°C\"\n");
    // Without a name the UTF-8 file is read as UTF-8 and the other in the code page,
    // which the test sets as the environment's.
    const char* locale = std::getenv("LC_ALL");
    ::setenv("LC_ALL", "C", 1);
    // Now both comments come out as the same text, so the expected code is 0 where the forced
    // encoding gave a difference.
    const CliRun detected = Run({"diff", Path("cp1252.dbc"), Path("utf8.dbc")});
    locale ? ::setenv("LC_ALL", locale, 1) : ::unsetenv("LC_ALL");
    EXPECT_EQ(detected.exitCode, 0) << detected.out;
}

// A corpus file read as the command line reads it.
struct ReadFile {
    CDBCDataElementManager model;
    std::unique_ptr<CodePage> encoding;
    // Has to be checked before encoding is dereferenced; the reader's error text is not kept, so
    // this flag is the only sign of a failed read.
    bool ok = false;

    explicit ReadFile(const fs::path& path)
    {
        std::ostringstream err;
        ok = !ReadDatabase(model, {path.string(), "", uint64_t{1} << 30}, encoding, err);
    }
};

// Gives the printed lines of a comparison, each model paired with the encoding it was read in.
// Both files must have been read successfully.
std::vector<std::string> Lines(const ReadFile& a, const ReadFile& b)
{
    std::vector<std::string> lines;
    for (const Difference& difference : CompareDatabases({a.model, a.encoding.get()}, {b.model, b.encoding.get()}))
        lines.push_back(DifferenceText::Line(difference));
    return lines;
}

// The word passed in keeps the files of the two corpus tests apart, and the process id those of
// parallel runs. The loops reuse one path and overwrite it for the next corpus file.
fs::path TemporaryFile(const char* what)
{
    return fs::temp_directory_path() / ("pelmora-diff-" + std::string(what) + std::to_string(::getpid()) + ".dbc");
}

TEST(DiffCommandCorpus, AFileResavedInTheStandardFormatHasNoDifference)
{
    const std::vector<fs::path> files = CorpusFiles(PELMORA_CORPUS_DIR);
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << PELMORA_CORPUS_DIR;
    const fs::path resaved = TemporaryFile("resaved");
    int compared = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        ReadFile original(file);
        // A corpus file that cannot be read is passed over and not counted; the check of the count
        // after the loop keeps this from hiding a corpus that mostly fails to read.
        if (!original.ok)
            continue;
        std::string error;
        // Writes in the standard layout and not in the form that keeps the file, so the comparison
        // must look past changes that are layout only.
        ASSERT_TRUE(original.model.m_fileOp->WriteDbcFile(resaved.string(), &error, DBCFileOperation::SaveForm::Standard))
            << error;
        ReadFile again(resaved);
        ASSERT_TRUE(again.ok);
        EXPECT_EQ(Lines(original, again), std::vector<std::string>{});
        ++compared;
    }
    fs::remove(resaved);
    EXPECT_GT(compared, 100);
}

// Renames a message, changes a factor and adds a node with the edit command's own
// operations, saves as the edit command does and compares the file written.
TEST(DiffCommandCorpus, AnEditedCopyShowsExactlyTheEdits)
{
    const std::vector<fs::path> files = CorpusFiles(PELMORA_CORPUS_DIR);
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << PELMORA_CORPUS_DIR;
    const fs::path edited = TemporaryFile("edited");
    int compared = 0;
    // Takes every third file, at 0, 3, 6 and so on. A corpus of 101 files gives 34 candidates, of
    // which more than 30 must have an edit target.
    for (size_t f = 0; f < files.size(); f += 3) {
        SCOPED_TRACE(files[f].string());
        ReadFile original(files[f]);
        std::ifstream stream(files[f], std::ios::binary);
        std::ostringstream bytes;
        bytes << stream.rdbuf();
        // A second, separate read, because the operations change the model in place and the first
        // one must stay as the state to compare with.
        ReadFile copy(files[f]);
        if (!original.ok)
            continue;
        const CorpusEditTarget target = FindEditTarget(copy.model, bytes.str());
        if (!target.found)
            continue;
        const CSIGData* signal = copy.model.FindSignalInMessage(copy.model.FindMessageById(target.id), target.signalName);
        ASSERT_NE(signal, nullptr);
        // Copied before the edits, since setting the factor changes the signal behind this
        // pointer.
        const double oldFactor = signal->m_factor;
        // The new factor must differ from the old one or no factor line would appear, hence the
        // second choice. Both are exact binary fractions (1/8 and 3/8), so they survive writing
        // and reading without rounding.
        const std::string newFactor = oldFactor == 0.125 ? "0.375" : "0.125";
        // The model holds names in the file's encoding, while the operations and the printed lines
        // use UTF-8.
        const std::string messageName = original.encoding->ToUtf8(target.messageName);
        const std::string signalName = original.encoding->ToUtf8(target.signalName);
        // The operations address the message by its identifier, so renaming it does not affect how
        // the others find it.
        const std::vector<CliArguments::Option> operations = {
            {"--set-signal", {target.idText + ":" + signalName, "factor=" + newFactor}},
            {"--rename", {"message:" + target.idText, messageName + "_R"}},
            {"--add-node", {"ZZ_CompareNode"}},
        };
        for (const CliArguments::Option& operation : operations) {
            std::string reason;
            ASSERT_TRUE(EditOperations::Apply(copy.model, *copy.encoding, operation, &reason)) << reason;
        }
        std::string error;
        ASSERT_TRUE(copy.model.m_fileOp->WriteDbcFile(edited.string(), &error, DBCFileOperation::SaveForm::KeepFile))
            << error;
        ReadFile written(edited);
        ASSERT_TRUE(written.ok);
        // Room for the longest result: 0x, 16 hex digits and the terminating zero take 19
        // characters.
        char id[24];
        std::snprintf(id, sizeof id, "0x%llX", static_cast<unsigned long long>(target.id));
        // The group carries the new name of the message, also on the line that reports the
        // renaming.
        const std::string group = "message " + std::string(id) + " " + messageName + "_R: ";
        // The whole list is compared, so an unintended change elsewhere in the written file fails
        // the test. The order is fixed too: the node first, then the message's own change, then
        // its signal.
        EXPECT_EQ(Lines(original, written), (std::vector<std::string>{"node ZZ_CompareNode: added",
            group + "renamed " + messageName + " -> " + messageName + "_R",
            group + "signal " + signalName + ": factor " + TextNumbers::FormatDecimal(oldFactor) + " -> " + newFactor}));
        ++compared;
    }
    fs::remove(edited);
    EXPECT_GT(compared, 30);
}

} // namespace
