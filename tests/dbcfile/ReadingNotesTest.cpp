// Faults real DBC files have whose meaning is clear: the reader reads the file,
// repairs or keeps what it must, and reports each case as a reading note. Every
// case is checked for the model, the note (line and subject) and a written text
// that reads back to an equal model.
#include "support/ModelCompare.h"
#include "support/TestModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// One faulty but readable file with what must come of it: the notes, the state of the model and a
// piece of the text written from it.
struct NoteCase {
    // Used as the test name suffix, so only letters and digits, and unique within its list.
    const char* name;
    std::string text; // the complete file
    std::vector<DbcReadNote> notes; // columns are not compared (0 here)
    // Called without a check for being set, so each case has to supply one; an empty std::function
    // would throw.
    std::function<void(const TestModel&)> checkModel;
    const char* writtenPart = ""; // a piece the written text must hold
};

std::string WithHeader(const std::string& body)
{
    return std::string(kDbcHeader) + body; // the header has 7 lines
}

// A valid signal for cases whose fault lies elsewhere. Its leading blank is part of a normal
// signal line, but a kept statement is stored without it, so expected kept texts begin with "SG_".
const char* const kSignal = " SG_ S : 0|8@1+ (1,0) [0|255] \"\" A\n";

// Keeps the order in which the statements are held, so comparisons also show that a definition
// stays in front of its default and values.
std::vector<std::string> KeptTexts(const TestModel& model)
{
    std::vector<std::string> texts;
    for (const KeptStatement& statement : model.manager->m_keptStatements)
        texts.push_back(statement.m_text);
    return texts;
}

// For cases where one statement could not be applied: it must be kept exactly as written and be
// the only one. The lambda copies the text because it is called long after this function has
// returned.
std::function<void(const TestModel&)> KeepsOnly(std::string statement)
{
    return [statement](const TestModel& model) { EXPECT_EQ(KeptTexts(model), std::vector<std::string>{statement}); };
}

class ReadingNotesTest : public ::testing::TestWithParam<NoteCase> { };

