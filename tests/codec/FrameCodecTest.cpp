/*
 * Checks how FrameCodec turns payloads into signal values and values back into payloads, on
 * messages of a small database read anew for each test. Two tables drive the bulk of it: one goes
 * from payload to raw bits, physical value and range, the other from a value to raw bits or a
 * refusal, then decodes the result again. The remaining tests cover multiplexing, short and
 * overlong payloads, several values in one call, and signals whose layout cannot be used. Signals
 * are looked up by name once and then addressed by their index, which is also their place in a
 * decoded frame.
 */
#include "codec/FrameCodec.h"

#include "support/TestModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// After the start bit and length, @1 is little endian and @0 big endian, + unsigned and - signed.
// A big endian start bit names the highest bit: Gear at 27|4 is the low half of byte 3, Wide at
// 39|24 is bytes 4 to 6, SingleBE at 103|32 is bytes 12 to 15. The tables rely on these places, so
// moving a signal means changing their payloads. Identifier 2147484672 is 1024 with bit 31 set,
// the mark of an extended frame, so Big and ExtMux are different messages. A range of [0|0] sets
// no limit.
const char* const kDatabase = R"(BU_: ECU
BO_ 256 Plain: 8 ECU
 SG_ Speed : 0|16@1+ (0.01,0) [0|250] "km/h" ECU
 SG_ Temp : 16|8@1- (1,-40) [-40|85] "degC" ECU
 SG_ Gear : 27|4@0+ (1,0) [0|0] "" ECU
 SG_ Wide : 39|24@0+ (1,0) [0|0] "" ECU
 SG_ Ratio : 56|4@1+ (0.1,0) [0|0.3] "" ECU
BO_ 2147484672 Big: 8 ECU
 SG_ Total : 0|64@1- (1,0) [0|0] "" ECU
BO_ 1280 Unsigned64: 8 ECU
 SG_ Count : 7|64@0+ (1,0) [0|0] "" ECU
BO_ 512 Floats: 16 ECU
 SG_ Single : 0|32@1- (1,0) [0|0] "" ECU
 SG_ Double : 32|64@1- (1,0) [0|0] "" ECU
 SG_ SingleBE : 103|32@0- (2,1) [0|0] "" ECU
BO_ 513 Decimals: 8 ECU
 SG_ Scaled : 0|64@1+ (0.5,0) [0|0] "" ECU
BO_ 768 Muxed: 8 ECU
 SG_ Mode M : 0|4@1+ (1,0) [0|0] "" ECU
 SG_ A m0 : 8|8@1+ (1,0) [0|0] "" ECU
 SG_ B m1 : 8|16@1+ (1,0) [0|0] "" ECU
 SG_ Counter : 60|4@1+ (1,0) [0|0] "" ECU
BO_ 1024 ExtMux: 8 ECU
 SG_ Main M : 0|2@1+ (1,0) [0|0] "" ECU
 SG_ Sub m1M : 8|4@1+ (1,0) [0|0] "" ECU
 SG_ X m3 : 16|8@1+ (1,0) [0|0] "" ECU
VAL_ 256 Gear 0 "P" 1 "R" 2 "N" 3 "D" ;
SIG_VALTYPE_ 512 Single : 1;
SIG_VALTYPE_ 512 Double : 2;
SIG_VALTYPE_ 512 SingleBE : 1;
SG_MUL_VAL_ 1024 Sub Main 1-1;
SG_MUL_VAL_ 1024 X Sub 3-3;
)";

class FrameCodecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = ReadModel(kDatabase);
        // A fatal failure here keeps the test body from running, so the tests can count on a model
        // that was read without error.
        ASSERT_EQ(model->result, 0) << static_cast<int>(model->Error().code);
    }
    FrameCodec Codec(int64_t id) const
    {
        const CMSGData* message = model->Message(id);
        EXPECT_NE(message, nullptr) << id;
        return FrameCodec(*message);
    }
    static size_t Index(const FrameCodec& codec, const char* name)
    {
        const std::optional<size_t> index = codec.FindSignal(name);
        EXPECT_TRUE(index) << name;
        // An unknown name has already failed the test; index 0 merely lets it run on to its end.
        return index.value_or(0);
    }
    static const DecodedSignal& Of(const FrameCodec& codec, const DecodedFrame& frame, const char* name)
    {
        // The reference points into the frame, so the frame must be kept in a variable while the
        // signal is used. at() throws if the frame has fewer values than the codec has signals.
        return frame.values.at(Index(codec, name));
    }

    // Owns the messages the codecs are built from, and so lives as long as the test.
    std::unique_ptr<TestModel> model;
};

// One signal of one frame: the payload given, what the signal reads as.
struct DecodeCase {
    const char* name;
    int64_t message;
    std::vector<uint8_t> payload;
    const char* signal;
    // For a state other than Decoded the test stops here, and the fields below are not compared.
    SignalState state;
    // The bits as they lie in the signal, not sign extended: -1 in the 8 bits of Temp is 0xFF.
    uint64_t bits;
    double physical;
    const char* description; // null: none
    bool inRange;
};

