/*
 * Prompts for one integer and closes as accepted only once it passes a range check and then a
 * duplicate check; a refused entry leaves the dialog open and Value() unchanged.
 */
#include "CNewMuxDataSet.h"

#include "EditorTexts.h"
#include "common/MessageBoxes.h"
#include "model/SignalEdits.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// A negative `largest` becomes 0, leaving 0 as the upper limit. `value` prefills the field and
// stays the result until an entry is accepted.
CNewMuxDataSet::CNewMuxDataSet(std::vector<int> used, int64_t largest, int value, QWidget* parent)
    : QDialog(parent)
    , m_used(std::move(used))
    , m_largest(std::max<int64_t>(0, largest))
    , m_value(value)
    , m_edit(new QLineEdit(QString::number(value), this))
{
    setWindowTitle(QStringLiteral("设置新选择值"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入新的选择值："), this));
    layout->addWidget(m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNewMuxDataSet::accept);
    m_edit->selectAll();
}

void CNewMuxDataSet::accept()
{
    // 0 is a value: most multiplexed files start with m0.
    int64_t value = 0;
    if (!EditorTexts::ReadInteger(m_edit->text(), 0, m_largest, value)) {
        MessageBoxes::Show(EditorTexts::IntegerRange(0, m_largest), this);
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    // With used values 0, 1 and 3, typing 3 is refused and 2 goes through.
    if (std::find(m_used.begin(), m_used.end(), value) != m_used.end()) {
        MessageBoxes::Show(QStringLiteral("重复了"), this);
        return;
    }
    m_value = static_cast<int>(value);
    QDialog::accept();
}
