#pragma once

#include <QAbstractTableModel>

struct DecodedFrame;
class FrameCodec;
class TextCodec;

// The rows of the frame panel: every signal of the message as the last decoded frame
// gives it. Columns "信号", "原始值", "物理值", "单位", "描述", "状态" (out of range, or
// why a signal was not decoded; such rows are grey). The physical value and the
// value description are edited in place; the model does not change the payload but
// reports what was entered, and the panel encodes it and decodes again.
class FrameSignalModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kName, kRaw, kPhysical, kUnit, kDescription, kState, kColumnCount };
    // The description cell: its value descriptions as "text (value)", for the combo.
    static constexpr int kDescriptionsRole = Qt::UserRole + 1;

    explicit FrameSignalModel(const TextCodec& codec, QObject* parent = nullptr);

    // The codec and the frame shown (not owned): after a new codec, rows are counted
    // again; null shows nothing. The frame must have an entry per signal of the codec.
    void SetCodec(const FrameCodec* codec, const DecodedFrame* frame);
    // The frame was decoded again: every cell may have changed.
    void FrameChanged();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The physical cell takes typed text, the description cell the index of a value
    // description; both are reported, and true is returned when they were.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // Typed into the physical cell of the signal at `row` (the codec's index).
    void physicalEntered(int row, const QString& text);
    // The value description `entry` (an index of the signal's list) was chosen.
    void descriptionChosen(int row, int entry);

private:
    // Whether the row's value may be set: its signal can be read, perhaps under
    // another multiplexer value (encoding then sets the switch).
    bool Settable(int row) const;
    QVariant DisplayText(int row, int column) const;

    const TextCodec& m_codec;
    const FrameCodec* m_frameCodec = nullptr;
    const DecodedFrame* m_frame = nullptr;
};
