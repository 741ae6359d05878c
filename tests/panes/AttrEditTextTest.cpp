// The text conversions and the input filters of the attribute lists' in-place editors.
#include "panes/AttrEditText.h"
#include "common/CSupperEditBase.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct HexCase {
    const char* text;
    int64_t value;
};

class HexConversion : public testing::TestWithParam<HexCase> { };

TEST_P(HexConversion, ReadsTheLastEightDigitsAfterThePrefix)
{
    EXPECT_EQ(AttrEditText::HexToValue(GetParam().text), GetParam().value) << GetParam().text;
}

// The result is a signed 32-bit pattern, so FFFFFFFF reads as -1 and 0x80000000 as INT32_MIN. Of
// the nine digits in 0x123456789 the leading 1 is dropped, which leaves 0x23456789. A bare prefix
// or an empty text counts as 0.
INSTANTIATE_TEST_SUITE_P(Texts, HexConversion,
    testing::Values(HexCase{"", 0}, HexCase{"0x", 0}, HexCase{"0x1", 1}, HexCase{"0xff", 255}, HexCase{"0XFF", 255},
        HexCase{"zzA", 10}, HexCase{"ff", 255}, HexCase{"123", 0x123}, HexCase{"0", 0}, HexCase{"FFFFFFFF", -1}, HexCase{"0x7fffffff", 0x7fffffff}, HexCase{"0xFFFFFFFF", -1},
        HexCase{"0x80000000", INT32_MIN}, HexCase{"0x123456789", 0x23456789}));

struct EditCase {
    int mode;
    const char* typed;
    const char* expected;
};

class EditorInput : public testing::TestWithParam<EditCase> { };

// Typed into the edit key by key, as a user would.
TEST_P(EditorInput, KeepsOnlyWhatTheModeAccepts)
{
    const EditCase& c = GetParam();
    CSupperEditBase edit(nullptr, c.mode);
    // Each character arrives as its own key event, so the filter judges it against the text
    // accepted so far. A refused key is skipped and typing goes on, which is how 1-2 ends up as 12
    // in mode 0.
    QTest::keyClicks(&edit, QString::fromUtf8(c.typed));
    EXPECT_EQ(edit.text().toStdString(), c.expected) << "mode " << c.mode << " typed " << c.typed;
}

// Examples traced key by key: in mode 8 the text x0x loses its first x, takes the 0, and then
// accepts x because it is now second. In mode 6 the a of 0a is refused, since hex letters need 0x
// before them. In mode 0 the second point of 1.2.3 is dropped, leaving 1.23.
INSTANTIATE_TEST_SUITE_P(Modes, EditorInput,
    testing::Values(
        // 0 and 3: signed decimal number, limit 8
        EditCase{0, "-12.5", "-12.5"}, EditCase{0, "1-2", "12"}, EditCase{0, ".5", "5"}, EditCase{0, "1.2.3", "1.23"},
        EditCase{3, "123456789", "12345678"}, EditCase{3, "a1b", "1"},
        // 1: hex digits
        EditCase{1, "0xAf9g", "0Af9"},
        // 2: signed integer, minus once at the start, never a point
        EditCase{2, "-5", "-5"}, EditCase{2, "--5", "-5"}, EditCase{2, "5-", "5"}, EditCase{2, "1.5", "15"},
        EditCase{2, "123456789", "12345678"},
        // 4: identifier
        EditCase{4, "1abc", "abc"}, EditCase{4, "a_1 b", "a_1b"}, EditCase{4, "_9", "_9"},
        // 5: free text but the double quote
        EditCase{5, "a \"b\" c", "a b c"},
        // 6: decimal, or hexadecimal after a leading 0
        EditCase{6, "0x1F", "0x1F"}, EditCase{6, "0a", "0"}, EditCase{6, "12ab", "12"}, EditCase{6, "0X9", "0X9"},
        // 7: range or list text; digits and blanks not first, no minus, no comma
        EditCase{7, "Min:5~Max:7", "Min:5~Max:7"}, EditCase{7, "5a", "a"}, EditCase{7, " a b", "a b"},
        EditCase{7, "Min:-5,1", "Min:51"},
        // 8: 0x-hexadecimal, x only second, limit 10
        EditCase{8, "0x12345678", "0x12345678"}, EditCase{8, "0x123456789", "0x12345678"}, EditCase{8, "x0x", "0x"}));

