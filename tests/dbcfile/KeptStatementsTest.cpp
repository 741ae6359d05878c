/*
 * Reads one DBC text full of statements the model does not interpret, writes it back and checks
 * what became of them. The first test leaves the model alone and expects the statements to survive
 * a write, a second read and a second write. The later tests delete or rename elements between
 * reading and writing and check that the kept statements follow. Each test builds its own model
 * from the shared text, so none depends on another having run.
 */
#include "support/ModelCompare.h"
#include "support/TestModel.h"

#include <gtest/gtest.h>

namespace {

// A file with statements the model does not interpret, in an unusual order.
const char* const kFileWithExtras =
    "VERSION \"2.7 build 13\"\r\n"
    "\r\n"
    "NS_ :\r\n"
    "\tCM_\r\n"
    "\r\n"
    "BS_: 500 : 12,34\r\n"
    "\r\n"
    "BU_: ECU Gateway\r\n"
    "// nodes end here\r\n"
    "BO_ 100 Mux: 8 ECU\r\n"
    " SG_ Sel M : 0|8@1+ (1,0) [0|0] \"\" Gateway\r\n"
    " SG_ Low m0 : 8|8@1+ (1,0) [0|0] \"\" Gateway,Tester\r\n"
    " SG_ High m1M : 8|8@1+ (1,0) [0|0] \"\" Gateway\r\n"
    "BO_ 200 Plain: 8 Gateway\r\n"
    " SG_ Speed : 0|16@1+ (1,0) [0|0] \"\" ECU\r\n"
    "BO_TX_BU_ 200 : Gateway,ECU,OffboardTool;\r\n"
    "SG_MUL_VAL_ 100 High Sel 1-1, 3-5;\r\n"
    "SIG_GROUP_ 100 Pages 1 : Low High;\r\n"
    "BA_DEF_REL_ BU_SG_REL_ \"RelAttr\" INT 0 10;\r\n"
    "BA_DEF_DEF_REL_ \"RelAttr\" 0;\r\n"
    "BA_REL_ \"RelAttr\" BU_SG_REL_ Gateway SG_ 200 Speed 4;\r\n"
    "ENVVAR_DATA_ Blob: 8;\r\n"
    "CAT_DEF_ 1 Cat1 0\r\n"
    "  ;\r\n"
    "CM_ SG_ 200 Speed \"Line one\r\nline \\\"two\\\" \xB0" "C\";\r\n";

TEST(KeptStatementsTest, EverythingTheFileHoldsIsWrittenBack)
{
    auto model = ReadModel(kFileWithExtras);
    ASSERT_EQ(model->result, 0) << model->Error().line << ": " << model->Error().Describe();
    EXPECT_EQ(model->manager->m_versionText, "2.7 build 13");
    EXPECT_EQ(model->manager->m_busSpeedText, "500 : 12,34");
    // Tester is missing from BU_ as well, but as a receiver it is only kept by name on the signal.
    // It raises no note: the list checked below holds just the one for the sender.
    EXPECT_EQ(model->Signal(100, "Low")->m_extraReceivers, (std::vector<std::string>{"Tester"}));
    // A sender missing from the node list becomes a node, with a note.
    ASSERT_NE(model->Node("OffboardTool"), nullptr);
    EXPECT_EQ(model->manager->GetRelation(model->Node("OffboardTool"), model->Message(200)), 2);
    // BO_TX_BU_ is the 16th line of the input, counting the blank lines and the NS_ entry.
    EXPECT_EQ(model->Notes(), (std::vector<DbcReadNote>{{16, 1, DbcNoteCode::TransmitterAddedAsNode, "OffboardTool"}}));

    std::string text = model->Write();
    // Senders come out in node order, so the input's "Gateway,ECU,OffboardTool" is expected as
    // "ECU,Gateway,OffboardTool", with the added node last. The degree sign's literal is split
    // before the C because C is a hex digit and would otherwise be read as part of the \xB0
    // escape.
    for (const char* statement : {
             "VERSION \"2.7 build 13\"",
             "BS_: 500 : 12,34\r\n",
             "// nodes end here\r\n",
             "SG_ Low m0 : 8|8@1+ (1,0) [0|0] \"\" Gateway,Tester\r\n",
             "BO_TX_BU_ 200 : ECU,Gateway,OffboardTool;\r\n",
             "SG_MUL_VAL_ 100 High Sel 1-1, 3-5;\r\n",
             "SIG_GROUP_ 100 Pages 1 : Low High;\r\n",
             "BA_DEF_REL_ BU_SG_REL_ \"RelAttr\" INT 0 10;\r\n",
             "BA_DEF_DEF_REL_ \"RelAttr\" 0;\r\n",
             "BA_REL_ \"RelAttr\" BU_SG_REL_ Gateway SG_ 200 Speed 4;\r\n",
             "ENVVAR_DATA_ Blob: 8;\r\n",
             "CAT_DEF_ 1 Cat1 0\r\n  ;\r\n",
             // Comments keep their exact bytes: line breaks, escapes, any encoding.
             "CM_ SG_ 200 Speed \"Line one\r\nline \\\"two\\\" \xB0" "C\";\r\n",
         }) {
        EXPECT_NE(text.find(statement), std::string::npos) << statement;
    }
    // Written in the usual section order.
    EXPECT_LT(text.find("\nBO_TX_BU_ "), text.find("\nENVVAR_DATA_ "));
    EXPECT_LT(text.find("\nENVVAR_DATA_ "), text.find("\nCM_ SG_ "));
    EXPECT_LT(text.find("\nBA_DEF_REL_ "), text.find("\nBA_DEF_DEF_REL_ "));
    // This pair stands the other way round in the input, so it shows that the writer sorts rather
    // than repeats the order it read. A missing left-hand statement fails too, since npos is the
    // largest value.
    EXPECT_LT(text.find("\nSIG_GROUP_ "), text.find("\nSG_MUL_VAL_ "));

    auto reread = ReadRaw(text);
    ASSERT_EQ(reread->result, 0) << reread->Error().Describe();
    for (const std::string& difference : CompareModels(*model->manager, *reread->manager))
        ADD_FAILURE() << difference;
    // Writing must be stable: a second pass through reader and writer may not change a byte.
    EXPECT_EQ(reread->Write(), text);
}

TEST(KeptStatementsTest, StatementsNamingADeletedElementAreDropped)
{
    auto model = ReadModel(kFileWithExtras);
    ASSERT_EQ(model->result, 0);
    CDBCDataElementManager& manager = *model->manager;

    // Deleting a signal drops the statements that name it, and only those.
    ASSERT_EQ(manager.DeleteElement(model->Signal(100, "High")), 1);
    // The group goes as a whole although its other member, Low, still exists. BA_REL_ stays
    // because it names Speed in message 200, which is untouched so far.
    std::string text = model->Write();
    EXPECT_EQ(text.find("\nSG_MUL_VAL_ "), std::string::npos);
    EXPECT_EQ(text.find("\nSIG_GROUP_ "), std::string::npos);
    EXPECT_NE(text.find("\nBA_REL_ "), std::string::npos);

    ASSERT_EQ(manager.DeleteElement(model->Signal(200, "Speed")), 1);
    ASSERT_EQ(manager.DeleteElement(model->Message(200)), 1);
    text = model->Write();
    EXPECT_EQ(text.find("\nBA_REL_ "), std::string::npos);
    // The definition names only the attribute and no element, so it outlives the last BA_REL_ that
    // used it.
    EXPECT_NE(text.find("\nBA_DEF_REL_ "), std::string::npos);
    auto reread = ReadRaw(text);
    EXPECT_EQ(reread->result, 0) << reread->Error().Describe();
}

TEST(KeptStatementsTest, RenamedElementsAreRenamedInTheStatementsThatNameThem)
{
    auto model = ReadModel(kFileWithExtras);
    ASSERT_EQ(model->result, 0);
    // The fields are assigned directly, with no call that could update the kept text, so the new
    // names have to be put in when the model is written.
    model->Signal(100, "High")->m_name = "Upper";
    model->Signal(100, "Sel")->m_name = "Page";
    // 0x80000123 is 2147483648 + 291 = 2147483939, the decimal number expected in the BA_REL_ line
    // below.
    model->Message(200)->m_id = 0x80000123; // made extended
    model->manager->m_nodes[1]->m_name = "Router"; // was Gateway

    std::string text = model->Write();
    EXPECT_NE(text.find("\nSG_MUL_VAL_ 100 Upper Page 1-1, 3-5;"), std::string::npos) << text;
    EXPECT_NE(text.find("\nSIG_GROUP_ 100 Pages 1 : Low Upper;"), std::string::npos);
    EXPECT_NE(text.find("\nBA_REL_ \"RelAttr\" BU_SG_REL_ Router SG_ 2147483939 Speed 4;"), std::string::npos) << text;
    auto reread = ReadRaw(text);
    ASSERT_EQ(reread->result, 0) << reread->Error().Describe();
    EXPECT_EQ(model->Write(), reread->Write());
}

// A name written in a form that is not its plain text is left alone rather than
// half replaced.
TEST(KeptStatementsTest, IdentifiersInOtherFormsAreKeptAsWritten)
{
    // "0100" means message 100 but is not how the writer would spell it. The signal name is still
    // found through it and replaced, while the number keeps its leading zero.
    auto model = ReadModel(std::string(kFileWithExtras) + "SG_MUL_VAL_ 0100 Low Sel 0-0;\r\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    model->Signal(100, "Low")->m_name = "Bottom";
    EXPECT_NE(model->Write().find("\nSG_MUL_VAL_ 0100 Bottom Sel 0-0;"), std::string::npos) << model->Write();
}

} // namespace
