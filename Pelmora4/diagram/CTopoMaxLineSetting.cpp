/*
 * Modal-style form that edits a choice and a row count and hands both back through getters. The
 * widgets themselves hold the values, so a caller reads them after the dialog is accepted; nothing
 * here stores or applies them.
 */
#include "CTopoMaxLineSetting.h"

#include "common/MessageBoxes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CTopoMaxLineSetting::CTopoMaxLineSetting(QWidget* parent, int choice, int number)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("拓扑图信号最大显示"));
    m_choice = new QComboBox(this);
    m_choice->setObjectName(QStringLiteral("choice"));
    m_choice->addItems({QStringLiteral("设置"), QStringLiteral("不设置")});
    // The index doubles as the choice value: 0 stays 0, and anything else, such as 5 or -1,
    // becomes 1.
    m_choice->setCurrentIndex(choice == 0 ? 0 : 1);
    m_number = new QLineEdit(QString::number(number), this);
    m_number->setObjectName(QStringLiteral("number"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // accept() is virtual, so this connection reaches the override below and its range check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("消息最大显示行数："), this));
    layout->addWidget(m_choice);
    layout->addWidget(m_number);
    layout->addWidget(new QLabel(QStringLiteral("最小默认6行，请选择最大显示行数，为3行的倍数."), this));
    layout->addWidget(buttons);
}

int CTopoMaxLineSetting::Choice() const
{
    return m_choice->currentIndex();
}

// Parses the text afresh; text that is no integer gives 0, so only an accepted dialog guarantees a
// number within the limits.
int CTopoMaxLineSetting::Number() const
{
    return m_number->text().trimmed().toInt();
}

void CTopoMaxLineSetting::accept()
{
    // The edit is checked whichever choice is made: "not set" also needs a number in
    // range, as the edit's own range check has always required.
    bool ok = false;
    const int number = m_number->text().trimmed().toInt(&ok);
    // Both limits are allowed: 6 and 100 pass, 5 and 101 do not. Empty or overflowing text leaves
    // ok false.
    if (!ok || number < kMinRows || number > kMaxRows) {
        MessageBoxes::Show(QStringLiteral("Please enter an integer between %1 and %2.").arg(kMinRows).arg(kMaxRows), this);
        m_number->setFocus();
        // Without the base call the dialog stays open with the text kept for correction.
        return;
    }
    QDialog::accept();
}
