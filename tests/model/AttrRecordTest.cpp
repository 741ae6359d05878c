/*
 * Checks how attribute records turn text into typed defaults and values, how defaults and ranges
 * are printed, and how an element's value list follows changes. The record tests start from a bare
 * AttrRecord made by Definition, feed it text, and compare either the field for its type or the
 * formatted result. The last two tests use a node's own entries, which point at definitions by
 * index, so removing a definition has to renumber them while removing a value must not.
 */
#include "model/CDBCDataElementManager.h"

#include <gtest/gtest.h>

namespace {

AttrRecord Definition(int type, std::vector<std::string> enumValues = {})
{
    AttrRecord record;
    record.m_type = type;
    record.m_enumValues = std::move(enumValues);
    return record;
}

TEST(AttrRecordTest, DefaultsFromTextByType)
{
    AttrRecord hex = Definition(ATTR_HEX);
    hex.m_hexMax = 4294967295LL;
    hex.SetDefaultFromText("255");
    EXPECT_EQ(hex.m_defaultSet, 1);
    EXPECT_EQ(FormatAttrDefault(hex), "0xff");
    EXPECT_EQ(hex.m_hexMax, 4294967295LL);
    hex.SetDefaultFromText("4294967296"); // only the low 32 bits are kept
    // 4294967296 is 2^32, so its low 32 bits are all zero.
    EXPECT_EQ(hex.m_default, 0);

    AttrRecord real = Definition(ATTR_FLOAT);
    real.SetDefaultFromText("0.1");
    // The stored value is the float nearest to 0.1, which differs from the double 0.1; six printed
    // decimals hide the difference.
    EXPECT_EQ(real.m_defaultFloat, 0.1f);
    EXPECT_EQ(FormatAttrDefault(real), "0.100000");

    AttrRecord choice = Definition(ATTR_ENUM, {"Cyclic", "Event", "IfActive"});
    choice.SetDefaultFromText("Event");
    EXPECT_EQ(choice.m_defaultEnum, 1);
    choice.SetDefaultFromText("Nothing"); // no match leaves the index alone
    EXPECT_EQ(choice.m_defaultEnum, 1);
    EXPECT_EQ(FormatAttrDefault(choice), "Event");

    AttrRecord unmatched = Definition(ATTR_ENUM, {"No", "Yes"});
    unmatched.SetDefaultFromText("Maybe");
    // A label without a match still marks the default as set, and the index stays at its initial
    // 0, which is "No" here.
    EXPECT_EQ(unmatched.m_defaultSet, 1);
    EXPECT_EQ(unmatched.m_defaultEnum, 0);

    AttrRecord integer = Definition(ATTR_INT);
    EXPECT_EQ(FormatAttrDefault(integer), ""); // no default yet
    integer.SetDefaultFromText(" -12abc");
    // The leading blank is skipped and parsing stops at the first character that is no digit.
    EXPECT_EQ(FormatAttrDefault(integer), "-12");

    AttrRecord text = Definition(ATTR_STRING);
    text.SetDefaultFromText("hello");
    EXPECT_EQ(FormatAttrDefault(text), "hello");
}

TEST(AttrRecordTest, ValuesFromTextByType)
{
    AttrRecord choice = Definition(ATTR_ENUM, {"No", "Yes"});
    choice.SetValueFromText("2"); // enumeration values are indices, not checked
    EXPECT_EQ(choice.m_valueSet, 1);
    // Two labels give the indices 0 and 1, yet 2 is stored as it stands.
    EXPECT_EQ(choice.m_valueEnum, 2);

    AttrRecord integer = Definition(ATTR_INT);
    integer.SetValueFromText("99999999999"); // saturates instead of overflowing
    EXPECT_EQ(integer.m_value, 2147483647);

    AttrRecord other = Definition(ATTR_OTHER);
    other.SetValueFromText("1");
    EXPECT_EQ(other.m_valueSet, 0);
}

TEST(AttrRecordTest, RangeTexts)
{
    AttrRecord integer = Definition(ATTR_INT);
    integer.m_intMin = -5;
    integer.m_intMax = 65535;
    EXPECT_EQ(FormatAttrRange(integer), "Min:-5 ~ Max:65535");
    AttrRecord hex = Definition(ATTR_HEX);
    hex.m_hexMax = 4294967295LL;
    EXPECT_EQ(FormatAttrRange(hex), "Min:0x0 ~ Max:0xffffffff");
    AttrRecord real = Definition(ATTR_FLOAT);
    real.m_floatMax = 2.5;
    EXPECT_EQ(FormatAttrRange(real), "Min:0.000000 ~ Max:2.500000");
    // A space follows each label, the last one included.
    EXPECT_EQ(FormatAttrRange(Definition(ATTR_ENUM, {"No", "Yes"})), "No Yes ");
    EXPECT_EQ(FormatAttrRange(Definition(ATTR_STRING)), "");
}

TEST(AttrRecordTest, RemovingADefinitionRenumbersElementValues)
{
    CDBCDataElementManager manager;
    manager.m_nodeAttrDefs.resize(3);
    CNODEData* node = manager.CreateNode();
    // The values point at definitions 0, 1, 2 and 1. Removing definition 1 drops both of its
    // values and lowers 2 to 1, which leaves 0 and 1.
    for (int index : {0, 1, 2, 1})
        node->AddAttrValue(index, Definition(ATTR_INT));

    manager.RemoveNodeAttrDef(1);
    ASSERT_EQ(manager.m_nodeAttrDefs.size(), 2u);
    std::vector<int> indices;
    for (const AttrValueEntry& entry : node->m_attrValues)
        indices.push_back(entry.m_defIndex);
    EXPECT_EQ(indices, (std::vector<int>{0, 1}));
    EXPECT_THROW(manager.RemoveMsgAttrDef(0), std::invalid_argument);
}

TEST(AttrRecordTest, ElementValueListOperations)
{
    CNODEData node;
    AttrRecord first = Definition(ATTR_STRING);
    first.m_valueString = "a";
    node.AddAttrValue(0, first);
    node.AddAttrValue(1, first);
    AttrRecord replaced = first;
    replaced.m_valueString = "b";
    node.SetAttrValue(1, replaced);
    EXPECT_EQ(node.m_attrValues[1].m_valueString, "b");
    EXPECT_EQ(node.m_attrValues[0].m_valueString, "a");
    node.RemoveAttrValue(0);
    ASSERT_EQ(node.m_attrValues.size(), 1u);
    // The remaining entry keeps definition index 1, because the definitions themselves have not
    // moved.
    EXPECT_EQ(node.m_attrValues[0].m_defIndex, 1);
}

} // namespace
