#include "CSIGData.h"

#include "CDBCDataElementManager.h"
#include "ElementAccess.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

const char* DefaultSignalName(int role)
{
    switch (role) {
    case MUX_SWITCH:
        return "MuxSIG_Switch*";
    case MUX_MULTIPLEXED:
        return "MuxSIG*";
    default:
        return "SIG*";
    }
}

int64_t MotorolaLowBitIndex(int64_t startBit, int64_t length, int dlc)
{
    return (startBit % 8) + (int64_t{dlc} - 1 - startBit / 8) * 8 - length + 1;
}

int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

CSIGData::CSIGData(int muxRole)
    : CDBCElement(KIND_SIGNAL, DefaultSignalName(muxRole))
    , m_bitLength(muxRole == MUX_SWITCH ? 4 : 1)
    , m_muxRole(static_cast<int8_t>(muxRole))
{
    // Not the empty range [0|0] (or an inverted one): a new signal can send every
    // raw value of its length.
    const Range range = RawRange(m_bitLength, m_isSigned, m_factor, m_offset);
    m_minimum = range.minimum;
    m_maximum = range.maximum;
}

CDBCElement* CSIGData::GetParent(int cellValue) const
{
    int column = GetIndex();
    if (column < 0)
        return nullptr;
    int message = ElementAccess::FirstWithValue(m_manager->m_relations->m_msgSignals.Column(column), cellValue);
    return message < 0 ? nullptr : m_manager->m_messages[static_cast<size_t>(message)];
}

CMSGData* CSIGData::GetMessage() const
{
    return static_cast<CMSGData*>(GetParent(1));
}

int CSIGData::GetRelatedIndices(std::vector<int>& indices) const
{
    int row = GetIndex();
    if (row < 0)
        return 0;
    return ElementAccess::AppendIndices(m_manager->m_relations->m_signalNodes.Row(row), indices);
}

int CSIGData::GetRelationWidth() const
{
    return m_manager ? m_manager->m_relations->m_nodeCount : 0;
}

CDBCElement* CSIGData::GetRelated(int index) const
{
    return m_manager ? ElementAccess::At(m_manager->m_nodes, index) : nullptr;
}

void CSIGData::UpdateLayout(int dlc)
{
    if (m_byteOrder == BYTE_ORDER_INTEL) {
        m_lowBitIndex = m_startBit;
        m_startBitIndex = m_startBit;
        return;
    }
    // Motorola: the payload read as one big-endian number; the start bit is the MSB.
    // 64-bit arithmetic keeps absurd values from a file from overflowing.
    int64_t low = MotorolaLowBitIndex(m_startBit, m_bitLength, dlc);
    int64_t msb = low + m_bitLength - 1;
    int64_t startIndex = (msb % 8) + (int64_t{dlc} - 1 - msb / 8) * 8;
    m_lowBitIndex = ClampToInt32(low);
    m_startBitIndex = ClampToInt32(startIndex);
}

bool CSIGData::IsInRange(int dlc) const
{
    return FitsPayload(m_startBit, m_bitLength, m_byteOrder, dlc);
}

bool CSIGData::FitsPayload(int64_t startBit, int64_t bitLength, int byteOrder, int dlc)
{
    int64_t last = static_cast<int64_t>(dlc) * 8 - 1;
    if (startBit < 0 || startBit > last)
        return false;
    if (byteOrder == BYTE_ORDER_INTEL) {
        int64_t far = startBit + bitLength - 1;
        return far >= 0 && far <= last;
    }
    // Motorola bits run from the start bit (MSB) towards higher bytes; the signal
    // fits when its lowest bit, in the big-endian numbering, is still in the payload.
    if (bitLength < 1)
        return false;
    return MotorolaLowBitIndex(startBit, bitLength, dlc) >= 0;
}

bool CSIGData::SentTogether(const CSIGData& a, const CSIGData& b)
{
    return a.m_muxRole != MUX_MULTIPLEXED || b.m_muxRole != MUX_MULTIPLEXED || a.m_muxValue == b.m_muxValue;
}

CSIGData::Range CSIGData::RawRange(int64_t bitLength, bool isSigned, double factor, double offset)
{
    const int bits = static_cast<int>(std::clamp<int64_t>(bitLength, 1, 64));
    // Powers of two are exact in a double, even 2^64.
    const double span = std::ldexp(1.0, bits);
    const double rawLow = isSigned ? -span / 2 : 0.0;
    const double rawHigh = isSigned ? span / 2 - 1 : span - 1;
    const double a = rawLow * factor + offset;
    const double b = rawHigh * factor + offset;
    // A negative factor turns the raw range round.
    return {std::min(a, b), std::max(a, b)};
}
