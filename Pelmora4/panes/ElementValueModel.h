#pragma once

#include <optional>

#include <QAbstractTableModel>

class CDBCElement;
class TextCodec;
struct AttrRecord;

// The rows of the property list: one per attribute definition of the selected element's
// kind, with the definition's default and the element's own value ("PRJ Setting"),
// which is the only editable cell. Every text comes from the model when it is asked.
class ElementValueModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { ColIndex, ColName, ColDefault, ColValue, ColType, ColData, ColumnCount };
    static QString NoPrjSetting() { return QStringLiteral("No Prj Setting"); }

    explicit ElementValueModel(const TextCodec& codec, QObject* parent = nullptr);

    // The element whose values are shown (nullptr, or a grouping element: no rows).
    void SetElement(CDBCElement* element);
    CDBCElement* Element() const { return m_element; }
    // Re-reads the row count (after the definitions changed).
    void Reset();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // A committed edit changed the element's values.
    void edited();

private:
    const AttrRecord* Definition(int row) const;
    // The element's value of definition `row` as a full record, if it has one.
    std::optional<AttrRecord> OwnValue(int row) const;

    const TextCodec& m_codec;
    CDBCElement* m_element = nullptr;
};
