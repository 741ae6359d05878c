/*
 * Checks that a start bit, a length and a byte order select the right bits of a payload, for
 * reading and for writing. A table of worked payloads pins exact values, and a random test
 * compares the same calls with a slow reference that lists a signal's cells and reads them one at
 * a time. A cell is the number of one payload bit: cell n is bit n % 8 of byte n / 8. The last
 * test covers inputs that get no placement, and one that is placed but runs past 64 bytes.
 */
#include "codec/SignalPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace {

// The signal's bits walked one by one as DBC defines them: Intel from the start bit
// (its LSB) upwards, Motorola from the start bit (its MSB) down to bit 0 of the byte,
// then on at bit 7 of the next byte.
std::vector<int> BitWalk(int startBit, int length, bool motorola)
{
    std::vector<int> cells; // least significant bit first
    int bit = startBit;
    for (int i = 0; i < length; ++i) {
        cells.push_back(bit);
        if (!motorola)
            ++bit;
        else
            bit = bit % 8 == 0 ? (bit / 8 + 1) * 8 + 7 : bit - 1;
    }
    // The Motorola walk begins at the most significant bit, so the list is turned round and index
    // i has weight 2^i in both byte orders. Start 7 with length 12 walks 7 to 0, then 15 to 12;
    // reversed, it begins with 12.
    if (motorola)
        std::reverse(cells.begin(), cells.end());
    return cells;
}

uint64_t WalkedValue(const std::vector<int>& cells, const uint8_t* payload)
{
    uint64_t value = 0;
    // Each bit is widened to 64 bits before the shift, as a 32-bit value must not be shifted by 32
    // or more. The cells are not checked against the payload's size, so the caller has to keep
    // them inside it.
    for (size_t i = 0; i < cells.size(); ++i)
        value |= uint64_t{(payload[cells[i] / 8] >> (cells[i] % 8)) & 1u} << i;
    return value;
}

std::vector<uint8_t> LastByteSet(uint8_t value)
{
    std::vector<uint8_t> payload(64, 0);
    payload.back() = value;
    return payload;
}

struct PlacementCase {
    const char* name;
    int startBit;
    int length;
    bool motorola;
    std::vector<uint8_t> payload;
    uint64_t expected;
    // Index of the last byte touched plus one, not the number of bytes touched: bits 8 to 15 lie
    // in byte 1 alone but need 2.
    int bytesNeeded;
};

class PlacementTable : public ::testing::TestWithParam<PlacementCase> { };

