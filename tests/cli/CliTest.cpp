/*
 * Runs the command line tool's check, dump and resave commands inside the test process and
 * compares exit codes, output and error text with what a user should get. The tests write small
 * DBC files into a temporary folder of the process, or read the shared demo file, and hand the
 * paths to RunTool, which collects both streams. Dump output is parsed back as JSON, so those
 * tests compare values and not layout. The exit codes are 0 for nothing to report, 1 for findings,
 * 2 for a file that cannot be read, 3 for a failed write and 64 for wrong arguments.
 */
#include "CliCommands.h"

#include <gtest/gtest.h>

#include <iterator>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Calls RunCli with string streams in place of the console, so no process is started. The
// arguments begin with the command itself, without a program name; an empty list therefore stands
// for a call without a command.
CliRun RunTool(const std::vector<std::string>& arguments)
{
    std::ostringstream out, err;
    int code = RunCli(arguments, out, err);
    return {code, out.str(), err.str()};
}

class CliTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run side by side out of each other's folder.
    // Removing the folder first clears what an earlier run with the same id may have left; a
    // missing folder is no error there.
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("pelmora-cli-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Returns the path as the string the tool takes as an argument. The stream is a temporary that
    // ends with its statement, so the file is flushed and closed before the tool opens it. Binary
    // mode keeps the line ends and the non-ASCII bytes as given, and a second call with the same
    // name replaces the contents.
    std::string WriteFile(const std::string& name, const std::string& contents)
    {
        fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }

    fs::path folder;
    // The tests only read this file; resave writes its copies into the temporary folder.
    const std::string demo = std::string(PELMORA_EXAMPLES_DIR) + "/demo.dbc";
};

const char* const kHeader = "VERSION \"\"\nNS_ :\nBS_:\n";

TEST_F(CliTest, CheckReportsFindingsAndExitCodes)
{
    CliRun clean = RunTool({"check", demo});
    EXPECT_EQ(clean.exitCode, 0) << clean.out << clean.err;
    EXPECT_EQ(clean.out, "");

    // Holds several faults at once, to fix the order of the output as well as its text. X covers
    // bits 0 to 7 and Y bits 4 to 11, so they share bits 4 to 7, and the overlap is reported once
    // from each side. The range [0|0] of both signals gives no finding.
    std::string faulty = WriteFile("faulty.dbc", std::string(kHeader)
        + "BU_: ECU ECU\nBO_ 100 A: 8 ECU\n SG_ X : 0|8@1+ (1,0) [0|0] \"\" ECU\n SG_ Y : 4|8@1+ (1,0) [0|0] \"\" ECU\n"
          "BO_ 100 B: 0 ECU\n");
    CliRun findings = RunTool({"check", faulty});
    EXPECT_EQ(findings.exitCode, 1);
    EXPECT_EQ(findings.out,
        "duplicate-node-name\tECU\tnode name used more than once\n"
        "duplicate-message-id\tA (100)\tidentifier also used by B (100)\n"
        "bad-message-length\tB (100)\tlength 0 is outside 1..64 bytes\n"
        "signal-overlap\tA.X\tin message A (100) shares bits with Y\n"
        "signal-overlap\tA.Y\tin message A (100) shares bits with X\n");

    // Reading notes come before the findings and count as findings; names in the
    // file's encoding are converted.
    std::string repaired = WriteFile("repaired.dbc", std::string(kHeader) + "BU_: A\nBO_ 1 M: 8 N\xE9\n");
    // The byte E9 is é in Windows-1252 and is expected as UTF-8 in the output. Nothing else is
    // wrong with the file, so the exit code 1 comes from the reading note alone.
    CliRun notes = RunTool({"check", "--encoding", "WINDOWS-1252", repaired});
    EXPECT_EQ(notes.exitCode, 1) << notes.err;
    EXPECT_EQ(notes.out,
        "transmitter-added-as-node\tline 5, column 1\ttransmitter N\u00e9 is not in the node list (BU_): added to it "
        "as a node\n");

    std::string broken = WriteFile("broken.dbc", std::string(kHeader) + "BU_: A\nBO_ 1 M 8 A\n");
    // The missing colon after M makes the file unreadable, which gives 2 and not 1, and the
    // message goes to the error stream with path, line and column in front.
    CliRun failed = RunTool({"check", broken});
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_EQ(failed.err, broken + ":5:1: message line needs an identifier and a name followed by ':'\n");

    // The name an error quotes is converted from the file's encoding, even when its
    // GBK bytes (值: D6 B5) would also read as UTF-8.
    std::string gbk = WriteFile("gbk.dbc", std::string(kHeader) + "BU_: A\nBO_ 1 M: 8 A\n SG_ \xD6\xB5 x : 0|8@1+\n");
    CliRun gbkFailed = RunTool({"check", "--encoding", "GBK", gbk});
    EXPECT_EQ(gbkFailed.exitCode, 2);
    EXPECT_EQ(gbkFailed.err, gbk + ":6:2: signal \u503c: expected ':', M or m after the name\n");
}

