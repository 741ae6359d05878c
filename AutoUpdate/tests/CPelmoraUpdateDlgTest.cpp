/*
 * Drives the dialog against a test HTTP server and checks its captions, buttons, messages and the
 * files left behind. Each test works in a temporary directory that holds an old program, while the
 * server offers a new one. showDialog() records captions and messages in the fixture, and
 * updateAndWait() presses the button and runs the event loop until it is enabled again. The
 * failure cases at the end reuse this fixture and change the server, the settings or the target
 * before the dialog is built.
 */
#include "CPelmoraUpdateDlg.h"
#include "TestFiles.h"
#include "TerminationSignals.h"
#include "TestHttpServer.h"
#include "UpdateWorker.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

using Reply = TestHttpServer::Reply;

const QByteArray kOldProgram = "old program";
// Two and a half blocks of 10240 bytes, so the last progress step is a partial one.
const QByteArray kBody = TestFiles::programBody(25600);
// Upper bound in milliseconds; a wait ends as soon as its condition holds.
constexpr int kGenerousMs = 20000;

struct CaptionSeen
{
    QString caption;
    bool buttonsEnabled;
    bool operator==(const CaptionSeen &) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints readable captions when two lists
// differ.
void PrintTo(const CaptionSeen &seen, std::ostream *out)
{
    *out << '"' << seen.caption.toStdString() << (seen.buttonsEnabled ? "\" enabled" : "\" disabled");
}

// The updater puts the program into the working directory, so each test gets its own.
class CPelmoraUpdateDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir::setCurrent(folder.path()));
        // The path is derived from the current directory, so the directory has to be changed
        // first.
        target = UpdateWorker::programPathInWorkingDirectory();
        ASSERT_TRUE(TestFiles::write(target, kOldProgram));
        ASSERT_TRUE(server.start());
        server.route("/Pelmora4", Reply{.body = kBody});
        settings.downloadUrl = server.url("/Pelmora4");
        // No digest is set, and without one a plain http address is refused; the
        // PlainHttpNotAllowed case switches this off again.
        settings.allowInsecureHttp = true;
    }

    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time QTemporaryDir removes it.
    void TearDown() override { QDir::setCurrent(previousFolder); }

    // Creates and shows the dialog, recording every caption with the buttons' state.
    std::unique_ptr<CPelmoraUpdateDlg> showDialog()
    {
        auto dialog = std::make_unique<CPelmoraUpdateDlg>(settings);
        // The sink stands in for the modal box, which would otherwise wait for someone to close
        // it. The raw pointer avoids a second owner of the dialog.
        dialog->setMessageSink([this, d = dialog.get()](const QString &text) {
            messages.append(text);
            captionsAtMessage.append(d->windowTitle());
        });
        QObject::connect(dialog.get(), &QWidget::windowTitleChanged, [this, d = dialog.get()](const QString &title) {
            // True only when both buttons are enabled; false means that at least one is disabled.
            captions.append({title, updateButton(*d)->isEnabled() && okButton(*d)->isEnabled()});
        });
        dialog->show();
        return dialog;
    }

    static QPushButton *updateButton(CPelmoraUpdateDlg &d) { return d.findChild<QPushButton *>("updateButton"); }
    static QPushButton *okButton(CPelmoraUpdateDlg &d) { return d.findChild<QPushButton *>("okButton"); }

    // Clicks "更新" and waits until the dialog is idle again.
    static bool updateAndWait(CPelmoraUpdateDlg &dialog)
    {
        QTest::mouseClick(updateButton(dialog), Qt::LeftButton);
        // The condition is tested at once, so this relies on the click having disabled the button
        // before it returns.
        return QTest::qWaitFor([&] { return updateButton(dialog)->isEnabled(); }, kGenerousMs);
    }

    // Taken when the fixture is constructed, before SetUp() changes the directory.
    QString previousFolder = QDir::currentPath();
    QTemporaryDir folder;
    QString target;
    TestHttpServer server;
    InstallSettings settings;
    QList<CaptionSeen> captions;
    QStringList messages;
    QStringList captionsAtMessage; // the caption while each message box is open
};

TEST_F(CPelmoraUpdateDlgTest, StartsIdleWithItsControls)
{
    auto dialog = showDialog();

    EXPECT_EQ(dialog->windowTitle(), QString());
    EXPECT_EQ(updateButton(*dialog)->text(), QStringLiteral("更新"));
    EXPECT_EQ(okButton(*dialog)->text(), QStringLiteral("确定"));
    EXPECT_TRUE(updateButton(*dialog)->isEnabled());
    EXPECT_TRUE(okButton(*dialog)->isEnabled());
    // Enter therefore activates this button and does not start an update.
    EXPECT_TRUE(okButton(*dialog)->isDefault());
}

