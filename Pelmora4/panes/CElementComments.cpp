#include "CElementComments.h"

#include "common/EditRefusalText.h"
#include "common/MessageBoxes.h"
#include "common/TextCodec.h"
#include "model/CDBCElement.h"
#include "model/ModelEdits.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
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

namespace {

// The file is written with CRLF line ends; the box shows and edits bare LFs.
QString ForTheBox(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString ForTheFile(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
}

} // namespace

CElementComments::CElementComments(const TextCodec& codec, QWidget* parent)
    : QWidget(parent)
    , m_codec(codec)
    , m_edit(new CommentEdit(this))
    , m_notice(new QLabel(this))
    , m_copy(new QPushButton(QStringLiteral("复制全部注释"), this))
    , m_save(new QPushButton(QStringLiteral("保存"), this))
{
    setObjectName(QStringLiteral("ElementComments"));
    m_edit->setObjectName(QStringLiteral("CommentEdit"));
    m_notice->setObjectName(QStringLiteral("CommentNotice"));
    m_notice->setWordWrap(true);
    m_notice->hide();
    m_copy->setObjectName(QStringLiteral("CommentCopy"));
    m_copy->hide();
    m_save->setObjectName(QStringLiteral("CommentSave"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_notice);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_copy);
    layout->addWidget(m_save);
    connect(m_save, &QPushButton::clicked, this, &CElementComments::OnSave);
    connect(m_copy, &QPushButton::clicked, this, &CElementComments::CopyAll);
}

void CElementComments::SetElement(CDBCElement* element)
{
    const bool real = element && element->m_kind >= KIND_BUS && element->m_kind <= KIND_SIGNAL;
    m_element = real ? element : nullptr;
    m_cut = m_element && m_element->m_comment.size() > kShowLimit;
    m_notice->setVisible(m_cut);
    m_copy->setVisible(m_cut);
    m_edit->setReadOnly(m_cut);
    m_save->setEnabled(!m_cut);
    if (m_cut) {
        ShowCut(m_element->m_comment);
        return;
    }
    m_shown = m_element ? ForTheBox(m_codec.ToUnicode(m_element->m_comment)) : QString();
    m_edit->setPlainText(m_shown);
}

void CElementComments::ShowCut(const std::string& comment)
{
    // Only the beginning is converted and laid out; the whole comment stays in the
    // model as it is and can be copied.
    m_shown.clear();
    m_edit->setPlainText(ForTheBox(m_codec.ToUnicode(std::string_view(comment).substr(0, kShowLimit))) + u'…');
    m_notice->setText(QStringLiteral("注释太长 (%1 字节)，这里只显示开头，不能修改。用“复制全部注释”取得全文。")
                          .arg(comment.size()));
}

void CElementComments::CopyAll()
{
    if (m_element)
        QGuiApplication::clipboard()->setText(ForTheBox(m_codec.ToUnicode(m_element->m_comment)));
}

bool CElementComments::HasPendingEdit() const
{
    return m_element && !m_cut && m_edit->toPlainText() != m_shown;
}

void CElementComments::CommitPending()
{
    if (HasPendingEdit())
        OnSave();
}

bool CElementComments::OnSave()
{
    // An unchanged text keeps the comment's bytes as they are.
    if (!HasPendingEdit())
        return true;
    // The DBC text has no place for a double quote in a comment (pasted text is not
    // filtered as it is typed).
    QString text = m_edit->toPlainText();
    text.remove(u'"');
    // Bytes the code page cannot show are U+FFFD in the box; stored, the file would
    // have the replacement character in their place.
    const std::string& old = m_element->m_comment;
    if (text.contains(QChar::ReplacementCharacter) && m_codec.FromUnicode(m_codec.ToUnicode(old)) != old) {
        MessageBoxes::Show(QStringLiteral("注释中有编码 %1 无法显示的字节 (显示为 \uFFFD)，保存会毁掉它们，没有保存。"
                                          "请删去这些字符，或用正确的编码重新打开文件。")
                               .arg(m_codec.Name()),
            this);
        return false;
    }
    bool lossless = true;
    const std::string narrow = m_codec.FromUnicode(ForTheFile(text), &lossless);
    if (!lossless) {
        // The text stays in the box, so the user can change it and save again.
        MessageBoxes::Show(m_codec.UnrepresentableMessage(), this);
        return false;
    }
    const ModelEdits::Refusal refusal = ModelEdits::SetComment(*m_element, narrow);
    if (refusal == ModelEdits::Refusal::Unchanged) {
        m_shown = m_edit->toPlainText();
        return true;
    }
    if (refusal != ModelEdits::Refusal::None) {
        // The text stays in the box, as for a text the code page cannot hold.
        MessageBoxes::Show(EditRefusalText(refusal, QString::fromStdString(m_element->m_name)), this);
        return false;
    }
    m_shown = m_edit->toPlainText();
    emit edited();
    return true;
}
