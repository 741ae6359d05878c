#include "ReadingNotesNotice.h"

#include "common/TextCodec.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

ReadingNotesNotice::ReadingNotesNotice(QWidget* parent)
    : QWidget(parent)
    , m_count(new QLabel(this))
    , m_show(new QToolButton(this))
{
    setObjectName(QStringLiteral("ReadingNotesNotice"));
    m_count->setObjectName(QStringLiteral("ReadingNotesCount"));
    m_show->setObjectName(QStringLiteral("ShowReadingNotes"));
    m_show->setText(QStringLiteral("查看"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_count);
    layout->addWidget(m_show);
    connect(m_show, &QToolButton::clicked, this, &ReadingNotesNotice::ShowList);
    hide();
}

QString ReadingNotesNotice::LineText(const DbcReadNote& note, const TextCodec& codec)
{
    // The core's wording is ASCII; only the name from the file needs the code page.
    std::string subject = codec.ToUnicode(note.subject).toStdString();
    return QStringLiteral("第 %1 行，第 %2 列：%3")
        .arg(note.line)
        .arg(note.column)
        .arg(QString::fromStdString(DbcNoteText(note.code, subject)));
}

void ReadingNotesNotice::SetNotes(const std::vector<DbcReadNote>& notes, const TextCodec& codec)
{
    m_lines.clear();
    for (const DbcReadNote& note : notes)
        m_lines.push_back(LineText(note, codec));
    m_count->setText(QStringLiteral("读取文件时有 %1 条提示").arg(m_lines.size()));
    setVisible(!m_lines.isEmpty());
    if (m_list)
        m_list->close();
}

void ReadingNotesNotice::ShowList()
{
    if (!m_list) {
        auto* dialog = new QDialog(window());
        dialog->setObjectName(QStringLiteral("ReadingNotesList"));
        dialog->setWindowTitle(QStringLiteral("读取提示"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto* text = new QPlainTextEdit(dialog);
        text->setObjectName(QStringLiteral("ReadingNotesText"));
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        auto* layout = new QVBoxLayout(dialog);
        layout->addWidget(text);
        dialog->resize(640, 320);
        connect(dialog, &QObject::destroyed, this, [this] { m_list = nullptr; });
        m_list = dialog;
    }
    m_list->findChild<QPlainTextEdit*>()->setPlainText(m_lines.join(QLatin1Char('\n')));
    m_list->show();
    m_list->raise();
}
