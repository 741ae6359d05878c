#pragma once

#include <QStyledItemDelegate>

// Opens the in-place editor the model asks for (a filtered edit box or a drop-down
// list) over the double-clicked cell and hands the committed text or entry back to the
// model. Enter commits, Escape abandons; leaving the editor alone does not commit.
class AttrCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
};
