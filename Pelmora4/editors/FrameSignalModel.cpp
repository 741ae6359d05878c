/*
 * Turns the decoded frame into table cells and passes edits back as signals instead of storing
 * them. A row number is the codec's signal index, and the same number indexes the frame's values,
 * so codec and frame have to belong together. SetCodec exchanges both under a model reset, while
 * FrameChanged only announces new contents for the same rows. An edit passes flags, then setData,
 * which emits physicalEntered or descriptionChosen; the cells change once the frame itself has
 * been decoded again.
 */
#include "FrameSignalModel.h"

#include "FrameTexts.h"
#include "codec/FrameCodec.h"
#include "common/TextCodec.h"
#include "model/CSIGData.h"
#include "model/SignalEdits.h"

#include <QBrush>
#include <QStringList>

FrameSignalModel::FrameSignalModel(const TextCodec& codec, QObject* parent)
    : QAbstractTableModel(parent)
    , m_codec(codec)
{
}

void FrameSignalModel::SetCodec(const FrameCodec* codec, const DecodedFrame* frame)
{
    // Both pointers change inside the reset, so a view never combines the rows of one codec with
    // the values of another, and it drops its indexes to the old rows.
    beginResetModel();
    m_frameCodec = codec;
    m_frame = frame;
    endResetModel();
}

void FrameSignalModel::FrameChanged()
{
    // With no rows the last index would be row -1, which is invalid, so nothing is announced.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

int FrameSignalModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() || !m_frameCodec ? 0 : static_cast<int>(m_frameCodec->SignalCount());
}

int FrameSignalModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

bool FrameSignalModel::Settable(int row) const
{
    // The row must be a codec index with an entry in the frame; it is not checked here.
    const SignalState state = m_frame->values[static_cast<size_t>(row)].state;
    return state == SignalState::Decoded || state == SignalState::OtherMuxValue;
}

QVariant FrameSignalModel::DisplayText(int row, int column) const
{
    const SignalCodec& codec = m_frameCodec->SignalAt(static_cast<size_t>(row));
    const CSIGData& signal = codec.Signal();
    const DecodedSignal& decoded = m_frame->values[static_cast<size_t>(row)];
    // Raw value, physical value and description are taken from the frame only for a decoded
    // signal; otherwise the numbers show a dash and the description stays empty.
    const bool shown = decoded.state == SignalState::Decoded;
    switch (column) {
    case kName: {
        const QString name = m_codec.ToUnicode(signal.m_name);
        // A switch "Mode" appears as "Mode(SW)", and a signal "Speed" under multiplexer value 3 as
        // "Speed(3)".
        if (signal.m_muxRole == MUX_SWITCH)
            return name + QStringLiteral("(SW)");
        if (signal.m_muxRole == MUX_MULTIPLEXED)
            return name + QStringLiteral("(%1)").arg(signal.m_muxValue);
        return name;
    }
    case kRaw:
        return shown ? FrameTexts::RawText(decoded.raw) : QStringLiteral("—");
    case kPhysical:
        return shown ? FrameTexts::PhysicalText(decoded.physical) : QStringLiteral("—");
    case kUnit:
        return m_codec.ToUnicode(signal.m_unit);
    case kDescription:
        return shown && decoded.description ? m_codec.ToUnicode(*decoded.description) : QString();
    case kState:
        // The reason for not decoding comes first, since the range flag is consulted only for a
        // decoded value.
        if (!shown)
            return FrameTexts::NotDecodedText(decoded, codec, *m_frame);
        if (!decoded.inRange)
            return QStringLiteral("超出范围 [%1|%2]")
                .arg(FrameTexts::PhysicalText(signal.m_minimum), FrameTexts::PhysicalText(signal.m_maximum));
        return QString();
    default:
        return {};
    }
}

