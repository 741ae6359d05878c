#pragma once

#include <QLineEdit>

// The edit part of the search box. It filters keystrokes: after "0x" only hexadecimal
// digits, after a leading digit 1 to 9 only digits; Escape clears the text.
class CExToolBarComboBoxEdit : public QLineEdit {
public:
    explicit CExToolBarComboBoxEdit(QWidget* parent = nullptr) : QLineEdit(parent) { }

    // Whether a key may reach a box holding `textBefore` (Qt key codes; letters are
    // reported in upper case whatever the shift state).
    static bool AcceptsKey(const QString& textBefore, int key);
    // True while Enter is being handled (the combo box then reports no list pick).
    bool InEnter() const { return m_inEnter; }
    // True while the box loses the focus: the combo box then picks a list entry equal to
    // the text, which is no request to search.
    bool InFocusOut() const { return m_inFocusOut; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_inEnter = false;
    bool m_inFocusOut = false;
};
