#include "support/ModelCompare.h"
#include "support/TestModel.h"

#include "dbcfile/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

bool Contains(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

// Reads `text`, writes it, and checks the written text reads back to an equal
// model and writes again to the same text.
std::string RoundTrip(const std::string& text)
{
    // The input goes through ReadModel, but the written text through ReadRaw below, because it is
    // a complete file with its own header.
    auto first = ReadModel(text);
    // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function returning
    // a string does not allow. A failed read is therefore recorded and the function goes on.
    EXPECT_EQ(first->result, 0) << first->Error().Describe();
    std::string written = first->Write();
    auto second = ReadRaw(written);
    EXPECT_EQ(second->result, 0) << second->Error().line << ": " << second->Error().Describe();
    for (const std::string& difference : CompareModels(*first->manager, *second->manager))
        ADD_FAILURE() << difference;
    // Compares two written texts, not the input with the output: the writer may normalise the
    // input once, but must not change its own result.
    EXPECT_EQ(second->Write(), written);
    return written;
}

TEST(WriterTest, HeaderNodesAndMessageLines)
{
    // 2147483905 is 2^31 + 257: the top bit marks an extended identifier, and it has to survive in
    // the written number.
    std::string text = RoundTrip(
        "BU_: A B\n"
        "BO_ 2147483905 Ext: 8 A\n"
        " SG_ Paged m3 : 7|8@0+ (1,0) [0|255] \"\" B\n"
        " SG_ Sel M : 0|4@1+ (1,0) [0|15] \"\" B\n"
        " SG_ Lone : 8|4@1- (1,0) [0|15] \"\" Vector__XXX\n");
    // rfind with position 0 can only match at the very start, so this tests the beginning of the
    // text without searching the rest.
    EXPECT_EQ(text.rfind("VERSION \"\" \r\n\r\n\t\tNS_ :\r\n\t\tNS_DESC_\r\n", 0), 0u);
    // The input names only A and B; the writer's node list ends with Vector__XXX all the same.
    // Blank lines and "\r\n" line ends are part of the check.
    EXPECT_TRUE(Contains(text, "\t\tSIGTYPE_VALTYPE_\r\n\r\n\r\nBS_:\r\n\r\nBU_: A B Vector__XXX\r\n\r\n\r\n"));
    EXPECT_TRUE(Contains(text, "BO_ 2147483905 Ext: 8 A\r\n"));
    EXPECT_TRUE(Contains(text, " SG_ Paged m3 : 7|8@0+ (1,0) [0|255] \"\" B\r\n"));
    EXPECT_TRUE(Contains(text, " SG_ Sel M : 0|4@1+ (1,0) [0|15] \"\" B\r\n"));
    EXPECT_TRUE(Contains(text, " SG_ Lone : 8|4@1- (1,0) [0|15] \"\" Vector__XXX\r\n"));
}

TEST(WriterTest, ScalingKeepsEveryValue)
{
    struct Case {
        const char* line;     // as read
        const char* expected; // scaling part as written
    };
    // One decimal point among the four numbers puts them all in the form with six decimals: in the
    // first row 0 becomes 0.000000 because of 0.5. Without a point they stay in the short form. A
    // value that six decimals would turn into 0.000000, such as 0.0000001, is written as 1e-07,
    // and a very large one gets an exponent instead of a point.
    const Case cases[] = {
        {"(0.5,0) [0|127.5]", "(0.500000,0.000000) [0.000000|127.500000]"},
        {"(1,0) [0|127]", "(1,0) [0|127]"},
        // No decimal point: value type 0, yet nothing may be truncated.
        {"(1e-07,0) [0|1]", "(1e-07,0) [0|1]"},
        {"(1,0) [0|4294967295]", "(1,0) [0|4294967295]"},
        {"(0.0000001,0) [0|1]", "(1e-07,0.000000) [0.000000|1.000000]"},
        {"(0.1,-40) [-40|215]", "(0.100000,-40.000000) [-40.000000|215.000000]"},
        {"(1,0) [0|11111111111111111111111]", "(1,0) [0|11111111111111111e6]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string text = RoundTrip(std::string("BU_: A\nBO_ 1 M: 8 A\n SG_ S : 0|8@1+ ") + c.line + " \"\" A\n");
        // The piece runs from the byte order and sign up to the unit, so it holds the whole
        // scaling part and a single changed number fails.
        EXPECT_TRUE(Contains(text, std::string("@1+ ") + c.expected + " \"\"")) << text;
    }
}

TEST(WriterTest, IntegerTypedSignalsNeverShowADecimalPoint)
{
    // An explicit integer value type on a signal with a fraction: a decimal point
    // would make the reader take it for a real-valued signal.
    std::string text = RoundTrip("BU_: A\nBO_ 1 M: 8 A\n SG_ S : 0|8@1- (0.5,-0.25) [0|127.5] \"\" A\n"
                                 "SIG_VALTYPE_ 1 S : 0;\n");
    // The fractions move into the exponent: 0.5 becomes 5e-1, -0.25 becomes -25e-2 and 127.5
    // becomes 1275e-1. The values are exact, and no point appears.
    EXPECT_TRUE(Contains(text, " SG_ S : 0|8@1- (5e-1,-25e-2) [0|1275e-1] \"\" A\r\n")) << text;
}

TEST(WriterTest, ValueTypesAreWrittenBack)
{
    // F has a decimal point in its scaling and D has none, so D's type can come from its
    // SIG_VALTYPE_ statement alone and would be lost without it.
    std::string text = RoundTrip(
        "BU_: A\nBO_ 1 M: 8 A\n"
        " SG_ F : 0|32@1- (0.1,0) [0|1] \"\" A\n"
        " SG_ D : 0|64@1- (1,0) [0|1] \"\" A\n"
        "SIG_VALTYPE_ 1 F : 1;\n"
        "SIG_VALTYPE_ 1 D : 2;\n");
    EXPECT_TRUE(Contains(text, " SG_ F : 0|32@1- (0.100000,0.000000) [0.000000|1.000000] \"\" A\r\n"));
    EXPECT_TRUE(Contains(text, "SIG_VALTYPE_ 1 F : 1;\r\n"));
    EXPECT_TRUE(Contains(text, "SIG_VALTYPE_ 1 D : 2;\r\n"));
}

TEST(WriterTest, AdditionalTransmittersCommentsAndValuesAppearOnce)
{
    std::string text = RoundTrip(
        "BU_: A B\n"
        "BO_ 7 Shared: 8 A\n"
        " SG_ S : 0|8@1+ (1,0) [0|0] \"\" B\n"
        "BO_TX_BU_ 7 : B;\n"
        "CM_ \"the bus\";\n"
        "CM_ BU_ B \"node b\";\n"
        "CM_ BO_ 7 \"shared message\";\n"
        "CM_ SG_ 7 S \"line one\nline two \\\"quoted\\\"\";\n"
        "VAL_ 7 S 0 \"Off\" 1 \"On\" ;\n");
    // The input lists only B; the written list also names the owner A, in front.
    EXPECT_TRUE(Contains(text, "BO_TX_BU_ 7 : A,B;\r\n"));
    // One piece with three statements also checks their order, bus, node, message, and that
    // nothing stands between them.
    EXPECT_TRUE(Contains(text, "CM_ \"the bus\";\r\nCM_ BU_ B \"node b\";\r\nCM_ BO_ 7 \"shared message\";\r\n"));
    // The line break inside the comment stays a bare "\n", while the statement itself ends with
    // "\r\n". The quotes keep their single backslash: escaping them again would make the text grow
    // with each save.
    EXPECT_TRUE(Contains(text, "CM_ SG_ 7 S \"line one\nline two \\\"quoted\\\"\";\r\n"));
    EXPECT_TRUE(Contains(text, "VAL_ 7 S 0 \"Off\" 1 \"On\";\r\n"));
    // First and last match are the same, so the message has one definition although two nodes send
    // it. The leading line end keeps "CM_ BO_ 7" from matching.
    EXPECT_EQ(text.find("\nBO_ 7 "), text.rfind("\nBO_ 7 "));
}

// Two messages with one identifier (the check reports it): statements naming it mean
// the message written first, which the writer groups by owner. Statements of the
// other message cannot be addressed and are left out instead of landing on the first.
TEST(WriterTest, RepeatedIdentifierStatementsStayWithTheMessageWrittenFirst)
{
    auto model = ReadModel("VERSION \"\"\nNS_:\nBS_:\nBU_: A B\n"
                           "BO_ 5 Later: 8 B\n SG_ S : 0|8@1+ (1,0) [0|255] \"\" A\n"
                           "BO_ 5 Earlier: 8 A\n SG_ S : 0|8@1+ (1,0) [0|255] \"\" B\n"
                           "BO_TX_BU_ 5 : B,A;\n"
                           "CM_ BO_ 5 \"first\";\n"
                           "VAL_ 5 S 1 \"one\";\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    // The model keeps the order of the file, Later first. The writer goes by owner, and A comes
    // before B in the node list, so Earlier is written first and the statements for identifier 5
    // belong to it.
    CMSGData* later = model->manager->m_messages[0];
    CMSGData* earlier = model->manager->m_messages[1];
    EXPECT_EQ(earlier->m_comment, "first");
    EXPECT_EQ(model->manager->FindSignalInMessage(earlier, "S")->m_valueDescs.size(), 1u);

    // Gives the other message contents of its own. Written under identifier 5 they would land on
    // Earlier at the next read.
    later->m_comment = "cannot be addressed";
    model->manager->FindSignalInMessage(later, "S")->m_valueDescs = {{2, "two"}};
    std::string text = model->Write();
    EXPECT_FALSE(Contains(text, "cannot be addressed"));
    EXPECT_FALSE(Contains(text, "\"two\""));
    auto reread = ReadRaw(text);
    ASSERT_EQ(reread->result, 0) << reread->Error().Describe();
    EXPECT_EQ(reread->Write(), text);
    // The order has turned round after the first save; from then on the text stays the same.
    EXPECT_EQ(reread->manager->m_messages[0]->m_name, "Earlier");
    EXPECT_EQ(reread->manager->m_messages[0]->m_comment, "first");
}

TEST(WriterTest, AttributeStatements)
{
    // The identifier 3000000000 lies above 2^31 - 1, and so does the HEX limit, so neither may
    // pass through a signed 32-bit number.
    std::string text = RoundTrip(
        "BU_: A\nBO_ 3000000000 M: 8 A\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" A\n"
        "BA_DEF_ \"Net\" STRING ;\n"
        "BA_DEF_ BU_ \"Addr\" HEX 0 4294967295;\n"
        "BA_DEF_ BO_ \"Cycle\" INT 0 65535;\n"
        "BA_DEF_ BO_ \"Kind\" ENUM \"No\",\"Yes\";\n"
        "BA_DEF_ SG_ \"Scale\" FLOAT 0 1e-09;\n"
        "BA_DEF_DEF_ \"Net\" \"x\";\n"
        "BA_DEF_DEF_ \"Addr\" 255;\n"
        "BA_DEF_DEF_ \"Scale\" 0.1;\n"
        "BA_ \"Net\" \"hello\";\n"
        "BA_ \"Addr\" BU_ A 16;\n"
        "BA_ \"Cycle\" BO_ 3000000000 100;\n"
        "BA_ \"Kind\" BO_ 3000000000 1;\n"
        "BA_ \"Scale\" SG_ 3000000000 S 2.5;\n");
    EXPECT_TRUE(Contains(text, "BA_DEF_ \"Net\" STRING ;\r\n"));
    EXPECT_TRUE(Contains(text, "BA_DEF_ BU_ \"Addr\" HEX 0 4294967295 ;\r\n"));
    EXPECT_TRUE(Contains(text, "BA_DEF_ BO_ \"Cycle\" INT 0 65535 ;\r\n"));
    EXPECT_TRUE(Contains(text, "BA_DEF_ BO_ \"Kind\" ENUM \"No\",\"Yes\";\r\n"));
    // With six decimals the upper limit 1e-09 would become zero, so it keeps its exponent while
    // the lower limit has the usual form.
    EXPECT_TRUE(Contains(text, "BA_DEF_ SG_ \"Scale\" FLOAT 0.000000 1e-09 ;\r\n"));
    // A definition without a default still gets one, with the implicit value.
    EXPECT_TRUE(Contains(text, "BA_DEF_DEF_ \"Cycle\" 0 ;\r\n"));
    // The implicit default of an ENUM is its first label, written as text, not as the number 0.
    EXPECT_TRUE(Contains(text, "BA_DEF_DEF_ \"Kind\" \"No\";\r\n"));
    EXPECT_TRUE(Contains(text, "BA_DEF_DEF_ \"Addr\" 255 ;\r\n"));
    EXPECT_TRUE(Contains(text, "BA_DEF_DEF_ \"Scale\" 0.100000 ;\r\n"));
    EXPECT_TRUE(Contains(text, "BA_ \"Net\" \"hello\";\r\n"));
    EXPECT_TRUE(Contains(text, "BA_ \"Addr\" BU_ A 16;\r\n"));
    EXPECT_TRUE(Contains(text, "BA_ \"Cycle\" BO_ 3000000000 100;\r\n"));
    // A value of an ENUM attribute is written as the index of its label: 1 stands for "Yes".
    EXPECT_TRUE(Contains(text, "BA_ \"Kind\" BO_ 3000000000 1;\r\n"));
    EXPECT_TRUE(Contains(text, "BA_ \"Scale\" SG_ 3000000000 S 2.500000;\r\n"));
}

TEST(WriterTest, EnvironmentVariablesAndValueTablesAreWritten)
{
    std::string text = RoundTrip(
        "BU_: A\n"
        "VAL_TABLE_ Gear 0 \"P\" 1 \"R\" ;\n"
        "EV_ Mode: 1 [0|2.5] \"V\" 0.5 3 DUMMY_NODE_VECTOR0 A;\n"
        "VAL_ Mode 0 \"Off\" 1 \"On\";\n");
    EXPECT_TRUE(Contains(text, "VAL_TABLE_ Gear 0 \"P\" 1 \"R\" ;\r\n"));
    size_t variable = text.find("EV_ Mode: 1 [0|2.5] \"V\" 0.5 3 DUMMY_NODE_VECTOR0 A;\r\n");
    size_t values = text.find("VAL_ Mode 0 \"Off\" 1 \"On\";\r\n");
    ASSERT_NE(variable, std::string::npos);
    ASSERT_NE(values, std::string::npos);
    // The order matters to the reader: value descriptions that come before their variable would
    // name something undefined and be kept as a raw statement instead of joining the variable.
    EXPECT_LT(variable, values);
}

TEST(WriterTest, ModelWithoutNodesStillWritesAReadableFile)
{
    // Built without the reader, so there is no node at all, not even Vector__XXX.
    CDBCDataElementManager manager;
    // Creates the bus object that the next line writes through.
    manager.CreateElement(CREATE_BUS);
    manager.m_bus->m_comment = "kept";
    AttrRecord definition;
    definition.m_name = "Kept";
    definition.m_type = ATTR_STRING;
    definition.m_typeText = "STRING";
    manager.m_busAttrDefs.push_back(definition);
    std::string text = manager.m_fileOp->WriteDbc();
    auto reread = ReadRaw(text);
    ASSERT_EQ(reread->result, 0) << reread->Error().Describe();
    EXPECT_EQ(reread->manager->m_bus->m_comment, "kept");
    EXPECT_EQ(reread->manager->m_busAttrDefs.size(), 1u);
}

TEST(WriterTest, ExampleDatabaseSurvivesARoundTrip)
{
    std::string contents;
    ASSERT_TRUE(AtomicFile::ReadAll(std::string(PELMORA_EXAMPLES_DIR) + "/demo.dbc", contents, nullptr));
    RoundTrip(contents);
}

TEST(AtomicFileTest, ReplacesTheFileOrLeavesItUntouched)
{
    namespace fs = std::filesystem;
    // The process number keeps test runs that happen at the same time out of each other's folder;
    // a leftover from an earlier run is removed first.
    fs::path folder = fs::temp_directory_path() / ("pelmora-atomic-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::path target = folder / "out.dbc";
    { std::ofstream(target) << "old"; }
    // Rights that differ from a usual default, so the check below notices a replacement that gets
    // fresh ones.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    ASSERT_TRUE(AtomicFile::WriteAll(target.string(), "new", nullptr));
    std::string contents;
    ASSERT_TRUE(AtomicFile::ReadAll(target.string(), contents, nullptr));
    EXPECT_EQ(contents, "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // Replacing a folder fails; nothing is left behind.
    fs::create_directories(folder / "busy" / "inner");
    std::string error;
    // A folder with contents cannot be replaced by a file, so the write fails at its last step,
    // when the new contents have to take the target's place.
    EXPECT_FALSE(AtomicFile::WriteAll((folder / "busy").string(), "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(folder / "busy" / "inner"));
    EXPECT_FALSE(AtomicFile::WriteAll((folder / "missing" / "out.dbc").string(), "x", &error));
    // Exactly two entries, "out.dbc" and "busy": a temporary file left by one of the failed writes
    // would be the third.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    EXPECT_FALSE(AtomicFile::ReadAll((folder / "nothing.dbc").string(), contents, &error));
    EXPECT_NE(error.find("nothing.dbc"), std::string::npos);
    fs::remove_all(folder);
}

} // namespace

namespace {

TEST(WriterTest, OddTextsStayReadableAndStable)
{
    // Texts as an editor may leave them: bare quotes, a trailing backslash.
    auto model = ReadModel("BU_: A\nBO_ 1 M: 8 A\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" A\n"
                           "BA_DEF_ \"Path\" STRING ;\nBA_DEF_DEF_ \"Path\" \"C:\\\\dbc\\\\\";\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    // Set directly in the model, these texts hold bare quotes and a single trailing backslash.
    // Written as they are, the quote would end the string early and the backslash would escape the
    // closing quote.
    model->Message(1)->m_comment = "say \"hi\"; twice";
    model->Signal(1, "S")->m_unit = "in\"";
    model->Signal(1, "S")->m_comment = "ends with \\";
    std::string text = model->Write();
    auto reread = ReadRaw(text);
    ASSERT_EQ(reread->result, 0) << reread->Error().line << ": " << reread->Error().Describe();
    // The reader keeps the backslashes in the model, so the reread text differs from the edited
    // one. That is why this test compares with expected strings and does not use RoundTrip.
    EXPECT_EQ(reread->Message(1)->m_comment, "say \\\"hi\\\"; twice");
    EXPECT_EQ(reread->Signal(1, "S")->m_unit, "in\\\"");
    EXPECT_EQ(reread->Signal(1, "S")->m_comment, "ends with \\\\");
    // This text was already escaped when it was read and comes back unchanged; no backslash is
    // doubled a second time.
    EXPECT_EQ(reread->manager->m_busAttrDefs[0].m_defaultString, "C:\\\\dbc\\\\");
    EXPECT_EQ(reread->Write(), text);
}

TEST(WriterTest, ValueTableDescriptionsMayHoldSemicolons)
{
    // A ';' inside quotes must not end the statement, or "c" would be cut off.
    std::string text = RoundTrip("VAL_TABLE_ T 1 \"a; b\" 0 \"c\" ;\nBU_: A\n");
    EXPECT_TRUE(Contains(text, "VAL_TABLE_ T 1 \"a; b\" 0 \"c\" ;\r\n"));
}

} // namespace

namespace {

size_t Occurrences(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    // Moves on by one character after a match, so overlapping matches count too.
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// Texts whose saved file used to grow, change on the next save or not read back.
TEST(WriterTest, SavedTextReadsBackAndStaysTheSame)
{
    struct Case {
        const char* name;
        const char* input;
        const char* piece; // in the written text
        size_t count;      // how often
    };
    const Case cases[] = {
        // An ENUM without labels has no default the reader would take.
        {"enum without labels gets no default", "BA_DEF_ \"G\"ENUM;", "BA_DEF_DEF_ \"G\"", 0},
        {"a refused enum default is kept once", "BA_DEF_ \"G\" ENUM;\nBA_DEF_DEF_ \"G\" \"\";",
            "BA_DEF_DEF_ \"G\" \"\";", 1},
        // The reader skips blanks after a default's opening quote.
        {"enum label starting with a blank", "BA_DEF_ \"G\" ENUM \" a\",\"b\";", "BA_DEF_DEF_ \"G\"", 0},
        {"enum label starting with a line end", "BA_DEF_ \"G\" ENUM \"\na\";", "BA_DEF_DEF_ \"G\"", 0},
        // Only the first definition of a name in a list takes the default.
        {"a later same-named enum has a label", "BA_DEF_ \"g\"ENUM;BA_DEF_ \"g\"ENUM \"\";", "BA_DEF_DEF_ \"g\"", 0},
        {"an enum shares its name with an int", "BA_DEF_ \"G\" ENUM;\nBA_DEF_ BO_ \"G\" INT 0 9;",
            "BA_DEF_DEF_ \"G\" 0 ;", 1},
        // One name, two kinds, two defaults: the number first (an ENUM does not take
        // it), then the label, or the ENUM's default is lost on the next save.
        {"a float and an enum of one name with their own defaults",
            "BA_DEF_ \"G\" FLOAT 0 9;\nBA_DEF_ BO_ \"G\" ENUM \"a\",\"b\";\nBA_DEF_DEF_ \"G\" 2;\nBA_DEF_DEF_ \"G\" \"b\";",
            "BA_DEF_DEF_ \"G\" 2.000000 ;\r\nBA_DEF_DEF_ \"G\" \"b\";", 1},
        // Without defaults in the file: each is written as its type's, or the next save
        // (where the float took the enum's label as its default) writes more.
        {"a float and an enum of one name without defaults",
            "BA_DEF_ BO_ \"G\" ENUM \"No\",\"Yes\";\nBA_DEF_ SG_ \"G\" FLOAT 0 9;",
            "BA_DEF_DEF_ \"G\" 0.000000 ;\r\nBA_DEF_DEF_ \"G\" \"No\";", 1},
        // Closed by the reader's " ;", which must not take the next line for a name.
        {"value descriptions naming no signal", "8\nVAL_ 5", "VAL_ 5 ;\r\n", 1},
        {"';' right after the identifier", "8\nVAL_ 5;", "VAL_ 5;\r\n", 1},
        {"';' right after a name no signal has", "8\nVAL_ 5 X;", "VAL_ 5 X;\r\n", 1},
        {"a signal whose name holds ';' is still found",
            "BU_: A\nBO_ 5 M: 8 A\n SG_ X;Y : 0|8@1+ (1,0) [0|0] \"\" A\nVAL_ 5 X;Y 1 \"a\";",
            "VAL_ 5 X;Y 1 \"a\";\r\n", 1},
        // The owner ';' stands in its BO_ line; the transmitter list cannot hold it.
        {"owner named ';' sends with another node", "BO_TX_BU_ :B;BO_ 0 :8 ;", "BO_TX_BU_ 0 : B;\r\n", 1},
        {"owner named 'a,b' sends with another node", "BU_: a,b C\nBO_ 0 x: 8 a,b\nBO_TX_BU_ 0 : C;",
            "BO_TX_BU_ 0 : C;\r\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = RoundTrip(c.input);
        EXPECT_EQ(Occurrences(text, c.piece), c.count) << text;
    }
}

} // namespace
