/*
 * Checks the codec against real databases by a round trip: random payload, decoded signals, raw
 * bits encoded into a second payload, bit by bit comparison. The set of cells covered by decoded
 * signals decides what each bit of the second payload must be. Without corpus files the test is
 * skipped.
 */
#include "codec/FrameCodec.h"

#include "support/CorpusFiles.h"
#include "support/TestModel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

namespace {

// Binary mode keeps the line ends as they are in the file; a file that cannot be opened gives an
// empty string.
std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// On every message of every corpus file, random payloads decoded and encoded again from
// the raw values give back each bit a decoded signal covers, and touch no other bit.
TEST(CodecCorpus, EncodingTheDecodedRawValuesGivesThePayloadBack)
{
    const std::vector<std::filesystem::path> files = CorpusFiles(PELMORA_CORPUS_DIR);
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << PELMORA_CORPUS_DIR;
    std::mt19937_64 random(4711);
    size_t framesChecked = 0;
    for (const std::filesystem::path& file : files) {
        std::unique_ptr<TestModel> model = ReadRaw(ReadWhole(file));
        if (model->result != 0)
            continue;
        for (const CMSGData* message : model->manager->m_messages) {
            const FrameCodec codec(*message);
            for (int round = 0; round < 8; ++round) {
                std::vector<uint8_t> payload(codec.PayloadBytes());
                for (uint8_t& byte : payload)
                    byte = static_cast<uint8_t>(random());
                const DecodedFrame frame = codec.Decode(payload);
                std::vector<SignalValue> values;
                PayloadBits covered;
                for (size_t index = 0; index < frame.values.size(); ++index) {
                    // Signals under another switch value share cells with the selected ones and
                    // would ask for a conflicting switch.
                    if (frame.values[index].state != SignalState::Decoded)
                        continue;
                    values.push_back(SignalValue::OfBits(index, frame.values[index].raw.bits));
                    covered |= codec.SignalAt(index).Bits();
                }
                // Ones outside the signals must stay ones, whatever the payload held.
                std::vector<uint8_t> encoded(payload.size(), 0xFF);
                // A cell is byte times 8 plus bit, counted from the lowest: cell 11 is bit 3 of
                // byte 1. Covered cells start at 0, the others at 1.
                covered.ForEach([&](int cell) { encoded[cell / 8] &= static_cast<uint8_t>(~(1u << (cell % 8))); });
                const EncodeResult result = codec.Encode(values, encoded);
                ASSERT_FALSE(result.Refused()) << file << " " << message->m_name;
                for (int cell = 0; cell < static_cast<int>(payload.size()) * 8; ++cell) {
                    const int want = covered.Has(cell) ? (payload[cell / 8] >> (cell % 8)) & 1 : 1;
                    ASSERT_EQ((encoded[cell / 8] >> (cell % 8)) & 1, want)
                        << file << " " << message->m_name << " cell " << cell;
                }
                ++framesChecked;
            }
        }
    }
    // At eight rounds a message this takes at least 126 messages, so a run that skipped nearly all
    // files fails.
    EXPECT_GT(framesChecked, 1000u);
}

} // namespace
