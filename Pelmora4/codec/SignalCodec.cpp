/*
 * Converts one signal between its raw bits, its physical number and its value descriptions. The
 * constructor settles the number kind and the placement, and marks a signal whose layout cannot
 * work as unusable. Each encoding route ends in FromBits, which trims the bits and works out the
 * physical value they stand for. Problems come back as values beside the result, not as
 * exceptions. The codec points into the model's signal and its description texts, so both must
 * stay in place while it is used.
 */
#include "SignalCodec.h"

#include "model/CSIGData.h"
#include "model/SignalEdits.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

int64_t RawValue::AsSigned() const
{
    // At 64 bits the pattern already is the two's complement number. Other kinds return their bits
    // as they stand, so an unsigned 64-bit value from 2^63 up comes out negative.
    if (kind != SignalNumberKind::Signed || length >= 64)
        return static_cast<int64_t>(bits);
    // Sign extension, which needs a length of at least 1. With 4 bits and 1110 (14), sign is 8 and
    // ~((8 << 1) - 1) sets all the bits above the low four, which gives -2.
    const uint64_t sign = uint64_t{1} << (length - 1);
    return static_cast<int64_t>(bits & sign ? bits | ~((sign << 1) - 1) : bits);
}

double RawValue::AsDouble() const
{
    switch (kind) {
    case SignalNumberKind::Unsigned:
        // Above 2^53 the double is the nearest one, not always the exact integer.
        return static_cast<double>(bits);
    case SignalNumberKind::Signed:
        return static_cast<double>(AsSigned());
    case SignalNumberKind::Single:
        return std::bit_cast<float>(static_cast<uint32_t>(bits));
    case SignalNumberKind::Double:
        return std::bit_cast<double>(bits);
    }
    return 0.0;
}

const char* SignalProblemText(SignalProblem problem)
{
    switch (problem) {
    case SignalProblem::None:
        return "no problem";
    case SignalProblem::UnusableLayout:
        return "its length is outside 1..64 bits or its start bit outside a 64-byte payload";
    case SignalProblem::FloatLength:
        return "an IEEE single needs 32 bits and a double 64";
    case SignalProblem::NotInPayload:
        return "the payload is too short for it";
    case SignalProblem::NotANumber:
        return "the value is not a finite number";
    case SignalProblem::FactorZero:
        return "its factor is 0, so it sends only its offset";
    case SignalProblem::BelowRaw:
        return "the raw value is below what its bits can hold";
    case SignalProblem::AboveRaw:
        return "the raw value is above what its bits can hold";
    case SignalProblem::BeyondSingle:
        return "the raw value is beyond the range of an IEEE single";
    case SignalProblem::UnknownDescription:
        return "it has no value description of that text";
    case SignalProblem::MuxConflict:
        return "the multiplexer switch is given another value than the signal is sent with";
    }
    return "unknown problem";
}

namespace {

SignalNumberKind KindOf(const CSIGData& signal)
{
    // The IEEE kinds take no notice of m_isSigned. Value type 2 without m_ieeeDouble falls through
    // to an integer kind.
    if (signal.m_valueType == 1)
        return SignalNumberKind::Single;
    if (signal.m_valueType == 2 && signal.m_ieeeDouble)
        return SignalNumberKind::Double;
    return signal.m_isSigned ? SignalNumberKind::Signed : SignalNumberKind::Unsigned;
}

// The integer a value description key of the raw value would be, if any.
std::optional<int64_t> DescriptionKey(const RawValue& raw)
{
    switch (raw.kind) {
    case SignalNumberKind::Unsigned:
        if (raw.bits > static_cast<uint64_t>(SignalEdits::kLargestExactValue))
            return std::nullopt;
        return static_cast<int64_t>(raw.bits);
    case SignalNumberKind::Signed:
        return raw.AsSigned();
    case SignalNumberKind::Single:
    case SignalNumberKind::Double: {
        const double value = raw.AsDouble();
        // Written as !(x <= limit) so that NaN, which fails every comparison, is turned away too.
        // 3.0 gives the key 3, while 2.5 gives none.
        if (!(std::fabs(value) <= static_cast<double>(SignalEdits::kLargestExactValue)) || value != std::trunc(value))
            return std::nullopt;
        return static_cast<int64_t>(value);
    }
    }
    return std::nullopt;
}

} // namespace

