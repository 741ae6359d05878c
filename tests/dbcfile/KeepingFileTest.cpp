// Saving a database read from a file keeps the file: without edits every byte stays,
// after an edit only the statements of what it changed differ. The expected lines are
// found in the original text by what they name, not by asking the writer.
#include "support/CorpusEdits.h"
#include "support/CorpusFiles.h"
#include "support/LineDiff.h"
#include "support/TestModel.h"

#include "dbcfile/AtomicFile.h"
#include "model/ModelEdits.h"
#include "model/SignalEdits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Returns the text a save would produce, without writing to disk. The tests here read with
// ReadRaw, so the result can be compared directly with the text they passed in.
std::string Saved(const TestModel& model)
{
    return model.manager->m_fileOp->WriteKeepingFile();
}

// Saves `file` after `edit`: the file's lines (from 1) that go or change are `changed`,
// and the new lines begin with `addedStarts`, in order, ending as the file's lines do.
void ExpectSavedLines(const std::string& file, const std::function<void(TestModel&)>& edit, const std::set<int>& changed,
    const std::vector<std::string>& addedStarts)
{
    auto model = ReadRaw(file);
    ASSERT_EQ(model->result, 0);
    edit(*model);
    const std::string saved = Saved(*model);
    EXPECT_EQ(model->manager->m_fileOp->ReadBackDifference(saved), "");
    LineDiff diff = DiffLines(file, saved);
    // Where the diff puts an empty line is its choice.
    std::erase_if(diff.added, [](const std::string& line) { return line.empty() || line == "\r"; });
    EXPECT_EQ(diff.removed, changed) << FirstDifferingLine(file, saved);
    ASSERT_EQ(diff.added.size(), addedStarts.size()) << FirstDifferingLine(file, saved);
    const bool crLf = file.find("\r\n") != std::string::npos;
    for (size_t i = 0; i < diff.added.size(); ++i) {
        EXPECT_EQ(diff.added[i].rfind(addedStarts[i], 0), 0u) << diff.added[i];
        EXPECT_EQ(diff.added[i].back() == '\r', crLf) << "the file's line end: " << diff.added[i];
    }
}

// A corpus file that does not read has no model to save and is passed over. Without a corpus the
// test is skipped, not failed.
TEST(KeepingFileTest, AnUneditedSaveWritesEveryCorpusFileByteForByte)
{
    std::vector<fs::path> files = CorpusFiles(PELMORA_CORPUS_DIR);
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << PELMORA_CORPUS_DIR;
    int kept = 0;
    for (const fs::path& path : files) {
        std::string contents;
        ASSERT_TRUE(AtomicFile::ReadAll(path.string(), contents, nullptr));
        auto model = ReadRaw(contents);
        if (model->result != 0)
            continue;
        const std::string saved = Saved(*model);
        // The comparison is made as a plain bool so that a failure prints the first differing line
        // and not two whole files.
        EXPECT_TRUE(saved == contents) << path << ": " << FirstDifferingLine(contents, saved);
        kept += saved == contents;
    }
    // Since unreadable files are passed over silently, this guards against a reader that rejects
    // nearly everything and leaves nothing to compare. It also means a corpus with 100 or fewer
    // readable files fails.
    EXPECT_GT(kept, 100);
}

