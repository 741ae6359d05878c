/*
 * Filters typing by looking at one key press at a time, before QLineEdit changes its text. The
 * input mode decides which characters pass, how long the text may be and whether Enter also emits
 * a commit signal. A text limit of its own, when above zero, takes the place of the mode's limit
 * and survives a change of mode.
 */
#include "CSupperEditBase.h"

#include <QKeyEvent>

CSupperEditBase::CSupperEditBase(QWidget* parent, int inputMode)
    : QLineEdit(parent)
    , m_inputMode(inputMode)
{
    setMaxLength(Limit(inputMode));
}

void CSupperEditBase::SetInputMode(int mode)
{
    m_inputMode = mode;
    // QLineEdit cuts a text that is longer than the new limit, so changing the mode can shorten
    // what the box holds.
    setMaxLength(TextLimit());
}

void CSupperEditBase::SetTextLimit(int limit)
{
    m_textLimit = limit;
    setMaxLength(TextLimit());
}

int CSupperEditBase::Limit(int mode)
{
    switch (mode) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 6:
        return 8;
    case 8:
        return 10;
    default:
        return 4096;
    }
}

bool CSupperEditBase::EnterCommits(int mode)
{
    return mode == 2 || mode == 4 || mode == 6 || mode == 7;
}

static bool IsHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

static bool IsDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

static bool IsLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool CSupperEditBase::Accepts(int mode, const QString& text, int start, QChar c)
{
    switch (mode) {
    case 0:
    case 3:
        if (IsDigit(c))
            return true;
        if (c == u'-')
            return start == 0;
        // One point at most, and not as the first character: "-.5" can be typed, ".5" cannot.
        if (c == u'.')
            return !text.contains(u'.') && start != 0;
        return false;
    case 1:
        return IsHexDigit(c);
    case 2:
        if (IsDigit(c))
            return true;
        // With "-5" in the box and the caret at 0, a second minus is refused.
        return c == u'-' && start == 0 && !text.startsWith(u'-');
    case 4:
        if (IsLetter(c) || c == u'_')
            return true;
        return IsDigit(c) && start != 0;
    case 5:
        return c != u'"';
    case 6:
        // A leading 0 switches to hexadecimal: after "0" only x or X may come at position 1, then
        // hex digits, as in "0x1F". Any other start stays decimal.
        if (!text.isEmpty() && text.front() == u'0') {
            if (start == 1)
                return c == u'x' || c == u'X';
            return IsHexDigit(c);
        }
        return IsDigit(c);
    case 7:
        if (IsLetter(c) || c == u'_' || c == u'~' || c == u':' || c == u'.')
            return true;
        return (IsDigit(c) || c == u' ') && start != 0;
    case 8:
        if (IsHexDigit(c))
            return true;
        // The x is accepted only at position 1; the limit of 10 leaves room for "0x" and eight hex
        // digits.
        return c == u'x' && start == 1;
    default:
        return true;
    }
}

void CSupperEditBase::keyPressEvent(QKeyEvent* event)
{
    // Setting the limit anew would drop the selection, so that typing over a selected
    // text appended to it.
    if (maxLength() != TextLimit())
        setMaxLength(TextLimit());
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The signal goes out before QLineEdit handles the key and emits returnPressed, so a
        // directly connected slot must not delete the box.
        if (EnterCommits(m_inputMode))
            emit commitRequested();
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    // Keys without a printable character, such as Backspace, and Ctrl or Alt combinations skip the
    // filter and reach QLineEdit.
    if (typed.size() == 1 && typed.front().isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // A typed character replaces the selection, so it will land at the selection's start,
        // while the caret may be at its end.
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        if (!Accepts(m_inputMode, text(), start, typed.front()))
            return;
    }
    QLineEdit::keyPressEvent(event);
}