SignalCodec::SignalCodec(const CSIGData& signal)
    : m_signal(&signal)
    , m_placement(SignalPlacement::Of(signal.m_startBit, signal.m_bitLength, signal.m_byteOrder == BYTE_ORDER_MOTOROLA))
    , m_kind(KindOf(signal))
    , m_factor(signal.m_factor)
    , m_offset(signal.m_offset)
{
    // The placement is tested first because the length checks below read through it.
    if (!m_placement)
        m_unusable = SignalProblem::UnusableLayout;
    else if ((m_kind == SignalNumberKind::Single && m_placement->Length() != 32)
        || (m_kind == SignalNumberKind::Double && m_placement->Length() != 64))
        m_unusable = SignalProblem::FloatLength;
    // From here on m_placement is set exactly when m_unusable is None. FromPhysical and
    // FromRawInteger rely on this: they check m_unusable and then use the placement without
    // another test.
    if (m_unusable != SignalProblem::None)
        m_placement.reset();

    m_hasRange = !(signal.m_minimum == 0.0 && signal.m_maximum == 0.0);
    // Scaling in doubles can land just past a limit: 3 * 0.1 is 0.30000000000000004, above a
    // maximum of 0.3. With a minimum of 0 and a factor of 0.1 the tolerance is 3e-10, enough to
    // keep it in range.
    const double tolerance = 1e-9 * std::max({std::fabs(signal.m_minimum), std::fabs(signal.m_maximum), std::fabs(m_factor)});
    m_low = signal.m_minimum - tolerance;
    m_high = signal.m_maximum + tolerance;

    m_descriptions.reserve(signal.m_valueDescs.size());
    for (const ValueDescription& entry : signal.m_valueDescs)
        m_descriptions.emplace_back(SignalEdits::DescribedValue(entry), &entry.m_description);
    // Description searches by halves and needs this order. The stable sort keeps entries of equal
    // value in the model's order, so the first of them is the one found.
    std::stable_sort(m_descriptions.begin(), m_descriptions.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
}

PayloadBits SignalCodec::Bits() const
{
    return m_placement ? m_placement->Bits() : PayloadBits{};
}

bool SignalCodec::InRange(double physical) const
{
    // With a range set, NaN is out of range, since both comparisons are false.
    return !m_hasRange || (physical >= m_low && physical <= m_high);
}

const std::string* SignalCodec::Description(const RawValue& raw) const
{
    if (m_descriptions.empty())
        return nullptr;
    const std::optional<int64_t> key = DescriptionKey(raw);
    if (!key)
        return nullptr;
    // lower_bound gives the first entry not below the key, which may be a larger one or the end;
    // hence the two tests after it.
    const auto found = std::lower_bound(m_descriptions.begin(), m_descriptions.end(), *key,
        [](const auto& entry, int64_t value) { return entry.first < value; });
    return found != m_descriptions.end() && found->first == *key ? found->second : nullptr;
}

EncodedValue SignalCodec::FromBits(uint64_t bits) const
{
    EncodedValue encoded;
    // The mask cuts a negative number's upper bits: -2 in 4 bits becomes 1110. An unusable signal
    // gets length 1 and no bits, which keeps the shift by length - 1 in AsSigned valid.
    encoded.raw = {m_kind, m_placement ? m_placement->Length() : 1, m_placement ? bits & m_placement->Mask() : 0};
    encoded.physical = Physical(encoded.raw);
    return encoded;
}

std::pair<SignalProblem, EncodedValue> SignalCodec::FromPhysical(double physical) const
{
    if (m_unusable != SignalProblem::None)
        return {m_unusable, {}};
    if (!std::isfinite(physical))
        return {SignalProblem::NotANumber, {}};
    // Must come before the division below.
    if (m_factor == 0.0)
        return {SignalProblem::FactorZero, {}};
    // The scaling reversed: 25.3 with factor 0.5 and offset -40 gives 65.3 / 0.5 = 130.6, which an
    // integer signal sends as 131.
    const double exact = (physical - m_offset) / m_factor;
    // A very small factor can push the quotient to infinity even though the input was finite.
    if (!std::isfinite(exact))
        return {SignalProblem::NotANumber, {}};
    const int length = m_placement->Length();
    uint64_t bits = 0;
    switch (m_kind) {
    case SignalNumberKind::Double:
        bits = std::bit_cast<uint64_t>(exact);
        break;
    case SignalNumberKind::Single: {
        // Tested while still a double, before the narrowing to float.
        if (std::fabs(exact) > std::numeric_limits<float>::max())
            return {SignalProblem::BeyondSingle, {}};
        bits = std::bit_cast<uint32_t>(static_cast<float>(exact));
        break;
    }
    case SignalNumberKind::Unsigned: {
        const double raw = std::round(exact);
        // Tested after rounding, so a raw value of -0.4 is accepted as 0 while -0.5 rounds to -1
        // and is refused.
        if (raw < 0)
            return {SignalProblem::BelowRaw, {}};
        // Compared with the power of two itself: 8 bits take 255 and refuse 256. At 64 bits, 2^64
        // is an exact double but 2^64 - 1 is not.
        if (raw >= std::ldexp(1.0, length))
            return {SignalProblem::AboveRaw, {}};
        bits = static_cast<uint64_t>(raw);
        break;
    }
    case SignalNumberKind::Signed: {
        const double raw = std::round(exact);
        if (raw < -std::ldexp(1.0, length - 1))
            return {SignalProblem::BelowRaw, {}};
        if (raw >= std::ldexp(1.0, length - 1))
            return {SignalProblem::AboveRaw, {}};
        // Goes through int64_t because converting a negative double straight to an unsigned type
        // is undefined.
        bits = static_cast<uint64_t>(static_cast<int64_t>(raw));
        break;
    }
    }
    EncodedValue encoded = FromBits(bits);
    // A millionth of a raw step, or of the value for IEEE signals, is the error of the
    // scaling itself, not a rounding to report.
    const double step = m_kind == SignalNumberKind::Single || m_kind == SignalNumberKind::Double
        ? 1e-15 * std::max(std::fabs(physical), std::fabs(m_offset))
        : 1e-6 * std::fabs(m_factor);
    // Compares the value the bits really give with the one asked for: 25.3 sent as 131 reads back
    // as 25.5, so it is marked rounded, while 25.5 itself is not.
    encoded.rounded = std::fabs(encoded.physical - physical) > step;
    return {SignalProblem::None, encoded};
}

std::pair<SignalProblem, EncodedValue> SignalCodec::FromRawInteger(int64_t raw) const
{
    if (m_unusable != SignalProblem::None)
        return {m_unusable, {}};
    const int length = m_placement->Length();
    switch (m_kind) {
    case SignalNumberKind::Unsigned:
        if (raw < 0)
            return {SignalProblem::BelowRaw, {}};
        // Any non-negative int64_t fits 64 bits, so only shorter signals are tested. Values from
        // 2^63 up cannot be passed here, but FromBits takes them.
        if (length < 64 && static_cast<uint64_t>(raw) > m_placement->Mask())
            return {SignalProblem::AboveRaw, {}};
        return {SignalProblem::None, FromBits(static_cast<uint64_t>(raw))};
    case SignalNumberKind::Signed:
        // Four bits take -8 to 7. The length test comes first because at 64 bits each int64_t fits
        // and the shift would reach the sign bit.
        if (length < 64 && raw < -(int64_t{1} << (length - 1)))
            return {SignalProblem::BelowRaw, {}};
        if (length < 64 && raw >= (int64_t{1} << (length - 1)))
            return {SignalProblem::AboveRaw, {}};
        return {SignalProblem::None, FromBits(static_cast<uint64_t>(raw))};
    // For the IEEE kinds the integer is the number to send, not its bit pattern: 1 becomes the
    // bits 0x3F800000.
    case SignalNumberKind::Single:
        return {SignalProblem::None, FromBits(std::bit_cast<uint32_t>(static_cast<float>(raw)))};
    case SignalNumberKind::Double:
        return {SignalProblem::None, FromBits(std::bit_cast<uint64_t>(static_cast<double>(raw)))};
    }
    return {SignalProblem::None, {}};
}

std::pair<SignalProblem, EncodedValue> SignalCodec::FromDescription(std::string_view text) const
{
    // Texts are compared byte for byte in the model's order and the first match wins. Its value
    // still passes the range checks of FromRawInteger, so a described value that the signal's bits
    // cannot hold is refused.
    for (const ValueDescription& entry : m_signal->m_valueDescs) {
        if (entry.m_description == text)
            return FromRawInteger(SignalEdits::DescribedValue(entry));
    }
    return {SignalProblem::UnknownDescription, {}};
}
