/*
 * Maps the codec's states and problems to sentences and formats raw and physical numbers for the
 * table. The functions keep no state; NotDecodedText falls back on ProblemText when the signal
 * itself is unusable.
 */
#include "FrameTexts.h"

#include "model/CSIGData.h"
#include "model/TextNumbers.h"

namespace FrameTexts {

QString ProblemText(SignalProblem problem)
{
    switch (problem) {
    case SignalProblem::None:
        return {};
    case SignalProblem::UnusableLayout:
        return QStringLiteral("它的长度不在 1..64 位之内，或起始位在 64 字节的报文之外。");
    case SignalProblem::FloatLength:
        return QStringLiteral("IEEE 单精度数需要 32 位，双精度数需要 64 位。");
    case SignalProblem::NotInPayload:
        return QStringLiteral("报文太短，放不下它。");
    case SignalProblem::NotANumber:
        return QStringLiteral("这个值不是有限的数。");
    case SignalProblem::FactorZero:
        return QStringLiteral("它的因子是 0，只能发送它的偏移量。");
    case SignalProblem::BelowRaw:
        return QStringLiteral("原始值小于它的位能表示的最小值。");
    case SignalProblem::AboveRaw:
        return QStringLiteral("原始值大于它的位能表示的最大值。");
    case SignalProblem::BeyondSingle:
        return QStringLiteral("原始值超出 IEEE 单精度数的范围。");
    case SignalProblem::UnknownDescription:
        return QStringLiteral("它没有这个逻辑值描述。");
    case SignalProblem::MuxConflict:
        return QStringLiteral("多路选择开关的值与这个信号所属的多路值不同。");
    }
    return {};
}

QString NotDecodedText(const DecodedSignal& decoded, const SignalCodec& codec, const DecodedFrame& frame)
{
    switch (decoded.state) {
    case SignalState::Decoded:
        return {};
    case SignalState::NotInPayload:
        // Placement() is dereferenced in this state alone; an unusable signal takes the branch
        // below, which does not need it.
        return QStringLiteral("报文太短：需要 %1 个字节").arg(codec.Placement()->BytesNeeded());
    case SignalState::OtherMuxValue:
        // A frame without a switch value would show the switch as -1.
        return QStringLiteral("多路值 %1（开关为 %2）").arg(codec.Signal().m_muxValue).arg(frame.switchValue.value_or(-1));
    case SignalState::SwitchNotReadable:
        return QStringLiteral("多路选择开关不在报文内，未解码");
    case SignalState::NoSwitch:
        return QStringLiteral("报文没有多路选择开关，未解码");
    case SignalState::Unusable:
        return QStringLiteral("无法解码：") + ProblemText(codec.Unusable());
    }
    return {};
}

QString RawText(const RawValue& raw)
{
    switch (raw.kind) {
    case SignalNumberKind::Unsigned:
        return QString::number(raw.bits);
    case SignalNumberKind::Signed:
        return QString::number(raw.AsSigned());
    case SignalNumberKind::Single:
        // Narrowing to float first gives the shortest digits that identify a single: 0.1 stays
        // "0.1" instead of "0.10000000149011612".
        return QString::fromStdString(TextNumbers::FormatShortestFloat(static_cast<float>(raw.AsDouble())));
    case SignalNumberKind::Double:
        break;
    }
    // Reached by Double, which needs the digits of the full double.
    return QString::fromStdString(TextNumbers::FormatShortest(raw.AsDouble()));
}

QString PhysicalText(double value)
{
    // 'g' switches to an exponent beyond 15 digits; the C locale keeps the '.'.
    const QString text = QString::number(value, 'g', 15);
    // Negative zero loses its sign. A small negative value such as -1e-20 keeps its own text,
    // since only the exact "-0" is replaced.
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

} // namespace FrameTexts