TEST_P(PlacementTable, ExtractsTheBitsAndNeedsTheBytes)
{
    const PlacementCase& c = GetParam();
    const auto placement = SignalPlacement::Of(c.startBit, c.length, c.motorola);
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->BytesNeeded(), c.bytesNeeded);
    ASSERT_GE(c.payload.size(), static_cast<size_t>(c.bytesNeeded));
    EXPECT_EQ(placement->Extract(c.payload.data()), c.expected);
    // Writing the value into zeros gives back the payload on the signal's bits alone.
    std::vector<uint8_t> written(c.payload.size(), 0);
    placement->Insert(written.data(), c.expected);
    for (int cell = 0; cell < static_cast<int>(c.payload.size()) * 8; ++cell) {
        const bool covered = placement->Bits().Has(cell);
        // IntelAcrossBytes, read from AB CD, must be written as A0 CD: the low nibble B lies
        // outside the signal and stays zero.
        const int expectedBit = covered ? (c.payload[cell / 8] >> (cell % 8)) & 1 : 0;
        EXPECT_EQ((written[cell / 8] >> (cell % 8)) & 1, expectedBit) << "cell " << cell;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlacementTable,
    ::testing::Values(
        PlacementCase{"IntelByte", 8, 8, false, {0x00, 0x5A}, 0x5A, 2},
        PlacementCase{"IntelAcrossBytes", 4, 12, false, {0xAB, 0xCD}, 0xCDA, 2},
        PlacementCase{"IntelOneBit", 63, 1, false, {0, 0, 0, 0, 0, 0, 0, 0x80}, 1, 8},
        PlacementCase{"IntelWhole64", 0, 64, false, {1, 2, 3, 4, 5, 6, 7, 8}, 0x0807060504030201, 8},
        // 64 bits from bit 4 lie in nine bytes.
        PlacementCase{"IntelNineBytes", 4, 64, false, {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x0F},
            0xFFEDCBA987654321, 9},
        PlacementCase{"MotorolaNibble", 3, 4, true, {0x5A}, 0xA, 1},
        PlacementCase{"MotorolaTwoBytes", 7, 16, true, {0x12, 0x34}, 0x1234, 2},
        PlacementCase{"MotorolaMidByteStart", 15, 12, true, {0x00, 0xAB, 0xCD}, 0xABC, 3},
        PlacementCase{"MotorolaLowBitsStart", 1, 10, true, {0x03, 0xFF}, 0x3FF, 2},
        PlacementCase{"MotorolaWhole64", 7, 64, true, {1, 2, 3, 4, 5, 6, 7, 8}, 0x0102030405060708, 8},
        PlacementCase{"MotorolaNineBytes", 3, 64, true, {0x0F, 0xED, 0xCB, 0xA9, 0x87, 0x65, 0x43, 0x21, 0x0F},
            0xFEDCBA9876543210, 9},
        PlacementCase{"FdLastByte", 511, 8, true, LastByteSet(0xC3), 0xC3, 64}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST(SignalPlacement, AgreesWithTheBitWalkEverywhere)
{
    // Every length at random positions of a CAN FD payload, both byte orders.
    std::mt19937_64 random(17);
    std::array<uint8_t, 64> payload{};
    for (int round = 0; round < 4000; ++round) {
        for (uint8_t& byte : payload)
            byte = static_cast<uint8_t>(random());
        const bool motorola = round % 2;
        const int length = 1 + static_cast<int>(random() % 64);
        const int startBit = static_cast<int>(random() % 512);
        const auto placement = SignalPlacement::Of(startBit, length, motorola);
        ASSERT_TRUE(placement);
        const std::vector<int> cells = BitWalk(startBit, length, motorola);
        // The greatest cell lies in the last byte touched, but may be at neither end of the list:
        // Motorola start 7 with length 12 gives 12 first and 7 last, while 15 is the greatest.
        const int lastByte = *std::max_element(cells.begin(), cells.end()) / 8;
        ASSERT_EQ(placement->BytesNeeded(), lastByte + 1) << startBit << "|" << length << (motorola ? "@0" : "@1");
        // Extract and Insert would run past the 64-byte array here, so such a placement is only
        // asked whether it fits.
        if (lastByte >= 64) {
            EXPECT_FALSE(placement->FitsIn(64));
            continue;
        }
        EXPECT_EQ(placement->Extract(payload.data()), WalkedValue(cells, payload.data()))
            << startBit << "|" << length << (motorola ? "@0" : "@1");
        PayloadBits walked;
        for (int cell : cells)
            walked.AddRange(cell, cell);
        EXPECT_EQ(placement->Bits(), walked);
        // Inserting leaves every other bit alone.
        std::array<uint8_t, 64> changed = payload;
        // All 64 bits are random, so for a shorter signal Insert has to drop the bits above its
        // length; Mask keeps the part that can be read back.
        const uint64_t value = random();
        placement->Insert(changed.data(), value);
        EXPECT_EQ(placement->Extract(changed.data()), value & placement->Mask());
        for (int cell = 0; cell < 512; ++cell) {
            if (!walked.Has(cell))
                ASSERT_EQ((changed[cell / 8] >> (cell % 8)) & 1, (payload[cell / 8] >> (cell % 8)) & 1);
        }
    }
}

TEST(SignalPlacement, RefusesWhatNoPayloadHolds)
{
    EXPECT_FALSE(SignalPlacement::Of(0, 0, false));
    EXPECT_FALSE(SignalPlacement::Of(0, 65, true));
    EXPECT_FALSE(SignalPlacement::Of(-1, 8, false));
    EXPECT_FALSE(SignalPlacement::Of(512, 1, false));
    // Placed, but beyond any payload: it never fits.
    const auto beyond = SignalPlacement::Of(505, 16, false);
    // The last cell is 505 + 16 - 1 = 520, in byte 65, so 66 bytes would be needed.
    ASSERT_TRUE(beyond);
    EXPECT_FALSE(beyond->FitsIn(64));
    EXPECT_EQ(beyond->Bits().Lowest(), 505);
}

} // namespace
