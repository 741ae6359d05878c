#pragma once

#include "SignalCodec.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CMSGData;

// What became of one signal when a frame was decoded.
enum class SignalState {
    Decoded,
    NotInPayload,       // the payload is shorter than the signal needs
    OtherMuxValue,      // multiplexed under a value the switch does not carry
    SwitchNotReadable,  // multiplexed, and the switch is not in the payload
    NoSwitch,           // multiplexed, but the message has no multiplexer switch
    Unusable,           // its fields place it nowhere (see SignalCodec::Unusable)
};

struct DecodedSignal {
    SignalState state = SignalState::Unusable;
    RawValue raw;
    double physical = 0.0;
    const std::string* description = nullptr; // the value description, in the model's bytes
    bool inRange = true;                      // within [minimum, maximum] ([0|0]: no range)
};

// One decoded frame: an entry for every signal of the message, in the codec's order.
struct DecodedFrame {
    std::vector<DecodedSignal> values; // (not "signals": Qt makes that word a macro)
    std::optional<int64_t> switchValue; // the raw value of the multiplexer switch, if read
    // The message uses extended multiplexing (SG_MUL_VAL_, switches under switches):
    // signals were chosen by the simple multiplexer values alone.
    bool extendedMultiplexingNotApplied = false;
    size_t payloadBytes = 0;
};

// A value to put into a payload, for the signal at `signal` (an index of
// FrameCodec::SignalAt): a physical value, a raw value (an integer, or the number of an
// IEEE signal), the signal's bits as a payload carries them (RawValue::bits), or the
// text of a value description.
struct SignalValue {
    enum class Form { Physical, Raw, Bits, Description };

    size_t signal = 0;
    Form form = Form::Physical;
    double physical = 0.0;
    int64_t raw = 0;
    uint64_t bits = 0;
    std::string description; // in the model's bytes

    static SignalValue OfPhysical(size_t signal, double value) { return {signal, Form::Physical, value, 0, 0, {}}; }
    static SignalValue OfRaw(size_t signal, int64_t value) { return {signal, Form::Raw, 0.0, value, 0, {}}; }
    static SignalValue OfBits(size_t signal, uint64_t value) { return {signal, Form::Bits, 0.0, 0, value, {}}; }
    static SignalValue OfDescription(size_t signal, std::string text)
    {
        return {signal, Form::Description, 0.0, 0, 0, std::move(text)};
    }
};

// What Encode did with one value, or why it refused it.
struct EncodedSignal {
    size_t signal = 0;
    SignalProblem problem = SignalProblem::None;
    EncodedValue value;
    bool switchSetForIt = false; // the switch was set to the signal's multiplexer value
};

struct EncodeResult {
    std::vector<EncodedSignal> values; // in the order given; the switch, if set, after them
    bool Refused() const;
};

// Decoding and encoding the frames of one message. Built from the model once; it holds
// pointers into it, so it is rebuilt after the message or its signals change.
class FrameCodec {
public:
    // `extendedMultiplexing`: whether the file has SG_MUL_VAL_ statements for the
    // message (UsesExtendedMultiplexing finds out).
    FrameCodec(const CMSGData& message, bool extendedMultiplexing);
    explicit FrameCodec(const CMSGData& message);

    // Whether the database keeps SG_MUL_VAL_ statements for the message, or one of its
    // signals is a switch under a switch.
    static bool UsesExtendedMultiplexing(const CMSGData& message);

    const CMSGData& Message() const { return *m_message; }
    size_t SignalCount() const { return m_signals.size(); }
    const SignalCodec& SignalAt(size_t index) const { return m_signals[index]; }
    // The index of the signal with that name (the model's bytes), if any.
    std::optional<size_t> FindSignal(std::string_view name) const;
    // The index of the multiplexer switch, if the message has one.
    std::optional<size_t> SwitchIndex() const;
    bool ExtendedMultiplexing() const { return m_extendedMultiplexing; }
    // The message's length (0..64 bytes): the payload that Encode starts from by default.
    size_t PayloadBytes() const { return m_payloadBytes; }
    std::vector<uint8_t> EmptyPayload() const { return std::vector<uint8_t>(m_payloadBytes, 0); }

    // Decodes a payload of 0..64 bytes (longer ones are read up to 64 bytes) into
    // `frame`, whose storage is reused.
    void Decode(std::span<const uint8_t> payload, DecodedFrame& frame) const;
    DecodedFrame Decode(std::span<const uint8_t> payload) const;

    // Puts the values into `payload`, all or nothing: when one is refused, the payload
    // stays as it was and the result says why. Bits no value covers stay as they were.
    // A multiplexed signal's switch is set to its multiplexer value unless the values
    // give the switch (another value than the signal needs is refused).
    EncodeResult Encode(std::span<const SignalValue> values, std::vector<uint8_t>& payload) const;

private:
    const CMSGData* m_message;
    std::vector<SignalCodec> m_signals;
    std::vector<int32_t> m_muxValues; // per signal: its multiplexer value, -1 if not multiplexed
    std::optional<size_t> m_switch;
    bool m_extendedMultiplexing = false;
    size_t m_payloadBytes = 0;
};