// The case runs in a circle: read, compare notes and model, write, read again, compare both
// models, write again. The notes of the second read are not compared, since writing may have
// repaired the fault that caused them.
TEST_P(ReadingNotesTest, ReadsNotesAndWritesTextThatReadsBackEqual)
{
    const NoteCase& c = GetParam();
    auto model = ReadRaw(c.text);
    // Asserted, because the checks below only make sense on a file that was read.
    ASSERT_EQ(model->result, 0) << model->Error().line << ": " << model->Error().Describe();
    std::vector<DbcReadNote> notes = model->Notes();
    for (DbcReadNote& note : notes) {
        // Columns count from 1. They are checked for being set and then cleared, so the comparison
        // covers line, code and subject only.
        EXPECT_GT(note.column, 0);
        // A code without a text would fail here, which ties each code used in the cases to a
        // message for the user.
        EXPECT_FALSE(DbcNoteText(note.code, note.subject).empty());
        note.column = 0;
    }
    EXPECT_EQ(notes, c.notes);
    c.checkModel(*model);

    std::string written = model->Write();
    // The whole written text is printed on failure, since the expected piece alone does not show
    // what was written in its place.
    EXPECT_NE(written.find(c.writtenPart), std::string::npos) << written;
    // The writer supplies the header itself, so its output is read without adding one.
    auto reread = ReadRaw(written);
    ASSERT_EQ(reread->result, 0) << reread->Error().line << ": " << reread->Error().Describe() << "\n" << written;
    // Each difference becomes a failure of its own, so one run lists them together instead of
    // stopping at the first.
    for (const std::string& difference : CompareModels(*model->manager, *reread->manager))
        ADD_FAILURE() << difference;
    // Writing has to settle after one round. This also catches differences in text, such as order
    // or spacing, that a comparison of models may not report.
    EXPECT_EQ(reread->Write(), written);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadingNotesTest,
    ::testing::Values(
        NoteCase{"NoHeader", "BU_: A\nBO_ 1 M: 8 A\n" + std::string(kSignal),
            {{1, 0, DbcNoteCode::NoVersion, ""}, {1, 0, DbcNoteCode::NoNewSymbols, ""}},
            [](const TestModel& m) { EXPECT_NE(m.Signal(1, "S"), nullptr); },
            "BS_:"},
        NoteCase{"VersionWithoutNewSymbols", "VERSION \"7\"\nBS_: 500\nBU_: A\n",
            {{1, 0, DbcNoteCode::NoNewSymbols, ""}},
            [](const TestModel& m) {
                EXPECT_EQ(m.manager->m_versionText, "7");
                // The speed is held as text, without the blank after the colon.
                EXPECT_EQ(m.manager->m_busSpeedText, "500");
            },
            "\t\tNS_ :"},
        NoteCase{"EmptyFile", "", {{1, 0, DbcNoteCode::NoVersion, ""}, {1, 0, DbcNoteCode::NoNewSymbols, ""}},
            [](const TestModel& m) { EXPECT_TRUE(m.manager->m_nodes.empty()); }, "VERSION \"\""},
        NoteCase{"CommentLinesBeforeVersion", "// written by a script\nVERSION \"\"\nNS_ :\n\tCM_\nBS_:\nBU_: A\n", {},
            [](const TestModel& m) { EXPECT_EQ(KeptTexts(m), std::vector<std::string>{"// written by a script"}); },
            "// written by a script"},
        NoteCase{"TransmitterNotANode", WithHeader("BU_: A\nBO_ 1 M: 8 XXX\n" + std::string(kSignal)),
            {{9, 0, DbcNoteCode::TransmitterAddedAsNode, "XXX"}},
            [](const TestModel& m) {
                // The added node follows Vector__XXX because the node line had already been read
                // and completed when the message named it. Without any node line the order is the
                // other way round, as TransmitterWithoutNodeList expects.
                ASSERT_NE(m.Node("XXX"), nullptr);
                // The added node becomes the owner, so the relation is 1 as for a listed
                // transmitter.
                EXPECT_EQ(m.manager->GetRelation(m.Node("XXX"), m.Message(1)), 1);
            },
            "BU_: A Vector__XXX XXX"},
        NoteCase{"SenderNotANode", WithHeader("BU_: A\nBO_ 1 M: 8 A\nBO_TX_BU_ 1 : A,Tool;\n"),
            {{10, 0, DbcNoteCode::TransmitterAddedAsNode, "Tool"}},
            [](const TestModel& m) {
                ASSERT_NE(m.Node("Tool"), nullptr);
                // Tool comes from the sender list and not from the BO_ line, hence 2, while A
                // remains the owner.
                EXPECT_EQ(m.manager->GetRelation(m.Node("Tool"), m.Message(1)), 2);
            },
            "BO_TX_BU_ 1 : A,Tool;"},
        NoteCase{"SendersSeparatedByBlanks", WithHeader("BU_: A\nBO_ 1 M: 8 A\nBO_TX_BU_ 1 : A B C;\n"),
            {{10, 0, DbcNoteCode::TransmitterAddedAsNode, "B"}, {10, 0, DbcNoteCode::TransmitterAddedAsNode, "C"}},
            [](const TestModel& m) { EXPECT_EQ(m.manager->GetRelation(m.Node("C"), m.Message(1)), 2); },
            "BO_TX_BU_ 1 : A,B,C;"},
        NoteCase{"MessageWithoutTransmitter", WithHeader("BU_: A\nBO_ 1 M: 8 \n"), {},
            [](const TestModel& m) { EXPECT_EQ(m.manager->GetRelation(m.Node("Vector__XXX"), m.Message(1)), 1); },
            "BO_ 1 M: 8 Vector__XXX"},
        NoteCase{"TransmitterWithoutNodeList", "BO_ 1 M: 8 ECU\n" + std::string(kSignal),
            {{1, 0, DbcNoteCode::NoVersion, ""}, {1, 0, DbcNoteCode::NoNewSymbols, ""},
                {1, 0, DbcNoteCode::TransmitterAddedAsNode, "ECU"}},
            [](const TestModel& m) { EXPECT_EQ(m.manager->m_nodes.size(), 2u); }, "BU_: ECU Vector__XXX"},
        // A node list after the message names the node added for it: no note, one node.
        NoteCase{"NodeListAfterTheMessage", WithHeader("BO_ 1 M: 8 ECU\nBU_: ECU A\n"), {},
            [](const TestModel& m) { EXPECT_EQ(m.manager->m_nodes.size(), 3u); }, "BU_: ECU A Vector__XXX"},
        NoteCase{"SwitchOutsideItsMessage",
            WithHeader("BU_: A\nBO_ 3221225472 VECTOR__INDEPENDENT_SIG_MSG: 0 Vector__XXX\n"
                       " SG_ Sel M : 0|8@1+ (1,0) [0|255] \"\" A\n SG_ Val m1 : 8|8@1+ (1,0) [0|255] \"\" A\n"),
            {{10, 0, DbcNoteCode::SwitchDoesNotFit, "Sel"}},
            [](const TestModel& m) {
                // The message is 0 bytes long, so even bit 0 lies outside and both signals are
                // marked. Only the switch gets a note, so the missing note for Val is part of what
                // is checked.
                EXPECT_EQ(m.Signal(3221225472, "Sel")->m_inRange, 0);
                EXPECT_EQ(m.Signal(3221225472, "Val")->m_inRange, 0);
            },
            " SG_ Sel M : 0|8@1+"},
        NoteCase{"MultiplexerMarkWithColon",
            WithHeader("BU_: A\nBO_ 1 M: 8 A\n SG_ Sel M : 0|8@1+ (1,0) [0|255] \"\" A\n"
                       " SG_ Val m1: 8|8@1+ (1,0) [0|255] \"\" A\n"),
            {{11, 0, DbcNoteCode::MultiplexerColon, "Val"}},
            [](const TestModel& m) {
                // The colon ends the mark here instead of following a blank. It must be recognized
                // without becoming part of the mark, and it is written back in the usual form.
                const CSIGData* value = m.Signal(1, "Val");
                EXPECT_EQ(value->m_muxRole, MUX_MULTIPLEXED);
                EXPECT_EQ(value->m_muxValue, 1);
                // Shows that reading went on after the colon with the start bit and did not look
                // for a second colon further along.
                EXPECT_EQ(value->m_startBit, 8);
            },
            " SG_ Val m1 : 8|8@1+"},
        NoteCase{"CommentOnUndefinedMessage", WithHeader("CM_ BO_ 5 \"five\";\n"),
            {{8, 0, DbcNoteCode::UndefinedMessage, "5"}}, KeepsOnly("CM_ BO_ 5 \"five\";"), "CM_ BO_ 5 \"five\";"},
        NoteCase{"CommentOnUndefinedSignal", WithHeader("BU_: A\nBO_ 1 M: 8 A\nCM_ SG_ 1 Nope \"x\";\n"),
            {{10, 0, DbcNoteCode::UndefinedSignal, "Nope"}}, KeepsOnly("CM_ SG_ 1 Nope \"x\";"), "CM_ SG_ 1 Nope"},
        NoteCase{"CommentOnUndefinedNodeOverLines", WithHeader("CM_ BU_ Ghost \"line 1\nline 2\"\n;\n"),
            {{8, 0, DbcNoteCode::UndefinedNode, "Ghost"}}, KeepsOnly("CM_ BU_ Ghost \"line 1\nline 2\"\n;"),
            "line 2\"\n;\r\n"},
        NoteCase{"CommentOnUnknownKind", WithHeader("CM_ 145 \"old style\";\n"),
            {{8, 0, DbcNoteCode::UnknownObjectKind, "145"}}, KeepsOnly("CM_ 145 \"old style\";"), "CM_ 145"},
        NoteCase{"ValuesForUndefinedMessage", WithHeader("VAL_ 80 NON_EXISTENT 1 \"x\" 0 \"y\";\n"),
            {{8, 0, DbcNoteCode::UndefinedMessage, "80"}}, KeepsOnly("VAL_ 80 NON_EXISTENT 1 \"x\" 0 \"y\";"),
            "VAL_ 80"},
        NoteCase{"ValuesForUndefinedVariable", WithHeader("VAL_ Env 1 \"x\";\n"),
            {{8, 0, DbcNoteCode::UndefinedEnvVariable, "Env"}}, KeepsOnly("VAL_ Env 1 \"x\";"), "VAL_ Env"},
        NoteCase{"SendersOfUndefinedMessage", WithHeader("BU_: A\nBO_TX_BU_ 9 : A;\n"),
            {{9, 0, DbcNoteCode::UndefinedMessage, "9"}}, KeepsOnly("BO_TX_BU_ 9 : A;"), "BO_TX_BU_ 9 : A;"},
        NoteCase{"ValueTypeOfUndefinedSignal", WithHeader("BU_: A\nBO_ 1 M: 8 A\nSIG_VALTYPE_ 1 Nope : 1;\n"),
            {{10, 0, DbcNoteCode::UndefinedSignal, "Nope"}}, KeepsOnly("SIG_VALTYPE_ 1 Nope : 1;"), "SIG_VALTYPE_ 1 Nope"},
        NoteCase{"AttributeOfUnknownType",
            WithHeader("BU_: A\nBO_ 1 M: 8 A\nBA_DEF_ BO_ \"Receivable\" BOOL False True;\n"
                       "BA_DEF_DEF_ \"Receivable\" False;\nBA_ \"Receivable\" BO_ 1 True;\n"),
            {{10, 0, DbcNoteCode::UnknownAttributeType, "Receivable"}},
            [](const TestModel& m) {
                // BOOL is not a type the reader knows, so no definition is made. The default and
                // the value that depend on it cannot be read either and are kept too, but the note
                // is given once, for the definition.
                EXPECT_TRUE(m.manager->m_msgAttrDefs.empty());
                EXPECT_TRUE(m.Message(1)->m_attrValues.empty());
                EXPECT_EQ(KeptTexts(m), (std::vector<std::string>{"BA_DEF_ BO_ \"Receivable\" BOOL False True;",
                                            "BA_DEF_DEF_ \"Receivable\" False;", "BA_ \"Receivable\" BO_ 1 True;"}));
            },
            "BA_ \"Receivable\" BO_ 1 True;"},
        NoteCase{"AttributeValueForUndefinedNode", WithHeader("BA_DEF_ BU_ \"Addr\" INT 0 9;\nBA_ \"Addr\" BU_ Ghost 1;\n"),
            {{9, 0, DbcNoteCode::UndefinedNode, "Ghost"}}, KeepsOnly("BA_ \"Addr\" BU_ Ghost 1;"), "BU_ Ghost"}),
    [](const ::testing::TestParamInfo<NoteCase>& info) { return info.param.name; });

