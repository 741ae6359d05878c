#pragma once

#include <QStyledItemDelegate>

// The in-place editors of the frame panel's table: a line for the physical value, a
// drop-down list of the signal's value descriptions (FrameSignalModel's
// kDescriptionsRole) for the description. Enter, or choosing an entry, commits;
// Escape abandons; losing the focus alone commits nothing (a refusal's message box
// takes the focus).
class FrameValueDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
};
