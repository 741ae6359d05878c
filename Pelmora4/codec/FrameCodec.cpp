/*
 * Decodes and encodes whole frames of one message by running a SignalCodec for each signal and
 * adding the multiplexing rules between them. The constructor copies the layout into parallel
 * vectors, so one index names the same signal in m_signals, m_muxValues and a decoded frame's
 * values. Decode reads the switch first and then gives each signal a state. Encode converts the
 * values, settles the switch, and writes only when nothing was refused.
 */
#include "FrameCodec.h"

#include "model/CDBCDataElementManager.h"

#include <algorithm>
#include <stdexcept>

bool EncodeResult::Refused() const
{
    return std::any_of(values.begin(), values.end(),
        [](const EncodedSignal& value) { return value.problem != SignalProblem::None; });
}

// Scans the database's kept statements for this one message; a caller with many messages does
// better to find the flag itself and use the other constructor.
FrameCodec::FrameCodec(const CMSGData& message)
    : FrameCodec(message, UsesExtendedMultiplexing(message))
{
}

FrameCodec::FrameCodec(const CMSGData& message, bool extendedMultiplexing)
    : m_message(&message)
    , m_extendedMultiplexing(extendedMultiplexing)
    , m_payloadBytes(static_cast<size_t>(std::clamp(message.m_dlc, 0, SignalPlacement::kMaxBytes)))
{
    const std::vector<CSIGData*> signalList = message.Signals();
    m_signals.reserve(signalList.size());
    m_muxValues.reserve(signalList.size());
    for (const CSIGData* signal : signalList) {
        // The first switch counts. Its index is the size before the signal is appended below.
        if (signal->m_muxRole == MUX_SWITCH && !m_switch)
            m_switch = m_signals.size();
        // A nested switch sets the flag even when the caller passed false.
        if (signal->m_nestedSwitch)
            m_extendedMultiplexing = true;
        m_signals.emplace_back(*signal);
        // Negative multiplexer values are raised to 0 because -1 is the mark for "not
        // multiplexed".
        m_muxValues.push_back(signal->m_muxRole == MUX_MULTIPLEXED ? std::max(signal->m_muxValue, 0) : -1);
    }
}

bool FrameCodec::UsesExtendedMultiplexing(const CMSGData& message)
{
    for (const CSIGData* signal : message.Signals()) {
        if (signal->m_nestedSwitch)
            return true;
    }
    // Without a manager there are no statements to search, and the signals alone have decided.
    if (!message.m_manager)
        return false;
    for (const KeptStatement& statement : message.m_manager->m_keptStatements) {
        if (statement.m_section == DbcSection::ExtendedMultiplexing && statement.Names(&message))
            return true;
    }
    return false;
}

std::optional<size_t> FrameCodec::FindSignal(std::string_view name) const
{
    for (size_t index = 0; index < m_signals.size(); ++index) {
        if (m_signals[index].Signal().m_name == name)
            return index;
    }
    return std::nullopt;
}

std::optional<size_t> FrameCodec::SwitchIndex() const
{
    return m_switch;
}

void FrameCodec::Decode(std::span<const uint8_t> payload, DecodedFrame& frame) const
{
    const size_t bytes = std::min(payload.size(), static_cast<size_t>(SignalPlacement::kMaxBytes));
    const uint8_t* data = payload.data();
    // resize keeps the entries of a reused frame, so the loop sets the state of each one anew. raw
    // and physical are written only for Decoded and mean nothing in other states.
    frame.values.resize(m_signals.size());
    frame.switchValue.reset();
    frame.extendedMultiplexingNotApplied = m_extendedMultiplexing;
    frame.payloadBytes = bytes;
    // Read before the loop because the switch may come after the signals it selects.
    if (m_switch && m_signals[*m_switch].FitsIn(bytes))
        frame.switchValue = m_signals[*m_switch].Read(data).AsSigned();

    for (size_t index = 0; index < m_signals.size(); ++index) {
        const SignalCodec& codec = m_signals[index];
        DecodedSignal& decoded = frame.values[index];
        decoded.description = nullptr;
        decoded.inRange = true;
        // The order of the checks decides which reason is reported: a signal of another
        // multiplexer value is OtherMuxValue even when the payload is also too short for it.
        if (codec.Unusable() != SignalProblem::None) {
            decoded.state = SignalState::Unusable;
            continue;
        }
        if (m_muxValues[index] >= 0) {
            if (!m_switch) {
                decoded.state = SignalState::NoSwitch;
                continue;
            }
            if (!frame.switchValue) {
                decoded.state = SignalState::SwitchNotReadable;
                continue;
            }
            if (*frame.switchValue != m_muxValues[index]) {
                decoded.state = SignalState::OtherMuxValue;
                continue;
            }
        }
        if (!codec.FitsIn(bytes)) {
            decoded.state = SignalState::NotInPayload;
            continue;
        }
        decoded.state = SignalState::Decoded;
        decoded.raw = codec.Read(data);
        decoded.physical = codec.Physical(decoded.raw);
        decoded.description = codec.Description(decoded.raw);
        decoded.inRange = codec.InRange(decoded.physical);
    }
}

