/*
 * Answers what a message sends, who sends it and which payload bits its signals occupy. Relations
 * come from the manager's matrices: the message's column among the nodes gives its transmitters,
 * its row gives its signals. SignalBits turns one signal into a set of payload cells, and both the
 * overlap calculation and the bit map build on it. The bit map is a snapshot holding signal
 * pointers, so BuildBitMap must run again after signals or the length change and before GetBitCell
 * is used.
 */
#include "CMSGData.h"

#include "CDBCDataElementManager.h"
#include "CSIGData.h"
#include "ElementAccess.h"

#include <algorithm>
#include <map>
#include <stdexcept>

CDBCElement* CMSGData::GetParent(int cellValue) const
{
    int column = GetIndex();
    if (column < 0)
        return nullptr;
    int node = ElementAccess::FirstWithValue(m_manager->m_relations->m_nodeMessages.Column(column), cellValue);
    return node < 0 ? nullptr : m_manager->m_nodes[static_cast<size_t>(node)];
}

int CMSGData::GetRelatedIndices(std::vector<int>& indices) const
{
    int row = GetIndex();
    if (row < 0)
        return 0;
    return ElementAccess::AppendIndices(m_manager->m_relations->m_msgSignals.Row(row), indices);
}

int CMSGData::GetRelationWidth() const
{
    // The width counts all signals of the database, not those of this message; GetChildCount gives
    // the latter.
    return m_manager ? m_manager->m_relations->m_sigCount : 0;
}

CDBCElement* CMSGData::GetChild(int index) const
{
    return m_manager ? ElementAccess::At(m_manager->m_signals, index) : nullptr;
}

int CMSGData::GetChildCount() const
{
    int row = GetIndex();
    return row < 0 ? 0 : static_cast<int>(m_manager->m_relations->m_msgSignals.Row(row).size());
}

int CMSGData::GetTransmitterIndices(std::vector<int>& indices) const
{
    int column = GetIndex();
    if (column < 0)
        return 0;
    return ElementAccess::AppendIndices(m_manager->m_relations->m_nodeMessages.Column(column), indices);
}

std::vector<CSIGData*> CMSGData::Signals() const
{
    std::vector<CSIGData*> signalList;
    if (!m_manager)
        return signalList;
    std::vector<int> indices;
    GetRelatedIndices(indices);
    signalList.reserve(indices.size());
    for (int index : indices)
        signalList.push_back(m_manager->m_signals[static_cast<size_t>(index)]);
    return signalList;
}

CSIGData* CMSGData::FindSwitchSignal() const
{
    int row = GetIndex();
    if (row < 0)
        return nullptr;
    for (const auto& cell : m_manager->m_relations->m_msgSignals.Row(row)) {
        CSIGData* signal = m_manager->m_signals[static_cast<size_t>(cell.index)];
        if (signal->m_muxRole == MUX_SWITCH)
            return signal;
    }
    return nullptr;
}

PayloadBits CMSGData::SignalBits(const CSIGData& signal) const
{
    PayloadBits bits;
    const int64_t bytes = std::clamp(m_dlc, 0, 64);
    // The signal's bits in the linear numbering of its byte order, cut to the
    // mapped payload first, so a huge length in a huge message costs nothing.
    const bool intel = signal.m_byteOrder == BYTE_ORDER_INTEL;
    const int64_t low = signal.m_lowBitIndex;
    // Motorola numbering starts in the last byte, so a long message has its unmapped bytes at the
    // low end. With a length of 70, bits 0 to 47 lie in bytes 69 down to 64, and the first mapped
    // bit is 48.
    int64_t first = std::max<int64_t>({low, intel ? 0 : (int64_t{m_dlc} - 64) * 8, 0});
    // The end is inclusive. A length of 0 puts it below the start, which yields no bits.
    const int64_t last = std::min<int64_t>(low + signal.m_bitLength - 1, intel ? bytes * 8 - 1 : int64_t{m_dlc} * 8 - 1);
    if (intel) {
        if (first <= last)
            bits.AddRange(static_cast<int>(first), static_cast<int>(last));
        return bits;
    }
    // Motorola: linear bit k lies in byte dlc - 1 - k / 8, so each byte's piece of
    // the range is a run of cells of its own.
    while (first <= last) {
        // Cuts at the next byte boundary. With 8 bytes, low bit 4 and length 8, bits 4 to 7 become
        // cells 60 to 63 of byte 7, then bits 8 to 11 become cells 48 to 51 of byte 6.
        const int64_t pieceLast = std::min(last, first / 8 * 8 + 7);
        const int64_t byte = int64_t{m_dlc} - 1 - first / 8;
        if (byte >= 0 && byte < bytes)
            bits.AddRange(static_cast<int>(byte * 8 + first % 8), static_cast<int>(byte * 8 + pieceLast % 8));
        first = pieceLast + 1;
    }
    return bits;
}