// Files shaped as real ones are, with what the model holds less than one to one.
TEST(KeepingFileTest, AnUneditedSaveKeepsEveryByteOfOddFiles)
{
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"mixed line ends, tabs, BOM, no final line end",
            "\xEF\xBB\xBFVERSION \"1.0\"\n\r\nNS_ :\n\tCM_\r\n\nBS_:\r\nBU_:\tA  B\r\n\r\n"
            "BO_ 1 M: 8 A\n\t SG_ S : 0|8@1+ (1.0,0.0) [0|255] \"\" B\r\n\r\nCM_ SG_ 1 S \"x\";"},
        {"seven database comments",
            "VERSION \"\"\nBU_: A\nCM_ \"IMPORT a.dbc\";\nCM_ \"IMPORT b.dbc\";\nCM_ \"IMPORT c.dbc\";\n"
            "CM_ \"IMPORT d.dbc\";\nCM_ \"IMPORT e.dbc\";\nCM_ \"IMPORT f.dbc\";\nCM_ \"IMPORT g.dbc\";\n"},
        {"two value description statements of one signal",
            "BU_: A\nBO_ 1 M: 8 A\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" A\nVAL_ 1 S 0 \"Off\" ;\nVAL_ 1 S 1 \"On\" ;\n"},
        {"two messages sharing an identifier, each with a comment",
            "BU_: A\nBO_ 5 M1: 8 A\n SG_ S1 : 0|8@1+ (1,0) [0|0] \"\" A\nBO_ 5 M2: 8 A\n"
            " SG_ S2 : 0|8@1+ (1,0) [0|0] \"\" A\nCM_ BO_ 5 \"first\";\nCM_ BO_ 5 \"second\";\n"
            "CM_ SG_ 5 S2 \"of the second\";\n"},
        {"no header, a node list without the placeholder, numbers spelled oddly",
            "BU_: A B\n\nBO_ 2 M: 8 A\n SG_ S : 0|8@1+ (1.0E-1,+0) [0|2.55E1] \"\" B\n"
            "BA_DEF_ BO_ \"C\" INT 0 1000;\nBA_ \"C\" BO_ 2 0100;\n"},
        {"kept statements and statements naming what is not defined",
            "BU_: A\nBO_ 1 M: 8 A\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" A\nSIG_GROUP_ 1 G 1 : S;\n"
            "CM_ BO_ 99 \"nobody\";\nBA_DEF_REL_ BU_SG_REL_ \"R\" INT 0 1;\n// a remark\n"},
        {"numbers beyond their fields, a message kept as written between two others",
            "BU_: A\nBO_ 1 M1: 8 A\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" A\n\n"
            "BO_ 2 M2: 8 A\n SG_ T : 99999999999|8@1+ (1,0) [0|0] \"\" A\n  SG_ U : 8|8@1+ (1,0) [0|0] \"\" A\n\n"
            "BO_ 4 M4: 8 A\n SG_ W : 0|8@1+ (1e999,0) [0|0] \"\" A\n"
            "BO_ 99999999999 M3: 8 A\n SG_ V : 0|8@1+ (1,0) [0|0] \"\" A\n"
            "BA_DEF_ BU_ \"Hx\" HEX 0 4294967295;\nBA_ \"Hx\" BU_ A 4294967296;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = ReadRaw(c.text);
        ASSERT_EQ(model->result, 0) << model->Error().Describe();
        EXPECT_EQ(Saved(*model), c.text);
    }
}

// A small file in a user's spelling (factors with exponents, two blanks before a
// receiver): each edit changes exactly the lines of the statements it changed.
const std::string kFile = "VERSION \"\"\r\n"             // 1
                          "\r\n"                         // 2
                          "NS_ :\r\n"                    // 3
                          "\tCM_\r\n"                    // 4
                          "\r\n"                         // 5
                          "BS_:\r\n"                     // 6
                          "\r\n"                         // 7
                          "BU_: ECU1 ECU2\r\n"           // 8
                          "\r\n"                         // 9
                          "BO_ 100 Engine: 8 ECU1\r\n"   // 10
                          " SG_ Speed : 0|16@1+ (1E-1,0) [0|6553.5] \"km/h\" ECU2\r\n" // 11
                          " SG_ Temp : 16|8@1- (1,-40) [-40|215] \"C\"  ECU2\r\n"     // 12
                          "\r\n"                         // 13
                          "BO_ 200 Brake: 4 ECU2\r\n"    // 14
                          " SG_ Pressure : 0|16@1+ (1,0) [0|100] \"bar\" ECU1\r\n"    // 15
                          "\r\n"                         // 16
                          "CM_ SG_ 100 Speed \"Vehicle speed\";\r\n"                  // 17
                          "CM_ BO_ 200 \"Brake data\";\r\n"                           // 18
                          "BA_DEF_ BO_  \"Cycle\" INT 0 10000;\r\n"                   // 19
                          "BA_DEF_DEF_  \"Cycle\" 100;\r\n"                           // 20
                          "BA_ \"Cycle\" BO_ 100 10;\r\n"                             // 21
                          "VAL_ 100 Temp 0 \"Cold\" 1 \"Warm\" ;\r\n";                // 22