TEST(EditorInput, EnterCommitsInModesTwoFourSixSeven)
{
    // A fresh, empty edit for each mode shows that Enter asks for a commit whatever the text is,
    // and that the mode alone decides.
    for (int mode = 0; mode <= 8; ++mode) {
        CSupperEditBase edit(nullptr, mode);
        int commits = 0;
        QObject::connect(&edit, &CSupperEditBase::commitRequested, [&] { ++commits; });
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(commits, (mode == 2 || mode == 4 || mode == 6 || mode == 7) ? 1 : 0) << "mode " << mode;
    }
}

// The bounds are doubles so that one row type serves INT, HEX and FLOAT. For a refused text they
// hold 99, the value the record is filled with beforehand.
struct RangeCase {
    int32_t type;
    const char* text;
    bool accepted;
    double min;
    double max;
};

class RangeParse : public testing::TestWithParam<RangeCase> { };

TEST_P(RangeParse, AcceptsTheDisplayedFormOnly)
{
    const RangeCase& c = GetParam();
    AttrRecord record;
    record.m_type = c.type;
    // The bounds start at 99, which no accepted row uses, so a refused text that still changed the
    // record would be noticed.
    record.m_intMin = record.m_intMax = 99;
    record.m_hexMin = record.m_hexMax = 99;
    record.m_floatMin = record.m_floatMax = 99;
    EXPECT_EQ(AttrEditText::ParseRange(c.text, record), c.accepted) << c.text;
    switch (c.type) {
    case ATTR_INT:
        EXPECT_EQ(record.m_intMin, c.min);
        EXPECT_EQ(record.m_intMax, c.max);
        break;
    case ATTR_HEX:
        EXPECT_EQ(record.m_hexMin, c.min);
        EXPECT_EQ(record.m_hexMax, c.max);
        break;
    default:
        EXPECT_FLOAT_EQ(record.m_floatMin, c.min);
        EXPECT_FLOAT_EQ(record.m_floatMax, c.max);
        break;
    }
    if (c.accepted) {
        // The text the list shows parses back into the same bounds.
        AttrRecord again = record;
        // FormatAttrRange puts blanks around the tilde, so this also proves that the parser takes
        // the form with blanks.
        ASSERT_TRUE(AttrEditText::ParseRange(FormatAttrRange(record), again));
        EXPECT_EQ(again, record);
    }
}

// The labels are case-sensitive, their order is fixed and the tilde must stand between them.
// Something has to follow Max:, but it need not be a number: abc is accepted and counts as 0. The
// bound 0.1 is expected as a float widened to double, because the record stores floats.
INSTANTIATE_TEST_SUITE_P(Texts, RangeParse,
    testing::Values(RangeCase{ATTR_INT, "Min:5~Max:7", true, 5, 7}, RangeCase{ATTR_INT, "Min:5 ~ Max:7", true, 5, 7},
        RangeCase{ATTR_INT, "Min:-3 ~ Max:abc", true, -3, 0}, RangeCase{ATTR_INT, "MIN:5~MAX:7", false, 99, 99},
        RangeCase{ATTR_INT, "Min:5 Max:7", false, 99, 99}, RangeCase{ATTR_INT, "Min:5~Max:", false, 99, 99},
        RangeCase{ATTR_INT, "Max:7~Min:5", false, 99, 99}, RangeCase{ATTR_INT, "~Min:5Max:7", false, 99, 99},
        RangeCase{ATTR_HEX, "Min:0x0 ~ Max:0xFFFFFFFF", true, 0, -1},
        RangeCase{ATTR_HEX, "Min:0x10~Max:0x123456789", true, 16, 0x23456789},
        RangeCase{ATTR_FLOAT, "Min:0.5 ~ Max:1.25", true, 0.5, 1.25},
        RangeCase{ATTR_FLOAT, "Min:0.1~Max:2", true, static_cast<double>(0.1f), 2}));

