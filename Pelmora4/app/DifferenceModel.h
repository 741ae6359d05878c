#pragma once

#include "compare/DatabaseComparison.h"

#include <QAbstractItemModel>

#include <vector>

// The differences of a comparison as a two-level list: a row per group (a message, a
// node, the database...) with a row per difference under it, only the kinds the filter
// lets through. A renamed element counts as changed.
class DifferenceModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class Kind { Added, Removed, Changed };

    explicit DifferenceModel(QObject* parent = nullptr);

    void SetDifferences(std::vector<Difference> differences);
    void SetShown(Kind kind, bool shown);
    bool IsShown(Kind kind) const { return m_shown[static_cast<int>(kind)]; }
    static Kind KindOf(const Difference& difference);

    // The difference of a row under a group, or null (a group's row, an invalid index).
    const Difference* DifferenceAt(const QModelIndex& index) const;
    // The difference that stands for a group's element: its first (a group row) or itself.
    const Difference* RepresentativeAt(const QModelIndex& index) const;
    int ShownCount() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Group {
        QString title;
        std::vector<size_t> members; // indices into m_differences
    };
    void Regroup();

    std::vector<Difference> m_differences;
    std::vector<Group> m_groups;
    bool m_shown[3] = {true, true, true};
};
