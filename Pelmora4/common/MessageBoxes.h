#pragma once

#include <QString>

class QWidget;

// The one place every layer of the program shows its modal messages. The program shows
// real message boxes; tests install a presenter that records the texts and answers
// questions from a script instead.
namespace MessageBoxes {

enum class Answer { Ok, Yes, No, Cancel };

class Presenter {
public:
    virtual ~Presenter() = default;
    virtual void Show(QWidget* parent, const QString& text) = 0;
    // withCancel false: a Yes/No question.
    virtual Answer Ask(QWidget* parent, const QString& text, bool withCancel) = 0;
};

// A modal message with a single OK button; parent null: the active window.
void Show(const QString& text, QWidget* parent = nullptr);
// Yes / No / Cancel.
Answer AskYesNoCancel(const QString& text, QWidget* parent = nullptr);
// Yes / No.
Answer AskYesNo(const QString& text, QWidget* parent = nullptr);

// Replaces who presents the boxes and returns the previous presenter; null puts the
// real message boxes back. The caller keeps ownership.
Presenter* SetPresenter(Presenter* presenter);

} // namespace MessageBoxes