PayloadBits CMSGData::OverlapBits(int muxValue) const
{
    return SignalOverlaps(*this).Of(muxValue);
}

SignalOverlaps::SignalOverlaps(const CMSGData& message)
{
    // The bits the plain signals and the switch share among themselves, the bits they
    // share with any multiplexed signal, and per multiplexer value the bits its signals
    // share among themselves (signals of two values never overlap).
    for (const CSIGData* signal : message.Signals()) {
        if (!signal->m_inRange)
            continue;
        const PayloadBits bits = message.SignalBits(*signal);
        if (signal->m_muxRole != MUX_MULTIPLEXED) {
            m_plain.Add(bits);
            continue;
        }
        m_perValue[signal->m_muxValue].Add(bits);
        m_multiplexed |= bits;
    }
    // Needs its own pass after the loop, because a value's shared bits are complete only once all
    // its signals have been added.
    for (const auto& [value, coverage] : m_perValue)
        m_sharedWithinValues |= coverage.shared;
}

PayloadBits SignalOverlaps::Of(int muxValue) const
{
    // A value of -1 covers all multiplexer values together. Take a plain signal on cells 0 to 7,
    // one of value 0 on 4 to 11 and one of value 1 on 8 to 15: value 0 gives 4 to 7, value 1 gives
    // nothing, and -1 gives 4 to 7.
    PayloadBits overlap = m_plain.shared;
    if (muxValue == -1) {
        overlap |= m_plain.once & m_multiplexed;
        overlap |= m_sharedWithinValues;
        return overlap;
    }
    if (auto value = m_perValue.find(muxValue); value != m_perValue.end()) {
        overlap |= m_plain.once & value->second.once;
        overlap |= value->second.shared;
    }
    return overlap;
}

void CMSGData::BuildBitMap(int muxValue)
{
    const int cellCount = std::clamp(m_dlc, 0, 64) * 8;
    // Emptying the cells keeps their lists' storage for the next rebuild.
    m_bitMap.resize(static_cast<size_t>(cellCount));
    for (BitCell& cell : m_bitMap) {
        cell.m_count = 0;
        cell.m_cellSignals.clear();
    }
    // Comes after the emptying, so a message that is not registered ends with empty cells rather
    // than old ones.
    int row = GetIndex();
    if (row < 0)
        return;
    for (const auto& cell : m_manager->m_relations->m_msgSignals.Row(row)) {
        CSIGData* signal = m_manager->m_signals[static_cast<size_t>(cell.index)];
        if (!signal->m_inRange)
            continue;
        // Plain signals and the switch are mapped for every value; the filter drops only
        // multiplexed signals of another value.
        if (muxValue != -1 && signal->m_muxRole == MUX_MULTIPLEXED && signal->m_muxValue != muxValue)
            continue;
        SignalBits(*signal).ForEach([&](int index) {
            // Needs no bounds check, since SignalBits cuts to the same 0 to 64 bytes that sized
            // the map.
            BitCell& target = m_bitMap[static_cast<size_t>(index)];
            ++target.m_count;
            target.m_cellSignals.push_back(signal);
        });
    }
}

const BitCell& CMSGData::GetBitCell(int index) const
{
    static const BitCell kEmpty;
    // The limit is the largest map, not the current one: a cell beyond a short payload reads as
    // empty, and only an index outside the limit throws.
    if (index < 0 || index >= kBitMapCells)
        throw std::invalid_argument("bit cell index out of range");
    return static_cast<size_t>(index) < m_bitMap.size() ? m_bitMap[static_cast<size_t>(index)] : kEmpty;
}

bool CMSGData::SwitchesFit(int dlc) const
{
    const int row = GetIndex();
    if (row < 0 || !m_manager)
        return true;
    for (const auto& cell : m_manager->m_relations->m_msgSignals.Row(row)) {
        const CSIGData* signal = m_manager->m_signals[static_cast<size_t>(cell.index)];
        // Tests against the length passed in, not m_dlc, so a length can be tried before it is
        // set. Other signals have no say, and a message without a switch fits any length.
        if (signal->m_muxRole == MUX_SWITCH && !signal->IsInRange(dlc))
            return false;
    }
    return true;
}