TEST_F(CPelmoraUpdateDlgTest, ShowsPercentagesWhileDisabledAndEndsIdle)
{
    auto dialog = showDialog();

    ASSERT_TRUE(updateAndWait(*dialog));

    // 10240 of 25600 bytes is 40%, 20480 is 80%, and the remaining 5120 make it 100%.
    const QList<CaptionSeen> expected{{"0 - 40.0%", false}, {"0 - 80.0%", false}, {"0 - 100.0%", false}};
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("0 - 100.0%"));
    EXPECT_TRUE(okButton(*dialog)->isEnabled());
    EXPECT_EQ(TestFiles::read(target), kBody);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CPelmoraUpdateDlgTest, WithoutContentLengthShowsBytesReceived)
{
    server.route("/Pelmora4", Reply{.body = kBody, .chunked = true});
    auto dialog = showDialog();

    ASSERT_TRUE(updateAndWait(*dialog));

    // With no total there is nothing to divide by, so the count itself is shown; the percentage
    // appears only at the end.
    const QList<CaptionSeen> expected{{"0 - 10240 字节", false},
                                      {"0 - 20480 字节", false},
                                      {"0 - 25600 字节", false},
                                      {"0 - 100.0%", false}};
    EXPECT_EQ(captions, expected);
}

TEST_F(CPelmoraUpdateDlgTest, PressingUpdateAgainDownloadsAgain)
{
    auto dialog = showDialog();
    ASSERT_TRUE(updateAndWait(*dialog));
    // Differs in size from the first body, so the file shows which download wrote it.
    const QByteArray second = TestFiles::programBody(5000);
    server.route("/Pelmora4", Reply{.body = second});

    ASSERT_TRUE(updateAndWait(*dialog));

    EXPECT_EQ(TestFiles::read(target), second);
    EXPECT_EQ(server.requests("/Pelmora4"), 2);
}

TEST_F(CPelmoraUpdateDlgTest, EscapeDuringDownloadClosesAndKeepsTheOldProgram)
{
    // 2 MiB is about 205 blocks of 10240 bytes, so the first caption appears long before the
    // download is complete.
    server.route("/Pelmora4", Reply{.body = TestFiles::programBody(2 * 1024 * 1024)});
    auto dialog = showDialog();
    QTest::mouseClick(updateButton(*dialog), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->windowTitle().isEmpty(); }, kGenerousMs));

    QTest::keyClick(dialog.get(), Qt::Key_Escape);

    // Checked without waiting: the key press may return only when the download has stopped and its
    // temporary file is gone.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(TestFiles::read(target), kOldProgram);
    EXPECT_EQ(TestFiles::entries(folder.path()), QStringList{"Pelmora4"});
}

TEST_F(CPelmoraUpdateDlgTest, AFolderOthersMayWriteToIsRefusedWithAnExplanation)
{
    // Qt uses one hex digit each for owner, user, group and others, so 0x7777 means rwxrwxrwx. The
    // sticky bit is not set, so othersMayChange() returns true at its S_IWOTH test.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777)));
    auto dialog = showDialog();

    // Kept in a variable so that the permissions are restored before an assertion can leave the
    // test.
    const bool idle = updateAndWait(*dialog);
    QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7700));

    ASSERT_TRUE(idle);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("程序文件夹不安全"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(folder.path())) << messages[0].toStdString();
    EXPECT_EQ(captionsAtMessage, QStringList{QStringLiteral("程序文件夹不安全")});
    // The refusal comes before anything is fetched.
    EXPECT_EQ(server.requests("/Pelmora4"), 0);
    EXPECT_EQ(TestFiles::read(target), kOldProgram);
}

// The program wires the dialog to the termination signals the same way.
TEST_F(CPelmoraUpdateDlgTest, TerminationDuringDownloadKeepsTheOldProgramAndLeavesNoTemporaryFile)
{
    server.route("/Pelmora4", Reply{.body = TestFiles::programBody(2 * 1024 * 1024)});
    auto dialog = showDialog();
    // Has to exist before the signal is raised: under the default handling SIGTERM would end the
    // test program itself.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, dialog.get(), &QDialog::reject);
    QTest::mouseClick(updateButton(*dialog), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->windowTitle().isEmpty(); }, kGenerousMs));
    // The old program and the temporary file beside it.
    ASSERT_EQ(TestFiles::entries(folder.path()).size(), 2) << "the download is under way";

    // On return the handler has only written its byte; the dialog is rejected once the event loop
    // reads the pipe, hence the wait.
    std::raise(SIGTERM);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, kGenerousMs));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(TestFiles::read(target), kOldProgram);
    EXPECT_EQ(TestFiles::entries(folder.path()), QStringList{"Pelmora4"});
}