// Physical is raw times factor plus offset. IntelScaled: C4 09 is 0x09C4, 2500, times 0.01 is 25.
// SignedWithOffset: 0xFF is -1, less 40 is -41, just below the minimum -40; SignedInRange: 0x7D is
// 125, less 40 is 85, and the maximum itself still counts as in range. A payload of three bytes
// holds Temp in byte 2 but not Gear in byte 3. With no bytes at all a plain signal is
// NotInPayload, while a multiplexed one is SwitchNotReadable, since its switch is looked at first.
// Unsigned64Motorola expects 2^64 because a double cannot hold 2^64 - 1.
const DecodeCase kDecodeCases[] = {
    {"IntelScaled", 256, {0xC4, 0x09, 0, 0, 0, 0, 0, 0}, "Speed", SignalState::Decoded, 2500, 25.0, nullptr, true},
    {"AboveMaximum", 256, {0x30, 0x75, 0, 0, 0, 0, 0, 0}, "Speed", SignalState::Decoded, 30000, 300.0, nullptr, false},
    {"SignedWithOffset", 256, {0, 0, 0xFF, 0, 0, 0, 0, 0}, "Temp", SignalState::Decoded, 0xFF, -41.0, nullptr, false},
    {"SignedInRange", 256, {0, 0, 0x7D, 0, 0, 0, 0, 0}, "Temp", SignalState::Decoded, 0x7D, 85.0, nullptr, true},
    {"MotorolaNibbleDescribed", 256, {0, 0, 0, 0x03, 0, 0, 0, 0}, "Gear", SignalState::Decoded, 3, 3.0, "D", true},
    {"NoDescriptionForValue", 256, {0, 0, 0, 0x09, 0, 0, 0, 0}, "Gear", SignalState::Decoded, 9, 9.0, nullptr, true},
    {"MotorolaMultiByte", 256, {0, 0, 0, 0, 0x12, 0x34, 0x56, 0}, "Wide", SignalState::Decoded, 0x123456, 0x123456,
        nullptr, true},
    // 3 x 0.1 is 0.30000000000000004, still the maximum 0.3.
    {"MaximumAfterScaling", 256, {0, 0, 0, 0, 0, 0, 0, 0x03}, "Ratio", SignalState::Decoded, 3, 0.30000000000000004,
        nullptr, true},
    {"BeyondMaximumAfterScaling", 256, {0, 0, 0, 0, 0, 0, 0, 0x04}, "Ratio", SignalState::Decoded, 4, 0.4, nullptr,
        false},
    {"ShortPayloadFits", 256, {0xC4, 0x09, 0x00}, "Temp", SignalState::Decoded, 0, -40.0, nullptr, true},
    {"ShortPayloadLacksBytes", 256, {0xC4, 0x09, 0x00}, "Gear", SignalState::NotInPayload, 0, 0, nullptr, true},
    {"EmptyPayload", 256, {}, "Speed", SignalState::NotInPayload, 0, 0, nullptr, true},
    {"Signed64", 2147484672, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "Total", SignalState::Decoded,
        0xFFFFFFFFFFFFFFFE, -2.0, nullptr, true},
    {"Signed64Lowest", 2147484672, {0, 0, 0, 0, 0, 0, 0, 0x80}, "Total", SignalState::Decoded, 0x8000000000000000,
        -0x1p63, nullptr, true},
    {"Unsigned64Motorola", 1280, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "Count", SignalState::Decoded,
        0xFFFFFFFFFFFFFFFF, 0x1p64, nullptr, true},
    {"IeeeSingle", 512, {0x00, 0x00, 0xC0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Single", SignalState::Decoded,
        0x3FC00000, 1.5, nullptr, true},
    {"IeeeDouble", 512, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x40, 0, 0, 0, 0}, "Double", SignalState::Decoded,
        0x4002000000000000, 2.25, nullptr, true},
    // Big endian, scaled: 1.5 x 2 + 1.
    {"IeeeSingleMotorolaScaled", 512, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0xC0, 0x00, 0x00}, "SingleBE",
        SignalState::Decoded, 0x3FC00000, 4.0, nullptr, true},
    // Decimals in the factor make the display type 2, which is no IEEE double.
    {"DecimalsStayInteger", 513, {0x03, 0, 0, 0, 0, 0, 0, 0}, "Scaled", SignalState::Decoded, 3, 1.5, nullptr, true},
    {"MuxSwitch", 768, {0x01, 0x34, 0x12, 0, 0, 0, 0, 0x50}, "Mode", SignalState::Decoded, 1, 1.0, nullptr, true},
    {"MuxSelected", 768, {0x01, 0x34, 0x12, 0, 0, 0, 0, 0x50}, "B", SignalState::Decoded, 0x1234, 0x1234, nullptr, true},
    {"MuxOtherValue", 768, {0x01, 0x34, 0x12, 0, 0, 0, 0, 0x50}, "A", SignalState::OtherMuxValue, 0, 0, nullptr, true},
    {"MuxPlainAlways", 768, {0x01, 0x34, 0x12, 0, 0, 0, 0, 0x50}, "Counter", SignalState::Decoded, 5, 5.0, nullptr,
        true},
    {"MuxNoValueHasSignals", 768, {0x07, 0xFF, 0xFF, 0, 0, 0, 0, 0}, "B", SignalState::OtherMuxValue, 0, 0, nullptr,
        true},
    {"MuxSwitchMissing", 768, {}, "A", SignalState::SwitchNotReadable, 0, 0, nullptr, true},
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class DecodeTable : public FrameCodecTest, public ::testing::WithParamInterface<DecodeCase> { };

