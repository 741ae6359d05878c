/*
 * Turns a flat list of differences into the two-level tree a Qt view asks for. SetDifferences and
 * SetShown both go through Regroup, which rebuilds the groups from the stored list and the kind
 * filter. The groups hold positions in that list rather than copies, so a hidden kind can be shown
 * again later. The view's calls then read the groups, and the internal id of an index tells them
 * which level a row is on.
 */
#include "DifferenceModel.h"

#include <QHash>

namespace {

// Internal id of a group's row; a difference's row carries its group's number plus one.
constexpr quintptr kGroupRow = 0;

} // namespace

DifferenceModel::DifferenceModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

DifferenceModel::Kind DifferenceModel::KindOf(const Difference& difference)
{
    switch (difference.change) {
    case Difference::Change::Added:
        return Kind::Added;
    case Difference::Change::Removed:
        return Kind::Removed;
    default:
        return Kind::Changed;
    }
}

void DifferenceModel::SetDifferences(std::vector<Difference> differences)
{
    beginResetModel();
    // Pointers from DifferenceAt and RepresentativeAt lead into this list, so a caller must not
    // keep them past this call.
    m_differences = std::move(differences);
    Regroup();
    endResetModel();
}

void DifferenceModel::SetShown(Kind kind, bool shown)
{
    // A full reset, because one kind can add or remove rows in many groups and make whole groups
    // come or go. Indexes held from before are no longer valid.
    beginResetModel();
    m_shown[static_cast<int>(kind)] = shown;
    Regroup();
    endResetModel();
}

void DifferenceModel::Regroup()
{
    // The comparison lists a group's differences together, in its order; kept as it is.
    m_groups.clear();
    QHash<QString, size_t> groupOf;
    for (size_t i = 0; i < m_differences.size(); ++i) {
        const Difference& difference = m_differences[i];
        // Filtering before the lookup creates a group only for a difference that is shown, so no
        // group is ever empty.
        if (!IsShown(KindOf(difference)))
            continue;
        const QString title = QString::fromStdString(difference.group);
        auto found = groupOf.find(title);
        if (found == groupOf.end()) {
            // Holds the group's position, not its address, since m_groups may move as it grows.
            // Titles A, B, A give A with members 0 and 2, and B with member 1.
            found = groupOf.insert(title, m_groups.size());
            m_groups.push_back({title, {}});
        }
        m_groups[*found].members.push_back(i);
    }
}

int DifferenceModel::ShownCount() const
{
    int count = 0;
    for (const Group& group : m_groups)
        count += static_cast<int>(group.members.size());
    return count;
}

const Difference* DifferenceModel::DifferenceAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() == kGroupRow)
        return nullptr;
    const Group& group = m_groups[index.internalId() - 1];
    return &m_differences[group.members[static_cast<size_t>(index.row())]];
}

const Difference* DifferenceModel::RepresentativeAt(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    if (index.internalId() != kGroupRow)
        return DifferenceAt(index);
    // front() needs at least one member, which Regroup guarantees.
    return &m_differences[m_groups[static_cast<size_t>(index.row())].members.front()];
}

QModelIndex DifferenceModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0)
        return {};
    if (!parent.isValid())
        return static_cast<size_t>(row) < m_groups.size() ? createIndex(row, column, kGroupRow) : QModelIndex();
    if (parent.internalId() != kGroupRow)
        return {};
    const Group& group = m_groups[static_cast<size_t>(parent.row())];
    if (static_cast<size_t>(row) >= group.members.size())
        return {};
    // The third difference of group 1 gets row 2 and id 2; parent() takes one off the id and finds
    // group row 1.
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex DifferenceModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == kGroupRow)
        return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kGroupRow);
}

int DifferenceModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(m_groups.size());
    if (parent.internalId() != kGroupRow || parent.column() != 0)
        return 0;
    return static_cast<int>(m_groups[static_cast<size_t>(parent.row())].members.size());
}

int DifferenceModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant DifferenceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    if (index.internalId() == kGroupRow) {
        const Group& group = m_groups[static_cast<size_t>(index.row())];
        return QStringLiteral("%1 (%2)").arg(group.title).arg(group.members.size());
    }
    // Not null here: the index is valid and group rows have returned above.
    return QString::fromStdString(DifferenceText::Detail(*DifferenceAt(index)));
}
