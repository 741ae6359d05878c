#include "CPelmoraUpdateDlg.h"

#include "DialogUnits.h"
#include "ProgramIcon.h"
#include "UpdateWorker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString progressCaption(double percent)
{
    return QString::asprintf("%d - %.1f%%", 0, percent);
}

// Without a length from the server a percentage would be a guess; count bytes instead.
QString bytesCaption(qint64 received)
{
    return QString::asprintf("%d - %lld 字节", 0, static_cast<long long>(received));
}

} // namespace

CPelmoraUpdateDlg::CPelmoraUpdateDlg(const InstallSettings &settings, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_settings(settings)
{
    m_showMessage = [this](const QString &text) {
        QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text,
                        QMessageBox::Ok, this);
        m_messageBox = &box;
        box.exec();
        m_messageBox = nullptr;
    };
    createControls();
}

CPelmoraUpdateDlg::~CPelmoraUpdateDlg()
{
    stopWorker();
}

void CPelmoraUpdateDlg::createControls()
{
    QFont dialogFont(QStringLiteral("MS Shell Dlg"), 9);
    dialogFont.setStyleHint(QFont::SansSerif);
    setFont(dialogFont);
    const DialogUnits units(dialogFont);

    setWindowTitle(QString());
    setWindowIcon(ProgramIcon::create());
    resize(units.toPixels(222, 91));

    m_okButton = new QPushButton(QStringLiteral("确定"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setGeometry(units.toPixels(83, 70, 50, 14));
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    m_updateButton = new QPushButton(QStringLiteral("更新"), this);
    m_updateButton->setObjectName(QStringLiteral("updateButton"));
    m_updateButton->setGeometry(units.toPixels(27, 30, 163, 27));
    connect(m_updateButton, &QPushButton::clicked, this, &CPelmoraUpdateDlg::onUpdateClicked);

    m_hint = new QLabel(QStringLiteral("若更新失败，请到官网手动下载"), this);
    m_hint->setGeometry(units.toPixels(42, 15, 131, 8));
}

QString CPelmoraUpdateDlg::captionFor(Downloader::Outcome outcome)
{
    using Outcome = Downloader::Outcome;
    switch (outcome) {
    case Outcome::Complete:
        return progressCaption(100.0);
    case Outcome::NoConnection:
    case Outcome::RequestNotOpened:
    case Outcome::BadStatus:
    case Outcome::NetworkError:
        return QStringLiteral("网络故障");
    case Outcome::BodyInterrupted:
        return QStringLiteral("下载中断");
    case Outcome::NoAddress:
        return QStringLiteral("未设置下载地址");
    case Outcome::BadAddress:
        return QStringLiteral("下载地址无效");
    case Outcome::InsecureAddress:
        return QStringLiteral("下载地址不安全");
    case Outcome::DigestMismatch:
        return QStringLiteral("文件校验失败");
    case Outcome::FileError:
        return QStringLiteral("无法写入程序文件");
    case Outcome::Cancelled:
        return QStringLiteral("已取消");
    case Outcome::UnsafeFolder:
        return QStringLiteral("程序文件夹不安全");
    }
    return QStringLiteral("网络故障");
}

void CPelmoraUpdateDlg::onUpdateClicked()
{
    // The previous worker has reported its outcome and is only returning.
    if (m_worker)
        m_worker->wait();
    m_worker = std::make_unique<UpdateWorker>(m_settings);
    // Blocking: the worker goes on only after the dialog has shown the report.
    connect(&m_worker->downloader(), &Downloader::progressed, this, &CPelmoraUpdateDlg::onProgress,
            Qt::BlockingQueuedConnection);
    connect(&m_worker->downloader(), &Downloader::finished, this, &CPelmoraUpdateDlg::onFinished,
            Qt::BlockingQueuedConnection);
    setButtonsEnabled(false);
    m_worker->start(QThread::NormalPriority);
}

void CPelmoraUpdateDlg::onProgress(qint64 received, qint64 total)
{
    if (total > 0)
        setWindowTitle(progressCaption(received * 100.0 / total));
    else
        setWindowTitle(bytesCaption(received));
}

void CPelmoraUpdateDlg::onFinished(Downloader::Outcome outcome, int fileErrorCause)
{
    // The outcome shows in the caption already while a message box waits for the user.
    setWindowTitle(captionFor(outcome));
    m_reporting = true;
    if (outcome == Downloader::Outcome::FileError)
        m_showMessage(QString::asprintf("Inernet connection error : %d", fileErrorCause));
    else if (outcome == Downloader::Outcome::UnsafeFolder)
        m_showMessage(unsafeFolderMessage());
    m_reporting = false;
    // Also after a file error, so the user can try again or close.
    setButtonsEnabled(true);
    // Closing waits for the worker, and the worker for this report to return: the close
    // asked for during the message comes once it has.
    if (m_closeAfterReport) {
        const int result = *m_closeAfterReport;
        m_closeAfterReport.reset();
        QMetaObject::invokeMethod(this, [this, result] { done(result); }, Qt::QueuedConnection);
    }
}

QString CPelmoraUpdateDlg::unsafeFolderMessage()
{
    const QString folder = QFileInfo(UpdateWorker::programPathInWorkingDirectory()).absolutePath();
    return QStringLiteral("其他用户可以改动文件夹 %1 中的文件，在这里更新程序不安全，程序没有更新。\n"
                          "请让只有您（或管理员）能写入这个文件夹，或设置它的粘滞位，然后再更新。")
        .arg(QDir::toNativeSeparators(folder));
}

void CPelmoraUpdateDlg::setButtonsEnabled(bool enabled)
{
    m_updateButton->setEnabled(enabled);
    m_okButton->setEnabled(enabled);
}

void CPelmoraUpdateDlg::done(int result)
{
    if (m_closing)
        return;
    if (m_reporting) {
        m_closeAfterReport = result;
        if (m_messageBox)
            m_messageBox->reject();
        return;
    }
    m_closing = true;
    stopWorker();
    QDialog::done(result);
    m_closing = false;
}

// The worker may be waiting for the dialog to take a report, so keep handling events
// until it has finished instead of blocking on it.
void CPelmoraUpdateDlg::stopWorker()
{
    if (!m_worker || m_worker->isFinished())
        return;
    m_worker->downloader().cancel();
    QEventLoop loop;
    connect(m_worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    if (!m_worker->isFinished())
        loop.exec();
    m_worker->wait();
}