TEST_P(DecodeTable, SignalReadsAsExpected)
{
    const DecodeCase& c = GetParam();
    const FrameCodec codec = Codec(c.message);
    const DecodedFrame frame = codec.Decode(c.payload);
    // Signals that could not be decoded have an entry as well, with the reason as its state; the
    // lookup by index depends on that.
    ASSERT_EQ(frame.values.size(), codec.SignalCount());
    const DecodedSignal& decoded = Of(codec, frame, c.signal);
    ASSERT_EQ(decoded.state, c.state);
    if (c.state != SignalState::Decoded)
        return;
    EXPECT_EQ(decoded.raw.bits, c.bits);
    // Allows a few units in the last place, as a scaled value need not be the double nearest to
    // the decimal; the raw bits above must match exactly.
    EXPECT_DOUBLE_EQ(decoded.physical, c.physical);
    EXPECT_EQ(decoded.inRange, c.inRange);
    if (c.description) {
        ASSERT_NE(decoded.description, nullptr);
        EXPECT_EQ(*decoded.description, c.description);
    } else {
        EXPECT_EQ(decoded.description, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeTable, ::testing::ValuesIn(kDecodeCases),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST_F(FrameCodecTest, RawValuesAreExactTwosComplement)
{
    const FrameCodec big = Codec(2147484672);
    // The pattern 0x8000000000000001 is INT64_MIN + 1, which no double can hold, so a raw value
    // that had passed through a double would show here.
    const DecodedFrame frame = big.Decode(std::vector<uint8_t>{0x01, 0, 0, 0, 0, 0, 0, 0x80});
    EXPECT_EQ(frame.values[0].raw.AsSigned(), INT64_MIN + 1);
    EXPECT_EQ(frame.values[0].raw.kind, SignalNumberKind::Signed);

    const FrameCodec plain = Codec(256);
    // 0x80 is the lowest value of 8 signed bits; the sign has to be extended from bit 7 of the
    // signal for AsSigned to give -128.
    const DecodedFrame temp = plain.Decode(std::vector<uint8_t>{0, 0, 0x80, 0, 0, 0, 0, 0});
    EXPECT_EQ(Of(plain, temp, "Temp").raw.AsSigned(), -128);
    EXPECT_EQ(Of(plain, temp, "Speed").raw.AsSigned(), 0);
}

TEST_F(FrameCodecTest, ExtendedMultiplexingIsReportedAndDecidedByTheMainSwitch)
{
    const FrameCodec codec = Codec(1024);
    EXPECT_TRUE(codec.ExtendedMultiplexing());
    // Main is 1, Sub is 3 and X holds 0x2A. By the SG_MUL_VAL_ lines X would be present, so the
    // two ways of deciding part here.
    const DecodedFrame one = codec.Decode(std::vector<uint8_t>{0x01, 0x03, 0x2A, 0, 0, 0, 0, 0});
    EXPECT_TRUE(one.extendedMultiplexingNotApplied);
    EXPECT_EQ(one.switchValue, 1);
    EXPECT_EQ(Of(codec, one, "Sub").state, SignalState::Decoded);
    // X belongs to Sub = 3 by SG_MUL_VAL_; the simple values put it under Main = 3.
    EXPECT_EQ(Of(codec, one, "X").state, SignalState::OtherMuxValue);
    // The other way round: Main is 3 and Sub is 0, so X is read although Sub does not have the
    // value 3.
    const DecodedFrame three = codec.Decode(std::vector<uint8_t>{0x03, 0x00, 0x2A, 0, 0, 0, 0, 0});
    EXPECT_EQ(Of(codec, three, "X").state, SignalState::Decoded);
    EXPECT_EQ(Of(codec, three, "X").raw.bits, 0x2Au);

    EXPECT_FALSE(Codec(768).Decode(std::vector<uint8_t>(8, 0)).extendedMultiplexingNotApplied);
}

TEST_F(FrameCodecTest, DecodingReusesTheFrameAndReadsOnly64Bytes)
{
    const FrameCodec codec = Codec(256);
    DecodedFrame frame;
    codec.Decode(std::vector<uint8_t>{0, 0, 0, 0x02, 0, 0, 0, 0}, frame);
    ASSERT_NE(Of(codec, frame, "Gear").description, nullptr);
    // 15 has no description in the database, so the "N" left in the frame by the value 2 has to be
    // cleared, not kept.
    codec.Decode(std::vector<uint8_t>{0, 0, 0, 0x0F, 0, 0, 0, 0}, frame);
    EXPECT_EQ(Of(codec, frame, "Gear").description, nullptr);
    // 64 bytes is the most a CAN FD frame carries; what lies beyond is not counted in
    // payloadBytes.
    codec.Decode(std::vector<uint8_t>(100, 0xFF), frame);
    EXPECT_EQ(frame.payloadBytes, 64u);
    EXPECT_EQ(Of(codec, frame, "Gear").raw.bits, 0xFu);
}

// One value encoded into a payload: what it becomes, or why it is refused.
struct EncodeCase {
    const char* name;
    int64_t message;
    const char* signal;
    // Decides which of the next two fields is used: the description for Form::Description,
    // otherwise the physical value.
    SignalValue::Form form;
    double physical;
    const char* description;
    SignalProblem problem;
    uint64_t bits;         // when encoded
    // What the raw value stands for after rounding, not what was asked: 12.344 becomes raw 1234
    // and so 12.34.
    double encodedPhysical;
    // False in the row Exact, although neither 12.34 nor 0.01 is exact in binary: the noise of the
    // division must not count as rounding.
    bool rounded;
};

// Raw is the physical value less the offset, divided by the factor. HalfAwayFromZero: -42.5 + 40
// is -2.5, which goes to -3, or 0xFD, and reads back as -43. SignedAbove: 88 + 40 is 128, one more
// than 8 signed bits hold; SignedBelow: -169 + 40 is -129, one less. AboveBits: 655.36 is raw
// 65536, one beyond 16 bits. SingleScaled: (4 - 1) / 2 is 1.5. SingleRounded counts as rounded
// because 0.1 as a float is another number than 0.1 as a double, while DoubleExact keeps it.
const EncodeCase kEncodeCases[] = {
    {"Exact", 256, "Speed", SignalValue::Form::Physical, 12.34, nullptr, SignalProblem::None, 1234, 12.34, false},
    {"RoundedDown", 256, "Speed", SignalValue::Form::Physical, 12.344, nullptr, SignalProblem::None, 1234, 12.34, true},
    {"RoundedUp", 256, "Speed", SignalValue::Form::Physical, 12.346, nullptr, SignalProblem::None, 1235, 12.35, true},
    {"HalfAwayFromZero", 256, "Temp", SignalValue::Form::Physical, -42.5, nullptr, SignalProblem::None, 0xFD, -43.0,
        true},
    {"LargestUnsigned", 256, "Speed", SignalValue::Form::Physical, 655.35, nullptr, SignalProblem::None, 0xFFFF,
        655.35, false},
    {"AboveBits", 256, "Speed", SignalValue::Form::Physical, 655.36, nullptr, SignalProblem::AboveRaw, 0, 0, false},
    {"Negative", 256, "Speed", SignalValue::Form::Physical, -0.01, nullptr, SignalProblem::BelowRaw, 0, 0, false},
    {"SignedNegative", 256, "Temp", SignalValue::Form::Physical, -41, nullptr, SignalProblem::None, 0xFF, -41, false},
    {"SignedAbove", 256, "Temp", SignalValue::Form::Physical, 88, nullptr, SignalProblem::AboveRaw, 0, 0, false},
    {"SignedBelow", 256, "Temp", SignalValue::Form::Physical, -169, nullptr, SignalProblem::BelowRaw, 0, 0, false},
    {"NotANumber", 256, "Temp", SignalValue::Form::Physical, NAN, nullptr, SignalProblem::NotANumber, 0, 0, false},
    // The range [min|max] is no limit of what may be sent, only the bits are.
    {"OutsideRangeAllowed", 256, "Ratio", SignalValue::Form::Physical, 1.5, nullptr, SignalProblem::None, 15, 1.5,
        false},
    {"Description", 256, "Gear", SignalValue::Form::Description, 0, "N", SignalProblem::None, 2, 2, false},
    {"UnknownDescription", 256, "Gear", SignalValue::Form::Description, 0, "Sport", SignalProblem::UnknownDescription,
        0, 0, false},
    {"Signed64Lowest", 2147484672, "Total", SignalValue::Form::Physical, -0x1p63, nullptr, SignalProblem::None,
        0x8000000000000000, -0x1p63, false},
    {"Signed64Beyond", 2147484672, "Total", SignalValue::Form::Physical, 0x1p63, nullptr, SignalProblem::AboveRaw, 0, 0,
        false},
    {"SingleExact", 512, "Single", SignalValue::Form::Physical, 1.5, nullptr, SignalProblem::None, 0x3FC00000, 1.5,
        false},
    {"SingleRounded", 512, "Single", SignalValue::Form::Physical, 0.1, nullptr, SignalProblem::None, 0x3DCCCCCD,
        static_cast<double>(0.1f), true},
    {"SingleBeyond", 512, "Single", SignalValue::Form::Physical, 1e39, nullptr, SignalProblem::BeyondSingle, 0, 0,
        false},
    {"DoubleExact", 512, "Double", SignalValue::Form::Physical, 0.1, nullptr, SignalProblem::None, 0x3FB999999999999A,
        0.1, false},
    {"SingleScaled", 512, "SingleBE", SignalValue::Form::Physical, 4.0, nullptr, SignalProblem::None, 0x3FC00000, 4.0,
        false},
};

class EncodeTable : public FrameCodecTest, public ::testing::WithParamInterface<EncodeCase> { };

TEST_P(EncodeTable, ValueBecomesRawOrIsRefused)
{
    const EncodeCase& c = GetParam();
    const FrameCodec codec = Codec(c.message);
    const size_t index = Index(codec, c.signal);
    const SignalValue value = c.form == SignalValue::Form::Description ? SignalValue::OfDescription(index, c.description)
                                                                      : SignalValue::OfPhysical(index, c.physical);
    // Starting from ones: a refusal changes nothing, an encoding only the signal's bits.
    std::vector<uint8_t> payload(codec.PayloadBytes(), 0xFF);
    const std::vector<uint8_t> before = payload;
    const EncodeResult result = codec.Encode(std::span(&value, 1), payload);
    // One value gives one result because no signal in the table is multiplexed; encoding a
    // multiplexed one can add an entry for its switch.
    ASSERT_EQ(result.values.size(), 1u);
    EXPECT_EQ(result.values[0].problem, c.problem) << SignalProblemText(result.values[0].problem);
    if (c.problem != SignalProblem::None) {
        EXPECT_TRUE(result.Refused());
        EXPECT_EQ(payload, before);
        return;
    }
    EXPECT_EQ(result.values[0].value.raw.bits, c.bits);
    EXPECT_DOUBLE_EQ(result.values[0].value.physical, c.encodedPhysical);
    EXPECT_EQ(result.values[0].value.rounded, c.rounded);
    // Reads the payload back, so that the bits reported by the encoder are also those that were
    // written, and in the right place.
    const DecodedFrame frame = codec.Decode(payload);
    EXPECT_EQ(frame.values[index].raw.bits, c.bits);
    const PayloadBits covered = codec.SignalAt(index).Bits();
    for (int cell = 0; cell < static_cast<int>(payload.size()) * 8; ++cell) {
        if (!covered.Has(cell)) {
            EXPECT_EQ((payload[cell / 8] >> (cell % 8)) & 1, 1) << "cell " << cell << " changed";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodeTable, ::testing::ValuesIn(kEncodeCases),
    [](const ::testing::TestParamInfo<EncodeCase>& info) { return info.param.name; });

TEST_F(FrameCodecTest, EncodingIsAllOrNothing)
{
    const FrameCodec codec = Codec(256);
    // Speed 10 fits, but Temp 500 needs raw 540, far beyond 127.
    const SignalValue values[] = {SignalValue::OfPhysical(Index(codec, "Speed"), 10),
        SignalValue::OfPhysical(Index(codec, "Temp"), 500)};
    std::vector<uint8_t> payload = codec.EmptyPayload();
    const EncodeResult result = codec.Encode(values, payload);
    EXPECT_TRUE(result.Refused());
    // The entry of a good value stays None although nothing was written for it, so a caller has to
    // ask Refused() for the whole call.
    EXPECT_EQ(result.values[0].problem, SignalProblem::None);
    EXPECT_EQ(result.values[1].problem, SignalProblem::AboveRaw);
    EXPECT_EQ(payload, std::vector<uint8_t>(8, 0));
}

TEST_F(FrameCodecTest, EncodingIntoAShortPayloadRefusesSignalsBeyondIt)
{
    const FrameCodec codec = Codec(256);
    std::vector<uint8_t> payload(3, 0);
    // Temp lies in byte 2, the last of the three, and -40 is its raw 0. Gear lies in byte 3 and is
    // refused below, though its description is known.
    const SignalValue temp = SignalValue::OfPhysical(Index(codec, "Temp"), -40);
    EXPECT_FALSE(codec.Encode(std::span(&temp, 1), payload).Refused());
    const SignalValue gear = SignalValue::OfDescription(Index(codec, "Gear"), "R");
    const EncodeResult result = codec.Encode(std::span(&gear, 1), payload);
    EXPECT_EQ(result.values[0].problem, SignalProblem::NotInPayload);
}

TEST_F(FrameCodecTest, MultiplexedSignalSetsItsSwitchUnlessGivenAnother)
{
    const FrameCodec codec = Codec(768);
    std::vector<uint8_t> payload = codec.EmptyPayload();
    const SignalValue b = SignalValue::OfRaw(Index(codec, "B"), 0x1234);
    // B is present when Mode is 1. Mode was not given, so the codec writes 1 into the low half of
    // byte 0 and reports it as a second entry after the one for B; 0x1234 goes into bytes 1 and 2,
    // low byte first.
    const EncodeResult set = codec.Encode(std::span(&b, 1), payload);
    ASSERT_FALSE(set.Refused());
    ASSERT_EQ(set.values.size(), 2u);
    EXPECT_TRUE(set.values[1].switchSetForIt);
    EXPECT_EQ(payload, (std::vector<uint8_t>{0x01, 0x34, 0x12, 0, 0, 0, 0, 0}));

    // Mode is asked to be 0 while B needs 1. The problem is reported at B, not at the switch.
    const SignalValue conflicting[] = {SignalValue::OfRaw(Index(codec, "Mode"), 0), b};
    const EncodeResult conflict = codec.Encode(conflicting, payload);
    EXPECT_EQ(conflict.values[1].problem, SignalProblem::MuxConflict);
    // A needs Mode 0 and B needs 1, with no switch given; the problem is reported at the later of
    // the two.
    const SignalValue twoValues[] = {SignalValue::OfRaw(Index(codec, "A"), 1), b};
    EXPECT_EQ(codec.Encode(twoValues, payload).values[1].problem, SignalProblem::MuxConflict);
    // Still the payload of the first call: the two refused ones wrote nothing.
    EXPECT_EQ(payload, (std::vector<uint8_t>{0x01, 0x34, 0x12, 0, 0, 0, 0, 0}));
}

TEST_F(FrameCodecTest, RawAndBitsFormsCheckTheSignalsBits)
{
    const FrameCodec codec = Codec(256);
    struct Case {
        const char* signal;
        int64_t raw;
        // Raw values are before factor and offset, so only width and sign set the limits: -128 to
        // 127 for Temp with 8 signed bits, 0 to 15 for Gear with 4 unsigned ones. The offset -40
        // of Temp plays no part.
        SignalProblem problem;
    } cases[] = {
        {"Temp", -128, SignalProblem::None}, {"Temp", 127, SignalProblem::None}, {"Temp", 128, SignalProblem::AboveRaw},
        {"Temp", -129, SignalProblem::BelowRaw}, {"Gear", 15, SignalProblem::None}, {"Gear", 16, SignalProblem::AboveRaw},
        {"Gear", -1, SignalProblem::BelowRaw},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> payload = codec.EmptyPayload();
        const SignalValue value = SignalValue::OfRaw(Index(codec, c.signal), c.raw);
        EXPECT_EQ(codec.Encode(std::span(&value, 1), payload).values[0].problem, c.problem) << c.signal << " " << c.raw;
    }
    const FrameCodec count = Codec(1280);
    std::vector<uint8_t> payload = count.EmptyPayload();
    // As a signed 64-bit number this pattern is -1, which the raw form refuses for an unsigned
    // signal, as with Gear above; the bits form takes the pattern as it is.
    const SignalValue all = SignalValue::OfBits(0, ~uint64_t{0});
    ASSERT_FALSE(count.Encode(std::span(&all, 1), payload).Refused());
    EXPECT_EQ(payload, std::vector<uint8_t>(8, 0xFF));
}

TEST_F(FrameCodecTest, MultiplexedSignalWithoutSwitchIsNotDecoded)
{
    // Lost is marked m1, but no signal of the message is marked M. The payload below holds 1
    // throughout, and still Lost is not decoded, as there is nothing to compare its value with.
    auto orphan = ReadModel("BU_: ECU\nBO_ 1 Orphan: 8 ECU\n SG_ Lost m1 : 0|8@1+ (1,0) [0|0] \"\" ECU\n"
                            " SG_ Plain : 8|8@1+ (1,0) [0|0] \"\" ECU\n");
    ASSERT_EQ(orphan->result, 0);
    const FrameCodec codec(*orphan->Message(1));
    const DecodedFrame frame = codec.Decode(std::vector<uint8_t>(8, 0x01));
    EXPECT_EQ(frame.values[0].state, SignalState::NoSwitch);
    EXPECT_EQ(frame.values[1].state, SignalState::Decoded);
}

TEST_F(FrameCodecTest, UnusableSignalsAreReportedNotRead)
{
    // Long has 65 bits, one more than a raw value holds, and Float16 is declared an IEEE single,
    // which takes 32 bits, with only 16. The database itself reads without error; it is the codec
    // that reports both, while Fine beside them decodes as usual.
    auto odd = ReadModel("BU_: ECU\nBO_ 1 Odd: 8 ECU\n SG_ Long : 0|65@1+ (1,0) [0|0] \"\" ECU\n"
                         " SG_ Float16 : 0|16@1+ (1,0) [0|0] \"\" ECU\n SG_ Fine : 16|8@1+ (1,0) [0|0] \"\" ECU\n"
                         "SIG_VALTYPE_ 1 Float16 : 1;\n");
    ASSERT_EQ(odd->result, 0);
    const FrameCodec codec(*odd->Message(1));
    EXPECT_EQ(codec.SignalAt(0).Unusable(), SignalProblem::UnusableLayout);
    EXPECT_EQ(codec.SignalAt(1).Unusable(), SignalProblem::FloatLength);
    // An unusable layout covers no cells, so code that gathers the bits of signals gets nothing
    // from it.
    EXPECT_TRUE(codec.SignalAt(0).Bits().Empty());
    const DecodedFrame frame = codec.Decode(std::vector<uint8_t>(8, 0x11));
    EXPECT_EQ(frame.values[0].state, SignalState::Unusable);
    EXPECT_EQ(frame.values[1].state, SignalState::Unusable);
    EXPECT_EQ(frame.values[2].state, SignalState::Decoded);
    std::vector<uint8_t> payload = codec.EmptyPayload();
    const SignalValue value = SignalValue::OfPhysical(1, 1.0);
    // Encoding gives the same reason that Unusable() gives for the signal.
    EXPECT_EQ(codec.Encode(std::span(&value, 1), payload).values[0].problem, SignalProblem::FloatLength);
}

} // namespace
