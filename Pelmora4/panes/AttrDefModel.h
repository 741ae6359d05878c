#pragma once

#include <QAbstractTableModel>

class CDBCDataElementManager;
class TextCodec;
struct AttrRecord;

// The rows of one definition list of the attribute definition pane: the definitions of
// one element kind (bus, node, message or signal) with their name, default, type and
// range or enumeration, each edited in place. After a committed change the values the
// elements hold for that definition are made to fit it again.
class AttrDefModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { ColIndex, ColName, ColDefault, ColType, ColData, ColumnCount };

    AttrDefModel(int kind, const TextCodec& codec, QObject* parent = nullptr);

    void SetManager(CDBCDataElementManager* manager);
    CDBCDataElementManager* Manager() const { return m_manager; }
    int Kind() const { return m_kind; }
    // Re-reads the rows (after definitions were added, inserted, removed or cleared).
    void Reset();

    // A new definition as the toolbar adds it.
    static AttrRecord NewDefinition();
    // Appends, inserts before `row` (renumbering the values of every element of the
    // kind), or removes the definition at `row` (removing its values, renumbering the
    // others). False when nothing happened.
    bool Append();
    bool InsertBefore(int row);
    bool Remove(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void edited();

private:
    std::vector<AttrRecord>* Defs() const;
    // Stores the changed definition and fits the elements' values to it; when values
    // would be removed, asks first (false: the user kept the definition as it was).
    bool Commit(int row, const AttrRecord& working);

    int m_kind;
    const TextCodec& m_codec;
    CDBCDataElementManager* m_manager = nullptr;
};
