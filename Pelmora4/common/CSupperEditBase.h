#pragma once

#include <QLineEdit>

// A single-line edit whose typed characters pass an input filter chosen by its input
// mode (0 to 8). Rejected characters are dropped silently; pasted text is not filtered.
class CSupperEditBase : public QLineEdit {
    Q_OBJECT

public:
    explicit CSupperEditBase(QWidget* parent = nullptr, int inputMode = 4);

    int InputMode() const { return m_inputMode; }
    void SetInputMode(int mode);
    // Replaces the mode's text limit (0: the mode's own again); for a box whose texts
    // are longer than its mode allows, such as a 0x-prefixed 32-bit identifier.
    void SetTextLimit(int limit);

    // Whether the character may be typed into `text` with the selection (or caret)
    // starting at `start`.
    static bool Accepts(int mode, const QString& text, int start, QChar c);
    // The text limit of the mode.
    static int Limit(int mode);
    // Whether Enter commits the edit in this mode.
    static bool EnterCommits(int mode);

signals:
    // Enter in a mode that commits (2, 4, 6, 7).
    void commitRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int TextLimit() const { return m_textLimit > 0 ? m_textLimit : Limit(m_inputMode); }

    int m_inputMode;
    int m_textLimit = 0;
};
