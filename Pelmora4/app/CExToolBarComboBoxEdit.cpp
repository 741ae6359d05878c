/*
 * Filters typed keys by the text already in the box, and sets a flag while the base class handles
 * Enter or a loss of focus. Signals sent during that time reach the owner with the flag still set.
 */
#include "CExToolBarComboBoxEdit.h"

#include <QKeyEvent>

namespace {

bool InRange(int key, int low, int high)
{
    return key >= low && key <= high;
}

// Keys the filter looks at: blank, '*', digits, letters, '_'.
bool IsFilteredKey(int key)
{
    return key == 0x20 || key == 0x2A || InRange(key, 0x30, 0x39) || InRange(key, 0x41, 0x5A) || key == 0x5F
        || InRange(key, 0x61, 0x7A);
}

} // namespace

bool CExToolBarComboBoxEdit::AcceptsKey(const QString& textBefore, int key)
{
    if (!IsFilteredKey(key))
        return true;
    // After "0x1" an 'A' passes and a 'G' is dropped.
    if (textBefore.startsWith(QLatin1String("0x")) || textBefore.startsWith(QLatin1String("0X")))
        return InRange(key, 0x30, 0x39) || InRange(key, 0x41, 0x46) || InRange(key, 0x61, 0x66);
    // "12" takes only further digits, while a leading 0 leaves the next key open, so that "0x" can
    // be typed.
    if (!textBefore.isEmpty() && textBefore[0] >= QLatin1Char('1') && textBefore[0] <= QLatin1Char('9'))
        return InRange(key, 0x30, 0x39);
    return true;
}

void CExToolBarComboBoxEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_inEnter = true;
        QLineEdit::keyPressEvent(event);
        m_inEnter = false;
        return;
    }
    if (key == Qt::Key_Escape) {
        clear();
    } else if (key != Qt::Key_Backspace && key != Qt::Key_Delete
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !AcceptsKey(text(), key)) {
        // Accepted although dropped, so the key does not travel on to the parent widget.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CExToolBarComboBoxEdit::focusOutEvent(QFocusEvent* event)
{
    m_inFocusOut = true;
    QLineEdit::focusOutEvent(event);
    m_inFocusOut = false;
}