DecodedFrame FrameCodec::Decode(std::span<const uint8_t> payload) const
{
    DecodedFrame frame;
    Decode(payload, frame);
    return frame;
}

EncodeResult FrameCodec::Encode(std::span<const SignalValue> values, std::vector<uint8_t>& payload) const
{
    EncodeResult result;
    // One more than given, for the switch that may be added.
    result.values.reserve(values.size() + 1);
    std::optional<int64_t> switchGiven;
    for (const SignalValue& value : values) {
        // Thrown before the payload is touched, so it is unchanged then too.
        if (value.signal >= m_signals.size())
            throw std::out_of_range("signal index beyond the message's signals");
        const SignalCodec& codec = m_signals[value.signal];
        std::pair<SignalProblem, EncodedValue> encoded;
        switch (value.form) {
        case SignalValue::Form::Physical:
            encoded = codec.FromPhysical(value.physical);
            break;
        case SignalValue::Form::Raw:
            encoded = codec.FromRawInteger(value.raw);
            break;
        case SignalValue::Form::Bits:
            // FromBits cuts the bits to the signal's length instead of refusing them: 0x1FF for an
            // 8-bit signal becomes 0xFF.
            encoded = {codec.Unusable(), codec.FromBits(value.bits)};
            break;
        case SignalValue::Form::Description:
            encoded = codec.FromDescription(value.description);
            break;
        }
        // An earlier problem is kept. What counts is the size of the payload passed in, not the
        // message's length.
        if (encoded.first == SignalProblem::None && !codec.FitsIn(payload.size()))
            encoded.first = SignalProblem::NotInPayload;
        if (encoded.first == SignalProblem::None && m_switch && value.signal == *m_switch)
            switchGiven = encoded.second.raw.AsSigned();
        result.values.push_back({value.signal, encoded.first, encoded.second, false});
    }

    // The multiplexer value the multiplexed signals given need: the switch's value
    // when it is given, else the first such signal's.
    std::optional<int64_t> switchNeeded = switchGiven;
    // With no switch given, signals of multiplexer values 2 and 3 conflict: the first sets
    // switchNeeded to 2 and the second gets MuxConflict. Signals already refused have no say.
    if (m_switch) {
        for (EncodedSignal& encoded : result.values) {
            const int32_t muxValue = m_muxValues[encoded.signal];
            if (muxValue < 0 || encoded.problem != SignalProblem::None)
                continue;
            if (!switchNeeded)
                switchNeeded = muxValue;
            else if (*switchNeeded != muxValue)
                encoded.problem = SignalProblem::MuxConflict;
        }
    }
    // switchNeeded without switchGiven can only come from the block above, so m_switch is set
    // here. The value can still be refused, as 20 is by an unsigned 4-bit switch.
    if (switchNeeded && !switchGiven) {
        auto [problem, value] = m_signals[*m_switch].FromRawInteger(*switchNeeded);
        if (problem == SignalProblem::None && !m_signals[*m_switch].FitsIn(payload.size()))
            problem = SignalProblem::NotInPayload;
        result.values.push_back({*m_switch, problem, value, true});
    }
    if (result.Refused())
        return result;
    // Written in the order given, with an added switch last; where signals overlap, the later
    // one's bits stay.
    for (const EncodedSignal& encoded : result.values)
        m_signals[encoded.signal].Write(payload.data(), encoded.value.raw);
    return result;
}