// Statements kept for a number beyond its field stay where they stood when an edit
// rewrites the messages around them, and the saved file reads back as the model.
TEST(KeepingFileTest, AMessageKeptForItsNumbersStaysWhenTheMessagesAroundItChange)
{
    const std::string text = "BU_: A\nBO_ 1 M1: 8 A\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" A\n"
                             "BO_ 2 M2: 8 A\n SG_ T : 0|4294967296@1+ (1,0) [0|0] \"\" A\n"
                             "BO_ 3 M3: 8 A\n SG_ U : 0|8@1+ (1,0) [0|0] \"\" A\n";
    auto model = ReadRaw(text);
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    EXPECT_EQ(ModelEdits::Rename(*model->manager, *model->Message(1), "First"), ModelEdits::Refusal::None);
    model->manager->DeleteElement(model->Message(3));
    const std::string saved = Saved(*model);
    EXPECT_EQ(saved, "BU_: A\nBO_ 1 First: 8 A\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" A\n"
                     "BO_ 2 M2: 8 A\n SG_ T : 0|4294967296@1+ (1,0) [0|0] \"\" A\n");
    EXPECT_EQ(model->manager->m_fileOp->ReadBackDifference(saved), "");
    const std::string standard = model->Write();
    EXPECT_NE(standard.find("BO_ 2 M2: 8 A\r\nSG_ T : 0|4294967296@1+"), std::string::npos) << standard;
    EXPECT_EQ(model->manager->m_fileOp->ReadBackDifference(standard), "");
}