QVariant FrameSignalModel::data(const QModelIndex& index, int role) const
{
    if (!m_frameCodec || !m_frame || !index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount)
        return {};
    const int row = index.row();
    const DecodedSignal& decoded = m_frame->values[static_cast<size_t>(row)];
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(row, index.column());
    case Qt::EditRole:
        if (index.column() == kDescription) {
            // The entry whose text is shown, for the combo to start on.
            const auto& entries = m_frameCodec->SignalAt(static_cast<size_t>(row)).Signal().m_valueDescs;
            // Entries are matched by the address of their text, not by the text itself, so two
            // entries with equal wording stay distinct. This needs the frame's description pointer
            // to point into this very list.
            for (size_t entry = 0; entry < entries.size(); ++entry) {
                if (decoded.state == SignalState::Decoded && decoded.description == &entries[entry].m_description)
                    return static_cast<int>(entry);
            }
            // -1 leaves the combo without a current entry.
            return -1;
        }
        // An undecoded physical cell opens an empty line, so that the dash it displays does not
        // become the text to edit.
        return index.column() == kPhysical && decoded.state != SignalState::Decoded ? QString()
                                                                                   : DisplayText(row, index.column());
    case kDescriptionsRole: {
        QStringList texts;
        // The texts keep the order of m_valueDescs, because the combo's index comes back through
        // setData as the index of the entry.
        for (const ValueDescription& entry : m_frameCodec->SignalAt(static_cast<size_t>(row)).Signal().m_valueDescs)
            texts << QStringLiteral("%1 (%2)").arg(m_codec.ToUnicode(entry.m_description)).arg(SignalEdits::DescribedValue(entry));
        return texts;
    }
    case Qt::ForegroundRole:
        // This test precedes the range test, so an undecoded row is grey in each column and never
        // red.
        if (decoded.state != SignalState::Decoded)
            return QBrush(Qt::gray);
        if (!decoded.inRange && (index.column() == kState || index.column() == kPhysical))
            return QBrush(Qt::red);
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == kRaw || index.column() == kPhysical ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                                      : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        // A settable row that is not decoded can only be in the state OtherMuxValue, hence the
        // second text, which announces the value the switch will take.
        if (index.column() == kPhysical && Settable(row))
            return decoded.state == SignalState::Decoded ? QStringLiteral("双击输入物理值")
                                                         : QStringLiteral("双击输入物理值（多路选择开关随之设为 %1）")
                                                               .arg(m_frameCodec->SignalAt(static_cast<size_t>(row)).Signal().m_muxValue);
        if (index.column() == kDescription && (flags(index) & Qt::ItemIsEditable))
            return QStringLiteral("双击选择逻辑值描述");
        return {};
    default:
        return {};
    }
}

QVariant FrameSignalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The vertical header is left to the base class, which numbers the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles are indexed by Column, so a new or moved column needs the same change here.
    static const char16_t* const kTitles[] = {u"信号", u"原始值", u"物理值", u"单位", u"描述", u"状态"};
    return section >= 0 && section < kColumnCount ? QString::fromUtf16(kTitles[section]) : QVariant();
}

Qt::ItemFlags FrameSignalModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Rows that cannot be set keep the base flags: they can still be selected, just not edited.
    if (!m_frameCodec || !index.isValid() || !Settable(index.row()))
        return flags;
    if (index.column() == kPhysical)
        flags |= Qt::ItemIsEditable;
    // Without value descriptions there would be nothing to choose from.
    if (index.column() == kDescription
        && !m_frameCodec->SignalAt(static_cast<size_t>(index.row())).Signal().m_valueDescs.empty())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool FrameSignalModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The flags are asked again because setData can be called without going through a view's
    // editor.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (index.column() == kPhysical) {
        // True means the text was reported, not that it could be encoded. The model emits no
        // dataChanged here; that is left to FrameChanged.
        emit physicalEntered(index.row(), value.toString());
        return true;
    }
    // Only the description column gets here, as flags makes no column but these two editable.
    const int entry = value.toInt();
    if (entry < 0)
        return false;
    emit descriptionChosen(index.row(), entry);
    return true;
}