// A large file is read through a mapping that lets go of what was read: what the check
// says of its last lines and of a statement put off until the end is as for a small one.
TEST_F(CliTest, CheckOfALargeFileTellsItsLastLinesAsASmallOneDoes)
{
    std::string text = std::string(kHeader) + "BU_: A\n";
    int line = 4;
    // Grows the text to at least 3 MiB (3145728 bytes). Identifiers start at 1000 so that message
    // 5 in the tail stays unique.
    for (int m = 0; text.size() < (size_t{3} << 20); ++m, line += 2)
        text += "BO_ " + std::to_string(1000 + m) + " M" + std::to_string(m) + ": 8 A\n SG_ S : 0|8@1+ (1,0) [0|255] \"\" A\n";
    // Both statements name a node that is not in BU_. The second refers back to message 5 and is
    // the one put off until the end, yet its note must still carry its own line number.
    const std::string tail = "BO_ 5 Last: 8 N\nBO_TX_BU_ 5 : Late;\n";
    const std::string expected = "transmitter-added-as-node\tline " + std::to_string(line + 1)
        + ", column 1\ttransmitter N is not in the node list (BU_): added to it as a node\n"
          "transmitter-added-as-node\tline " + std::to_string(line + 2)
        + ", column 1\ttransmitter Late is not in the node list (BU_): added to it as a node\n";
    CliRun large = RunTool({"check", WriteFile("large.dbc", text + tail)});
    EXPECT_EQ(large.exitCode, 1) << large.err;
    EXPECT_EQ(large.out, expected);
}

TEST_F(CliTest, CheckReportsAMinimumAboveTheMaximum)
{
    // Only X has a minimum above its maximum. Y has 0 for both and must stay silent, so equal
    // limits do not count as inverted.
    std::string inverted = WriteFile("inverted.dbc", std::string(kHeader)
        + "BU_: ECU\nBO_ 100 A: 8 ECU\n SG_ X : 0|8@1+ (1,0) [1|0] \"\" ECU\n SG_ Y : 8|8@1+ (1,0) [0|0] \"\" ECU\n");
    CliRun run = RunTool({"check", inverted});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "signal-range-inverted\tA.X\tminimum 1 is above maximum 0\n");
}

TEST_F(CliTest, ErrorsGiveOneLineAndNonZeroExit)
{
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
    };
    const std::string missing = (folder / "missing.dbc").string();
    // Wrong usage gives 64: no command, an unknown one, a missing path or option value, an unknown
    // encoding. A missing file and a folder given as the input both give 2. The last row reads the
    // demo file well and fails only on writing, because the target's parent folders do not exist.
    const Case cases[] = {
        {{}, 64},
        {{"frobnicate"}, 64},
        {{"check"}, 64},
        {{"check", missing}, 2},
        {{"check", folder.string()}, 2},
        {{"dump", "--encoding"}, 64},
        {{"dump", "--encoding", "NO-SUCH-ENCODING", demo}, 64},
        {{"resave", demo}, 64},
        {{"resave", demo, (folder / "no" / "such" / "dir.dbc").string()}, 3},
    };
    for (const Case& c : cases) {
        CliRun run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_FALSE(run.err.empty());
    }
    CliRun missingFile = RunTool({"check", missing});
    EXPECT_NE(missingFile.err.find("No such file"), std::string::npos) << missingFile.err;
}

TEST_F(CliTest, DumpGivesTheModelAsJson)
{
    CliRun run = RunTool({"dump", "--encoding", "UTF-8", demo});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    nlohmann::json model = nlohmann::json::parse(run.out);
    EXPECT_EQ(model["nodes"].back(), "Vector__XXX");
    // These point into the parsed model, so its message array must not be changed while they are
    // in use. Messages are looked up by identifier to stay independent of their order in the dump.
    const nlohmann::json* management = nullptr;
    const nlohmann::json* diag = nullptr;
    for (const auto& message : model["messages"]) {
        if (message["id"] == 1792)
            management = &message;
        if (message["id"] == 258)
            diag = &message;
    }
    ASSERT_TRUE(management && diag);
    // JSON arrays compare in order, so this fixes the sequence of the transmitters as well as
    // their names.
    EXPECT_EQ((*management)["transmitters"],
        nlohmann::json::array({"ECM", "TCM", "ABS", "BCM", "IPC", "GW"}));
    const auto& page = (*diag)["signals"][0];
    EXPECT_EQ(page["mux"], "switch");
    EXPECT_TRUE(page["mux_value"].is_null());
    EXPECT_EQ((*diag)["signals"][3]["mux"], "multiplexed");
    EXPECT_EQ((*diag)["signals"][3]["mux_value"], 1);
    EXPECT_EQ(model["messages"][1]["signals"][0]["byte_order"], "motorola");
    EXPECT_EQ(model["attribute_definitions"]["message"][1]["enum"].size(), 4u);
    EXPECT_EQ(model["attribute_definitions"]["message"][1]["default"], "Cyclic");
    // Without this flag a dump that lacks the HornRequest value would pass, since the expectations
    // inside the loop would never run.
    bool sawSignalValue = false;
    for (const auto& value : model["attribute_values"]) {
        if (value["object"] == "signal" && value["signal"] == "HornRequest") {
            EXPECT_EQ(value["message_id"], 1025);
            EXPECT_EQ(value["value"], "OnChange");
            sawSignalValue = true;
        }
    }
    EXPECT_TRUE(sawSignalValue);
    EXPECT_EQ(model["value_tables"][0]["entries"][0], nlohmann::json::array({1.0, "On"}));
}

