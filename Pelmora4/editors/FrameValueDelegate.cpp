/*
 * Supplies the table's two in-place editors and carries values between them and the model. The
 * view calls createEditor, then setEditorData to fill the widget, and setModelData on a commit;
 * the widget's type tells the latter two which column they serve.
 */
#include "FrameValueDelegate.h"

#include "FrameSignalModel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

QWidget* FrameValueDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (index.column() == FrameSignalModel::kDescription) {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("DescriptionCombo"));
        // activated fires when the user picks an entry, even the current one, and not when
        // setEditorData sets the index. The method is const while the signals are not, hence the
        // const_cast.
        connect(combo, &QComboBox::activated, this, [this, combo](int) {
            auto* self = const_cast<FrameValueDelegate*>(this);
            emit self->commitData(combo);
            emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
        });
        return combo;
    }
    if (index.column() == FrameSignalModel::kPhysical) {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("PhysicalEdit"));
        return edit;
    }
    return nullptr;
}

void FrameValueDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Clearing and filling the combo must not look like a change made by the user.
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->addItems(index.data(FrameSignalModel::kDescriptionsRole).toStringList());
        combo->setCurrentIndex(index.data(Qt::EditRole).toInt());
        // The list opens as wide as its texts, not as narrow as the column.
        combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) + 2 * combo->view()->frameWidth());
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(index.data(Qt::EditRole).toString());
        edit->selectAll();
    }
}

void FrameValueDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A combo without a current entry has nothing to report.
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentIndex(), Qt::EditRole);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}

bool FrameValueDelegate::eventFilter(QObject* object, QEvent* event)
{
    // The base filter would commit and close the editor on FocusOut, so that event is kept from
    // it.
    if (event->type() == QEvent::FocusOut)
        return false;
    return QStyledItemDelegate::eventFilter(object, event);
}
