/*
 * Derives an element's tree label and image number from its current fields, keeping no state
 * between calls. Both functions pick the subclass from m_kind and cast without a check, so the
 * kind must match the object's real class.
 */
#include "ElementTreeText.h"

#include "common/TextCodec.h"
#include "model/CMSGData.h"
#include "model/CSIGData.h"

#include <vector>

QString ElementTreeText::Text(const CDBCElement& element, const TextCodec& codec)
{
    QString text = codec.ToUnicode(element.m_name);
    if (element.m_kind == KIND_MESSAGE) {
        const auto& message = static_cast<const CMSGData&>(element);
        text += QStringLiteral(" :%1").arg(message.m_dlc);
    } else if (element.m_kind == KIND_SIGNAL) {
        const auto& signal = static_cast<const CSIGData&>(element);
        if (signal.m_muxRole == MUX_SWITCH)
            text += QStringLiteral("  ||S");
        else if (signal.m_muxRole == MUX_MULTIPLEXED)
            text += QStringLiteral("  ||->m%1").arg(signal.m_muxValue);
        // The placeholders are filled in the next statement: a multiplexed signal with value 3,
        // nonzero byte order, start bit 8 and length 16 ends in "  ||->m3 (M:8,16)".
        text += signal.m_byteOrder != 0 ? QStringLiteral(" (M:%1,%2)") : QStringLiteral(" (I:%1,%2)");
        text = text.arg(signal.m_startBit).arg(signal.m_bitLength);
    }
    return text;
}

int ElementTreeText::Image(const CDBCElement& element)
{
    switch (element.m_kind) {
    case KIND_BUS:
        return 0;
    case KIND_NODE:
        return 1;
    case KIND_MESSAGE: {
        const auto& message = static_cast<const CMSGData&>(element);
        std::vector<int> transmitters;
        message.GetTransmitterIndices(transmitters);
        if (transmitters.size() > 1)
            return message.m_dlc != 0 ? 4 : 10;
        return message.m_dlc > 0 ? 2 : 9;
    }
    case KIND_SIGNAL:
        // Only the value 1 gives the normal image; any other state of m_inRange gives 5.
        return static_cast<const CSIGData&>(element).m_inRange == 1 ? 3 : 5;
    case KIND_NODE_GROUP:
        return 6;
    case KIND_MESSAGE_GROUP:
        return 7;
    case KIND_SIGNAL_GROUP:
        return 8;
    default:
        return -1;
    }
}