// Numbers beyond what their field holds. One the model holds as written gets a note; one
// it would clamp keeps its statement as written (a message with its signals), so no save
// changes the number without the note saying so.
std::function<void(const TestModel&)> KeepsMessageOnly(std::vector<std::string> statements)
{
    // The list is copied into the lambda, which runs after the parameter is gone.
    return [statements](const TestModel& model) {
        EXPECT_TRUE(model.manager->m_messages.empty());
        // The manager lists signals apart from messages, so taking out a message has to clear its
        // signals here as well; otherwise they would remain without their message.
        EXPECT_TRUE(model.manager->m_signals.empty());
        // The message line comes first and its signals follow. In any other order the signals
        // would belong to a different message when written back.
        EXPECT_EQ(KeptTexts(model), statements);
    };
}

// A plain character pointer, so the text added to it is wrapped in std::string; two literals
// cannot be joined with a plus.
const char* const kNodeA = "BU_: A\n";

// Values sit right at or just past a limit. 4294967295 is 2^32 - 1 and passes as an identifier
// without a note. The length 4294967304 is 2^32 + 8, which cut to 32 bits would look like a valid
// 8. An INT value of 2147483648 is one too many, while -2147483648 still fits. For FLOAT, 1e39
// fits a double but not a float, whose largest value is about 3.4e38, so the value is kept as a
// statement.
INSTANTIATE_TEST_SUITE_P(NumbersOutOfRange, ReadingNotesTest,
    ::testing::Values(
        // The model holds identifiers in 64 bits, the extended flag (bit 31) included.
        NoteCase{"IdentifierBeyond32Bits", WithHeader(kNodeA + std::string("BO_ 99999999999 M: 8 A\n") + kSignal),
            {{9, 0, DbcNoteCode::IdentifierOutOfRange, "99999999999"}},
            [](const TestModel& m) { EXPECT_NE(m.Signal(99999999999, "S"), nullptr); }, "BO_ 99999999999 M: 8 A"},
        NoteCase{"NegativeIdentifier", WithHeader(kNodeA + std::string("BO_ -1 M: 8 A\n")),
            {{9, 0, DbcNoteCode::IdentifierOutOfRange, "-1"}},
            [](const TestModel& m) { EXPECT_NE(m.Message(-1), nullptr); }, "BO_ -1 M: 8 A"},
        NoteCase{"LargestExtendedIdentifier", WithHeader(kNodeA + std::string("BO_ 4294967295 M: 8 A\n")), {},
            [](const TestModel& m) { EXPECT_NE(m.Message(4294967295), nullptr); }, "BO_ 4294967295 M: 8 A"},
        NoteCase{"IdentifierBeyond64Bits",
            WithHeader(kNodeA + std::string("BO_ 99999999999999999999 M: 8 A\n") + kSignal),
            {{9, 0, DbcNoteCode::NumberOutOfRange, "99999999999999999999"},
                {9, 0, DbcNoteCode::MessageKeptAsWritten, "M"}},
            KeepsMessageOnly({"BO_ 99999999999999999999 M: 8 A", "SG_ S : 0|8@1+ (1,0) [0|255] \"\" A"}),
            "BO_ 99999999999999999999 M: 8 A\r\nSG_ S : 0|8@1+"},
        NoteCase{"MessageLengthBeyond32Bits", WithHeader(kNodeA + std::string("BO_ 1 M: 4294967304 A\n") + kSignal),
            {{9, 0, DbcNoteCode::NumberOutOfRange, "4294967304"}, {9, 0, DbcNoteCode::MessageKeptAsWritten, "M"}},
            KeepsMessageOnly({"BO_ 1 M: 4294967304 A", "SG_ S : 0|8@1+ (1,0) [0|255] \"\" A"}),
            "BO_ 1 M: 4294967304 A\r\n"},
        // A signal's number is met once its message is in the model: the message goes
        // back out, with the signals read before it.
        NoteCase{"StartBitBeyond32Bits",
            WithHeader(kNodeA + std::string("BO_ 1 M: 8 A\n") + kSignal
                + " SG_ T : 99999999999|8@1+ (1,0) [0|255] \"\" A\nBO_ 2 N: 8 A\n" + kSignal),
            {{9, 0, DbcNoteCode::MessageKeptAsWritten, "M"}, {11, 0, DbcNoteCode::NumberOutOfRange, "99999999999"}},
            [](const TestModel& m) {
                // The message was already in the model when the start bit of T turned out not to
                // fit, so it has to be removed again and not just skipped.
                EXPECT_EQ(m.Message(1), nullptr);
                // Reading goes on normally with the next message; its signal has the same name as
                // one that was removed.
                EXPECT_NE(m.Signal(2, "S"), nullptr);
                // Only the S of message 2 is left. A count of 2 would mean the S of message 1
                // outlived its message.
                EXPECT_EQ(m.manager->m_signals.size(), 1u);
                // The signal S is valid in itself but is kept along with its message, since a
                // signal line means nothing without the message line in front of it.
                EXPECT_EQ(KeptTexts(m), (std::vector<std::string>{"BO_ 1 M: 8 A", "SG_ S : 0|8@1+ (1,0) [0|255] \"\" A",
                                            "SG_ T : 99999999999|8@1+ (1,0) [0|255] \"\" A"}));
            },
            "SG_ T : 99999999999|8@1+"},
        NoteCase{"SignalLengthBeyond32Bits",
            WithHeader(kNodeA + std::string("BO_ 1 M: 8 A\n SG_ S : 0|4294967296@1+ (1,0) [0|255] \"\" A\n")),
            {{9, 0, DbcNoteCode::MessageKeptAsWritten, "M"}, {10, 0, DbcNoteCode::NumberOutOfRange, "4294967296"}},
            KeepsMessageOnly({"BO_ 1 M: 8 A", "SG_ S : 0|4294967296@1+ (1,0) [0|255] \"\" A"}), "0|4294967296@1+"},
        NoteCase{"MultiplexValueBeyond32Bits",
            WithHeader(kNodeA + std::string("BO_ 1 M: 8 A\n SG_ Sel M : 0|8@1+ (1,0) [0|255] \"\" A\n"
                                            " SG_ V m4294967296 : 8|8@1+ (1,0) [0|255] \"\" A\n")),
            {{9, 0, DbcNoteCode::MessageKeptAsWritten, "M"}, {11, 0, DbcNoteCode::NumberOutOfRange, "4294967296"}},
            KeepsMessageOnly({"BO_ 1 M: 8 A", "SG_ Sel M : 0|8@1+ (1,0) [0|255] \"\" A",
                "SG_ V m4294967296 : 8|8@1+ (1,0) [0|255] \"\" A"}),
            "m4294967296"},
        // Real files give the raw maximum of a 1600-bit signal: the signal stays, as infinity.
        NoteCase{"RealsBeyondTheDoubleRange",
            WithHeader(kNodeA + std::string("BO_ 1 M: 8 A\n SG_ S : 0|8@1+ (1e999,0) [0|4.4E+481] \"\" A\n")),
            {{10, 0, DbcNoteCode::RealOutOfRange, "1e999"}, {10, 0, DbcNoteCode::RealOutOfRange, "4.4E+481"}},
            [](const TestModel& m) {
                // Unlike an integer that does not fit, a real that is too large does not push the
                // signal out of the model, so it has to be found here.
                ASSERT_NE(m.Signal(1, "S"), nullptr);
                EXPECT_TRUE(std::isinf(m.Signal(1, "S")->m_factor));
                // 4.4E+481 is beyond the largest double, about 1.8e308. Infinity is written as
                // 1e999, which reads back as infinity, so both models agree although the digits
                // differ from the first file.
                EXPECT_TRUE(std::isinf(m.Signal(1, "S")->m_maximum));
            },
            "(1e999,0.000000) [0.000000|1e999]"},
        // Statements naming a message kept as written name no message of the model.
        NoteCase{"CommentOnAKeptMessage",
            WithHeader(kNodeA + std::string("BO_ 99999999999999999999 M: 8 A\nCM_ BO_ 99999999999999999999 \"c\";\n")),
            {{9, 0, DbcNoteCode::NumberOutOfRange, "99999999999999999999"},
                {9, 0, DbcNoteCode::MessageKeptAsWritten, "M"},
                {10, 0, DbcNoteCode::UndefinedMessage, "99999999999999999999"}},
            KeepsMessageOnly({"BO_ 99999999999999999999 M: 8 A", "CM_ BO_ 99999999999999999999 \"c\";"}),
            "CM_ BO_ 99999999999999999999 \"c\";"},
        // HEX values hold 32 bits (0xFFFFFFFF reads back as itself), INT values 32 bits signed.
        NoteCase{"HexValueBeyond32Bits",
            WithHeader(kNodeA + std::string("BA_DEF_ BU_ \"Hx\" HEX 0 4294967295;\nBA_ \"Hx\" BU_ A 4294967296;\n")),
            {{10, 0, DbcNoteCode::NumberOutOfRange, "4294967296"}}, KeepsOnly("BA_ \"Hx\" BU_ A 4294967296;"),
            "BA_ \"Hx\" BU_ A 4294967296;"},
        NoteCase{"HexDefaultBeyond32Bits",
            WithHeader(kNodeA + std::string("BA_DEF_ BU_ \"Hx\" HEX 0 4294967295;\nBA_DEF_DEF_ \"Hx\" 99999999999;\n")),
            {{10, 0, DbcNoteCode::NumberOutOfRange, "99999999999"}}, KeepsOnly("BA_DEF_DEF_ \"Hx\" 99999999999;"),
            "BA_DEF_DEF_ \"Hx\" 99999999999;"},
        NoteCase{"IntValueBeyond32Bits",
            WithHeader(kNodeA + std::string("BA_DEF_ BU_ \"N\" INT 0 10;\nBA_ \"N\" BU_ A 2147483648;\n")),
            {{10, 0, DbcNoteCode::NumberOutOfRange, "2147483648"}}, KeepsOnly("BA_ \"N\" BU_ A 2147483648;"),
            "BA_ \"N\" BU_ A 2147483648;"},
        NoteCase{"IntValueAtTheEndOf32Bits",
            WithHeader(kNodeA + std::string("BA_DEF_ BU_ \"N\" INT -2147483648 2147483647;\n"
                                            "BA_ \"N\" BU_ A -2147483648;\n")),
            {}, [](const TestModel& m) { EXPECT_EQ(m.Node("A")->m_attrValues.at(0).m_value, INT32_MIN); },
            "BA_ \"N\" BU_ A -2147483648;"},
        // A range the model cannot hold keeps the definition, and its default and values.
        NoteCase{"IntRangeBeyond32Bits",
            WithHeader(kNodeA + std::string("BA_DEF_ BU_ \"N\" INT 0 4294967295;\nBA_DEF_DEF_ \"N\" 0;\n"
                                            "BA_ \"N\" BU_ A 5;\n")),
            {{9, 0, DbcNoteCode::NumberOutOfRange, "4294967295"}},
            [](const TestModel& m) {
                // The upper limit 4294967295 exceeds the signed 32-bit maximum 2147483647. Storing
                // a changed limit would alter the file on saving, so the definition stays out of
                // the model.
                EXPECT_TRUE(m.manager->m_nodeAttrDefs.empty());
                // The default 0 and the value 5 would fit by themselves, but without a definition
                // their type is unknown. They follow it in the order of the file, with a single
                // note for the cause.
                EXPECT_EQ(KeptTexts(m), (std::vector<std::string>{"BA_DEF_ BU_ \"N\" INT 0 4294967295;",
                                            "BA_DEF_DEF_ \"N\" 0;", "BA_ \"N\" BU_ A 5;"}));
            },
            "INT 0 4294967295;"},
        NoteCase{"FloatValueBeyondTheFloatRange",
            WithHeader(kNodeA + std::string("BA_DEF_ BU_ \"F\" FLOAT 0 1;\nBA_ \"F\" BU_ A 1e39;\n")),
            {{10, 0, DbcNoteCode::NumberOutOfRange, "1e39"}}, KeepsOnly("BA_ \"F\" BU_ A 1e39;"),
            "BA_ \"F\" BU_ A 1e39;"},
        NoteCase{"FloatRangeBeyondTheDoubleRange", WithHeader("BA_DEF_ \"F\" FLOAT 0 1e999;\n"),
            {{8, 0, DbcNoteCode::NumberOutOfRange, "1e999"}}, KeepsOnly("BA_DEF_ \"F\" FLOAT 0 1e999;"),
            "FLOAT 0 1e999;"}),
    [](const ::testing::TestParamInfo<NoteCase>& info) { return info.param.name; });

