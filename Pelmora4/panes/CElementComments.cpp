#include "CElementComments.h"

#include "common/MessageBoxes.h"
#include "common/TextCodec.h"
#include "model/CDBCElement.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

void CommentEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.front().isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (typed.contains(u'"'))
            return;
        if (toPlainText().size() - textCursor().selectedText().size() >= kLimit)
            return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

CElementComments::CElementComments(const TextCodec& codec, QWidget* parent)
    : QWidget(parent)
    , m_codec(codec)
    , m_edit(new CommentEdit(this))
    , m_save(new QPushButton(QStringLiteral("保存"), this))
{
    setObjectName(QStringLiteral("ElementComments"));
    m_edit->setObjectName(QStringLiteral("CommentEdit"));
    m_save->setObjectName(QStringLiteral("CommentSave"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_save);
    connect(m_save, &QPushButton::clicked, this, &CElementComments::OnSave);
}

void CElementComments::SetElement(CDBCElement* element)
{
    const bool real = element && element->m_kind >= KIND_BUS && element->m_kind <= KIND_SIGNAL;
    m_element = element;
    m_edit->setPlainText(real ? m_codec.ToUnicode(element->m_comment) : QString());
}

void CElementComments::OnSave()
{
    if (!m_element)
        return;
    // The DBC text has no place for a double quote in a comment (pasted text is not
    // filtered as it is typed).
    QString text = m_edit->toPlainText();
    text.remove(u'"');
    bool lossless = true;
    const std::string narrow = m_codec.FromUnicode(text, &lossless);
    if (!lossless) {
        // The text stays in the box, so the user can change it and save again.
        MessageBoxes::Show(m_codec.UnrepresentableMessage(), this);
        return;
    }
    if (narrow == m_element->m_comment)
        return;
    m_element->m_comment = narrow;
    emit edited();
}
