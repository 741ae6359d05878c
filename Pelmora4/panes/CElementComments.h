#pragma once

#include <QPlainTextEdit>
#include <QWidget>

class CDBCElement;
class QLabel;
class QPushButton;
class TextCodec;

// The multi-line comment edit: every character but the double quote, up to 4096.
class CommentEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int kLimit = 4096;
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The page "注释设置" of the element tree pane: shows the comment of the selected element
// and stores the edited text on "保存" or when another element is selected.
class CElementComments : public QWidget {
    Q_OBJECT

public:
    // Comments longer than this (in bytes) are shown cut, read-only: laying out a text of
    // hundreds of kilobytes without blanks takes the edit box seconds to minutes.
    static constexpr size_t kShowLimit = 16 * 1024;

    explicit CElementComments(const TextCodec& codec, QWidget* parent = nullptr);

    // The element whose comment is shown (nullptr or a grouping element: empty). An
    // edit not stored yet is dropped; see CommitPending.
    void SetElement(CDBCElement* element);
    CDBCElement* Element() const { return m_element; }
    QPlainTextEdit* Edit() const { return m_edit; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* CopyButton() const { return m_copy; }
    QLabel* Notice() const { return m_notice; }
    // Whether the text in the box differs from the comment as it was shown.
    bool HasPendingEdit() const;
    // Stores the text as the element's comment (nothing without an element or without
    // a change). False when the text was refused (the reason has been shown).
    bool OnSave();
    // Stores an edit not stored yet, before another element is shown.
    void CommitPending();

signals:
    void edited();

private:
    // Shows a comment too long for the box: its beginning, read-only, and a notice.
    void ShowCut(const std::string& comment);
    void CopyAll();

    const TextCodec& m_codec;
    CDBCElement* m_element = nullptr;
    // The text as shown when the element was selected: an unchanged text keeps the
    // comment's bytes (even those the code page cannot show).
    QString m_shown;
    bool m_cut = false;
    CommentEdit* m_edit;
    QLabel* m_notice;
    QPushButton* m_copy;
    QPushButton* m_save;
};