TEST(EnumParse, SplitsAtBlanksAndKeepsEmptyPieces)
{
    using V = std::vector<std::string>;
    // Two blanks enclose an empty piece, but one blank at the end adds none. An empty text gives
    // one empty value, not an empty list.
    EXPECT_EQ(AttrEditText::ParseEnum("a  b"), (V{"a", "", "b"}));
    // The list's own form (every value followed by a blank) reads back unchanged.
    EXPECT_EQ(AttrEditText::ParseEnum("Off On "), (V{"Off", "On"}));
    EXPECT_EQ(AttrEditText::ParseEnum("single"), (V{"single"}));
    EXPECT_EQ(AttrEditText::ParseEnum(""), (V{""}));
}

TEST(FitValue, ConvertsWhatLosesNothingAndRefusesTheRest)
{
    AttrRecord def;
    def.m_type = ATTR_INT;
    def.m_intMin = 0;
    def.m_intMax = 10;
    AttrRecord value = def;
    value.m_valueSet = 1;
    value.m_value = 5;
    AttrRecord hexDef = def;
    hexDef.m_type = ATTR_HEX;
    hexDef.m_hexMin = 0;
    hexDef.m_hexMax = 3;
    // FitValue converts its first argument in place, so each attempt that should begin with the
    // original value takes a new copy.
    AttrRecord copy = value;
    EXPECT_FALSE(AttrEditText::FitValue(copy, hexDef)); // 5 is outside 0..3
    hexDef.m_hexMax = 8;
    copy = value;
    ASSERT_TRUE(AttrEditText::FitValue(copy, hexDef));
    EXPECT_EQ(copy.m_type, ATTR_HEX);
    EXPECT_EQ(copy.m_value, 5);

    AttrRecord floatDef;
    floatDef.m_type = ATTR_FLOAT;
    copy = value;
    ASSERT_TRUE(AttrEditText::FitValue(copy, floatDef));
    EXPECT_EQ(copy.m_valueFloat, 5.0f);
    // The copy is already a FLOAT value from the conversion above, so this tries the way back from
    // FLOAT to INT, which works only for whole numbers.
    copy.m_valueFloat = 2.5f;
    EXPECT_FALSE(AttrEditText::FitValue(copy, def)); // 2.5 is no whole number

    AttrRecord enumDef;
    enumDef.m_type = ATTR_ENUM;
    enumDef.m_enumValues = {"Off", "On"};
    AttrRecord enumValue = enumDef;
    enumValue.m_valueSet = 1;
    enumValue.m_valueEnum = 1;
    AttrRecord reordered = enumDef;
    reordered.m_enumValues = {"On", "Off", "Error"};
    copy = enumValue;
    // The value held index 1, the text On. In the new list On stands at index 0, so the index
    // changes while the meaning stays. Keeping the index would have turned it into Off.
    ASSERT_TRUE(AttrEditText::FitValue(copy, reordered)); // kept by its text
    EXPECT_EQ(copy.m_valueEnum, 0);
    AttrRecord renamed = enumDef;
    renamed.m_enumValues = {"enumAttr1", "enumAttr2"};
    copy = enumValue;
    // On occurs in neither of the new names, so the value has no text to move to.
    EXPECT_FALSE(AttrEditText::FitValue(copy, renamed));

    AttrRecord stringDef;
    stringDef.m_type = ATTR_STRING;
    copy = enumValue;
    ASSERT_TRUE(AttrEditText::FitValue(copy, stringDef));
    EXPECT_EQ(copy.m_valueString, "On");
}

} // namespace
