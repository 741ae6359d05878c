/*
 * Feeds short DBC texts to the reader and checks the model that comes out, which pins down how
 * statements are taken, tolerated or refused. A text goes through ReadModel or, where a case
 * brings its complete file, through ReadRaw; the model handed back carries the result code, the
 * error, the notes and the manager with its nodes, messages and signals. Result 0 means the text
 * was read, 3 that it was refused with a line, a code and a subject. The last test drives the
 * manager directly, to record the progress calls made during one long read.
 */
#include "support/TestModel.h"
#include "support/ModelCompare.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Keeps the order of the manager's node list, so a comparison with the result checks the position
// of a node as well as its presence.
std::vector<std::string> NodeNames(const TestModel& model)
{
    std::vector<std::string> names;
    for (const CNODEData* node : model.manager->m_nodes)
        names.push_back(node->m_name);
    return names;
}

// The placeholder node goes to the end when the node line lacks it and stays where it stands when
// the line has it, so it is neither doubled nor moved.
TEST(ReaderNodeListTest, AddsVectorNodeOnlyWhenNotListed)
{
    auto plain = ReadModel("BU_: A B\n");
    ASSERT_EQ(plain->result, 0) << plain->Error().Describe();
    EXPECT_EQ(NodeNames(*plain), (std::vector<std::string>{"A", "B", "Vector__XXX"}));

    auto listed = ReadModel("BU_: A Vector__XXX B\n");
    EXPECT_EQ(NodeNames(*listed), (std::vector<std::string>{"A", "Vector__XXX", "B"}));

    // Tabs separate names as blanks do, and the carriage return before the line feed must not
    // become part of the last name: "B\r" would be a different node.
    auto tabs = ReadModel("BU_:\tA\tB\r\n");
    EXPECT_EQ(NodeNames(*tabs), (std::vector<std::string>{"A", "B", "Vector__XXX"}));
}

