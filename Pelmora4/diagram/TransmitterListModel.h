#pragma once

#include <QAbstractTableModel>

#include <functional>
#include <string>
#include <vector>

class CDBCDataElementManager;
class CMSGData;

// The nodes of a database as a checkable list of the transmitters of one message: row i
// is node i, ticked when its node-message cell is not 0 (1 the owner, 2 an additional
// transmitter). Ticking a node makes it an additional transmitter at once, unticking an
// additional transmitter takes it away; the owner stays ticked.
class TransmitterListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using ToText = std::function<QString(const std::string&)>;

    TransmitterListModel(CDBCDataElementManager& manager, CMSGData& message, int nodeCount, ToText toText,
        QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Whether some cell differs from what it was when the list was made.
    bool Changed() const;

private:
    int Cell(int row) const;

    CDBCDataElementManager& m_manager;
    CMSGData& m_message;
    int m_rows;
    ToText m_toText;
    std::vector<int> m_before; // the cells when the list was made
};
