/*
 * Builds a fixed dialog from stock widgets: an icon beside two lines of text, a read-only history
 * box and an OK button that accepts. The constructor does all the work; the history text comes
 * from a static method and can be had without a dialog.
 */
#include "CAboutDlg.h"

#include "ToolbarIcons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent)
    , m_history(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("关于 Pelmora4 Draft"));

    auto* icon = new QLabel(this);
    icon->setPixmap(ToolbarIcons::ProgramIcon().pixmap(32, 32));
    auto* version = new QLabel(QStringLiteral("Pelmora4，版本 4.0"), this);
    version->setObjectName(QStringLiteral("VersionText"));
    auto* second = new QLabel(QStringLiteral("CAN 总线 DBC 数据库编辑器"), this);

    m_history->setObjectName(QStringLiteral("ReleaseHistory")); // control 1040
    m_history->setReadOnly(true);
    m_history->setPlainText(ReleaseHistory());
    m_history->setMinimumSize(360, 160);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // Set by hand, so the label is Chinese even when no translation of Qt's own texts is
    // installed.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    // The inner layouts start without a parent; addLayout hands them to the outer one, which
    // belongs to the dialog.
    auto* texts = new QVBoxLayout;
    texts->addWidget(version);
    texts->addWidget(second);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // Only the history box has a stretch factor, so it takes the extra height of an enlarged
    // dialog.
    layout->addWidget(m_history, 1);
    layout->addWidget(buttons);
}

QString CAboutDlg::ReleaseHistory()
{
    return QStringLiteral(
        "4.0\r\n"
        "在 Linux 上运行的新版程序外壳：停靠窗格、工具栏、元素搜索和视觉样式；保存改为先写临时文件再替换，"
        "保存失败时原文件不受影响；读取失败时显示出错的行号；自动保存修改过的文档，异常退出后可以恢复。\r\n"
        "\r\n"
        "3.3\r\n"
        "插件接口：可以加载自己的动态库处理当前数据库；修正了多路复用信号在检查中的误报。\r\n"
        "\r\n"
        "3.2\r\n"
        "CAN FD 报文（最多 64 字节）；信号最大显示行数的设置。\r\n"
        "\r\n"
        "3.1\r\n"
        "启动时检查新版本；DBC 检查增加重复的报文标识符和重叠的信号。\r\n"
        "\r\n"
        "3.0\r\n"
        "第一个公开版本：读取和写入 DBC 文件，拓扑图显示总线、节点、报文和信号，报文和信号编辑器。");
}
