/*
 * A table shows the value descriptions of one signal, and the fields and buttons below it add or
 * remove entries directly in that signal. Add and Insert differ only in the position they choose,
 * and both go through InsertTyped, which parses, encodes and inserts. Delete removes the selected
 * rows. After each successful change the table model is reloaded and then `edited` is emitted, so
 * a listener finds the model and the table already up to date. SetTarget must have supplied a
 * signal, otherwise the buttons do nothing.
 */
#include "CSIGDataValDes.h"

#include "EditorTexts.h"
#include "ValueDescModel.h"
#include "common/EditRefusalText.h"
#include "common/MessageBoxes.h"
#include "common/TextCodec.h"
#include "model/CSIGData.h"
#include "model/SignalEdits.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

CSIGDataValDes::CSIGDataValDes(const TextCodec& codec, QWidget* parent)
    : QWidget(parent)
    , m_codec(codec)
    , m_model(new ValueDescModel(codec, this))
    , m_list(new QTableView(this))
    , m_value(new QLineEdit(QStringLiteral("0"), this))
    , m_text(new QLineEdit(this))
    , m_add(new QPushButton(QStringLiteral("新增"), this))
    , m_insert(new QPushButton(QStringLiteral("插入"), this))
    , m_delete(new QPushButton(QStringLiteral("删除"), this))
{
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 50);
    m_list->setColumnWidth(1, 90);
    // Room for a few descriptions at once, however tight the dialog.
    constexpr int kVisibleRows = 5;
    m_list->setMinimumHeight(m_list->horizontalHeader()->sizeHint().height()
        + kVisibleRows * m_list->verticalHeader()->defaultSectionSize() + 2 * m_list->frameWidth());

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_list, 0, 0, 1, 4);
    layout->addWidget(m_value, 1, 0);
    layout->addWidget(m_text, 1, 1, 1, 3);
    layout->addWidget(m_add, 2, 1);
    layout->addWidget(m_insert, 2, 2);
    layout->addWidget(m_delete, 2, 3);
    layout->setColumnStretch(1, 1);

    connect(m_add, &QPushButton::clicked, this, &CSIGDataValDes::Add);
    connect(m_insert, &QPushButton::clicked, this, &CSIGDataValDes::Insert);
    connect(m_delete, &QPushButton::clicked, this, &CSIGDataValDes::Delete);
}

// The model gets the address of the signal's own list, not a copy. Call this again with null or
// another signal before the current one is destroyed.
void CSIGDataValDes::SetTarget(CSIGData* signal)
{
    m_signal = signal;
    m_model->SetEntries(signal ? &signal->m_valueDescs : nullptr);
}

void CSIGDataValDes::Add()
{
    if (m_signal)
        InsertTyped(m_signal->m_valueDescs.size(), QStringLiteral("新增"));
}

void CSIGDataValDes::Insert()
{
    if (!m_signal)
        return;
    // After the row that holds the selection mark; at the end without one.
    const QModelIndex mark = m_list->selectionModel()->currentIndex();
    // With the mark on row 1 the new entry goes to position 2. Without a mark in a list of five it
    // goes to position 5, the end.
    const size_t position = mark.isValid() ? static_cast<size_t>(mark.row()) + 1 : m_signal->m_valueDescs.size();
    InsertTyped(position, QStringLiteral("插入"));
}

// The caller must have checked `m_signal`, which is dereferenced here without a test. Each refusal
// shows its message and returns before the reload and the signal, and the typed texts stay for
// correction.
void CSIGDataValDes::InsertTyped(size_t position, const QString& verb)
{
    int64_t value = 0;
    if (!EditorTexts::ReadInteger(m_value->text(), INT64_MIN, INT64_MAX, value)) {
        MessageBoxes::Show(QStringLiteral("请输入一个整数。"), this);
        m_value->setFocus();
        return;
    }
    bool lossless = true;
    std::string text = m_codec.FromUnicode(m_text->text(), &lossless);
    if (!lossless) {
        MessageBoxes::Show(m_codec.UnrepresentableMessage(), this);
        m_text->setFocus();
        return;
    }
    using SignalEdits::Refusal;
    // The insertion itself decides whether the value may be added. A value that is already
    // described gets its own wording below, and other refusals use the shared texts.
    const Refusal refusal = SignalEdits::InsertValueDescription(*m_signal, position, value, std::move(text));
    if (refusal == Refusal::DescribedValueTaken) {
        MessageBoxes::Show(QStringLiteral("命名重复，请您重新输入"), this);
        return;
    }
    if (refusal != Refusal::None) {
        MessageBoxes::Show(EditRefusalText(refusal, m_value->text()), this);
        return;
    }
    m_model->Reload();
    // The last two texts are filled in by one call on purpose: a description that itself contains
    // "%4" is then left as typed. With separate calls the signal name would replace it.
    emit edited(QStringLiteral("%1值描述 %2 \"%3\" (%4)")
                    .arg(verb)
                    .arg(value)
                    .arg(m_text->text(), m_codec.ToUnicode(m_signal->m_name)));
}

void CSIGDataValDes::Delete()
{
    if (!m_signal)
        return;
    std::vector<int> rows;
    // selectedRows reports only rows selected across all columns, which the SelectRows behaviour
    // set in the constructor provides.
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    if (rows.empty())
        return;
    // The step text reports the count returned here, not the number of selected rows.
    const size_t removed = SignalEdits::RemoveValueDescriptions(*m_signal, std::move(rows));
    m_list->clearSelection();
    m_model->Reload();
    emit edited(QStringLiteral("删除 %1 条值描述 (%2)").arg(removed).arg(m_codec.ToUnicode(m_signal->m_name)));
}
