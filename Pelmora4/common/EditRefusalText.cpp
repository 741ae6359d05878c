/*
 * Picks the message for a refused edit in one switch, keeping no state and looking nothing up.
 * Many texts end with the subject appended, two place it inside the sentence and some leave it
 * out. An empty result means there is nothing to tell the user, so a caller can test for that
 * before showing a box.
 */
#include "EditRefusalText.h"

QString EditRefusalText(ModelEdits::Refusal refusal, const QString& subject)
{
    using ModelEdits::Refusal;
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a Refusal added without a text. Such a value would reach the empty string at the end.
    switch (refusal) {
    case Refusal::EmptyName:
        return QStringLiteral("名称不能为空");
    case Refusal::NotIdentifier:
        return QStringLiteral("名称只能由字母、数字和下划线组成，且不能以数字开头: ") + subject;
    case Refusal::NameTaken:
        return QStringLiteral("名称已被使用，请换一个名称: ") + subject;
    case Refusal::IdOutOfRange:
        // The extended range is the 29-bit identifier with bit 31 set as the extended-frame mark:
        // 0x80000000 | 0x1FFFFFFF = 0x9FFFFFFF.
        return QStringLiteral("消息ID无效或超出范围 (标准帧 0 到 0x7FF，扩展帧 0x80000000 到 0x9FFFFFFF): ") + subject;
    case Refusal::LengthOutOfRange:
        return QStringLiteral("数据长度超出范围 (0 到 64 字节): ") + subject;
    case Refusal::CutsSwitch:
        return QStringLiteral("数据长度会截断多路复用开关信号: ") + subject;
    case Refusal::SignalLengthOutOfRange:
        return QStringLiteral("信号长度必须在 1 到 64 位之间: ") + subject;
    case Refusal::SwitchInUse:
        return QStringLiteral("请先删除多路复用信号，再删除多路选择开关信号 ") + subject;
    case Refusal::FloatNeeds32Bits:
        return QStringLiteral("float 类型的信号长度必须是 32 位");
    case Refusal::MuxValueOutOfRange:
        return QStringLiteral("不合法的多路选择开关值: ") + subject;
    case Refusal::MuxValueTaken:
        return QStringLiteral("Please Set Another switch Number");
    case Refusal::DescribedValueTaken:
        return QStringLiteral("命名重复，请您重新输入");
    case Refusal::DescribedValueOutOfRange:
        // Up to 2^53 a double holds each whole number exactly. Beyond it neighbours merge: 2^53 +
        // 1 becomes 2^53.
        return QStringLiteral("数值超出范围 (绝对值不能大于 2^53): ") + subject;
    case Refusal::SignalOutsidePayload:
        return QStringLiteral("信号超出消息的数据长度: ") + subject;
    case Refusal::SignalsBeyondClassic:
        return QStringLiteral("CAN 2.0 消息最多 8 个字节，有信号在第 8 字节之后，不能切换: ") + subject;
    case Refusal::SecondSwitch:
        return QStringLiteral("消息已有多路复用开关信号: ") + subject;
    case Refusal::NeedsSwitch:
        return QStringLiteral("多路信号只能放入有多路复用开关信号的消息: ") + subject;
    case Refusal::SwitchCutsMuxValues:
        return QStringLiteral("多路选择开关信号变短后放不下正在使用的多路选择值: ") + subject;
    case Refusal::NotDeletable:
        return QStringLiteral("总线不能删除。");
    case Refusal::NodeSendsMessages:
        // The subject stands in mid-sentence, hence %1. With a single arg() call, a "%1" inside
        // the name itself is not replaced again.
        return QStringLiteral("节点 %1 还发送消息，不能删除：请先删除它的消息或把它们移到别的节点。").arg(subject);
    case Refusal::MessageHasSignals:
        return QStringLiteral("消息 %1 还有信号，不能删除：请先删除它的信号。").arg(subject);
    case Refusal::NoSuchAttribute:
        return QStringLiteral("没有这个属性定义: ") + subject;
    case Refusal::AttributeValueInvalid:
        return QStringLiteral("属性值与属性类型不符: ") + subject;
    case Refusal::AttributeValueOutOfRange:
        return QStringLiteral("属性值超出范围: ") + subject;
    case Refusal::SharedIdentifier:
        return QStringLiteral("另一条 ID 相同的消息排在这条消息前面：文件中按 ID 写的注释、属性值和值描述都属于那一条，"
                              "这项修改无法保存。请先给这条消息一个自己的 ID。");
    case Refusal::None:
    case Refusal::Unchanged:
        break;
    }
    return QString();
}