TEST(ReaderNodeListTest, EmptyNodeLineDoesNotSwallowTheNextStatement)
{
    // Line breaks count as blanks only within limits: if the search for the first node name went
    // past the line feed, "BO_", "1" and "M:" would be taken as nodes and message 1 would be
    // missing.
    auto model = ReadModel("BU_:\nBO_ 1 M: 8 Vector__XXX\n SG_ S : 0|8@1+ (1,0) [0|255] \"\" Vector__XXX\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    EXPECT_EQ(NodeNames(*model), (std::vector<std::string>{"Vector__XXX"}));
    ASSERT_NE(model->Message(1), nullptr);
    EXPECT_NE(model->Signal(1, "S"), nullptr);
}

TEST(ReaderMessageTest, ReadsMessageLines)
{
    // The first identifier is 2147483648 + 256, that is bit 31 set on top of 256. The lookup below
    // uses the whole number, so the flag stays part of the identifier in the model.
    auto model = ReadModel(
        "BU_: ECU\n"
        "BO_ 2147483904 Ext : 64 ECU\n"
        "BO_ 100 Anonymous: 8 Vector__XXX\n"
        "BO_ 101 TrailingBlank: 2 ECU  \r\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    CMSGData* extended = model->Message(2147483904LL);
    ASSERT_NE(extended, nullptr);
    EXPECT_EQ(extended->m_name, "Ext "); // spaces before the colon belong to the name
    EXPECT_EQ(extended->m_dlc, 64);
    EXPECT_EQ(extended->GetParent(1)->m_name, "ECU");
    EXPECT_EQ(model->Message(100)->GetParent(1)->m_name, "Vector__XXX");
    // The blanks and the carriage return after ECU must be dropped without being taken for a
    // second name, because two transmitters on a message line make the read fail.
    EXPECT_EQ(model->Message(101)->GetParent(1)->m_name, "ECU");
}

TEST(ReaderSignalTest, ReadsRolesByteOrderSignAndValueType)
{
    // One signal for each form of the multiplexer mark (M, none, m2, m3M), plus a Motorola signal
    // over two full bytes. They share one message, so a line read wrongly also shows in the
    // lookups of the signals after it.
    auto model = ReadModel(
        "BU_: ECU\n"
        "BO_ 1 M: 8 ECU\n"
        " SG_ Mode M : 0|4@1+ (1,0) [0|15] \"\" ECU\n"
        " SG_ Plain : 8|8@1- (0.5,-10) [-74|117.5] \"km/h\" ECU\n"
        " SG_ Paged m2 : 16|8@1+ (1,0) [0|255] \"\" ECU\n"
        " SG_ Nested m3M : 24|8@0+ (1,0) [0|255] \"\" ECU\n"
        " SG_ Big : 39|16@0+ (1e-07,0) [0|1] \"\" ECU\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();

    CSIGData* mode = model->Signal(1, "Mode");
    EXPECT_EQ(mode->m_muxRole, MUX_SWITCH);
    // A plain switch carries no multiplex value; -1 keeps it apart from a signal that is sent for
    // switch value 0.
    EXPECT_EQ(mode->m_muxValue, -1);
    EXPECT_EQ(mode->m_byteOrder, BYTE_ORDER_INTEL);

    CSIGData* plain = model->Signal(1, "Plain");
    EXPECT_EQ(plain->m_muxRole, MUX_PLAIN);
    EXPECT_EQ(plain->m_isSigned, 1);
    EXPECT_EQ(plain->m_factor, 0.5);
    EXPECT_EQ(plain->m_offset, -10.0);
    // The range is taken as written and not worked out from length and sign: -74 is -128 * 0.5 -
    // 10, but the largest signed raw value 127 would give 53.5, not the 117.5 of the text.
    EXPECT_EQ(plain->m_minimum, -74.0);
    EXPECT_EQ(plain->m_maximum, 117.5);
    EXPECT_EQ(plain->m_unit, "km/h");
    // No SIG_VALTYPE_ statement stands in this text, so the value type comes from the signal line
    // itself. This signal, with factor 0.5, gets 2; Paged, unsigned with factor 1, gets 0.
    EXPECT_EQ(plain->m_valueType, 2);

    CSIGData* paged = model->Signal(1, "Paged");
    EXPECT_EQ(paged->m_muxRole, MUX_MULTIPLEXED);
    EXPECT_EQ(paged->m_muxValue, 2);
    EXPECT_EQ(paged->m_valueType, 0);
    EXPECT_EQ(paged->m_isSigned, 0);

    CSIGData* nested = model->Signal(1, "Nested");
    // The trailing M of "m3M" does not change the role: the signal counts as multiplexed with
    // value 3, and being a switch as well is held in a separate flag.
    EXPECT_EQ(nested->m_muxRole, MUX_MULTIPLEXED);
    EXPECT_EQ(nested->m_muxValue, 3);
    // "@0" is Motorola: 24|8@0 has its MSB on bit 0 of byte 3 and runs into byte 4.
    EXPECT_EQ(nested->m_byteOrder, BYTE_ORDER_MOTOROLA);
    // The index counts from the lowest bit of the last of the 8 bytes. The signal takes bit 0 of
    // byte 3 and bits 7 to 1 of byte 4, so its lowest bit is bit 1 of byte 4: (7 - 4) * 8 + 1 =
    // 25.
    EXPECT_EQ(nested->m_lowBitIndex, 25);

    CSIGData* big = model->Signal(1, "Big");
    EXPECT_EQ(big->m_inRange, 1); // a Motorola signal over two bytes fits
    // Start bit 39 is bit 7 of byte 4, and 16 bits from there fill bytes 4 and 5. The lowest bit
    // is bit 0 of byte 5: (7 - 5) * 8 + 0 = 16.
    EXPECT_EQ(big->m_lowBitIndex, 16);
    EXPECT_EQ(big->m_factor, 1e-7);
}

TEST(ReaderSignalTest, OutOfRangeSignalsStayMarkedEvenASwitch)
{
    // Bits 60 to 67 are asked for, but an 8-byte message ends at bit 63. The file still reads; the
    // signal stays in the model with m_inRange at 0.
    auto plain = ReadModel("BU_: ECU\nBO_ 1 M: 8 ECU\n SG_ Far : 60|8@1+ (1,0) [0|0] \"\" ECU\n");
    ASSERT_EQ(plain->result, 0);
    EXPECT_EQ(plain->Signal(1, "Far")->m_inRange, 0);

    auto muxSwitch = ReadModel("BU_: ECU\nBO_ 1 M: 8 ECU\n SG_ Sel M : 60|8@1+ (1,0) [0|0] \"\" ECU\n");
    ASSERT_EQ(muxSwitch->result, 0);
    EXPECT_EQ(muxSwitch->Signal(1, "Sel")->m_inRange, 0);
    ASSERT_EQ(muxSwitch->Notes().size(), 1u);
    EXPECT_EQ(muxSwitch->Notes()[0], (DbcReadNote{10, 2, DbcNoteCode::SwitchDoesNotFit, "Sel"}));
}

TEST(ReaderSignalTest, ReceiversMatchWholeNames)
{
    // ECU is a prefix of ECU2, so a search for node names inside the receiver text would relate
    // signal A to both nodes. The other lines vary the separator, the line end and the empty list.
    auto model = ReadModel(
        "BU_: ECU ECU2 Gateway\n"
        "BO_ 1 M: 8 ECU\n"
        " SG_ A : 0|8@1+ (1,0) [0|0] \"\" ECU2\n"
        " SG_ B : 8|8@1+ (1,0) [0|0] \"\" ECU, Gateway\r\n"
        " SG_ C : 16|8@1+ (1,0) [0|0] \"\"\n"
        " SG_ D : 24|8@1+ (1,0) [0|0] \"\" Vector__XXX\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    EXPECT_EQ(model->RelatedNames(model->Signal(1, "A")), (std::vector<std::string>{"ECU2"}));
    EXPECT_EQ(model->RelatedNames(model->Signal(1, "B")), (std::vector<std::string>{"ECU", "Gateway"}));
    // An empty receiver list must not take the next line as its receivers.
    EXPECT_TRUE(model->RelatedNames(model->Signal(1, "C")).empty());
    // D stands on the line after the empty receiver list. Had C taken that line as its receivers,
    // D would be missing, and the assertion stops the test before the lookup is used.
    ASSERT_NE(model->Signal(1, "D"), nullptr);
    EXPECT_EQ(model->RelatedNames(model->Signal(1, "D")), (std::vector<std::string>{"Vector__XXX"}));
}

TEST(ReaderSignalTest, LastLineWithoutLineFeedKeepsItsLastReceiver)
{
    // The text ends right after the last name. A receiver recorded only on meeting a separator or
    // line feed would be lost here.
    auto model = ReadModel("BU_: ECU\nBO_ 1 M: 8 ECU\n SG_ A : 0|8@1+ (1,0) [0|0] \"\" ECU");
    ASSERT_EQ(model->result, 0);
    EXPECT_EQ(model->RelatedNames(model->Signal(1, "A")), (std::vector<std::string>{"ECU"}));
}

TEST(ReaderTransmitterTest, OwnerKeepsCellOneOthersGetTwo)
{
    // The first sender statement names the owner A again and mixes "," with ", " as separators.
    // The second, for the same message, names a node the node line does not have; it must neither
    // fail the read nor undo the senders set before it.
    auto model = ReadModel(
        "BU_: A B C\n"
        "BO_ 5 M: 8 A\n"
        "BO_TX_BU_ 5 : A,B, C;\n"
        "BO_TX_BU_ 5 : Unknown;\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    CMSGData* message = model->Message(5);
    // 1 marks the transmitter from the BO_ line and 2 a further sender. Naming A in BO_TX_BU_ must
    // not turn its 1 into a 2, or the message would lose its owner.
    EXPECT_EQ(model->manager->GetRelation(model->Node("A"), message), 1);
    EXPECT_EQ(model->manager->GetRelation(model->Node("B"), message), 2);
    EXPECT_EQ(model->manager->GetRelation(model->Node("C"), message), 2);
}

// Two messages each with a signal called Speed, so a statement resolved by signal name alone would
// land on the wrong one. The text ends with a line feed, which lets tests append statements
// directly.
const char* const kTwoSpeedMessages =
    "BU_: ECU\n"
    "BO_ 1 First: 8 ECU\n"
    " SG_ Speed : 0|8@1+ (1,0) [0|0] \"\" ECU\n"
    "BO_ 2 Second: 8 ECU\n"
    " SG_ Speed : 0|8@1+ (1,0) [0|0] \"\" ECU\n";

TEST(ReaderCommentTest, CommentsLandOnTheirObjects)
{
    // The message comment holds a real line feed, and the signal comment holds escaped quotes and
    // a semicolon inside the text; neither may end the comment early. The last two statements name
    // objects that do not exist and must not fail the read.
    auto model = ReadModel(std::string(kTwoSpeedMessages)
        + "CM_ \"Bus text\";\n"
          "CM_ BU_ ECU \"Node text\";\n"
          "CM_ BO_ 2 \"Message text\nover two lines\";\n"
          "CM_ SG_ 2 Speed \"Says \\\"fast\\\"; really\";\n"
          "CM_ BU_ Nobody \"ignored\";\n"
          "CM_ BO_ 99 \"ignored\";\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    EXPECT_EQ(model->manager->m_bus->m_comment, "Bus text");
    EXPECT_EQ(model->Node("ECU")->m_comment, "Node text");
    EXPECT_EQ(model->Message(2)->m_comment, "Message text\nover two lines");
    // Same-named signals: the comment goes to the signal of the named message.
    EXPECT_EQ(model->Signal(2, "Speed")->m_comment, "Says \\\"fast\\\"; really");
    // The statement named message 2, so the signal of the same name in message 1 stays without a
    // comment.
    EXPECT_EQ(model->Signal(1, "Speed")->m_comment, "");
}

TEST(ReaderValueTest, ValueDescriptionsTablesAndTypes)
{
    // VAL_ has two forms told apart by what follows the keyword: a number leads to a signal of
    // that message, a name such as Mode to an environment variable. The list without a semicolon
    // ends with its line, so the VAL_ statement after it is still read. A value type for message
    // 99 is passed over without failing.
    auto model = ReadModel(std::string(kTwoSpeedMessages)
        + "VAL_TABLE_ ;\n" // no name: nothing to keep
          "VAL_TABLE_ Switch 1 \"On\" 0 \"Off\" ;\n"
          "EV_ Mode: 0 [0|3] \"\" 1 7 DUMMY_NODE_VECTOR0 Vector__XXX;\n"
          "VAL_ 2 Speed 0 \"Stop\" 255 \"Invalid\" ;\n"
          "VAL_ 1 Speed ;\n"
          "VAL_ 1 Speed 7 \"no semicolon\"\n"
          "VAL_ Mode 0 \"Off\" 3 \"Full\";\n"
          "SIG_VALTYPE_ 2 Speed : 2;\n"
          "SIG_VALTYPE_ 1 Speed : 1;\n"
          "SIG_VALTYPE_ 99 Missing : 1;\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    // Only the named table counts. The size is asserted because the next line takes element 0.
    ASSERT_EQ(model->manager->m_valueTables.size(), 1u);
    const ValueTable& table = model->manager->m_valueTables[0];
    EXPECT_EQ(table.m_name, "Switch");
    // Entries keep the order of the file, here 1 before 0; they are not sorted by value.
    EXPECT_EQ(table.m_entries, (std::vector<ValueDescription>{{1, "On"}, {0, "Off"}}));

    EXPECT_EQ(model->Signal(2, "Speed")->m_valueDescs, (std::vector<ValueDescription>{{0, "Stop"}, {255, "Invalid"}}));
    // Message 1 has two VAL_ statements for Speed, an empty one and one with an entry. The empty
    // one leaves nothing behind and does not block the later one.
    EXPECT_EQ(model->Signal(1, "Speed")->m_valueDescs, (std::vector<ValueDescription>{{7, "no semicolon"}}));
    EXPECT_EQ(model->Signal(2, "Speed")->m_valueType, 2);
    // Type 2 is the 64-bit IEEE form and also sets this flag, while type 1 is the 32-bit form. The
    // type is stored as stated although the signal is only 8 bits long.
    EXPECT_TRUE(model->Signal(2, "Speed")->m_ieeeDouble);
    EXPECT_EQ(model->Signal(1, "Speed")->m_valueType, 1);

    ASSERT_EQ(model->manager->m_envVars.size(), 1u);
    const EnvVariable& mode = model->manager->m_envVars[0];
    EXPECT_EQ(mode.m_name, "Mode");
    EXPECT_EQ(mode.m_maximum, 3.0);
    // After the unit come the initial value and then the identifier, so "1 7" gives 1 and 7.
    // Swapping the two would still parse, which is why both are checked with different numbers.
    EXPECT_EQ(mode.m_initialValue, 1.0);
    EXPECT_EQ(mode.m_envId, 7);
    EXPECT_EQ(mode.m_accessType, "DUMMY_NODE_VECTOR0");
    EXPECT_EQ(mode.m_accessNodes, "Vector__XXX");
    EXPECT_EQ(mode.m_valueDescs, (std::vector<ValueDescription>{{0, "Off"}, {3, "Full"}}));
}

TEST(ReaderStatementTest, SkipsUnknownStatementsAndSignalGroups)
{
    // BA_DEF_REL_ and BA_REL_ begin like BA_DEF_ and BA_, so keywords have to be compared whole.
    // The comment on message 1 comes last to prove that reading goes on at the right place after
    // the skipped statements.
    auto model = ReadModel(std::string(kTwoSpeedMessages)
        + "BA_DEF_REL_ BU_SG_REL_ \"x\" INT 0 1;\n"
          "BA_REL_ \"x\" BU_SG_REL_ ECU SG_ 1 Speed 1;\n"
          "SG_MUL_VAL_ 1 Speed Mode 0-0;\n"
          "SIG_GROUP_ 1 Group 1 : Speed;\n"
          "// a comment line\n"
          "CM_ BO_ 1 \"after the skipped lines\";\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    EXPECT_EQ(model->Message(1)->m_comment, "after the skipped lines");
    // A BA_DEF_REL_ line taken for BA_DEF_ would have left an attribute definition here.
    EXPECT_TRUE(model->manager->m_busAttrDefs.empty());
}

TEST(ReaderToleranceTest, CommonDeviationsFromTheFormatRead)
{
    // Covers a missing semicolon after a bus comment and after a signal comment, a colon directly
    // behind a signal name, a hexadecimal factor and the "m1M" mark. In both comments the closing
    // quote and line end are enough to finish the statement.
    auto model = ReadModel(
        "VERSION \"\"\nNS_:\nBS_:\nBU_: A\n"
        "CM_ \"bus note without semicolon\"\n"
        "BO_ 1 M: 8 A\n"
        " SG_ Tight: 0|8@1+ (0x10,0) [0|255] \"\" A\n"
        " SG_ Sel M : 8|8@1+ (1,0) [0|255] \"\" A\n"
        " SG_ Nested m1M : 16|8@1+ (1,0) [0|255] \"\" A\n"
        "CM_ SG_ 1 Tight \"x\"\n"
        "CM_ SG_ 1 Sel \"y\";\n");
    ASSERT_EQ(model->result, 0) << model->Error().line << ": " << model->Error().Describe();
    EXPECT_EQ(model->manager->m_bus->m_comment, "bus note without semicolon");
    ASSERT_NE(model->Signal(1, "Tight"), nullptr);
    // 0x10 is read as hexadecimal 16. A reader stopping at the x would give a factor of 0.
    EXPECT_EQ(model->Signal(1, "Tight")->m_factor, 16.0);
    EXPECT_EQ(model->Signal(1, "Tight")->m_comment, "x");
    EXPECT_EQ(model->Signal(1, "Sel")->m_comment, "y");
    CSIGData* nested = model->Signal(1, "Nested");
    EXPECT_EQ(nested->m_muxRole, MUX_MULTIPLEXED);
    EXPECT_TRUE(nested->m_nestedSwitch);
    // Role and value alone would be written as "m1"; the nested flag is what brings back the
    // trailing M.
    EXPECT_NE(model->Write().find(" SG_ Nested m1M : 16|8@1+"), std::string::npos);
}

TEST(ReaderToleranceTest, DoubledColonAfterASignalNameIsOneSeparator)
{
    auto model = ReadModel("VERSION \"\"\nNS_:\nBS_:\nBU_: A\nBO_ 1 M: 8 A\n"
                           " SG_ Speed:: 0|8@1+ (1,0) [0|255] \"\" A\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    ASSERT_NE(model->Signal(1, "Speed"), nullptr);
    // The length is checked to show that the numbers after the second colon were read from the
    // right position.
    EXPECT_EQ(model->Signal(1, "Speed")->m_bitLength, 8);
    // Writing normalizes the separator to one colon with a blank on each side; the doubled colon
    // is not kept.
    EXPECT_NE(model->Write().find(" SG_ Speed : 0|8@1+"), std::string::npos);
}

// Identifiers may repeat; statements naming a signal find it in whichever message of
// that identifier has it, so a file the writer regrouped by node still reads.
TEST(ReaderSignalReferenceTest, RepeatedIdentifierFindsTheMessageWithThatSignal)
{
    auto model = ReadModel("VERSION \"\"\nNS_:\nBS_:\nBU_: A B\n"
                           "BO_ 5 First: 8 B\n SG_ Left : 0|8@1+ (1,0) [0|255] \"\" A\n"
                           "BO_ 5 Second: 8 A\n SG_ Right : 0|8@1+ (1,0) [0|255] \"\" B\n"
                           "CM_ SG_ 5 Right \"note\";\n"
                           "BA_DEF_ SG_ \"Level\" INT 0 9;\nBA_ \"Level\" SG_ 5 Right 3;\n"
                           "VAL_ 5 Right 1 \"on\";\n"
                           "SIG_VALTYPE_ 5 Right : 1;\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    // Both messages have identifier 5, so the second is taken by its position in the file rather
    // than by a lookup that could return the first.
    const CSIGData* right = model->manager->FindSignalInMessage(model->manager->m_messages[1], "Right");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->m_comment, "note");
    EXPECT_EQ(right->m_valueDescs, (std::vector<ValueDescription>{{1, "on"}}));
    EXPECT_EQ(right->m_valueType, 1);
    // Exactly one value: the attribute statement with identifier 5 reached this signal and was
    // stored once.
    EXPECT_EQ(right->m_attrValues.size(), 1u);

    // The written text again has two messages with identifier 5 and statements naming Right,
    // possibly with the messages in another order, and must read without failing.
    auto reread = ReadModel(model->Write());
    EXPECT_EQ(reread->result, 0) << reread->Error().Describe();
}

// A statement naming a signal means the first signal of that name in its message, in
// small messages (searched in turn) and large ones (searched through a map) alike.
TEST(ReaderSignalReferenceTest, TheFirstSignalOfANameTakesTheStatement)
{
    // The counts run from a few signals to many, with the neighbours 16 and 17 between them, so
    // both ways of searching meet the same expectations. With 40 signals the last one starts at
    // bit 312, still inside the 512 bits of the message.
    for (int count : {3, 16, 17, 40}) {
        std::string text = "BU_: A\nBO_ 7 M: 64 A\n";
        for (int i = 0; i < count; ++i)
            text += " SG_ S" + std::to_string(i) + " : " + std::to_string(i * 8) + "|8@1+ (1,0) [0|0] \"\" A\n";
        // This duplicate is appended after the loop, so it sits at index count while the first S1
        // sits at index 1.
        text += " SG_ S1 : 0|1@1+ (1,0) [0|0] \"\" A\n"; // the same name again
        // One statement aims at the duplicated name and one at the last distinct name. For a count
        // of 3 that is S2, at index 2.
        text += "CM_ SG_ 7 S1 \"first\";\nCM_ SG_ 7 S" + std::to_string(count - 1) + " \"last\";\n";
        auto model = ReadModel(text);
        ASSERT_EQ(model->result, 0) << count;
        std::vector<std::string> comments;
        for (const CSIGData* signal : model->manager->m_messages[0]->Signals())
            comments.push_back(signal->m_comment);
        // The duplicate is kept as a signal of its own, hence count + 1. The assertion also guards
        // the indexing below.
        ASSERT_EQ(comments.size(), size_t(count + 1));
        EXPECT_EQ(comments[1], "first") << count;
        EXPECT_EQ(comments[size_t(count) - 1], "last") << count;
        // The duplicate gets no comment, which rules out a search where the later entry replaces
        // the earlier one.
        EXPECT_EQ(comments.back(), "") << count;
    }
    // Names of one length and last character are told apart all the same.
    auto alike = ReadModel("BU_: A\nBO_ 7 M: 8 A\n SG_ AX1 : 0|1@1+ (1,0) [0|0] \"\" A\n"
                           " SG_ BX1 : 1|1@1+ (1,0) [0|0] \"\" A\n SG_ AX1 : 2|1@1+ (1,0) [0|0] \"\" A\n"
                           "CM_ SG_ 7 BX1 \"b\";\nCM_ SG_ 7 AX1 \"a\";\nCM_ SG_ 7 CX1 \"none\";\n");
    ASSERT_EQ(alike->result, 0) << alike->Error().Describe();
    std::vector<std::string> comments;
    for (const CSIGData* signal : alike->manager->m_messages[0]->Signals())
        comments.push_back(signal->m_comment);
    // BX1 does not catch the comment for AX1, the second AX1 stays empty, and the comment for CX1
    // lands on none of the three although its length and last character match.
    EXPECT_EQ(comments, (std::vector<std::string>{"a", "b", ""}));
}

TEST(ReaderHeaderTest, NewSymbolListWithoutBusSpeedIsSkipped)
{
    // The keywords in the list are indented and followed by a blank line, with no "BS_:" to mark
    // the end. The list must stop before "BU_:", or nodes and messages would be passed over with
    // it.
    auto model = ReadModel("VERSION \"\"\n\nNS_ :\n\tCM_\n\tBA_DEF_\n\tVAL_\n\nBU_: A\nBO_ 1 M: 8 A\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    EXPECT_NE(model->Message(1), nullptr);
}

TEST(ReaderHeaderTest, NewSymbolListEndsAtTheFirstLineThatIsNotPartOfIt)
{
    // No bus speed after the list, but a "BS_:" in a comment further on: what stands
    // between is read, not passed over.
    auto model = ReadModel("NS_ :\n\tCM_\nBU_: A\nBO_ 1 M: 8 A\nCM_ BO_ 1 \"see BS_: below\";\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    ASSERT_NE(model->Message(1), nullptr);
    EXPECT_EQ(model->Message(1)->m_comment, "see BS_: below");

    // A list written without indents still ends at the bus speed.
    auto unindented = ReadModel("NS_ :\nCM_\nBA_DEF_\nBS_:\nBU_: A\nBO_ 1 M: 8 A\n");
    ASSERT_EQ(unindented->result, 0) << unindented->Error().Describe();
    EXPECT_NE(unindented->Message(1), nullptr);
    // Nothing kept means that the bare CM_ and BA_DEF_ lines were taken as entries of the list and
    // not as statements without content.
    EXPECT_TRUE(unindented->manager->m_keptStatements.empty());
}

// One text the reader must refuse, with the error it has to report.
struct FailureCase {
    // Becomes the suffix of the test name, so it holds only letters and digits and is unique in
    // the list.
    const char* name;
    std::string text; // complete file
    int line;         // of the failing statement; 0: do not check
    DbcErrorCode code;
    std::string subject; // the name the error concerns, as written in the file
};

// Carries no state; it only ties the case type to the parameterized test.
class ReaderFailureTest : public ::testing::TestWithParam<FailureCase> { };

TEST_P(ReaderFailureTest, FailsWithLineAndReason)
{
    const FailureCase& c = GetParam();
    // Read as it stands, because line numbers and damaged beginnings depend on the exact text.
    auto model = ReadRaw(c.text);
    EXPECT_EQ(model->result, 3);
    DbcReadError error = model->Error();
    // Codes are compared by name so that a mismatch prints readable words. One side is a
    // std::string to compare the characters and not two pointers.
    EXPECT_EQ(DbcErrorCodeName(error.code), std::string(DbcErrorCodeName(c.code))) << error.Describe();
    EXPECT_EQ(error.subject, c.subject);
    if (c.line > 0) {
        EXPECT_EQ(error.line, c.line) << error.Describe();
    }
}

std::string WithHeader(const std::string& body)
{
    return std::string(kDbcHeader) + body; // the header has 7 lines
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderFailureTest,
    ::testing::Values(
        FailureCase{"TextWithoutStatements", "Dear reader,\nthis is a letter.\n", 1, DbcErrorCode::NoStatement, ""},
        FailureCase{"UnquotedVersion", "VERSION 1\nNS_ :\n", 1, DbcErrorCode::VersionWithoutText, ""},
        FailureCase{"TwoTransmitters", WithHeader("BU_: A B\nBO_ 1 M: 8 A B\n"), 9, DbcErrorCode::MessageWithTwoTransmitters, "M"},
        FailureCase{"SignalBeforeMessage", WithHeader("BU_: A\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" A\n"), 9, DbcErrorCode::SignalBeforeMessage, "S"},
        FailureCase{"BadMuxMark", WithHeader("BU_: A\nBO_ 1 M: 8 A\n SG_ S x : 0|8@1+ (1,0) [0|0] \"\" A\n"), 10, DbcErrorCode::SignalBadMark, "S"},
        FailureCase{"MissingPipe", WithHeader("BU_: A\nBO_ 1 M: 8 A\n SG_ S : 0@1+ (1,0) [0|0] \"\" A\nBO_ 2 N: 8 A\n"), 10, DbcErrorCode::SignalWithoutLength, "S"},
        FailureCase{"TruncatedSignal", WithHeader("BU_: A\nBO_ 1 M: 8 A\n SG_ S : 0|8@1+ (1,"), 10, DbcErrorCode::SignalWithoutOffset, "S"},
        FailureCase{"CommentWithoutText", WithHeader("CM_ BO_ 1 ;\n"), 8, DbcErrorCode::CommentWithoutText, ""},
        FailureCase{"EnvVariableSpaceBeforeColon", WithHeader("EV_ Env : 0 [0|1] \"\" 0 1 A B;\n"), 8, DbcErrorCode::EnvVariableWithoutName, ""},
        FailureCase{"ValueTypeWithoutColon", WithHeader("SIG_VALTYPE_ 1 S 1;\n"), 8, DbcErrorCode::ValueTypeWithoutColon, "S"},
        FailureCase{"SignalGroupWithoutColon", WithHeader("SIG_GROUP_ 1 G 1 S;\n"), 8, DbcErrorCode::SignalGroupWithoutColon, ""},
        FailureCase{"ZeroByte", std::string("VERSION \"\"\nNS_ :\nBS_:\nBU_: A\0B\n", 31), 4, DbcErrorCode::ZeroByte, ""},
        FailureCase{"BinaryGarbage", std::string("\x89PNG\r\n\x1a\n\xff\xfe\x01", 11), 3, DbcErrorCode::BinaryData, ""},
        FailureCase{"BinaryAfterStatements", WithHeader("BU_: A\n\x01\x02\x03\n"), 9, DbcErrorCode::BinaryData, ""},
        FailureCase{"UnknownAttributeTypeWithoutEnd", WithHeader("BA_DEF_ BO_ \"B\" BOOL 0 1\n"), 8, DbcErrorCode::UnknownAttributeTypeUnterminated, "B"},
        FailureCase{"MessageWithoutLength", WithHeader("BU_: A\nBO_ 1 M:\n"), 9, DbcErrorCode::MessageWithoutLength, "M"},
        FailureCase{"AttributeValueWithoutEnd", WithHeader("BA_DEF_ \"T\" INT 0 9;\nBA_ \"T\" 3\n"), 9,
            DbcErrorCode::AttributeValueUnterminated, "T"},
        // The name is kept as the file's bytes (here GBK), for the caller to convert.
        FailureCase{"NameInTheFileEncoding", WithHeader("BU_: A\nBO_ 1 M: 8 A\n SG_ \xD0\xC5\xBA\xC5 : 0|8@1+ (1,0\n"), 10,
            DbcErrorCode::SignalWithoutOffset, "\xD0\xC5\xBA\xC5"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(ReaderRobustnessTest, LongAndTruncatedInputNeverCrashes)
{
    // A name of 100,000 bytes is read in full; no field or keyword length limit.
    std::string longName(100000, 'N');
    auto model = ReadModel("BU_: A\nBO_ 1 " + longName + ": 8 A\n SG_ " + longName
        + " : 0|8@1+ (1,0) [0|0] \"\" A\nCM_ SG_ 1 " + longName + " \"" + std::string(200000, 'c') + "\";\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    EXPECT_EQ(model->Message(1)->m_name.size(), longName.size());
    EXPECT_EQ(model->Signal(1, longName)->m_comment.size(), 200000u);

    // Every prefix of a rich file either reads or fails with a reason.
    std::string full = std::string(kDbcHeader) + kTwoSpeedMessages
        + "BO_TX_BU_ 1 : ECU;\nCM_ SG_ 1 Speed \"x\";\nBA_DEF_ BO_ \"T\" ENUM \"a\",\"b\";\n"
          "BA_DEF_DEF_ \"T\" \"a\";\nBA_ \"T\" BO_ 1 1;\nVAL_ 1 Speed 1 \"one\";\n"
          "EV_ E: 0 [0|1] \"\" 0 1 A B;\nSIG_VALTYPE_ 1 Speed : 1;\n";
    // Runs from the empty text up to and including the full one, so the cut falls inside every
    // keyword, number and quoted string once. Both outcomes are allowed; a failure without an
    // error set is not.
    for (size_t length = 0; length <= full.size(); ++length) {
        auto prefix = ReadRaw(full.substr(0, length));
        if (prefix->result != 0) {
            EXPECT_TRUE(prefix->Error().IsSet()) << "prefix of " << length << " bytes";
        }
    }
}

} // namespace

namespace {

// A text of `messages` messages with attribute values (read after the others) and
// comments after them, so that statements put off and statements about earlier lines are
// both read after much of the text.
std::string LongText(int messages)
{
    std::string text = "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: A B\n\n";
    for (int m = 0; m < messages; ++m) {
        // Identifiers start at 100 and also form the message and signal names, so each later
        // statement has exactly one target.
        const std::string id = std::to_string(100 + m);
        text += "BO_ " + id + " M" + id + ": 8 A\n SG_ S" + id + " : 0|8@1+ (1,0) [0|255] \"\" B\n\n";
    }
    // The definition comes before the values because it gives the attribute the type by which they
    // are read.
    text += "BA_DEF_ BO_ \"Cycle\" INT 0 1000;\n";
    for (int m = 0; m < messages; ++m)
        text += "BA_ \"Cycle\" BO_ " + std::to_string(100 + m) + " 10;\n";
    for (int m = 0; m < messages; ++m)
        text += "CM_ SG_ " + std::to_string(100 + m) + " S" + std::to_string(100 + m) + " \"a comment\";\n";
    text += "BO_TX_BU_ 100 : B;\n";
    return text;
}

} // namespace

// The reader tells a caller holding a large text what it needs none of for now: the whole
// text after its scan for zero bytes and again at the end, and in between the part each
// pass has read, in steps; the model is the same as without being told.
TEST(ReaderProgressTest, ToldInStepsUpToWhereItReadAndTheModelIsTheSame)
{
    const std::string text = LongText(30000);
    // Over 2 MiB, so at least 32 steps of 64 KiB fit in. A short text would give too few calls for
    // the checks below to mean anything.
    ASSERT_GT(text.size(), size_t{2} << 20);
    CDBCDataElementManager told;
    std::vector<size_t> offsets;
    // The lambda appends to a local vector by reference, so the vector has to stay alive while the
    // read runs.
    told.m_fileOp->SetReadProgress([&offsets](size_t offset) { offsets.push_back(offset); });
    ASSERT_EQ(told.m_fileOp->ReadDbc(text, DBCFileOperation::Keeping::ModelOnly), DBCFileOperation::kReadSuccess);
    ASSERT_GE(offsets.size(), text.size() / (size_t{64} << 10));
    EXPECT_EQ(offsets.front(), text.size());
    EXPECT_EQ(offsets.back(), text.size());
    size_t passes = 0;
    // Leaves out the first and last calls, which report the whole text and belong to no pass.
    for (size_t i = 1; i + 1 < offsets.size(); ++i) {
        EXPECT_LT(offsets[i], text.size());
        // Within a pass offsets grow, so a smaller one marks the start of the next pass. The entry
        // at index 1 follows the whole-text call and opens the first pass. Steps inside a pass
        // have to be at least 64 KiB, which bounds how often the callback is called.
        if (offsets[i] < offsets[i - 1] || i == 1)
            ++passes; // a pass starts over
        else
            EXPECT_GE(offsets[i] - offsets[i - 1], size_t{64} << 10);
    }
    EXPECT_EQ(passes, 3u) << "the main pass and the two over the statements put off";
    // The same text read without a callback is the reference; an empty list of differences means
    // the calls did not influence the model.
    CDBCDataElementManager plain;
    ASSERT_EQ(plain.m_fileOp->ReadDbc(text, DBCFileOperation::Keeping::ModelOnly), DBCFileOperation::kReadSuccess);
    EXPECT_EQ(CompareModels(told, plain), std::vector<std::string>{});
}