// Told to end while the outcome's message box is open: the worker waits for that report
// to return, so the box has to go before the dialog can wait for the worker.
TEST_F(CPelmoraUpdateDlgTest, TerminationWhileAMessageBoxIsOpenClosesBoth)
{
    QFile::remove(target);
    ASSERT_TRUE(QDir().mkpath(target)); // the program file cannot be written: a message box
    auto dialog = std::make_unique<CPelmoraUpdateDlg>(settings); // with the program's own box
    dialog->show();
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, dialog.get(), &QDialog::reject);

    // Once the box is up, the signal comes. (A dialog that waits for the worker while the
    // worker waits for the box hangs here; the test's time-out in CTest ends it.)
    bool boxSeen = false;
    QTimer poll;
    // The timer fires from whichever event loop is running, so also while the box is open.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The box may still be there at the next tick, 10 ms later; the flag keeps the signal from
        // being raised twice.
        if (!boxSeen && qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxSeen = true;
            std::raise(SIGTERM);
        }
    });
    poll.start(10);

    QTest::mouseClick(updateButton(*dialog), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, kGenerousMs));

    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// ---------------------------------------------------------------------------------------
// Every failure ends with a caption that says what went wrong and both buttons enabled.

struct FailureCase
{
    const char *name;
    // Called after SetUp(), so it overrides the fixture's defaults.
    std::function<void(TestHttpServer &, InstallSettings &, const QString &target)> setUp;
    const char *caption;
    const char *message; // file error box, empty when none
};

void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name;
}

class CPelmoraUpdateDlgFailureTest : public CPelmoraUpdateDlgTest,
                                     public testing::WithParamInterface<FailureCase>
{
};

TEST_P(CPelmoraUpdateDlgFailureTest, ShowsCaptionAndEnablesButtons)
{
    // Comes before showDialog(), which hands the settings to the dialog's constructor.
    GetParam().setUp(server, settings, target);
    auto dialog = showDialog();

    ASSERT_TRUE(updateAndWait(*dialog));

    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(GetParam().caption));
    EXPECT_TRUE(okButton(*dialog)->isEnabled());
    const QString message = QString::fromUtf8(GetParam().message);
    EXPECT_EQ(messages, message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        EXPECT_EQ(captionsAtMessage, QStringList{QString::fromUtf8(GetParam().caption)});
    }
    // The one case with a message has a folder in the program's place, so there is no old file to
    // compare.
    if (message.isEmpty()) {
        EXPECT_EQ(TestFiles::read(target), kOldProgram);
    }
}

const FailureCase kFailureCases[] = {
    {"NotFound",
     [](TestHttpServer &s, InstallSettings &i, const QString &) { i.downloadUrl = s.url("/missing"); },
     "网络故障", ""},
    {"ConnectionDroppedMidBody",
     [](TestHttpServer &s, InstallSettings &, const QString &) { s.route("/Pelmora4", Reply{.body = kBody, .cutAfter = 15000}); },
     "下载中断", ""},
    {"PlainBodyWithoutLengthCut",
     [](TestHttpServer &s, InstallSettings &, const QString &) {
         // Neither a length nor chunks mark the end here, yet stopping after 15000 of 25600 bytes
         // must not pass for a complete program.
         s.route("/Pelmora4", Reply{.body = kBody, .sendLength = false, .cutAfter = 15000});
     },
     "下载中断", ""},
    {"EmptyAddress",
     [](TestHttpServer &, InstallSettings &i, const QString &) { i.downloadUrl.clear(); },
     "未设置下载地址", ""},
    {"MalformedAddress",
     [](TestHttpServer &, InstallSettings &i, const QString &) { i.downloadUrl = "htp:/127.0.0.1/Pelmora4"; },
     "下载地址无效", ""},
    {"PlainHttpNotAllowed",
     [](TestHttpServer &, InstallSettings &i, const QString &) { i.allowInsecureHttp = false; },
     "下载地址不安全", ""},
    {"DigestMismatch",
     [](TestHttpServer &, InstallSettings &i, const QString &) {
         // A well-formed digest of other data, so it fails in the comparison and not for its
         // format.
         i.sha256 = QString::fromLatin1(QCryptographicHash::hash("x", QCryptographicHash::Sha256).toHex());
     },
     "文件校验失败", ""},
    {"ProgramFileIsAFolder",
     [](TestHttpServer &, InstallSettings &, const QString &target) {
         // A file cannot be renamed over a folder; causeFromErrno() maps EISDIR to AccessDenied,
         // the 5 in the expected message.
         QFile::remove(target);
         QDir().mkpath(target);
     },
     "无法写入程序文件", "Inernet connection error : 5"},
};

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, CPelmoraUpdateDlgFailureTest, testing::ValuesIn(kFailureCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
