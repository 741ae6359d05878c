#pragma once

#include "model/ValueDescription.h"

#include <QAbstractTableModel>

#include <vector>

class TextCodec;

// The rows of a signal's value descriptions: "I" (row), "Value" (the value as a 64-bit
// integer), "ValueDescription". Reads the signal's list itself, so it shows what is
// stored; the page tells it when the list changed.
class ValueDescModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ValueDescModel(const TextCodec& codec, QObject* parent = nullptr);

    // The list shown, or none (not owned).
    void SetEntries(const ValueDescriptionList* entries);
    // The list changed: rows are counted again.
    void Reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const TextCodec& m_codec;
    const ValueDescriptionList* m_entries = nullptr;
};
