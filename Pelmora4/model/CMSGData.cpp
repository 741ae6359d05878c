#include "CMSGData.h"

#include "CDBCDataElementManager.h"
#include "CSIGData.h"
#include "ElementAccess.h"

#include <algorithm>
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

void CMSGData::BuildBitMap(int muxValue)
{
    int cellCount = std::clamp(m_dlc, 0, 64) * 8;
    // Emptying the cells keeps their lists' storage for the next rebuild.
    m_bitMap.resize(static_cast<size_t>(cellCount));
    for (BitCell& cell : m_bitMap) {
        cell.m_count = 0;
        cell.m_cellSignals.clear();
    }
    int row = GetIndex();
    if (row < 0)
        return;
    for (const auto& cell : m_manager->m_relations->m_msgSignals.Row(row)) {
        CSIGData* signal = m_manager->m_signals[static_cast<size_t>(cell.index)];
        if (!signal->m_inRange)
            continue;
        if (muxValue != -1 && signal->m_muxRole == MUX_MULTIPLEXED && signal->m_muxValue != muxValue)
            continue;
        // Visit only the linear indices that fall on a mapped cell, so a huge length
        // in a huge message cannot make this loop long.
        bool intel = signal->m_byteOrder == BYTE_ORDER_INTEL;
        int64_t first = std::max<int64_t>(signal->m_lowBitIndex, intel ? 0 : (int64_t{m_dlc} - 64) * 8);
        int64_t last = std::min<int64_t>(int64_t{signal->m_lowBitIndex} + signal->m_bitLength - 1,
            intel ? cellCount - 1 : int64_t{m_dlc} * 8 - 1);
        for (int64_t k = std::max<int64_t>(first, 0); k <= last; ++k) {
            int64_t byte = intel ? k / 8 : m_dlc - 1 - k / 8;
            int64_t index = byte * 8 + k % 8;
            if (index < 0 || index >= cellCount)
                continue;
            BitCell& target = m_bitMap[static_cast<size_t>(index)];
            ++target.m_count;
            target.m_cellSignals.push_back(signal);
        }
    }
}

const BitCell& CMSGData::GetBitCell(int index) const
{
    static const BitCell kEmpty;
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
        if (signal->m_muxRole == MUX_SWITCH && !signal->IsInRange(dlc))
            return false;
    }
    return true;
}
