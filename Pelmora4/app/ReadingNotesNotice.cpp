/*
 * Turns the reader's notes into lines of text, shows their count beside a button and lists them in
 * a separate window on request. SetNotes converts the notes once and stores the lines, so neither
 * the notes nor the codec are needed afterwards. ShowList builds its window on first use and fills
 * it from those lines. The m_list pointer says whether that window exists, and it is cleared when
 * the window is destroyed.
 */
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
    // Hidden explicitly, so that showing the parent does not show the notice too; SetNotes makes
    // it visible once there are lines.
    hide();
}

QString ReadingNotesNotice::NoteText(DbcNoteCode code, const QString& name)
{
    // The window speaks the UI's language on every line; the command-line tool keeps the
    // core's English wording.
    const QString kept = QStringLiteral("：该语句按原样保留");
    // Codes without a subject ignore `name`. Where the statement is kept as written, the shared
    // ending follows: an undefined node ECU1 gives "引用了未定义的节点 ECU1：该语句按原样保留".
    switch (code) {
    case DbcNoteCode::NoVersion:
        return QStringLiteral("文件没有 VERSION 语句；保存时会写入");
    case DbcNoteCode::NoNewSymbols:
        return QStringLiteral("文件没有 NS_ 列表；保存时会写入");
    case DbcNoteCode::TransmitterAddedAsNode:
        return QStringLiteral("发送节点 %1 不在节点列表 (BU_) 中：已作为节点加入").arg(name);
    case DbcNoteCode::SwitchDoesNotFit:
        return QStringLiteral("多路选择信号 %1 超出其消息：标记为不适合").arg(name);
    case DbcNoteCode::MultiplexerColon:
        return QStringLiteral("信号 %1：多路标记后直接写了 ':'").arg(name);
    case DbcNoteCode::UndefinedMessage:
        return QStringLiteral("引用了未定义的消息 %1").arg(name) + kept;
    case DbcNoteCode::UndefinedSignal:
        return QStringLiteral("引用了其消息中没有的信号 %1").arg(name) + kept;
    case DbcNoteCode::UndefinedNode:
        return QStringLiteral("引用了未定义的节点 %1").arg(name) + kept;
    case DbcNoteCode::UndefinedEnvVariable:
        return QStringLiteral("引用了未定义的环境变量 %1").arg(name) + kept;
    case DbcNoteCode::UndefinedAttribute:
        return QStringLiteral("特征 %1 没有为这类对象定义").arg(name) + kept;
    case DbcNoteCode::UnknownAttributeType:
        return QStringLiteral("特征 %1 的类型不是 INT、HEX、FLOAT、ENUM 或 STRING：其定义、默认值和取值按原样保留")
            .arg(name);
    case DbcNoteCode::UnknownObjectKind:
        return QStringLiteral("注释所属的对象类型 %1 未知").arg(name) + kept;
    case DbcNoteCode::IdentifierOutOfRange:
        return QStringLiteral("消息标识符 %1 超出 32 位（29 位标识符加扩展帧标志）：没有报文使用它").arg(name);
    case DbcNoteCode::NumberOutOfRange:
        return QStringLiteral("数值 %1 超出其字段能保存的范围").arg(name) + kept;
    case DbcNoteCode::MessageKeptAsWritten:
        return QStringLiteral("消息 %1 中有数值超出其字段能保存的范围：该消息及其信号按原样保留，不能编辑").arg(name);
    case DbcNoteCode::RealOutOfRange:
        return QStringLiteral("数值 %1 超出实数的范围：按无穷大保存（改写该语句时写作 1e999）").arg(name);
    }
    // Reached only by a code that has no case above; the bare name is then still shown.
    return name;
}

QString ReadingNotesNotice::LineText(const DbcReadNote& note, const TextCodec& codec)
{
    // The note's text goes in last, so a percent sign in a name is not taken for one of these
    // placeholders.
    return QStringLiteral("第 %1 行，第 %2 列：%3")
        .arg(note.line)
        .arg(note.column)
        .arg(NoteText(note.code, codec.ToUnicode(note.subject)));
}

void ReadingNotesNotice::SetNotes(const std::vector<DbcReadNote>& notes, const TextCodec& codec)
{
    m_lines.clear();
    for (const DbcReadNote& note : notes)
        m_lines.push_back(LineText(note, codec));
    m_count->setText(QStringLiteral("读取文件时有 %1 条提示").arg(m_lines.size()));
    // An empty list of notes hides the notice again, for instance when the next file reads without
    // any.
    setVisible(!m_lines.isEmpty());
    // An open window would still list the notes of the previous call.
    if (m_list)
        m_list->close();
}

void ReadingNotesNotice::ShowList()
{
    if (!m_list) {
        // The top-level window is looked up when the list opens, because the notice may have been
        // given another parent since its construction.
        auto* dialog = new QDialog(window());
        dialog->setObjectName(QStringLiteral("ReadingNotesList"));
        dialog->setWindowTitle(QStringLiteral("读取提示"));
        // Closing deletes the dialog instead of hiding it, so each later opening builds a new one.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto* text = new QPlainTextEdit(dialog);
        text->setObjectName(QStringLiteral("ReadingNotesText"));
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        auto* layout = new QVBoxLayout(dialog);
        layout->addWidget(text);
        dialog->resize(640, 320);
        // Without this, m_list would point to a deleted dialog after the user closes it. Passing
        // `this` as context drops the connection if the notice goes first.
        connect(dialog, &QObject::destroyed, this, [this] { m_list = nullptr; });
        m_list = dialog;
    }
    // Done on each call, so a window that is already open gets the current lines too.
    m_list->findChild<QPlainTextEdit*>()->setPlainText(m_lines.join(QLatin1Char('\n')));
    // show() returns at once and leaves the rest of the program usable.
    m_list->show();
    m_list->raise();
}
