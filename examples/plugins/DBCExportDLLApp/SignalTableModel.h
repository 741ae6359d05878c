#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

class CDBCDataElementManager;
class TextCodec;

// One row per signal (a message without signals has one row of its own), with the
// message's identifier, length and transmitter and the signal's layout and scaling.
class SignalTableModel : public QAbstractTableModel {
public:
    SignalTableModel(const CDBCDataElementManager& manager, const TextCodec& codec, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The whole table as CSV (header line first, fields quoted where needed, CRLF).
    QString ToCsv() const;

private:
    std::vector<QStringList> m_rows;
};
