#pragma once

#include "CDBCElement.h"
#include "ValueDescription.h"

// A signal inside a message.
class CSIGData : public CDBCElement {
public:
    explicit CSIGData(int muxRole = MUX_PLAIN);

    // The small fields first and the one-byte ones together: a database holds tens of
    // thousands of signals, and the gaps between mixed sizes were 40 bytes of each. Codes
    // of a few values take a byte; the value type keeps what "SIG_VALTYPE_" wrote.
    int32_t m_muxValue = -1;   // value of the switch for a multiplexed signal
    int32_t m_startBit = 0;    // as in the file: Intel LSB, Motorola MSB
    int32_t m_bitLength = 1;
    int32_t m_lowBitIndex = 0;   // lowest bit in the linear numbering of the byte order
    int32_t m_startBitIndex = 0; // start bit recomputed from m_lowBitIndex
    int32_t m_valueType = 0; // 0 integer, 1 IEEE float, 2 real shown with decimals
    int8_t m_muxRole;        // MuxRole, fixed at construction
    int8_t m_byteOrder = BYTE_ORDER_INTEL;
    int8_t m_inRange = 1;
    int8_t m_overlap = 0;
    uint8_t m_isSigned = 0;
    // A multiplexed signal that is also a switch of further signals ("m3M" in the
    // file, extended multiplexing): not interpreted, kept so saving writes it back.
    bool m_nestedSwitch = false;
    // The file declared the signal an IEEE double ("SIG_VALTYPE_ ... : 2"), which
    // the writer must keep; m_valueType 2 alone only means "has decimals".
    bool m_ieeeDouble = false;
    double m_factor = 1.0;
    double m_offset = 0.0;
    double m_minimum = 0.0; // a new signal: the raw range of its length (RawRange)
    double m_maximum = 0.0;
    std::string m_unit;
    // Receiver names of the file that are not nodes; written back after the nodes.
    CompactVector<std::string> m_extraReceivers;
    ValueDescriptionList m_valueDescs;

    CDBCElement* GetParent(int cellValue) const override;
    int GetRelatedIndices(std::vector<int>& indices) const override;
    int GetRelationWidth() const override;
    CDBCElement* GetChild(int) const override { return nullptr; }
    CDBCElement* GetRelated(int index) const override;
    int GetChildCount() const override { return 0; }

    // Recomputes m_lowBitIndex and m_startBitIndex for a message of `dlc` bytes.
    void UpdateLayout(int dlc);
    // Whether every bit of the signal lies in a payload of `dlc` bytes.
    bool IsInRange(int dlc) const;
    // The same rule for a signal of these fields (the editors test typed fields).
    static bool FitsPayload(int64_t startBit, int64_t bitLength, int byteOrder, int dlc);
    // The physical values a signal of these fields can send: 0 .. 2^n - 1 unsigned,
    // -2^(n-1) .. 2^(n-1) - 1 signed, each times the factor plus the offset. A new
    // signal's minimum and maximum start there.
    struct Range {
        double minimum;
        double maximum;
        bool operator==(const Range&) const = default;
    };
    static Range RawRange(int64_t bitLength, bool isSigned, double factor, double offset);
    // Whether two signals of a message can be in the same frame: not when both are
    // multiplexed under different values of the switch. Only such signals overlap.
    static bool SentTogether(const CSIGData& a, const CSIGData& b);
    // Message the signal belongs to (GetParent with cell value 1), or null.
    class CMSGData* GetMessage() const;
};
