#pragma once

#include "model/PayloadBits.h"

#include <cstdint>
#include <optional>

// Where the bits of a signal lie in a payload, worked out once from its start bit,
// length and byte order, for payloads of any length (the message's length plays no
// part: a shorter payload simply lacks the last bytes).
//
// Intel (little endian): the start bit is the signal's least significant bit, bit
// start % 8 of byte start / 8, and the signal runs towards higher bits and bytes.
// Motorola (big endian): the start bit is the most significant bit, numbered as in
// Intel (byte * 8 + bit, bit 7 the highest of its byte); the signal runs towards bit 0
// of that byte and on at bit 7 of the next byte.
class SignalPlacement {
public:
    static constexpr int kMaxBits = 64;
    static constexpr int kMaxBytes = 64; // a CAN FD payload

    // The placement of a signal of these fields; nothing for a length outside 1..64 or
    // a start bit outside a 64-byte payload.
    static std::optional<SignalPlacement> Of(int64_t startBit, int64_t bitLength, bool motorola);

    int Length() const { return m_length; }
    bool Motorola() const { return m_motorola; }
    // The lowest and the highest byte holding a bit of the signal; a payload needs
    // LastByte() + 1 bytes to carry it (more than 64 for a signal that never fits).
    int FirstByte() const { return m_firstByte; }
    int LastByte() const { return m_lastByte; }
    int BytesNeeded() const { return m_lastByte + 1; }
    bool FitsIn(size_t payloadBytes) const { return static_cast<size_t>(m_lastByte) < payloadBytes; }
    // The low Length() bits set.
    uint64_t Mask() const { return m_length == 64 ? ~uint64_t{0} : (uint64_t{1} << m_length) - 1; }

    // The signal's bits from a payload of at least BytesNeeded() bytes, least
    // significant bit first, zero-extended.
    uint64_t Extract(const uint8_t* payload) const;
    // Writes the low Length() bits of `raw` into a payload of at least BytesNeeded()
    // bytes; every other bit stays as it was.
    void Insert(uint8_t* payload, uint64_t raw) const;
    // The payload bits the signal covers, as cells byte * 8 + bit; bits beyond 64
    // bytes are left out.
    PayloadBits Bits() const;

private:
    SignalPlacement() = default;

    int m_length = 1;
    bool m_motorola = false;
    int m_firstByte = 0;
    int m_lastByte = 0;
    // Bits of the signal's extreme byte below its least significant bit: of the first
    // byte for Intel, of the last byte for Motorola.
    int m_shift = 0;
};
