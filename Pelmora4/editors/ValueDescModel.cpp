/*
 * Presents a signal's value descriptions to Qt views as a table that cannot be edited. The model
 * keeps only a pointer to the list and reads it on every call, so the list must outlive that
 * pointer, and a changed list needs Reload before views ask again.
 */
#include "ValueDescModel.h"

#include "common/TextCodec.h"
#include "model/SignalEdits.h"

ValueDescModel::ValueDescModel(const TextCodec& codec, QObject* parent)
    : QAbstractTableModel(parent)
    , m_codec(codec)
{
}

void ValueDescModel::SetEntries(const ValueDescriptionList* entries)
{
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

void ValueDescModel::Reload()
{
    // The list itself has already changed; the empty reset just makes attached views drop their
    // cached rows and indexes.
    beginResetModel();
    endResetModel();
}

int ValueDescModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_entries ? 0 : static_cast<int>(m_entries->size());
}

int ValueDescModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant ValueDescModel::data(const QModelIndex& index, int role) const
{
    // The row is checked against the live list, so an index left from a longer list yields an
    // empty value.
    if (!m_entries || !index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == 2 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    const ValueDescription& entry = (*m_entries)[static_cast<size_t>(index.row())];
    switch (index.column()) {
    case 0:
        return QString::number(index.row());
    case 1:
        return QString::number(SignalEdits::DescribedValue(entry));
    default:
        return m_codec.ToUnicode(entry.m_description);
    }
}

QVariant ValueDescModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const kTitles[] = {"I", "Value", "ValueDescription"};
    return section >= 0 && section < 3 ? QString::fromLatin1(kTitles[section]) : QVariant();
}