// A HEX value keeps all its 32 bits, as its default does.
TEST(ReaderFidelityTest, HexAttributeValuesAboveTheSignedRangeKeepTheirValue)
{
    // 4294967295 is 0xFFFFFFFF. Held in a signed 32-bit number the same bits mean -1, so the value
    // is the one most likely to change between reading and writing.
    auto model = ReadModel("BU_: A\nBA_DEF_ BU_ \"Hx\" HEX 0 4294967295;\nBA_DEF_DEF_ \"Hx\" 4294967295;\n"
                           "BA_ \"Hx\" BU_ A 4294967295;\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    std::string written = model->Write();
    // The value and its default are checked apart, because they come from different statements and
    // one could be written unsigned and the other as -1.
    EXPECT_NE(written.find("BA_ \"Hx\" BU_ A 4294967295;"), std::string::npos) << written;
    EXPECT_NE(written.find("BA_DEF_DEF_ \"Hx\" 4294967295"), std::string::npos) << written;
}

// The ';' of a comment may stand on the next line; it belongs to the comment.
TEST(ReaderFidelityTest, SemicolonOfACommentOnTheNextLineEndsTheComment)
{
    // One semicolon directly at the start of its line and one after two blanks, behind a node
    // comment and a bus comment.
    auto model = ReadModel("BU_: A\nCM_ BU_ A \"node\"\n;\nCM_ \"bus\"\n  ;\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    EXPECT_EQ(model->Node("A")->m_comment, "node");
    EXPECT_EQ(model->manager->m_bus->m_comment, "bus");
    // A semicolon left over on its own line would otherwise end up here as a statement of its own.
    EXPECT_TRUE(model->manager->m_keptStatements.empty());
    std::string written = model->Write();
    // Lines are written with "\r\n", so this pattern would find a semicolon that starts a line.
    // The writer puts it directly behind the closing quote instead.
    EXPECT_EQ(written.find("\r\n;"), std::string::npos) << written;
}

} // namespace