// Every comment the model holds is in the dump: the database's, the nodes', the
// messages' and signals', the environment variables' (with their attributes).
TEST_F(CliTest, DumpShowsEveryCommentAndTheEnvironmentVariables)
{
    CliRun demoRun = RunTool({"dump", "--encoding", "UTF-8", demo});
    ASSERT_EQ(demoRun.exitCode, 0) << demoRun.err;
    nlohmann::json model = nlohmann::json::parse(demoRun.out);
    EXPECT_EQ(model["comment"], "Demonstration powertrain and body network, 500 kbit/s.");
    // The extra parentheses keep the preprocessor from splitting the macro argument at the commas
    // inside the braces.
    EXPECT_EQ(model["node_comments"][0], (nlohmann::json{{"node", "ECM"}, {"comment", "Engine control module"}}));
    EXPECT_EQ(model["node_comments"].size(), 4u);

    // The value 3 differs from the default 0, so the dump can show it only by having read the BA_
    // line. The file has no comment for the database or a node, which the last two expectations
    // use to check the empty forms.
    const std::string withVariables = WriteFile("env.dbc",
        "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: A\n\n"
        "EV_ Ignition: 0 [0|1] \"\" 0 1 DUMMY_NODE_VECTOR0 A;\n\n"
        "CM_ EV_ Ignition \"Key position\";\n"
        "BA_DEF_ EV_ \"Level\" INT 0 10;\nBA_DEF_DEF_ \"Level\" 0;\nBA_ \"Level\" EV_ Ignition 3;\n");
    CliRun run = RunTool({"dump", "--encoding", "UTF-8", withVariables});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    nlohmann::json env = nlohmann::json::parse(run.out);
    ASSERT_EQ(env["environment_variables"].size(), 1u);
    EXPECT_EQ(env["environment_variables"][0]["comment"], "Key position");
    EXPECT_EQ(env["attribute_definitions"]["environment"][0]["name"], "Level");
    EXPECT_EQ(env["attribute_values"].back(),
        (nlohmann::json{{"object", "environment"}, {"variable", "Ignition"}, {"name", "Level"}, {"value", 3}}));
    EXPECT_EQ(env["comment"], "");
    EXPECT_TRUE(env["node_comments"].empty());
}

// Without --encoding the tool reads a UTF-8 file as UTF-8 and any other in the code
// page (Windows-1252 where the locale gives UTF-8), as the program does.
TEST_F(CliTest, DumpDetectsTheEncodingUnlessOneIsGiven)
{
    // Stops inside the quotes of the unit, so the files built from it differ only in the bytes of
    // that unit.
    const std::string header = "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: A\n\nBO_ 1 M: 8 A\n SG_ T : 0|8@1+ (1,0) [0|255] \"";
    // A lone B0 byte is not valid UTF-8, which is what the detection has to notice. The literal is
    // split before C because C is a hex digit and would otherwise be taken into the escape.
    const std::string latin = WriteFile("latin.dbc", header + "\xB0" "C\" A\n");
    const std::string utf8 = WriteFile("utf8.dbc", header + "\xE5\xBA\xA6\" A\n");
    auto unit = [](const CliRun& run) {
        return nlohmann::json::parse(run.out)["messages"][0]["signals"][0]["unit"].get<std::string>();
    };
    EXPECT_EQ(unit(RunTool({"dump", utf8})), "\xE5\xBA\xA6");
    // A null second argument only asks for the current locale and changes nothing.
    const std::string locale = std::setlocale(LC_CTYPE, nullptr);
    if (locale.rfind("zh", 0) != 0) // a Chinese locale reads it as GBK
        EXPECT_EQ(unit(RunTool({"dump", latin})), "\xC2\xB0" "C");
    // --encoding wins over the detection.
    EXPECT_EQ(unit(RunTool({"dump", "--encoding", "WINDOWS-1252", utf8})), "\xC3\xA5\xC2\xBA\xC2\xA6");
}

