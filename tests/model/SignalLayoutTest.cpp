/*
 * Checks how a signal's byte order, start bit and length turn into payload bits, and how a message
 * maps those bits to its signals and finds overlaps. A table of layouts goes through IsInRange and
 * then UpdateLayout on a bare CSIGData. The BitMapTest cases build signals in a message through
 * one shared helper, call BuildBitMap for a multiplexer value and read the cells back. m_dlc has
 * to be set before a signal is added, because range and layout are worked out from it at that
 * moment.
 */
#include "model/CDBCDataElementManager.h"

#include <gtest/gtest.h>

namespace {

// One row of the layout table. For Motorola rows startBit is the most significant bit in the DBC
// numbering, where bit 7 is the top of byte 0 and bit 15 the top of byte 1.
struct LayoutCase {
    const char* name;
    int byteOrder;
    int startBit;
    int length;
    int dlc;
    bool inRange;
    int lowBitIndex;   // checked only when in range
    int startBitIndex; // checked only when in range
};

class SignalLayoutTest : public ::testing::TestWithParam<LayoutCase> { };

TEST_P(SignalLayoutTest, RangeAndLinearIndices)
{
    const LayoutCase& c = GetParam();
    CSIGData signal;
    signal.m_byteOrder = c.byteOrder;
    signal.m_startBit = c.startBit;
    signal.m_bitLength = c.length;
    // The range check comes first and needs no layout. UpdateLayout runs just for rows that fit,
    // so the index columns of a refused row are placeholders.
    EXPECT_EQ(signal.IsInRange(c.dlc), c.inRange);
    if (c.inRange) {
        signal.UpdateLayout(c.dlc);
        EXPECT_EQ(signal.m_lowBitIndex, c.lowBitIndex);
        EXPECT_EQ(signal.m_startBitIndex, c.startBitIndex);
        // The start index equals the raw start bit in both byte orders; the low index is the one
        // that depends on the order.
        EXPECT_EQ(signal.m_startBitIndex, signal.m_startBit);
    }
}

// A Motorola low index counts from the end of the frame: 15|12 in 6 bytes starts 8 bits into the
// 48, its last bit is number 19, and 47 - 19 = 28. For 7|8 the same sum gives 63 - 7 = 56 in 8
// bytes and 511 - 7 = 504 in 64. An Intel row runs past the end when start + length exceeds the
// payload: 8 + 16 = 24 against 16 bits.
INSTANTIATE_TEST_SUITE_P(Cases, SignalLayoutTest,
    ::testing::Values(
        LayoutCase{"IntelByte0", BYTE_ORDER_INTEL, 0, 8, 8, true, 0, 0},
        LayoutCase{"IntelLastBit", BYTE_ORDER_INTEL, 63, 1, 8, true, 63, 63},
        LayoutCase{"IntelPastEnd", BYTE_ORDER_INTEL, 8, 16, 2, false, 0, 0},
        LayoutCase{"IntelStartOutside", BYTE_ORDER_INTEL, 64, 1, 8, false, 0, 0},
        LayoutCase{"IntelNegativeStart", BYTE_ORDER_INTEL, -1, 2, 8, false, 0, 0},
        LayoutCase{"IntelFd", BYTE_ORDER_INTEL, 500, 12, 64, true, 500, 500},
        LayoutCase{"MotorolaByte0", BYTE_ORDER_MOTOROLA, 7, 8, 8, true, 56, 7},
        // Ordinary multi-byte Motorola signals fit their message.
        LayoutCase{"MotorolaTwoBytes", BYTE_ORDER_MOTOROLA, 7, 16, 8, true, 48, 7},
        LayoutCase{"MotorolaWholeFrame", BYTE_ORDER_MOTOROLA, 7, 64, 8, true, 0, 7},
        LayoutCase{"MotorolaMidByte", BYTE_ORDER_MOTOROLA, 15, 12, 6, true, 28, 15},
        LayoutCase{"MotorolaFdByte0", BYTE_ORDER_MOTOROLA, 7, 8, 64, true, 504, 7},
        LayoutCase{"MotorolaLowBitsOfLastByte", BYTE_ORDER_MOTOROLA, 59, 4, 8, true, 0, 59},
        LayoutCase{"MotorolaRunsPastEnd", BYTE_ORDER_MOTOROLA, 7, 65, 8, false, 0, 0},
        LayoutCase{"MotorolaRunsPastShortFrame", BYTE_ORDER_MOTOROLA, 15, 16, 2, false, 0, 0},
        LayoutCase{"MotorolaStartOutside", BYTE_ORDER_MOTOROLA, 64, 1, 8, false, 0, 0},
        LayoutCase{"MotorolaZeroLength", BYTE_ORDER_MOTOROLA, 7, 0, 8, false, 0, 0},
        LayoutCase{"ZeroLengthMessage", BYTE_ORDER_INTEL, 0, 1, 0, false, 0, 0}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

class BitMapTest : public ::testing::Test {
protected:
    // Fills the fields first, then takes the range flag and the layout from the current m_dlc,
    // then relates the signal to the message. Changing m_dlc afterwards would leave flag and
    // layout stale.
    CSIGData* AddSignal(int role, int muxValue, int byteOrder, int start, int length)
    {
        CSIGData* signal = manager.CreateSignal(role);
        signal->m_muxValue = muxValue;
        signal->m_byteOrder = byteOrder;
        signal->m_startBit = start;
        signal->m_bitLength = length;
        signal->m_inRange = signal->IsInRange(message->m_dlc) ? 1 : 0;
        signal->UpdateLayout(message->m_dlc);
        manager.SetRelation(message, signal, 1);
        return signal;
    }

    // Walks the full map whatever the payload length, so a bit placed beyond the message would
    // show up too. Cells come out in ascending order, which lets a test compare them with Range
    // directly.
    std::vector<int> CellsOf(const CSIGData* signal) const
    {
        std::vector<int> cells;
        for (int i = 0; i < CMSGData::kBitMapCells; ++i) {
            const auto& list = message->GetBitCell(i).m_cellSignals;
            if (std::find(list.begin(), list.end(), signal) != list.end())
                cells.push_back(i);
        }
        return cells;
    }

    static std::vector<int> Range(int first, int last)
    {
        std::vector<int> cells;
        for (int i = first; i <= last; ++i)
            cells.push_back(i);
        return cells;
    }

    // Declared before message, whose initializer calls it: members are initialized in declaration
    // order.
    CDBCDataElementManager manager;
    CMSGData* message = manager.CreateMessage();
};

TEST_F(BitMapTest, PlacesIntelAndMotorolaBitsOnTheirBytes)
{
    CSIGData* intel = AddSignal(MUX_PLAIN, -1, BYTE_ORDER_INTEL, 12, 8);
    CSIGData* motorola = AddSignal(MUX_PLAIN, -1, BYTE_ORDER_MOTOROLA, 39, 12);
    // 60 + 8 = 68 goes past the 64 payload bits, so this signal gets m_inRange 0 and must leave no
    // trace in the map.
    CSIGData* outside = AddSignal(MUX_PLAIN, -1, BYTE_ORDER_INTEL, 60, 8);
    message->BuildBitMap(-1);
    EXPECT_EQ(CellsOf(intel), Range(12, 19));
    // 39|12@0: byte 4 bits 7..0, then byte 5 bits 7..4.
    std::vector<int> expected = Range(32, 39);
    for (int i = 44; i <= 47; ++i)
        expected.push_back(i);
    EXPECT_EQ(CellsOf(motorola), expected);
    EXPECT_TRUE(CellsOf(outside).empty());
    EXPECT_EQ(message->GetBitCell(12).m_count, 1);
}

// In a CAN FD frame signals span several words of the bit masks the check uses.
TEST_F(BitMapTest, SignalsAcrossTheWordsOfAnFdFrame)
{
    message->m_dlc = 64;
    CSIGData* intel = AddSignal(MUX_PLAIN, -1, BYTE_ORDER_INTEL, 60, 72);
    // 63|16@0: byte 7 bits 7..0, then byte 8 bits 7..0.
    CSIGData* motorola = AddSignal(MUX_PLAIN, -1, BYTE_ORDER_MOTOROLA, 63, 16);
    // Bit 511 is the top bit of byte 63 and falls into the highest cell a 64-byte payload can use.
    CSIGData* last = AddSignal(MUX_PLAIN, -1, BYTE_ORDER_MOTOROLA, 511, 1);
    message->BuildBitMap(-1);
    EXPECT_EQ(CellsOf(intel), Range(60, 131));
    EXPECT_EQ(CellsOf(motorola), Range(56, 71));
    EXPECT_EQ(CellsOf(last), Range(511, 511));
    // The Intel signal covers 60..131 and the Motorola one 56..71, so they share 60..71 and the
    // lowest common bit is 60.
    EXPECT_EQ((message->SignalBits(*intel) & message->SignalBits(*motorola)).Lowest(), 60);
}

TEST_F(BitMapTest, MultiplexerValueSelectsItsSignals)
{
    message->m_dlc = 8;
    AddSignal(MUX_SWITCH, -1, BYTE_ORDER_INTEL, 0, 8);
    CSIGData* value0 = AddSignal(MUX_MULTIPLEXED, 0, BYTE_ORDER_INTEL, 8, 8);
    CSIGData* value1 = AddSignal(MUX_MULTIPLEXED, 1, BYTE_ORDER_INTEL, 8, 8);
    message->BuildBitMap(-1);
    // With -1 the signals of both multiplexer values are mapped, so bit 8 holds two. Building
    // again with a value replaces that map and leaves one.
    EXPECT_EQ(message->GetBitCell(8).m_count, 2);
    message->BuildBitMap(0);
    EXPECT_EQ(message->GetBitCell(8).m_count, 1);
    EXPECT_EQ(message->GetBitCell(8).m_cellSignals.front(), value0);
    EXPECT_EQ(message->GetBitCell(0).m_count, 1); // the switch is always present
    message->BuildBitMap(1);
    EXPECT_EQ(message->GetBitCell(15).m_cellSignals.front(), value1);
}

// Only signals that can be sent in one frame overlap: never two multiplexed signals of
// different values; a plain signal or the switch with any signal.
TEST_F(BitMapTest, OverlapBitsCountOnlySignalsSentTogether)
{
    AddSignal(MUX_SWITCH, -1, BYTE_ORDER_INTEL, 0, 4);     // bits 0..3
    AddSignal(MUX_MULTIPLEXED, 0, BYTE_ORDER_INTEL, 8, 8);  // 8..15
    AddSignal(MUX_MULTIPLEXED, 1, BYTE_ORDER_INTEL, 8, 16); // 8..23
    AddSignal(MUX_MULTIPLEXED, 2, BYTE_ORDER_INTEL, 20, 8); // 20..27
    AddSignal(MUX_MULTIPLEXED, 2, BYTE_ORDER_INTEL, 24, 8); // 24..31: shares 24..27
    AddSignal(MUX_PLAIN, -1, BYTE_ORDER_INTEL, 30, 4);      // 30..33: over both value-2 signals' 30, 31
    AddSignal(MUX_MULTIPLEXED, 1, BYTE_ORDER_INTEL, 2, 1);  // bit 2: inside the switch
    AddSignal(MUX_PLAIN, -1, BYTE_ORDER_INTEL, 60, 8);      // outside the payload: no part
    AddSignal(MUX_PLAIN, -1, BYTE_ORDER_INTEL, 56, 8);      // 56..63
    auto bits = [&](int muxValue) {
        std::vector<int> cells;
        message->OverlapBits(muxValue).ForEach([&](int bit) { cells.push_back(bit); });
        return cells;
    };
    auto join = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Value 1's 8..23 and value 2's 20..27 share bits 20..23, but the two are not sent together,
    // so those bits appear in no row. Likewise 60..63 would overlap with the signal at 56 if the
    // out-of-range one counted. Value 7 has no multiplexed signal, and the switch and plain
    // signals left do not touch each other.
    const struct {
        int muxValue;
        std::vector<int> expected;
    } cases[] = {
        {-1, join({2}, join(Range(24, 27), Range(30, 31)))},
        {0, {}},
        {1, {2}},
        {2, join(Range(24, 27), Range(30, 31))},
        {7, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.muxValue);
        EXPECT_EQ(bits(c.muxValue), c.expected);
    }
}

TEST(SignalRules, SentTogetherUnlessMultiplexedUnderDifferentValues)
{
    CSIGData plain(MUX_PLAIN);
    CSIGData muxSwitch(MUX_SWITCH);
    CSIGData one(MUX_MULTIPLEXED);
    one.m_muxValue = 1;
    CSIGData otherOne(MUX_MULTIPLEXED);
    otherOne.m_muxValue = 1;
    CSIGData two(MUX_MULTIPLEXED);
    two.m_muxValue = 2;
    // The pair with values 1 and 2 is tried in both orders, since the answer must not depend on
    // which signal comes first.
    const struct {
        const CSIGData* a;
        const CSIGData* b;
        bool together;
    } cases[] = {
        {&plain, &plain, true}, {&plain, &two, true}, {&muxSwitch, &one, true},
        {&one, &otherOne, true}, {&one, &two, false}, {&two, &one, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSIGData::SentTogether(*c.a, *c.b), c.together) << c.a->m_muxValue << " " << c.b->m_muxValue;
}

// A new signal's default range: every raw value of its length, times the factor plus
// the offset.
TEST(SignalRules, RawRangeOfTheLength)
{
    // Four signed bits hold -8..7; times -2 that is 16..-14, so the ends are swapped to give
    // -14..16. Eight unsigned bits with factor 0.5 and offset -40 give 0 * 0.5 - 40 = -40 up to
    // 255 * 0.5 - 40 = 87.5.
    const struct {
        int64_t length;
        bool isSigned;
        double factor;
        double offset;
        CSIGData::Range expected;
    } cases[] = {
        {1, false, 1, 0, {0, 1}},
        {8, false, 1, 0, {0, 255}},
        {8, true, 1, 0, {-128, 127}},
        {8, false, 0.5, -40, {-40, 87.5}},
        {4, true, -2, 0, {-14, 16}}, // a negative factor turns the range round
        {16, false, 0.1, 0, {0, 6553.5}},
        {32, false, 1, 0, {0, 4294967295.0}},
        {64, true, 1, 0, {-9223372036854775808.0, 9223372036854775807.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const CSIGData::Range range = CSIGData::RawRange(c.length, c.isSigned, c.factor, c.offset);
        EXPECT_DOUBLE_EQ(range.minimum, c.expected.minimum);
        EXPECT_DOUBLE_EQ(range.maximum, c.expected.maximum);
    }
}

TEST_F(BitMapTest, HugeValuesDoNotOverrunTheMap)
{
    // 2000000000 bytes are 16000000000 bits, more than a 32-bit int can hold, yet the range check
    // must still find that the signal fits.
    message->m_dlc = 2000000000;
    CSIGData* huge = AddSignal(MUX_PLAIN, -1, BYTE_ORDER_MOTOROLA, 7, 2000000000);
    AddSignal(MUX_PLAIN, -1, BYTE_ORDER_INTEL, 0, 2000000000);
    message->BuildBitMap(-1); // must finish quickly: only mapped cells are visited
    EXPECT_TRUE(huge->m_inRange);
    EXPECT_GE(message->GetBitCell(7).m_count, 1);
    // Cells run from 0 to 511, so 512 is the first index refused.
    EXPECT_THROW(message->GetBitCell(512), std::invalid_argument);
}

} // namespace
