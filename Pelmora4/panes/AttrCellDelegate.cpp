/*
 * Creates the editor that a cell's Editor role asks for, fills it from the model and writes the
 * result back through setData. Drop-down lists use the ComboItems, ComboIndex and ComboCommit
 * roles, edit boxes use Qt::EditRole. A drop-down list commits and closes itself from its
 * committed signal.
 */
#include "AttrCellDelegate.h"

#include "AttrCellRoles.h"
#include "CMyComboBox.h"
#include "common/CSupperEditBase.h"

#include <QKeyEvent>

QWidget* AttrCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // A model that returns nothing for this role yields 0, which opens an edit box in mode 0; a
    // cell without an editor must say kNoEditor.
    const int editor = index.data(AttrCellRoles::Editor).toInt();
    if (editor == AttrCellRoles::kCombo) {
        auto* combo = new CMyComboBox(parent);
        combo->setObjectName(QStringLiteral("InPlaceCombo"));
        connect(combo, &CMyComboBox::committed, this, [this, combo](int) {
            auto* self = const_cast<AttrCellDelegate*>(this);
            // The commit must come before the close, since the view may dispose of the editor once
            // it is closed. The cast is needed because createEditor is const and these signals are
            // not.
            emit self->commitData(combo);
            emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
        });
        return combo;
    }
    if (editor >= 0 && editor <= 8) {
        auto* edit = new CSupperEditBase(parent, editor);
        edit->setObjectName(QStringLiteral("InPlaceEdit"));
        return edit;
    }
    return nullptr;
}

void AttrCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<CMyComboBox*>(editor)) {
        // Signals are blocked so that filling the list cannot trigger the commit connected in
        // createEditor.
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(index.data(AttrCellRoles::ComboItems).toStringList());
        combo->setCurrentIndex(index.data(AttrCellRoles::ComboIndex).toInt());
        return;
    }
    if (auto* edit = qobject_cast<CSupperEditBase*>(editor)) {
        edit->setText(index.data(Qt::EditRole).toString());
        edit->deselect();
        edit->setCursorPosition(edit->text().size());
    }
}

void AttrCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<CMyComboBox*>(editor)) {
        model->setData(index, combo->currentIndex(), AttrCellRoles::ComboCommit);
        return;
    }
    if (auto* edit = qobject_cast<CSupperEditBase*>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}

void AttrCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The editor is three pixels taller than its cell.
    editor->setGeometry(option.rect.adjusted(0, 0, 0, 3));
}

bool AttrCellDelegate::eventFilter(QObject* object, QEvent* event)
{
    // Losing the focus neither closes nor commits an in-place editor.
    if (event->type() == QEvent::FocusOut)
        return false;
    return QStyledItemDelegate::eventFilter(object, event);
}