TEST_F(CliTest, DumpConvertsTextsToUtf8)
{
    // Windows-1252 degree sign and GBK Chinese in the same kind of file.
    std::string latin = WriteFile("latin.dbc", std::string(kHeader)
        + "BU_: ECU\nBO_ 1 M: 8 ECU\n SG_ T : 0|8@1+ (1,0) [0|0] \"\xB0" "C\" ECU\nCM_ BO_ 1 \"\x93quoted\x94\";\n");
    CliRun cp1252 = RunTool({"dump", "--encoding", "WINDOWS-1252", latin});
    ASSERT_EQ(cp1252.exitCode, 0) << cp1252.err;
    nlohmann::json model = nlohmann::json::parse(cp1252.out);
    EXPECT_EQ(model["messages"][0]["signals"][0]["unit"], "\u00B0C");
    EXPECT_EQ(model["messages"][0]["comment"], "\u201Cquoted\u201D");

    std::string chinese = WriteFile("gbk.dbc", std::string(kHeader)
        + "BU_: ECU\nBO_ 1 M: 8 ECU\nCM_ BO_ 1 \"\xB7\xA2\xB6\xAF\xBB\xFA\";\n"); // 发动机
    // Also covers the joined form of the option, with an equals sign in place of a separate
    // argument.
    CliRun gbk = RunTool({"dump", "--encoding=GBK", chinese});
    ASSERT_EQ(gbk.exitCode, 0) << gbk.err;
    EXPECT_NE(gbk.out.find("\xE5\x8F\x91\xE5\x8A\xA8\xE6\x9C\xBA"), std::string::npos) << gbk.out;

    // Reading notes are in the dump, their names converted like every other text.
    std::string noted = WriteFile("noted.dbc", std::string(kHeader) + "BU_: ECU\nBO_ 1 M: 8 \xB7\xA2\xB6\xAF\xBB\xFA\n");
    CliRun withNotes = RunTool({"dump", "--encoding=GBK", noted});
    ASSERT_EQ(withNotes.exitCode, 0) << withNotes.err;
    nlohmann::json notes = nlohmann::json::parse(withNotes.out)["reading_notes"];
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]["line"], 5);
    EXPECT_EQ(notes[0]["code"], "transmitter-added-as-node");
    EXPECT_EQ(notes[0]["subject"], "\xE5\x8F\x91\xE5\x8A\xA8\xE6\x9C\xBA");
    EXPECT_NE(notes[0]["text"].get<std::string>().find("\xE5\x8F\x91\xE5\x8A\xA8\xE6\x9C\xBA"), std::string::npos);

    // Bytes that are not UTF-8 never produce invalid JSON.
    CliRun invalid = RunTool({"dump", "--encoding", "UTF-8", latin});
    ASSERT_EQ(invalid.exitCode, 0);
    EXPECT_NO_THROW(nlohmann::json::parse(invalid.out));
}

TEST_F(CliTest, ResaveWritesAFileThatReadsBack)
{
    std::string output = (folder / "copy.dbc").string();
    CliRun run = RunTool({"resave", demo, output});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto bytes = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(bytes(output), bytes(demo)); // without edits, the file as it was
    CliRun dumpOriginal = RunTool({"dump", "--encoding", "UTF-8", demo});
    CliRun dumpCopy = RunTool({"dump", "--encoding", "UTF-8", output});
    ASSERT_EQ(dumpCopy.exitCode, 0) << dumpCopy.err;
    // Messages come back grouped by their sender; everything else is identical.
    auto byId = [](const std::string& text) {
        // Sorts the messages by identifier and leaves every other list in its order, so a change
        // of order elsewhere still fails the comparison. This needs distinct identifiers, because
        // std::sort does not keep the order of equal ones.
        nlohmann::json model = nlohmann::json::parse(text);
        std::sort(model["messages"].begin(), model["messages"].end(),
            [](const nlohmann::json& a, const nlohmann::json& b) { return a["id"] < b["id"]; });
        return model;
    };
    EXPECT_EQ(byId(dumpOriginal.out), byId(dumpCopy.out));

    // The whole file in the standard format: the same model.
    const std::string normalized = (folder / "normalized.dbc").string();
    // The normalized file is compared through its dump only, since its bytes may differ from the
    // demo file.
    CliRun normalize = RunTool({"resave", "--normalize", demo, normalized});
    ASSERT_EQ(normalize.exitCode, 0) << normalize.err;
    CliRun dumpNormalized = RunTool({"dump", "--encoding", "UTF-8", normalized});
    ASSERT_EQ(dumpNormalized.exitCode, 0) << dumpNormalized.err;
    EXPECT_EQ(byId(dumpOriginal.out), byId(dumpNormalized.out));
}

} // namespace
