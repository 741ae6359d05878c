/*
 * Feeds attribute definitions, defaults and values through the DBC reader and checks the resulting
 * model, the notes left on the way and, in several tests, the text written back. Statements are
 * appended to a small fixed network, so values have a node, messages and signals to land on.
 * Definitions are sorted into one list per object type, defaults are then matched to them by name,
 * and values refer to a definition while sitting on their own element. Statements that cannot be
 * matched are expected to survive as raw text with a note, while the read itself still succeeds.
 */
#include "support/TestModel.h"

#include <gtest/gtest.h>

namespace {

// Both messages carry a signal named Speed, so a signal statement is only unambiguous together
// with its message number. These five lines precede the statements under test, and adding or
// removing one shifts the line number expected in the notes further down.
const char* const kNetwork =
    "BU_: ECU\n"
    "BO_ 1 First: 8 ECU\n"
    " SG_ Speed : 0|8@1+ (1,0) [0|0] \"\" ECU\n"
    "BO_ 2 Second: 8 ECU\n"
    " SG_ Speed : 0|8@1+ (1,0) [0|0] \"\" ECU\n";

// The statements go after the network because they refer to its node, messages and signals. The
// returned model owns the manager the tests take references into, so it has to outlive them.
std::unique_ptr<TestModel> ReadWithNetwork(const std::string& statements)
{
    return ReadModel(std::string(kNetwork) + statements);
}

TEST(AttributeDefinitionTest, DefinitionsGoToTheListOfTheirObjectType)
{
    // The uneven blanks after BO_, after ENUM and between the labels are part of the input: none
    // of them may change what is read.
    auto model = ReadWithNetwork(
        "BA_DEF_ \"BusType\" STRING ;\n"
        "BA_DEF_ BU_ \"Address\" HEX 0 4294967295;\n"
        "BA_DEF_ BO_  \"GenMsgCycleTime\" INT 0 65535;\n"
        "BA_DEF_ BO_ \"SendType\" ENUM  \"Cyclic\",\"Event\", \"IfActive\";\n"
        "BA_DEF_ SG_ \"Timeout\" FLOAT -1.5 1e3;\n"
        "BA_DEF_ BO_ \"Empty\" ENUM ;\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    const CDBCDataElementManager& m = *model->manager;
    ASSERT_EQ(m.m_busAttrDefs.size(), 1u);
    EXPECT_EQ(m.m_busAttrDefs[0].m_type, ATTR_STRING);
    ASSERT_EQ(m.m_nodeAttrDefs.size(), 1u);
    // 4294967295 is above the largest signed 32-bit number, so this limit would come out wrong if
    // it were narrowed to a 32-bit int on the way.
    EXPECT_EQ(m.m_nodeAttrDefs[0].m_hexMax, 4294967295LL);
    ASSERT_EQ(m.m_msgAttrDefs.size(), 3u);
    // Within a list the definitions keep the order of the text: the three BO_ ones are cycle time
    // at 0, send type at 1 and the empty enumeration at 2.
    const AttrRecord& cycle = m.m_msgAttrDefs[0];
    EXPECT_EQ(cycle.m_name, "GenMsgCycleTime");
    EXPECT_EQ(cycle.m_typeText, "INT");
    EXPECT_EQ(cycle.m_intMin, 0);
    EXPECT_EQ(cycle.m_intMax, 65535);
    // A definition alone sets neither a default nor a value; both flags stay 0 until a statement
    // supplies one.
    EXPECT_EQ(cycle.m_defaultSet, 0);
    EXPECT_EQ(cycle.m_valueSet, 0);
    EXPECT_EQ(m.m_msgAttrDefs[1].m_enumValues, (std::vector<std::string>{"Cyclic", "Event", "IfActive"}));
    EXPECT_TRUE(m.m_msgAttrDefs[2].m_enumValues.empty());
    ASSERT_EQ(m.m_sigAttrDefs.size(), 1u);
    EXPECT_EQ(m.m_sigAttrDefs[0].m_floatMin, -1.5);
    EXPECT_EQ(m.m_sigAttrDefs[0].m_floatMax, 1000.0);
}

TEST(AttributeDefinitionTest, UnknownTypesAreKeptAsWritten)
{
    for (const char* statement : {"BA_DEF_ BO_ \"Flag\" BOOL 0 1;", "BA_DEF_ BO_ \"GenMsgSendType\" ENU;"}) {
        SCOPED_TRACE(statement);
        auto model = ReadWithNetwork(std::string(statement) + "\n");
        ASSERT_EQ(model->result, 0) << model->Error().Describe();
        EXPECT_TRUE(model->manager->m_msgAttrDefs.empty());
        ASSERT_EQ(model->manager->m_keptStatements.size(), 1u);
        // The kept text runs from the keyword through the semicolon, without the line break added
        // for reading.
        EXPECT_EQ(model->manager->m_keptStatements[0].m_text, statement);
        ASSERT_EQ(model->Notes().size(), 1u);
        EXPECT_EQ(model->Notes()[0].code, DbcNoteCode::UnknownAttributeType);
    }
}

TEST(AttributeDefinitionTest, EnvironmentVariableAttributesAreReadAndWritten)
{
    auto model = ReadWithNetwork(
        "EV_ Mode: 0 [0|3] \"\" 0 1 DUMMY_NODE_VECTOR0 Vector__XXX;\n"
        "CM_ EV_ Mode \"Driving mode\";\n"
        "CM_ EV_ Unknown \"kept as written\";\n"
        "BA_DEF_ EV_ \"EnvAttr\" INT 0 10;\n"
        "BA_DEF_DEF_ \"EnvAttr\" 2;\n"
        "BA_ \"EnvAttr\" EV_ Mode 7;\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    // Exactly one note: the comment on Unknown is the only statement here without a target. The
    // definition, default, value and comment for Mode must all pass silently.
    ASSERT_EQ(model->Notes().size(), 1u);
    EXPECT_EQ(model->Notes()[0].code, DbcNoteCode::UndefinedEnvVariable);
    EXPECT_EQ(model->Notes()[0].subject, "Unknown");
    const CDBCDataElementManager& m = *model->manager;
    ASSERT_EQ(m.m_envAttrDefs.size(), 1u);
    EXPECT_EQ(m.m_envAttrDefs[0].m_default, 2);
    // A definition without an object keyword belongs to the bus, so an EV_ one must not end up in
    // that list.
    EXPECT_TRUE(m.m_busAttrDefs.empty());
    const EnvVariable& mode = m.m_envVars.at(0);
    EXPECT_EQ(mode.m_comment, "Driving mode");
    ASSERT_EQ(mode.m_attrValues.size(), 1u);
    EXPECT_EQ(mode.m_attrValues[0].m_value, 7);

    std::string text = model->Write();
    // These searches depend on exact spacing: definitions and defaults are written with a blank
    // before the semicolon, comments and values without one. Lines end in CR LF although the input
    // used LF alone.
    EXPECT_NE(text.find("CM_ EV_ Mode \"Driving mode\";\r\n"), std::string::npos);
    EXPECT_NE(text.find("BA_DEF_ EV_ \"EnvAttr\" INT 0 10 ;\r\n"), std::string::npos);
    EXPECT_NE(text.find("BA_DEF_DEF_ \"EnvAttr\" 2 ;\r\n"), std::string::npos);
    EXPECT_NE(text.find("BA_ \"EnvAttr\" EV_ Mode 7;\r\n"), std::string::npos);
    // Written text is already a whole file, so it is read as it stands instead of being appended
    // to the network again.
    auto reread = ReadRaw(text);
    ASSERT_EQ(reread->result, 0) << reread->Error().Describe();
    EXPECT_EQ(reread->manager->m_envVars, m.m_envVars);
}

TEST(AttributeDefaultTest, DefaultAppliesToEveryListHoldingTheName)
{
    auto model = ReadWithNetwork(
        "BA_DEF_ BU_ \"Shared\" INT 0 100;\n"
        "BA_DEF_ BO_ \"Shared\" INT 0 100;\n"
        "BA_DEF_ BO_ \"SendType\" ENUM \"Cyclic\",\"Event\",\"IfActive\";\n"
        "BA_DEF_ \"Name\" STRING ;\n"
        "BA_DEF_DEF_ \"Shared\" 42;\n"
        "BA_DEF_DEF_ \"SendType\" \"Event\";\n"
        "BA_DEF_DEF_ \"Name\" \"  padded\";\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    const CDBCDataElementManager& m = *model->manager;
    EXPECT_EQ(m.m_nodeAttrDefs[0].m_default, 42);
    EXPECT_EQ(m.m_msgAttrDefs[0].m_default, 42);
    // An enumeration default is given as a label but stored as its index: Event is the second of
    // three labels, hence 1.
    EXPECT_EQ(m.m_msgAttrDefs[1].m_defaultEnum, 1);
    EXPECT_EQ(m.m_busAttrDefs[0].m_defaultString, "padded"); // blanks inside the quotes are skipped

    // A label goes only where it is a label, also to a definition written after the
    // default; a default no definition takes is kept as written, and the text written
    // reads back the same.
    auto labels = ReadWithNetwork(
        "BA_DEF_ BO_ \"Frame\" ENUM \"Std\",\"Fd\";\n"
        "BA_DEF_DEF_ \"Frame\" \"Fd\";\n"
        "BA_DEF_DEF_ \"Frame\" \"Odd\";\n"
        "BA_DEF_ BU_ \"Frame\" ENUM \"Std\",\"Ext\";\n"
        "BA_DEF_ SG_ \"Frame\" ENUM \"Fd\";\n");
    ASSERT_EQ(labels->result, 0) << labels->Error().Describe();
    // Fd is label 1 here, and the later default Odd, which matches no label, must not disturb it.
    EXPECT_EQ(labels->manager->m_msgAttrDefs[0].m_defaultEnum, 1);
    // The node definition has only Std and Ext, so Fd passes it by and its default stays unset.
    EXPECT_EQ(labels->manager->m_nodeAttrDefs[0].m_defaultSet, 0);
    // Fd is label 0 in this list, so the flag, not the index, tells a default that was set from
    // one that was not.
    EXPECT_EQ(labels->manager->m_sigAttrDefs[0].m_defaultSet, 1);
    const std::string written = labels->Write();
    EXPECT_NE(written.find("BA_DEF_DEF_ \"Frame\" \"Odd\";"), std::string::npos) << written;
    EXPECT_EQ(ReadRaw(written)->Write(), written);

    // A default for a name without a definition is not an error: the read succeeds and leaves one
    // note.
    auto undefined = ReadWithNetwork("BA_DEF_DEF_ \"Nothing\" 1;\n");
    EXPECT_EQ(undefined->result, 0);
    ASSERT_EQ(undefined->Notes().size(), 1u);
    EXPECT_EQ(undefined->Notes()[0].code, DbcNoteCode::UndefinedAttribute);
    auto unnamed = ReadWithNetwork("BA_DEF_DEF_ \"\" 1;\n");
    EXPECT_EQ(unnamed->result, 3);
}

TEST(AttributeValueTest, ValuesLandOnTheirElements)
{
    auto model = ReadWithNetwork(
        "BA_DEF_ \"Baudrate\" INT 0 1000000;\n"
        "BA_DEF_ \"BusType\" STRING ;\n"
        "BA_DEF_ BU_ \"Address\" HEX 0 255;\n"
        "BA_DEF_ BO_ \"SendType\" ENUM \"Cyclic\",\"Event\";\n"
        "BA_DEF_ SG_ \"Start\" FLOAT 0 100;\n"
        "BA_ \"Baudrate\" 500000;\n"
        "BA_ \"BusType\" \"CAN FD\";\n"
        "BA_ \"Address\" BU_ ECU 16;\n"
        "BA_ \"SendType\" BO_ 2 2;\n"
        "BA_ \"Start\" SG_ 2 Speed 12.5;\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    const auto& busValues = model->manager->m_bus->m_attrValues;
    ASSERT_EQ(busValues.size(), 2u);
    EXPECT_EQ(busValues[0].m_value, 500000);
    EXPECT_EQ(busValues[0].m_valueSet, 1);
    // The index counts within the bus definitions, where BusType comes second after Baudrate.
    EXPECT_EQ(busValues[1].m_defIndex, 1);
    EXPECT_EQ(busValues[1].m_valueString, "CAN FD");
    EXPECT_EQ(model->Node("ECU")->m_attrValues.at(0).m_value, 16);
    // Enumeration values are indices, stored without a range check.
    EXPECT_EQ(model->Message(2)->m_attrValues.at(0).m_valueEnum, 2);
    // Same-named signals: the value goes to the signal of the named message.
    EXPECT_TRUE(model->Signal(1, "Speed")->m_attrValues.empty());
    EXPECT_EQ(model->Signal(2, "Speed")->m_attrValues.at(0).m_valueFloat, 12.5f);
}

TEST(AttributeValueTest, ValuesForMissingTargetsOrDefinitionsAreKeptAsWritten)
{
    // One definition per object type, so that in the cases below either the target or the
    // attribute is missing, and the note's code shows which one.
    const std::string definitions =
        "BA_DEF_ BU_ \"Address\" INT 0 255;\nBA_DEF_ BO_ \"Cycle\" INT 0 255;\nBA_DEF_ SG_ \"Start\" INT 0 255;\n"
        "BA_DEF_ EV_ \"Any\" INT 0 1;\n";
    struct Case {
        const char* statement;
        DbcNoteCode code;
        const char* subject;
    };
    for (const Case& c : {
             Case{"BA_ \"Cycle\" BO_ 99 10;", DbcNoteCode::UndefinedMessage, "99"},
             Case{"BA_ \"Address\" BU_ Nobody 1;", DbcNoteCode::UndefinedNode, "Nobody"},
             Case{"BA_ \"Start\" SG_ 1 Nope 1;", DbcNoteCode::UndefinedSignal, "Nope"},
             Case{"BA_ \"Start\" SG_ 99 Speed 1;", DbcNoteCode::UndefinedMessage, "99"},
             Case{"BA_ \"Cycle\" BU_ ECU 1;", DbcNoteCode::UndefinedAttribute, "Cycle"}, // defined for messages only
             Case{"BA_ \"Undefined\" 1;", DbcNoteCode::UndefinedAttribute, "Undefined"},
             Case{"BA_ \"Any\" EV_ Missing 1;", DbcNoteCode::UndefinedEnvVariable, "Missing"},
         }) {
        SCOPED_TRACE(c.statement);
        auto model = ReadWithNetwork(definitions + c.statement + "\n");
        ASSERT_EQ(model->result, 0) << model->Error().Describe();
        // Five network lines and four definition lines make the statement the tenth line of the
        // text handed over; 17 therefore includes seven lines that come before that text in what
        // is read.
        EXPECT_EQ(model->Notes(), (std::vector<DbcReadNote>{{17, 1, c.code, c.subject}}));
        ASSERT_EQ(model->manager->m_keptStatements.size(), 1u);
        EXPECT_EQ(model->manager->m_keptStatements[0].m_text, c.statement);
        // Keeping the statement is only useful if saving brings it back, so the written text must
        // contain it unchanged.
        EXPECT_NE(model->Write().find(std::string(c.statement) + "\r\n"), std::string::npos);
    }
}

} // namespace

namespace {

// A value's record as it was before values shared their definition: the definition as
// it stood when the value was read, with the value set.
TEST(AttributeValueTest, ValuesOfADefinitionShareItsCopyAsItStoodWhenTheyWereRead)
{
    auto model = ReadWithNetwork(
        "BA_DEF_ SG_ \"Start\" INT 0 100;\n"
        "BA_DEF_ BO_ \"Mode\" ENUM \"Off\",\"On\";\n"
        "BA_ \"Start\" SG_ 1 Speed 5;\n"
        "BA_ \"Mode\" BO_ 1 1;\n"
        "BA_ \"Mode\" BO_ 2 0;\n"
        "BA_DEF_DEF_ \"Start\" 7;\n"
        "BA_ \"Start\" SG_ 2 Speed 6;\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    // The same definition is used before and after its default statement, on the Speed signals of
    // messages 1 and 2.
    const AttrValueEntry& early = model->Signal(1, "Speed")->m_attrValues.at(0);
    const AttrValueEntry& late = model->Signal(2, "Speed")->m_attrValues.at(0);
    EXPECT_EQ(early.m_value, 5);
    EXPECT_EQ(late.m_value, 6);
    // The default came between the two values: only the later one's definition has it.
    EXPECT_EQ(early.Definition().m_defaultSet, 0);
    EXPECT_EQ(late.Definition().m_defaultSet, 1);
    EXPECT_EQ(late.Definition().m_default, 7);
    // Values of an unchanged definition hold one copy of it.
    const AttrValueEntry& on = model->Message(1)->m_attrValues.at(0);
    const AttrValueEntry& off = model->Message(2)->m_attrValues.at(0);
    // Addresses are compared, not contents: two equal copies would fail here. Sharing holds
    // because nothing changed the Mode definition between its two values.
    EXPECT_EQ(&on.Definition(), &off.Definition());
    EXPECT_EQ(on.Definition().m_enumValues, (std::vector<std::string>{"Off", "On"}));
    // The full record: the definition with the value filled in, as set.
    AttrRecord expected = model->manager->m_msgAttrDefs.at(0);
    // Starting from the list's definition works only because Mode gets no default after its
    // values; otherwise the list would differ from the copy the value holds. The 1 is the index
    // given for message 1, the label On.
    expected.m_valueSet = 1;
    expected.m_valueEnum = 1;
    EXPECT_EQ(on.Record(), expected);
    // Splitting a full record into shared definition and value and joining it again must lose
    // nothing.
    EXPECT_EQ(AttrValueEntry(0, expected).Record(), expected);
    EXPECT_EQ(AttrValueEntry(0, expected), on);
    // Sharing a definition does not make entries equal: these two differ in their value, 1 against
    // 0.
    EXPECT_NE(on, off);
}

} // namespace
