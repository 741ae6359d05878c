// Saving a database read from a file keeps the file: without edits every byte stays,
// after an edit only the statements of what it changed differ. The expected lines are
// found in the original text by what they name, not by asking the writer.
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

std::string Saved(const TestModel& model)
{
    return model.manager->m_fileOp->WriteKeepingFile();
}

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
        EXPECT_TRUE(saved == contents) << path << ": " << FirstDifferingLine(contents, saved);
        kept += saved == contents;
    }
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

TEST(KeepingFileTest, AnEditRewritesOnlyTheStatementsOfWhatItChanged)
{
    using Edit = std::function<void(TestModel&)>;
    const struct {
        const char* name;
        Edit edit;
        std::set<int> changedLines;           // original lines (from 1) that go or change
        std::vector<std::string> addedStarts; // the new or rewritten lines begin so, in order
    } cases[] = {
        {"factor", [](TestModel& m) { m.Signal(100, "Speed")->m_factor = 0.2; }, {11}, {" SG_ Speed : 0|16@1+ (0.2"}},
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
            [](TestModel& m) { m.Message(100)->m_attrValues.at(0).m_record.m_value = 20; }, {21},
            {"BA_ \"Cycle\" BO_ 100 20;"}},
        {"rename a node (its list, its message, the signals it receives)",
            [](TestModel& m) {
                EXPECT_EQ(ModelEdits::Rename(*m.manager, *m.Node("ECU2"), "ECU9"), ModelEdits::Refusal::None);
            },
            {8, 11, 12, 14}, {"BU_: ECU1 ECU9", " SG_ Speed", " SG_ Temp", "BO_ 200 Brake: 4 ECU9"}},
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
        auto model = ReadRaw(kFile);
        ASSERT_EQ(model->result, 0);
        c.edit(*model);
        const std::string saved = Saved(*model);
        EXPECT_EQ(model->manager->m_fileOp->ReadBackDifference(saved), "");
        LineDiff diff = DiffLines(kFile, saved);
        std::erase_if(diff.added, [](const std::string& line) { return line == "\r"; }); // where the diff puts an empty line is its choice
        EXPECT_EQ(diff.removed, c.changedLines) << saved;
        ASSERT_EQ(diff.added.size(), c.addedStarts.size()) << saved;
        for (size_t i = 0; i < diff.added.size(); ++i) {
            EXPECT_EQ(diff.added[i].rfind(c.addedStarts[i], 0), 0u) << diff.added[i];
            EXPECT_TRUE(diff.added[i].empty() || diff.added[i].back() == '\r') << "the file's line end";
        }
    }
}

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
    ASSERT_GE(lines.size(), 24u);
    EXPECT_EQ(lines[15].rfind(" SG_ Flag : ", 0), 0u) << saved; // after Pressure, in message 200
    EXPECT_EQ(lines[19].rfind("CM_ SG_ 200 Pressure", 0), 0u) << saved; // after the last comment
}


// Words of a line as the statements separate them.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ';' || c == ':' || c == '"') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

enum class CorpusEdit { Factor, RenameSignal, DeleteSignal, RenameMessage, MessageId };

std::string CorpusEditName(CorpusEdit kind)
{
    switch (kind) {
    case CorpusEdit::Factor: return "factor";
    case CorpusEdit::RenameSignal: return "rename signal";
    case CorpusEdit::DeleteSignal: return "delete signal";
    case CorpusEdit::RenameMessage: return "rename message";
    default: return "message identifier";
    }
}

// A message with an identifier of its own and a plain signal, and their lines.
struct CorpusEditTarget {
    bool found = false;
    int64_t id = 0;
    std::string idText, messageName, signalName;
    int messageLine = 0, signalLine = 0; // from 1
    // Statements kept as written that do not name the message so that an edit reaches
    // them (a value the model refused, a comment of a signal the message lacks).
    std::set<std::string> keptAsTheyStand;
};

CorpusEditTarget FindEditTarget(CDBCDataElementManager& manager, const std::string& text)
{
    const std::vector<std::string> lines = SplitLines(text);
    for (CMSGData* message : manager.m_messages) {
        if (!message->GetParent(ModelEdits::kOwner))
            continue;
        int sharing = 0;
        for (const CMSGData* other : manager.m_messages)
            sharing += other->m_id == message->m_id;
        if (sharing != 1)
            continue;
        CorpusEditTarget target;
        target.id = message->m_id;
        target.idText = std::to_string(message->m_id);
        target.messageName = message->m_name;
        for (size_t i = 0; i < lines.size() && !target.messageLine; ++i) {
            std::vector<std::string> words = Words(lines[i]);
            if (words.size() > 2 && words[0] == "BO_" && words[1] == target.idText && words[2] == message->m_name)
                target.messageLine = static_cast<int>(i + 1);
        }
        if (!target.messageLine)
            continue;
        for (CSIGData* signal : manager.m_signals) {
            if (signal->GetMessage() != message || signal->m_muxRole != MUX_PLAIN)
                continue;
            for (size_t i = static_cast<size_t>(target.messageLine); i < lines.size(); ++i) {
                std::vector<std::string> words = Words(lines[i]);
                if (!words.empty() && words[0] == "BO_")
                    break;
                if (words.size() > 1 && words[0] == "SG_" && words[1] == signal->m_name) {
                    target.signalLine = static_cast<int>(i + 1);
                    break;
                }
            }
            if (target.signalLine) {
                target.signalName = signal->m_name;
                target.found = true;
                for (const KeptStatement& kept : manager.m_keptStatements) {
                    if (!kept.Names(message))
                        target.keptAsTheyStand.insert(kept.m_text);
                }
                return target;
            }
        }
    }
    return {};
}