TEST(KeepingFileTest, AnEditRewritesOnlyTheStatementsOfWhatItChanged)
{
    using Edit = std::function<void(TestModel&)>;
    const struct {
        const char* name;
        Edit edit;
        std::set<int> changedLines;           // original lines (from 1) that go or change
        std::vector<std::string> addedStarts; // the new or rewritten lines begin so, in order
    } cases[] = {
        // The other numbers of a rewritten signal line keep the file's spelling.
        {"factor", [](TestModel& m) { m.Signal(100, "Speed")->m_factor = 0.2; }, {11},
            {" SG_ Speed : 0|16@1+ (0.200000,0) [0|6553.5] \"km/h\" ECU2"}},
        {"move a signal to another message",
            [](TestModel& m) {
                EXPECT_EQ(ModelEdits::PlaceSignal(*m.manager, *m.Message(200), *m.Signal(100, "Speed")),
                    ModelEdits::Refusal::None);
            },
            {11, 17}, {" SG_ Speed : 0|16@1+ (1E-1,0) [0|6553.5] \"km/h\" ECU2", "CM_ SG_ 200 Speed \"Vehicle speed\";"}},
        {"rename a signal",
            [](TestModel& m) {
                EXPECT_EQ(ModelEdits::Rename(*m.manager, *m.Signal(100, "Speed"), "VehSpeed"), ModelEdits::Refusal::None);
            },
            {11, 17}, {" SG_ VehSpeed : ", "CM_ SG_ 100 VehSpeed \"Vehicle speed\";"}},
        {"delete a signal", [](TestModel& m) { m.manager->DeleteElement(m.Signal(100, "Temp")); }, {12, 22}, {}},
        {"add a signal",
            [](TestModel& m) {
                CSIGData* flag = m.manager->CreateSignal(MUX_PLAIN);
                flag->m_name = "Flag";
                flag->m_startBit = 16;
                flag->m_bitLength = 1;
                EXPECT_EQ(ModelEdits::PlaceSignal(*m.manager, *m.Message(200), *flag), ModelEdits::Refusal::None);
            },
            {}, {" SG_ Flag : 16|1@"}},
        {"add a message",
            [](TestModel& m) {
                CMSGData* door = m.manager->CreateMessage();
                door->m_name = "Door";
                door->m_id = 300;
                door->m_dlc = 2;
                m.manager->SetRelation(m.Node("ECU1"), door, ModelEdits::kOwner);
            },
            {}, {"BO_ 300 Door: 2 ECU1"}},
        {"change a message comment", [](TestModel& m) { m.Message(200)->m_comment = "Brakes"; }, {18},
            {"CM_ BO_ 200 \"Brakes\";"}},
        {"comment a signal that had none", [](TestModel& m) { m.Signal(200, "Pressure")->m_comment = "p"; }, {},
            {"CM_ SG_ 200 Pressure \"p\";"}},
        {"change an attribute value",
            [](TestModel& m) { m.Message(100)->m_attrValues.at(0).m_value = 20; }, {21},
            {"BA_ \"Cycle\" BO_ 100 20;"}},
        {"rename a node (its list, its message, the signals it receives)",
            [](TestModel& m) {
                EXPECT_EQ(ModelEdits::Rename(*m.manager, *m.Node("ECU2"), "ECU9"), ModelEdits::Refusal::None);
            },
            {8, 11, 12, 14},
            {"BU_: ECU1 ECU9", " SG_ Speed : 0|16@1+ (1E-1,0) [0|6553.5] \"km/h\" ECU9",
                " SG_ Temp : 16|8@1- (1,-40) [-40|215] \"C\" ECU9", "BO_ 200 Brake: 4 ECU9"}},
        {"new identifier", [](TestModel& m) { EXPECT_EQ(ModelEdits::SetMessageId(*m.Message(200), 201), ModelEdits::Refusal::None); },
            {14, 18}, {"BO_ 201 Brake", "CM_ BO_ 201 \"Brake data\";"}},
        {"delete a message with its signals",
            [](TestModel& m) {
                CMSGData* brake = m.Message(200);
                m.manager->DeleteElement(m.Signal(200, "Pressure"));
                m.manager->DeleteElement(brake);
            },
            {14, 15, 18}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSavedLines(kFile, c.edit, c.changedLines, c.addedStarts);
    }
}

// "SIG_VALTYPE_ 0" makes a signal written "(0.5,0)" an integer signal. The writer
// never writes that statement; when a new identifier drops it, the signal's line is
// written in the integer form ("5e-1"), or it would read back with a decimal type.
TEST(KeepingFileTest, ASignalLosingItsKeptValueTypeIsWrittenInItsOwnType)
{
    const std::string file = "BU_: X\n\nBO_ 1 M: 8 X\n SG_ S : 0|8@1+ (0.5,0) [0|127.5] \"\" X\n\nSIG_VALTYPE_ 1 S : 0;\n";
    auto model = ReadRaw(file);
    ASSERT_EQ(model->result, 0);
    ASSERT_EQ(ModelEdits::SetMessageId(*model->Message(1), 2), ModelEdits::Refusal::None);
    const std::string saved = Saved(*model);
    EXPECT_EQ(model->manager->m_fileOp->ReadBackDifference(saved), "") << saved;
    EXPECT_NE(saved.find(" SG_ S : 0|8@1+ (5e-1,0) [0|1275e-1]"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("SIG_VALTYPE_"), std::string::npos) << saved;
}

// Where the file's order would make the saved text name a node before the node list
// defines it, or keep naming a node by its old name, the text must still hold the model.
TEST(KeepingFileTest, EditsNamingNodesStillReadBackAsTheModel)
{
    {
        SCOPED_TRACE("a message added to a file whose messages come before its node list");
        // Here message 6 names node A before the list defines it. The new message goes behind the
        // node list and not directly after the last message, so that A is defined when the text is
        // read again. The added lines end in a bare line feed, as the file's own do.
        auto model = ReadRaw("BO_ 6 M: 2 A\nBU_: B A\n");
        ASSERT_EQ(model->result, 0);
        CMSGData* added = model->manager->CreateMessage();
        added->m_name = "Added";
        added->m_id = 7;
        added->m_dlc = 1;
        model->manager->SetRelation(model->Node("A"), added, ModelEdits::kOwner);
        const std::string saved = Saved(*model);
        EXPECT_EQ(model->manager->m_fileOp->ReadBackDifference(saved), "");
        EXPECT_EQ(saved, "BO_ 6 M: 2 A\nBU_: B A\n\nBO_ 7 Added: 1 A\n");
    }
    {
        SCOPED_TRACE("a transmitter list cut off at its line end (it holds nothing), then its node renamed");
        // The transmitter list has no semicolon, and the model takes nothing from it. Unedited it
        // is still saved as written, but after the rename it would go on naming A, so the save
        // drops the line and changes A to C in the node list and in message 6.
        const std::string text = "BU_: A B\nBO_ 6 M: 2 A\nBO_TX_BU_ 6 : A,B\n";
        auto model = ReadRaw(text);
        ASSERT_EQ(model->result, 0);
        EXPECT_EQ(Saved(*model), text);
        ASSERT_EQ(ModelEdits::Rename(*model->manager, *model->Node("A"), "C"), ModelEdits::Refusal::None);
        const std::string saved = Saved(*model);
        EXPECT_EQ(model->manager->m_fileOp->ReadBackDifference(saved), "");
        EXPECT_EQ(saved, "BU_: C B\nBO_ 6 M: 2 C\n");
    }
    {
        SCOPED_TRACE("nodes the file names only as transmitters, then a message deleted");
        // There is no BU_ line, so B and A exist only because messages name them. Deleting M1
        // removes the only mention of B, and without a written node list the text read back would
        // lack that node.
        auto model = ReadRaw("BO_ 1 M1: 8 B\nBO_ 2 M2: 8 A\n");
        ASSERT_EQ(model->result, 0);
        model->manager->DeleteElement(model->Message(1));
        const std::string saved = Saved(*model);
        EXPECT_EQ(model->manager->m_fileOp->ReadBackDifference(saved), "");
        // The node list keeps the nodes and their order, before the messages that name them.
        EXPECT_EQ(saved, "BU_: B A Vector__XXX\nBO_ 2 M2: 8 A\n");
    }
    {
        SCOPED_TRACE("a value table without its ';', then a comment with one added after it");
        // The table line is left without its semicolon. The new comment brings one of its own
        // further down, and the read-back check makes sure this does not change how the table is
        // read.
        auto model = ReadRaw("BU_: A\nVAL_TABLE_ T 3 \"x\"\nBO_ 2 M: 8 A\n");
        ASSERT_EQ(model->result, 0);
        model->Message(2)->m_comment = "c";
        const std::string saved = Saved(*model);
        EXPECT_EQ(model->manager->m_fileOp->ReadBackDifference(saved), "");
        EXPECT_EQ(saved, "BU_: A\nVAL_TABLE_ T 3 \"x\"\nBO_ 2 M: 8 A\nCM_ BO_ 2 \"c\";\n");
    }
    {
        SCOPED_TRACE("a value kept because no message had its identifier, then a message given it");
        // No message is 291 at first, so the value is kept as text and M has none. Once M gets
        // that identifier, the same text would give M the value 5 when read back, which the model
        // does not hold.
        auto model = ReadRaw("BU_: A\nBO_ 1 M: 8 A\nBA_DEF_ BO_ \"C\" INT 0 9;\nBA_ \"C\" BO_ 291 5;\n");
        ASSERT_EQ(model->result, 0);
        // The edit itself goes through; the mismatch shows only when the saved text is compared
        // with the model, which is why a difference is expected here.
        ASSERT_EQ(ModelEdits::SetMessageId(*model->Message(1), 291), ModelEdits::Refusal::None);
        // Any save names the message now; the save says so rather than refusing.
        EXPECT_EQ(model->manager->m_fileOp->ReadBackDifference(Saved(*model)), "");
    }
}

// Statements of broken or unusual files that a save must not let read otherwise.
TEST(KeepingFileTest, NewAndRemovedStatementsLeaveTheOthersReadingAsTheyDid)
{
    struct Case {
        const char* what;
        const char* file;
        std::function<void(TestModel&)> edit;
        const char* saved;
    };
    const Case cases[] = {
        {"a comment for the message an identifier names, which the file has after another of that identifier",
            "BU_: A B\nBO_ 5 Later: 8 B\nBO_ 5 First: 8 A\n",
            [](TestModel& m) {
                CMSGData* first = m.manager->m_messages[1];
                ASSERT_EQ(ModelEdits::SetComment(*first, "c"), ModelEdits::Refusal::None);
            },
            // Read after "Later" only, the comment would be Later's.
            "BU_: A B\nBO_ 5 Later: 8 B\nBO_ 5 First: 8 A\nCM_ BO_ 5 \"c\";\n"},
        {"a statement removed from the start of a line that goes on with other text, after a quote left open",
            "BU_: A\nBO_ 5 M: 8 A\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" A\nSIG_GROUP_ 5 G 1 :x\" ;\nVAL_ 5 S 1 \"x\" rest\n",
            [](TestModel& m) { m.manager->DeleteElement(m.Signal(5, "S")); },
            // An empty line ends the kept statement's open quote, as the VAL_ line did.
            "BU_: A\nBO_ 5 M: 8 A\nSIG_GROUP_ 5 G 1 :x\" ;\n\n rest\n"},
        {"a comment added after a statement whose blanks end the file",
            "BU_: A\nBO_ 5 M: 8 A \t",
            [](TestModel& m) { ASSERT_EQ(ModelEdits::SetComment(*m.Message(5), "c"), ModelEdits::Refusal::None); },
            "BU_: A\nBO_ 5 M: 8 A \t\nCM_ BO_ 5 \"c\";"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = ReadRaw(c.file);
        ASSERT_EQ(model->result, 0);
        c.edit(*model);
        const std::string saved = Saved(*model);
        EXPECT_EQ(model->manager->m_fileOp->ReadBackDifference(saved), "");
        EXPECT_EQ(saved, c.saved);
    }
}

// Places one new signal and one new comment and checks their exact positions, which the line
// comparison of the edit cases leaves open.
TEST(KeepingFileTest, NewStatementsGoAfterTheLastOfTheirKind)
{
    auto model = ReadRaw(kFile);
    ASSERT_EQ(model->result, 0);
    CSIGData* flag = model->manager->CreateSignal(MUX_PLAIN);
    flag->m_name = "Flag";
    flag->m_startBit = 16;
    flag->m_bitLength = 1;
    ASSERT_EQ(ModelEdits::PlaceSignal(*model->manager, *model->Message(200), *flag), ModelEdits::Refusal::None);
    model->Signal(200, "Pressure")->m_comment = "p";
    const std::string saved = Saved(*model);
    std::vector<std::string> lines = SplitLines(saved);
    // kFile has 22 lines and two are added, so fewer than 24 would mean something was lost. The
    // check also keeps the indices below in range.
    ASSERT_GE(lines.size(), 24u);
    EXPECT_EQ(lines[15].rfind(" SG_ Flag : ", 0), 0u) << saved; // after Pressure, in message 200
    EXPECT_EQ(lines[19].rfind("CM_ SG_ 200 Pressure", 0), 0u) << saved; // after the last comment
}


// A file of many messages, each with two signals and a comment, a value and value
// descriptions for them; senders alternate among four nodes, so the messages' order in
// the file is not the writing order.
std::string ManyMessagesFile(int messages)
{
    std::string text = "VERSION \"\"\n\nBU_: N0 N1 N2 N3\n\n";
    std::string comments, values, descriptions;
    for (int i = 0; i < messages; ++i) {
        const std::string id = std::to_string(100 + i);
        const std::string name = "M" + std::to_string(i);
        text += "BO_ " + id + " " + name + ": 8 N" + std::to_string(i % 4) + "\n";
        text += " SG_ A" + std::to_string(i) + " : 0|8@1+ (1,0) [0|255] \"\" N1\n";
        text += " SG_ B" + std::to_string(i) + " : 8|8@1+ (0.5,0) [0|127.5] \"\" N2\n\n";
        comments += "CM_ SG_ " + id + " A" + std::to_string(i) + " \"a of " + name + "\";\n";
        values += "BA_ \"Cycle\" BO_ " + id + " " + std::to_string(10 + i) + ";\n";
        descriptions += "VAL_ " + id + " B" + std::to_string(i) + " 0 \"Off\" 1 \"On\" ;\n";
    }
    return text + comments + "BA_DEF_ BO_ \"Cycle\" INT 0 10000;\nBA_DEF_DEF_ \"Cycle\" 0;\n" + values + descriptions;
}

// Lines (from 1) of `text` that contain `part`.
std::set<int> LinesContaining(const std::string& text, const std::vector<std::string>& parts)
{
    std::set<int> lines;
    const std::vector<std::string> all = SplitLines(text);
    for (size_t i = 0; i < all.size(); ++i) {
        for (const std::string& part : parts) {
            if (all[i].find(part) != std::string::npos)
                lines.insert(static_cast<int>(i) + 1);
        }
    }
    return lines;
}

void DeleteMessage(TestModel& model, int64_t id)
{
    CMSGData* message = model.Message(id);
    for (const char* prefix : {"A", "B"})
        model.manager->DeleteElement(model.Signal(id, prefix + std::to_string(id - 100)));
    model.manager->DeleteElement(message);
}

// A save compares the statements written now with those written for the file in the
// same order, and finds its place again where edits put statements elsewhere or took
// them out: what it keeps and rewrites must not depend on where that happens.
TEST(KeepingFileTest, EditsThatMoveOrRemoveManyStatementsRewriteOnlyTheirLines)
{
    const std::string file = ManyMessagesFile(300);
    const struct {
        const char* name;
        std::function<void(TestModel&)> edit;
        std::vector<std::string> changed; // what the lines that go or change contain
        std::vector<std::string> added;   // how the new lines begin
    } cases[] = {
        {"the last message sent by the first node (written first now)",
            [](TestModel& m) { EXPECT_EQ(ModelEdits::SetTransmitter(*m.manager, *m.Message(399), *m.Node("N0")), ModelEdits::Refusal::None); },
            {"BO_ 399 M299: 8 N3"}, {"BO_ 399 M299: 8 N0"}},
        {"an early message deleted",
            [](TestModel& m) { DeleteMessage(m, 105); },
            {"BO_ 105 ", " A5 ", " B5 ", "BO_ 105 "}, {}},
        {"both, and a signal renamed after them",
            [](TestModel& m) {
                EXPECT_EQ(ModelEdits::SetTransmitter(*m.manager, *m.Message(399), *m.Node("N0")), ModelEdits::Refusal::None);
                DeleteMessage(m, 105);
                EXPECT_EQ(ModelEdits::Rename(*m.manager, *m.Signal(350, "A250"), "Z250"), ModelEdits::Refusal::None);
            },
            {"BO_ 399 M299: 8 N3", "BO_ 105 ", " A5 ", " B5 ", " A250 "},
            {" SG_ Z250 ", "BO_ 399 M299: 8 N0", "CM_ SG_ 350 Z250 "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSavedLines(file, c.edit, LinesContaining(file, c.changed), c.added);
    }
}

// A statement the writer does not write (an empty comment holds nothing the model
// keeps) stays while what it is about is there and named as before.
TEST(KeepingFileTest, AStatementTheWriterDoesNotWriteStaysWhileItsElementIsNamedAsBefore)
{
    const std::string file = "VERSION \"\"\n\nBU_: ECU1\n\n"
                             "BO_ 100 Engine: 8 ECU1\n"
                             " SG_ Speed : 0|16@1+ (1,0) [0|100] \"\" ECU1\n"
                             " SG_ Temp : 16|8@1+ (1,0) [0|100] \"\" ECU1\n\n"
                             "CM_ SG_ 100 Speed \"\";\n";
    const struct {
        const char* name;
        std::function<void(TestModel&)> edit;
        bool stays;
    } cases[] = {
        {"another signal edited", [](TestModel& m) { m.Signal(100, "Temp")->m_factor = 2; }, true},
        {"its signal renamed",
            [](TestModel& m) { EXPECT_EQ(ModelEdits::Rename(*m.manager, *m.Signal(100, "Speed"), "Velocity"), ModelEdits::Refusal::None); },
            false},
        {"its signal deleted", [](TestModel& m) { m.manager->DeleteElement(m.Signal(100, "Speed")); }, false},
        {"its message given another identifier",
            [](TestModel& m) { EXPECT_EQ(ModelEdits::SetMessageId(*m.Message(100), 101), ModelEdits::Refusal::None); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = ReadRaw(file);
        ASSERT_EQ(model->result, 0);
        c.edit(*model);
        const std::string saved = Saved(*model);
        EXPECT_EQ(saved.find("CM_ SG_ 100 Speed \"\";") != std::string::npos, c.stays) << saved;
        EXPECT_EQ(model->manager->m_fileOp->ReadBackDifference(saved), "");
    }
}

// An edit on real files: the changed lines are the ones that name what was edited.
TEST(KeepingFileTest, EditsOnCorpusFilesChangeTheLinesThatNameWhatTheyEdit)
{
    std::vector<fs::path> files = CorpusFiles(PELMORA_CORPUS_DIR);
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << PELMORA_CORPUS_DIR;
    int edited = 0;
    for (const fs::path& path : files) {
        std::string contents;
        ASSERT_TRUE(AtomicFile::ReadAll(path.string(), contents, nullptr));
        // The probe is read only to choose what to edit and is never changed itself. The target
        // found in it is then applied to a fresh read of the same contents for each kind of edit.
        auto probe = ReadRaw(contents);
        if (probe->result != 0)
            continue;
        CorpusEditTarget target = FindEditTarget(*probe->manager, contents);
        if (!target.found)
            continue;
        for (CorpusEdit kind : {CorpusEdit::Factor, CorpusEdit::RenameSignal, CorpusEdit::DeleteSignal,
                 CorpusEdit::RenameMessage, CorpusEdit::MessageId}) {
            SCOPED_TRACE(path.string() + " " + CorpusEditName(kind));
            auto model = ReadRaw(contents);
            ApplyCorpusEdit(*model->manager, target, kind);
            const std::string saved = Saved(*model);
            EXPECT_EQ(model->manager->m_fileOp->ReadBackDifference(saved), "");
            LineDiff diff = DiffLines(contents, saved);
            // The expected lines are worked out from the original text and the target,
            // independently of the saved text, so an error of the writer cannot hide in the
            // expectation.
            EXPECT_EQ(diff.removed, ExpectedChangedLines(contents, target, kind)) << FirstDifferingLine(contents, saved);
            // These five edits change or delete existing statements and create none, so a save
            // that adds more lines than it removes has written something extra.
            EXPECT_LE(diff.added.size(), diff.removed.size());
        }
        // Counts files, not edits: a file adds one after its five edits, whether or not their
        // checks passed.
        ++edited;
    }
    // Files that do not read or offer no target are passed over, so this makes sure the loop had
    // enough real files to work on.
    EXPECT_GT(edited, 50);
}

} // namespace
