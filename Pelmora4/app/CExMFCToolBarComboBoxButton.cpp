#include "CExMFCToolBarComboBoxButton.h"

#include "CExToolBarComboBoxEdit.h"

CExMFCToolBarComboBoxButton::CExMFCToolBarComboBoxButton(QWidget* parent)
    : QComboBox(parent)
    , m_edit(new CExToolBarComboBoxEdit(this))
{
    setObjectName(QStringLiteral("SearchBox"));
    setEditable(true);
    setLineEdit(m_edit);
    setCompleter(nullptr); // typed text stays as typed: the key filter looks at it
    setInsertPolicy(QComboBox::NoInsert); // Enter adds the text itself
    setMaxVisibleItems(25);
    setMinimumWidth(150);
    addItem(QStringLiteral("OPTION1"));
    addItem(QStringLiteral("OPTION2"));
    setCurrentIndex(0);

    connect(this, &QComboBox::textActivated, this, [this](const QString& text) {
        // Enter in the edit activates a matching item too; that search is OnEnter's.
        // Leaving the box with an entry's text activates it as well: no search.
        if (!m_edit->InEnter() && !m_edit->InFocusOut())
            emit searchRequested(text);
    });
    connect(m_edit, &QLineEdit::returnPressed, this, &CExMFCToolBarComboBoxButton::OnEnter);
}

void CExMFCToolBarComboBoxButton::OnEnter()
{
    const QString text = m_edit->text();
    if (!text.isEmpty() && findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        addItem(text);
    emit searchRequested(text);
}
