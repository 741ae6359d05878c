#pragma once

#include <QPlainTextEdit>
#include <QWidget>

class CDBCElement;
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
// and stores the edited text on "保存".
class CElementComments : public QWidget {
    Q_OBJECT

public:
    explicit CElementComments(const TextCodec& codec, QWidget* parent = nullptr);

    // The element whose comment is shown (nullptr or a grouping element: empty).
    void SetElement(CDBCElement* element);
    CDBCElement* Element() const { return m_element; }
    QPlainTextEdit* Edit() const { return m_edit; }
    QPushButton* SaveButton() const { return m_save; }
    // Stores the text as the element's comment (nothing without an element).
    void OnSave();

signals:
    void edited();

private:
    const TextCodec& m_codec;
    CDBCElement* m_element = nullptr;
    CommentEdit* m_edit;
    QPushButton* m_save;
};