void ApplyCorpusEdit(CDBCDataElementManager& manager, const CorpusEditTarget& target, CorpusEdit kind)
{
    CMSGData* message = manager.FindMessageById(target.id);
    CSIGData* signal = manager.FindSignalInMessage(message, target.signalName);
    ASSERT_TRUE(message && signal);
    switch (kind) {
    case CorpusEdit::Factor:
        signal->m_factor = signal->m_factor == 0 ? 1 : signal->m_factor * 2;
        break;
    case CorpusEdit::RenameSignal:
        EXPECT_EQ(ModelEdits::Rename(manager, *signal, target.signalName + "_Renamed"), ModelEdits::Refusal::None);
        break;
    case CorpusEdit::DeleteSignal:
        manager.DeleteElement(signal);
        break;
    case CorpusEdit::RenameMessage:
        EXPECT_EQ(ModelEdits::Rename(manager, *message, target.messageName + "_Renamed"), ModelEdits::Refusal::None);
        break;
    case CorpusEdit::MessageId: {
        // A free identifier of the same kind (standard or extended).
        std::set<int64_t> taken;
        for (const CMSGData* other : manager.m_messages)
            taken.insert(other->m_id);
        int64_t id = target.id & 0x80000000 ? 0x80000000 : 0;
        while (taken.count(id))
            ++id;
        EXPECT_EQ(ModelEdits::SetMessageId(*message, id), ModelEdits::Refusal::None);
        break;
    }
    }
}

// The lines a statement takes from its first line on: a comment's text may go on over
// several lines, up to the ';' after its closing quote.
int StatementLines(const std::vector<std::string>& lines, size_t first)
{
    if (Words(lines[first]).empty() || Words(lines[first])[0] != "CM_")
        return 1;
    bool quoted = false;
    for (size_t i = first; i < lines.size(); ++i) {
        for (size_t c = 0; c < lines[i].size(); ++c) {
            if (lines[i][c] == '\\' && quoted)
                ++c;
            else if (lines[i][c] == '"')
                quoted = !quoted;
            else if (lines[i][c] == ';' && !quoted)
                return static_cast<int>(i - first + 1);
        }
    }
    return 1;
}

// Found from the text alone: the lines of the statements that name what the edit changed.
std::set<int> ExpectedChangedLines(const std::string& text, const CorpusEditTarget& target, CorpusEdit kind)
{
    const std::vector<std::string> lines = SplitLines(text);
    std::set<int> expected;
    if (kind == CorpusEdit::Factor)
        return {target.signalLine};
    if (kind == CorpusEdit::RenameMessage)
        return {target.messageLine};
    static const std::set<std::string> kBeforeIdentifier = {
        "BO_", "SG_", "VAL_", "SIG_VALTYPE_", "BO_TX_BU_", "SG_MUL_VAL_", "SIG_GROUP_"};
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> words = Words(lines[i]);
        if (!words.empty() && words[0] == "BO_" && kind != CorpusEdit::MessageId)
            continue; // the message's own line names no signal
        bool names = false;
        for (size_t w = 1; w < words.size() && !names; ++w) {
            if (words[w] != target.idText || !kBeforeIdentifier.count(words[w - 1]))
                continue;
            if (kind == CorpusEdit::MessageId)
                names = true;
            else if (words[0] == "SIG_GROUP_")
                names = std::find(words.begin() + static_cast<long>(w), words.end(), target.signalName) != words.end();
            else
                names = w + 1 < words.size() && words[w + 1] == target.signalName;
        }
        std::string statement = lines[i];
        statement.erase(0, statement.find_first_not_of(" \t"));
        statement.erase(statement.find_last_not_of(" \t\r") + 1);
        if (!names || target.keptAsTheyStand.count(statement))
            continue;
        const int count = kind == CorpusEdit::DeleteSignal ? StatementLines(lines, i) : 1;
        for (int k = 0; k < count; ++k)
            expected.insert(static_cast<int>(i) + 1 + k);
    }
    if (kind != CorpusEdit::MessageId)
        expected.insert(target.signalLine);
    return expected;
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
            EXPECT_EQ(diff.removed, ExpectedChangedLines(contents, target, kind)) << FirstDifferingLine(contents, saved);
            EXPECT_LE(diff.added.size(), diff.removed.size());
        }
        ++edited;
    }
    EXPECT_GT(edited, 50);
}

} // namespace
