#pragma once

#include "CDBCElement.h"
#include "PayloadBits.h"

#include <map>
#include <memory>
#include <vector>

class CSIGData;

// One payload bit of a message's bit map: the signals covering it.
struct BitCell {
    int32_t m_count = 0;
    std::vector<CSIGData*> m_cellSignals; // not owned
};

// A message (a CAN frame).
class CMSGData : public CDBCElement {
public:
    static constexpr int kBitMapCells = 512; // 64 bytes x 8 bits

    CMSGData() : CDBCElement(KIND_MESSAGE, "MSG*") { }

    int64_t m_id = 123; // as written in the file, extended flag bit included
    int32_t m_dlc = 8;  // payload length in bytes
    // Names of additional transmitters of the file that are not nodes.
    std::vector<std::string> m_extraTransmitters;

    CDBCElement* GetParent(int cellValue) const override;
    int GetRelatedIndices(std::vector<int>& indices) const override;
    int GetRelationWidth() const override;
    CDBCElement* GetChild(int index) const override;
    CDBCElement* GetRelated(int index) const override { return GetChild(index); }
    int GetChildCount() const override;
    // Whether every multiplexer switch signal of the message fits in `dlc` bytes. A
    // switch that does not fit makes the file unreadable, so no edit may cut one.
    bool SwitchesFit(int dlc) const;

    // Indices of the owner and the additional transmitters, in node order.
    int GetTransmitterIndices(std::vector<int>& indices) const;
    // The message's signals, in the order of the relation (as GetRelatedIndices gives).
    std::vector<CSIGData*> Signals() const;
    // The first signal of the message that is a multiplexer switch, or null.
    CSIGData* FindSwitchSignal() const;
    // The cells of the bit map (byte * 8 + bit) a signal covers in this message;
    // bits beyond the payload are left out.
    PayloadBits SignalBits(const CSIGData& signal) const;
    // The bits where two in-range signals overlap that can be sent in one frame (see
    // CSIGData::SentTogether), among the signals present for muxValue (-1: every
    // signal). A signal overlaps another exactly when its bits meet OverlapBits of its
    // own value (-1 for a plain signal or a switch): the grid frames these bits and
    // the database check flags these signals.
    PayloadBits OverlapBits(int muxValue) const;
    // Rebuilds the bit map from the in-range signals present for muxValue
    // (-1: every signal).
    void BuildBitMap(int muxValue);
    // Cell byte * 8 + bit of the last built bit map (empty cells before the first
    // build and for bits beyond the payload). Index outside 0..511 throws.
    const BitCell& GetBitCell(int index) const;
    // Cells the last build mapped (the payload, at most 512); later cells are empty.
    int MappedBitCells() const { return static_cast<int>(m_bitMap.size()); }

private:
    // Only the cells of the payload are allocated, on first use: most messages
    // are never mapped, and a classic frame needs 64 cells, not 512.
    std::vector<BitCell> m_bitMap;
};

// OverlapBits of a message for every multiplexer value at once, from one pass over its
// signals: the check asks for each value, and a pass per value made a message with many
// values quadratic.
class SignalOverlaps {
public:
    explicit SignalOverlaps(const CMSGData& message);
    // CMSGData::OverlapBits(muxValue).
    PayloadBits Of(int muxValue) const;

private:
    struct Coverage {
        PayloadBits once;   // covered by at least one signal
        PayloadBits shared; // covered by two or more
        void Add(const PayloadBits& bits)
        {
            shared |= once & bits;
            once |= bits;
        }
    };
    Coverage m_plain;                     // the plain signals and the switch
    PayloadBits m_multiplexed;            // every multiplexed signal
    PayloadBits m_sharedWithinValues;     // shared among the signals of one value, any value
    std::map<int, Coverage> m_perValue;   // the multiplexed signals of each value
};
