#pragma once

#include "SignalPlacement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CSIGData;

// How a signal's bits are read as a number: SIG_VALTYPE_ 1 and 2 of the file declare
// an IEEE single and an IEEE double; any other signal is an integer.
enum class SignalNumberKind { Unsigned, Signed, Single, Double };

// The raw value of a signal as the payload carries it: its bits (the low Length() bits
// of `bits`, zero-extended) read as its number kind.
struct RawValue {
    SignalNumberKind kind = SignalNumberKind::Unsigned;
    int length = 1;
    uint64_t bits = 0;

    // The bits as a two's complement number of `length` bits (Signed), else as they are.
    int64_t AsSigned() const;
    // The number the bits hold: exact for integers up to 2^53 and for IEEE values.
    double AsDouble() const;
    bool operator==(const RawValue&) const = default;
};

// Why a signal's value cannot go into a payload (or why a signal cannot be read at all).
enum class SignalProblem {
    None,
    UnusableLayout,     // length outside 1..64 or start bit outside a 64-byte payload
    FloatLength,        // an IEEE single that is not 32 bits or a double that is not 64
    NotInPayload,       // the payload has not enough bytes for the signal
    NotANumber,         // the value (or its raw value) is not a finite number
    FactorZero,         // an integer signal with factor 0 sends only its offset
    BelowRaw,           // the raw value is below what the signal's bits hold
    AboveRaw,           // the raw value is above what the signal's bits hold
    BeyondSingle,       // the raw value is beyond the range of an IEEE single
    UnknownDescription, // no value description of the signal has that text
    MuxConflict,        // the switch is given another value than a multiplexed signal needs
};
// One sentence, without the signal's name.
const char* SignalProblemText(SignalProblem problem);

// The physical value and raw value a value to encode turned into.
struct EncodedValue {
    RawValue raw;
    double physical = 0.0; // what the raw value gives back (raw x factor + offset)
    bool rounded = false;  // the physical value asked for is not one the signal can send
};

// The conversion of one signal between payload bits, raw value and physical value,
// taken from the model once. It keeps a pointer to the signal and to its texts, so it
// lives no longer than the model does unchanged.
class SignalCodec {
public:
    explicit SignalCodec(const CSIGData& signal);

    const CSIGData& Signal() const { return *m_signal; }
    SignalNumberKind Kind() const { return m_kind; }
    // A reason the signal can never be read or written (SignalProblem::None if it can).
    SignalProblem Unusable() const { return m_unusable; }
    // Null when Unusable() says why.
    const SignalPlacement* Placement() const { return m_placement ? &*m_placement : nullptr; }
    bool FitsIn(size_t payloadBytes) const { return m_placement && m_placement->FitsIn(payloadBytes); }
    // The payload bits the signal covers (cells byte * 8 + bit; empty when unusable).
    PayloadBits Bits() const;

    // The raw value from a payload the signal fits in (FitsIn).
    RawValue Read(const uint8_t* payload) const
    {
        return {m_kind, m_placement->Length(), m_placement->Extract(payload)};
    }
    // raw x factor + offset; an IEEE signal's raw value is the number its bits hold.
    double Physical(const RawValue& raw) const { return raw.AsDouble() * m_factor + m_offset; }
    // Whether a physical value lies in the signal's [minimum, maximum]; always for the
    // range [0|0], which means none. A value off by a rounding error of the scaling
    // (0.1 x 2500) counts as within.
    bool InRange(double physical) const;
    // The text of the value description of that raw value, or null.
    const std::string* Description(const RawValue& raw) const;

    // The raw value nearest to a physical value: integers are rounded to the nearest
    // (halves away from zero), an IEEE single to the nearest single.
    std::pair<SignalProblem, EncodedValue> FromPhysical(double physical) const;
    // The raw value of the value description with that text (the model's bytes).
    std::pair<SignalProblem, EncodedValue> FromDescription(std::string_view text) const;
    // A raw value given as a number: an integer of the signal's kind, or the IEEE value.
    std::pair<SignalProblem, EncodedValue> FromRawInteger(int64_t raw) const;
    // The raw value of these bits (the low Length() bits), as read from a payload.
    EncodedValue FromBits(uint64_t bits) const;
    // Writes a raw value into a payload the signal fits in.
    void Write(uint8_t* payload, const RawValue& raw) const { m_placement->Insert(payload, raw.bits); }

private:
    const CSIGData* m_signal;
    std::optional<SignalPlacement> m_placement;
    SignalNumberKind m_kind = SignalNumberKind::Unsigned;
    SignalProblem m_unusable = SignalProblem::None;
    double m_factor = 1.0;
    double m_offset = 0.0;
    bool m_hasRange = false;
    double m_low = 0.0; // the range widened by the tolerance of InRange
    double m_high = 0.0;
    // The value descriptions by raw value, ascending; the first of equal values wins.
    std::vector<std::pair<int64_t, const std::string*>> m_descriptions;
};
