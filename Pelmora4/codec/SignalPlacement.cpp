#include "SignalPlacement.h"

#include <bit>

namespace {

// Up to 9 bytes hold a 64-bit signal that does not start at bit 0 of a byte.
__extension__ typedef unsigned __int128 Wide;

// The part of a placed value (or mask) that falls in byte `index` of its span,
// counted from the byte of the least significant bit.
uint8_t ByteOf(Wide value, int index)
{
    return static_cast<uint8_t>(value >> (8 * index));
}

} // namespace

std::optional<SignalPlacement> SignalPlacement::Of(int64_t startBit, int64_t bitLength, bool motorola)
{
    if (bitLength < 1 || bitLength > kMaxBits || startBit < 0 || startBit >= int64_t{kMaxBytes} * 8)
        return std::nullopt;
    SignalPlacement placement;
    placement.m_length = static_cast<int>(bitLength);
    placement.m_motorola = motorola;
    placement.m_firstByte = static_cast<int>(startBit / 8);
    if (!motorola) {
        placement.m_lastByte = static_cast<int>((startBit + bitLength - 1) / 8);
        placement.m_shift = static_cast<int>(startBit % 8);
        return placement;
    }
    // Counted from the first byte's bit 7, the bits of a Motorola signal are consecutive.
    const int64_t msbPosition = startBit / 8 * 8 + 7 - startBit % 8;
    const int64_t lsbPosition = msbPosition + bitLength - 1;
    placement.m_lastByte = static_cast<int>(lsbPosition / 8);
    placement.m_shift = static_cast<int>(7 - lsbPosition % 8);
    return placement;
}

uint64_t SignalPlacement::Extract(const uint8_t* payload) const
{
    Wide gathered = 0;
    if (m_motorola) {
        for (int byte = m_firstByte; byte <= m_lastByte; ++byte)
            gathered = gathered << 8 | payload[byte];
    } else {
        for (int byte = m_lastByte; byte >= m_firstByte; --byte)
            gathered = gathered << 8 | payload[byte];
    }
    return static_cast<uint64_t>(gathered >> m_shift) & Mask();
}

void SignalPlacement::Insert(uint8_t* payload, uint64_t raw) const
{
    const Wide value = static_cast<Wide>(raw & Mask()) << m_shift;
    const Wide mask = static_cast<Wide>(Mask()) << m_shift;
    const int span = m_lastByte - m_firstByte + 1;
    for (int index = 0; index < span; ++index) {
        uint8_t& byte = payload[m_motorola ? m_lastByte - index : m_firstByte + index];
        const uint8_t bits = ByteOf(mask, index);
        byte = static_cast<uint8_t>((byte & ~bits) | (ByteOf(value, index) & bits));
    }
}

PayloadBits SignalPlacement::Bits() const
{
    PayloadBits bits;
    const Wide mask = static_cast<Wide>(Mask()) << m_shift;
    const int span = m_lastByte - m_firstByte + 1;
    for (int index = 0; index < span; ++index) {
        const int byte = m_motorola ? m_lastByte - index : m_firstByte + index;
        const uint8_t inByte = ByteOf(mask, index);
        if (byte >= kMaxBytes || !inByte)
            continue;
        // The signal's bits within one byte are consecutive.
        const int low = std::countr_zero(inByte);
        const int high = 7 - std::countl_zero(inByte);
        bits.AddRange(byte * 8 + low, byte * 8 + high);
    }
    return bits;
}
