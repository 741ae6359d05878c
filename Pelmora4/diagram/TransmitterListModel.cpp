/*
 * Shows the nodes of a model as a two-column table and edits which of them transmit one message.
 * Cells are read from the manager on demand and clicks are passed to it directly, so there is no
 * edited copy to store later. The values taken at construction serve only to tell whether
 * something has changed since.
 */
#include "TransmitterListModel.h"

#include "model/CDBCDataElementManager.h"
#include "model/ModelEdits.h"
#include "model/CMSGData.h"
#include "model/CNODEData.h"

#include <algorithm>

namespace {
constexpr int kOwner = 1;
} // namespace

// The row count asked for is clamped to the nodes the manager has, because row numbers index its
// array directly.
TransmitterListModel::TransmitterListModel(CDBCDataElementManager& manager, CMSGData& message, int nodeCount,
    ToText toText, QObject* parent)
    : QAbstractTableModel(parent), m_manager(manager), m_message(message),
      m_rows(std::clamp(nodeCount, 0, int(manager.m_nodes.size()))), m_toText(std::move(toText))
{
    for (int row = 0; row < m_rows; ++row)
        m_before.push_back(Cell(row));
}

int TransmitterListModel::Cell(int row) const
{
    return m_manager.GetRelation(m_manager.m_nodes[size_t(row)], &m_message);
}

int TransmitterListModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_rows;
}

int TransmitterListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TransmitterListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return QVariant();
    if (index.column() == 0) {
        if (role == Qt::DisplayRole)
            return QString::number(index.row());
        if (role == Qt::CheckStateRole)
            return Cell(index.row()) != 0 ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return QVariant();
    }
    if (role == Qt::DisplayRole)
        return m_toText(m_manager.m_nodes[size_t(index.row())]->m_name);
    return QVariant();
}

QVariant TransmitterListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == 0 ? QStringLiteral("I") : QStringLiteral("Node Name");
}

// The owner's box is checkable as well; it is setData that refuses to change it.
Qt::ItemFlags TransmitterListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// The value passed in is ignored: a click flips whatever the manager holds at that moment.
bool TransmitterListModel::setData(const QModelIndex& index, const QVariant&, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole || index.row() >= m_rows)
        return false;
    // A click toggles: none becomes an additional transmitter and back; the owner stays.
    const int cell = Cell(index.row());
    if (cell == kOwner)
        return false;
    ModelEdits::ToggleExtraTransmitter(m_manager, *m_manager.m_nodes[size_t(index.row())], m_message);
    emit dataChanged(index, index.siblingAtColumn(1));
    return true;
}

// Compares with the first values, so a cell that has returned to its old value counts as
// unchanged.
bool TransmitterListModel::Changed() const
{
    for (int row = 0; row < m_rows; ++row) {
        if (Cell(row) != m_before[size_t(row)])
            return true;
    }
    return false;
}
