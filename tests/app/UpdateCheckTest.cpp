/*
 * Checks how the program asks a service for its current version and when it starts the updater in
 * its own folder. A local HTTP server plays the service and a small shell script plays the
 * updater; the script leaves a file, ran.txt, which shows that it ran and where. The first tests
 * call UpdateCheck::Run directly with a temporary program folder and look at the outcome, the
 * request count and that file. The later ones start the whole application with the server's
 * address in its environment and also look at the window, the document and the status bar. Since
 * the updater is a separate process, a start is waited for by polling, while most checks for no
 * start allow a short pause first.
 */
#include "LocalHttpServer.h"
#include "TestSupport.h"

#include "app/CMainFrame.h"
#include "app/CPelmora4Doc.h"
#include "app/UpdateCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Outcome = UpdateCheck::Outcome;

// A stand-in updater that writes its working directory beside itself.
void PlantUpdater(const QString& dir, const QByteArray& mark)
{
    // The name comes from UpdateCheck itself, so the script lies exactly where the program will
    // look for it.
    const QString path = UpdateCheck::UpdaterPath(dir);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first echo overwrites ran.txt with the mark and pwd appends the second line. The file's
    // place is taken from $0, so it lands beside the script even if the script was started in
    // another directory.
    file.write("#!/bin/sh\necho " + mark + " > \"$(dirname \"$0\")/ran.txt\"\npwd >> \"$(dirname \"$0\")/ran.txt\"\n");
    file.close();
    // Owner rights alone, mode 0700. The tests that expect a refusal start from this and change
    // one thing at a time.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The updater's two lines (its mark and its working directory), once it has run.
QString WaitForRun(const QString& dir)
{
    QFile file(QDir(dir).filePath(QStringLiteral("ran.txt")));
    // 500 rounds of 10 ms give the updater about 5 seconds.
    for (int i = 0; i < 500; ++i) {
        if (file.open(QIODevice::ReadOnly)) {
            const QString text = QString::fromUtf8(file.readAll()).trimmed();
            file.close();
            // The text is trimmed first, so a line break inside it means that the second line has
            // begun. With just the mark written, "updater\n" becomes "updater" and the loop goes
            // on.
            if (text.contains(QLatin1Char('\n')))
                return text;
        }
        QTest::qWait(10);
    }
    // An empty text after the time-out matches no expected output, so the caller's comparison
    // fails.
    return {};
}

class UpdateCheckFixture : public testing::Test {
protected:
    // The limits bound a test whose server does not answer; tests about time-outs lower them on
    // the returned copy.
    UpdateCheck::Options Options(const QByteArray& path) const
    {
        UpdateCheck::Options options;
        options.url = server.Url(path);
        options.connectTimeoutMs = 3000;
        options.totalTimeoutMs = 10000;
        return options;
    }

    // GoogleTest builds a new fixture for each test, so routes, request counts and the program
    // folder start afresh.
    LocalHttpServer server;
    QTemporaryDir programDir;
};

struct VersionCase {
    const char* name;
    QByteArray body;
    Outcome outcome;
};

// GoogleTest finds this by argument type and shows the case's name in failures instead of the raw
// bytes of the struct.
void PrintTo(const VersionCase& c, std::ostream* out)
{
    *out << c.name;
}

class UpdateCheckVersions : public UpdateCheckFixture, public testing::WithParamInterface<VersionCase> { };

TEST_P(UpdateCheckVersions, OnlyTheOwnVersionExactlyStartsNoUpdater)
{
    server.Route("/version", {200, GetParam().body});
    // Planted for all answers, so that a case without a start is due to the answer and not to a
    // missing updater.
    PlantUpdater(programDir.path(), "updater");
    EXPECT_EQ(UpdateCheck::Run(Options("/version"), programDir.path()), GetParam().outcome);
    EXPECT_EQ(server.Requests("/version"), 1);
    if (GetParam().outcome == Outcome::UpdaterStarted) {
        // Started from the program's own folder, working there.
        EXPECT_EQ(WaitForRun(programDir.path()), QStringLiteral("updater\n") + programDir.path());
    } else {
        // A script started by mistake runs in its own process and needs a moment to leave its
        // file; without the pause the check could pass too early.
        QTest::qWait(100);
        EXPECT_FALSE(QFileInfo::exists(programDir.filePath(QStringLiteral("ran.txt"))));
    }
}

// Only a version number (digits and dots) that differs from ours starts the updater; any
// other answer (a captive portal's page, an empty answer, a version with words, a number
// followed by anything but one line break) is ignored and the program starts normally.
// Versions compare group by group as numbers.
INSTANTIATE_TEST_SUITE_P(Answers, UpdateCheckVersions,
    testing::Values(VersionCase{"Same", "3.1", Outcome::SameVersion},
        VersionCase{"SameWithLineBreak", "3.1\n", Outcome::SameVersion},
        VersionCase{"SameWithCrLf", "3.1\r\n", Outcome::SameVersion},
        VersionCase{"SameWithZeroGroup", "3.1.0", Outcome::SameVersion},
        VersionCase{"SameWithZeroGroups", "3.1.0.0\n", Outcome::SameVersion},
        VersionCase{"SameWithLeadingZero", "03.01", Outcome::SameVersion},
        VersionCase{"Longer", "3.10", Outcome::UpdaterStarted}, VersionCase{"Newer", "4.0", Outcome::UpdaterStarted},
        VersionCase{"Older", "3.0.9", Outcome::UpdaterStarted},
        VersionCase{"OneNumber", "4", Outcome::UpdaterStarted},
        VersionCase{"FourParts", "3.1.0.12", Outcome::UpdaterStarted},
        VersionCase{"NumberThenPage", "1\n<html>", Outcome::NoAnswer},
        VersionCase{"NewerWithNotes", "4.0\nfaster reading", Outcome::NoAnswer},
        VersionCase{"TwoLineBreaks", "4.0\n\n", Outcome::NoAnswer},
        VersionCase{"LoneCarriageReturn", "4.0\r", Outcome::NoAnswer},
        VersionCase{"TrailingBlank", "3.1 ", Outcome::NoAnswer}, VersionCase{"Empty", "", Outcome::NoAnswer},
        VersionCase{"EmptyLine", "\n4.0", Outcome::NoAnswer},
        VersionCase{"PortalPage", "<!DOCTYPE html>\n<html><body>Please log in</body></html>", Outcome::NoAnswer},
        VersionCase{"Words", "version 4.0", Outcome::NoAnswer}, VersionCase{"Beta", "4.0-beta", Outcome::NoAnswer},
        VersionCase{"LeadingDot", ".4", Outcome::NoAnswer}, VersionCase{"TrailingDot", "4.", Outcome::NoAnswer},
        VersionCase{"DoubleDot", "4..0", Outcome::NoAnswer}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateCheckFixture, ANewerVersionWithoutUpdaterGoesOn)
{
    server.Route("/version", {200, "4.0"});
    // The answer calls for an update but the folder is still empty. This gives UpdaterFailed,
    // distinct from NoAnswer, because the service did answer properly.
    EXPECT_EQ(UpdateCheck::Run(Options("/version"), programDir.path()), Outcome::UpdaterFailed);

    // A file of that name that cannot be run is no updater either.
    QFile file(UpdateCheck::UpdaterPath(programDir.path()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a program");
    file.close();
    // Readable and writable but without the execute bit, so the file exists and still cannot be
    // started.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(UpdateCheck::Run(Options("/version"), programDir.path()), Outcome::UpdaterFailed);
}

TEST_F(UpdateCheckFixture, AnUpdaterInTheWorkingDirectoryIsNeverRun)
{
    server.Route("/version", {200, "4.0"});
    QTemporaryDir downloads;
    // The working directory has a runnable updater and the program folder has none, so a lookup
    // relative to the working directory would show up in ran.txt.
    PlantUpdater(downloads.path(), "planted");
    const QString previous = QDir::currentPath();
    QDir::setCurrent(downloads.path());
    const Outcome outcome = UpdateCheck::Run(Options("/version"), programDir.path());
    // The working directory belongs to the whole process, so it is put back before the checks and
    // before the temporary folder is removed.
    QDir::setCurrent(previous);
    EXPECT_EQ(outcome, Outcome::UpdaterFailed);
    QTest::qWait(100);
    EXPECT_FALSE(QFileInfo::exists(downloads.filePath(QStringLiteral("ran.txt"))));
}

// An updater someone else could have put or changed in the program's folder would run
// with the rights of whoever starts the program next.
struct UntrustedUpdaterCase {
    const char* name;
    // Gets the folder and the planted updater's path and changes one or both.
    std::function<bool(const QString& folder, const QString& updater)> spoil; // false: cannot be set up here
};

void PrintTo(const UntrustedUpdaterCase& c, std::ostream* out)
{
    *out << c.name;
}

class UpdateCheckUntrustedUpdater : public UpdateCheckFixture,
                                    public testing::WithParamInterface<UntrustedUpdaterCase> { };

TEST_P(UpdateCheckUntrustedUpdater, IsNotStarted)
{
    // With this answer an unspoiled updater would be started, so the refusal can be put down to
    // what spoil changed.
    server.Route("/version", {200, "4.0"});
    PlantUpdater(programDir.path(), "planted");
    // Has to come after planting, since it changes the mode, the owner or the name of a file that
    // must already exist.
    if (!GetParam().spoil(programDir.path(), UpdateCheck::UpdaterPath(programDir.path())))
        GTEST_SKIP() << "needs root to give a file to another user";
    EXPECT_EQ(UpdateCheck::Run(Options("/version"), programDir.path()), Outcome::UpdaterFailed);
    QTest::qWait(100);
    EXPECT_FALSE(QFileInfo::exists(programDir.filePath(QStringLiteral("ran.txt"))));
}

// Calls chmod directly because QFile's permission flags cannot express the sticky bit of a mode
// such as 01777. Unlike the mode given when a file is created, this one is not reduced by the
// umask.
bool SetMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Mode 0775 adds the group's write bit and 0757 that of others. In the folder case the updater
// keeps mode 0700, but a folder with mode 0777 and no sticky bit lets others replace the file.
INSTANTIATE_TEST_SUITE_P(Cases, UpdateCheckUntrustedUpdater,
    testing::Values(
        // The attack this guards against: another user's updater in a folder with the sticky bit.
        UntrustedUpdaterCase{"OfAnotherUserInAStickyFolder",
            [](const QString& folder, const QString& updater) {
                // Giving a file to another user needs root on Linux. The chown comes last and
                // fails for an ordinary user, which makes spoil return false and the test skip.
                return SetMode(folder, 01777) && SetMode(updater, 0777)
                    && ::chown(QFile::encodeName(updater).constData(), 12345, 12345) == 0;
            }},
        UntrustedUpdaterCase{"WritableByTheGroup", [](const QString&, const QString& updater) { return SetMode(updater, 0775); }},
        UntrustedUpdaterCase{"WritableByOthers", [](const QString&, const QString& updater) { return SetMode(updater, 0757); }},
        UntrustedUpdaterCase{"InAFolderOthersMayChange", [](const QString& folder, const QString&) { return SetMode(folder, 0777); }},
        UntrustedUpdaterCase{"ASymlink",
            [](const QString& folder, const QString& updater) {
                // The real file keeps its contents, owner and mode under another name, so the link
                // in its place is the one thing that differs.
                return QFile::rename(updater, folder + QStringLiteral("/real")) && QFile::link(folder + QStringLiteral("/real"), updater);
            }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateCheckFixture, AnUpdaterBelowAFolderOthersMayChangeIsNotStarted)
{
    server.Route("/version", {200, "4.0"});
    QTemporaryDir shared;
    const QString program = shared.filePath(QStringLiteral("program"));
    // The program folder and the updater keep their normal modes; just the folder above them is
    // opened to others. Whoever can write there could rename the program folder and put another in
    // its place, so the check has to look further up than one level.
    ASSERT_TRUE(QDir().mkpath(program));
    PlantUpdater(program, "planted");
    ASSERT_TRUE(SetMode(shared.path(), 0777));
    EXPECT_EQ(UpdateCheck::Run(Options("/version"), program), Outcome::UpdaterFailed);
    QTest::qWait(100);
    EXPECT_FALSE(QFileInfo::exists(QDir(program).filePath(QStringLiteral("ran.txt"))));
}

TEST_F(UpdateCheckFixture, TheUsersOwnUpdaterInAStickyFolderIsStarted)
{
    server.Route("/version", {200, "4.0"});
    PlantUpdater(programDir.path(), "updater");
    // The counterpart to the refused cases: in a sticky folder other ordinary users can add files
    // but cannot rename or remove this one, so the user's own updater is accepted although the
    // folder is writable by all.
    ASSERT_TRUE(SetMode(programDir.path(), 01777));
    EXPECT_EQ(UpdateCheck::Run(Options("/version"), programDir.path()), Outcome::UpdaterStarted);
    EXPECT_EQ(WaitForRun(programDir.path()), QStringLiteral("updater\n") + programDir.path());
}

TEST_F(UpdateCheckFixture, UnusableAnswersCountAsNoAnswer)
{
    PlantUpdater(programDir.path(), "updater");
    // The body alone would be a newer version, so the status code has to be what rules it out.
    server.Route("/error", {500, "4.0"});
    // The body consists of digits alone and so has the form of a version number; its 100000 bytes
    // are what must get it refused.
    server.Route("/huge", {200, QByteArray(100000, '4')});
    EXPECT_EQ(UpdateCheck::Run(Options("/error"), programDir.path()), Outcome::NoAnswer);
    // No route was set up for this path.
    EXPECT_EQ(UpdateCheck::Run(Options("/missing"), programDir.path()), Outcome::NoAnswer);
    EXPECT_EQ(UpdateCheck::Run(Options("/huge"), programDir.path()), Outcome::NoAnswer);

    UpdateCheck::Options other = Options("/version");
    other.url = QStringLiteral("file:///etc/hostname"); // only http and https are asked
    EXPECT_EQ(UpdateCheck::Run(other, programDir.path()), Outcome::NoAnswer);
}

TEST_F(UpdateCheckFixture, AServiceThatNeverAnswersIsGivenUpOnAfterTheTimeOut)
{
    server.Route("/silent", {200, "", true});
    UpdateCheck::Options options = Options("/silent");
    // Lowered from the fixture's 10 seconds so that the test ends soon.
    options.totalTimeoutMs = 500;
    EXPECT_EQ(UpdateCheck::Run(options, programDir.path()), Outcome::NoAnswer);
    // The request did reach the server, so the outcome comes from the time-out and not from a
    // failed connection.
    EXPECT_EQ(server.Requests("/silent"), 1);
}

TEST_F(UpdateCheckFixture, NoServerListeningIsNoAnswer)
{
    UpdateCheck::Options options;
    {
        // Lives just long enough to give an address. Once the block ends the server is gone and
        // nothing is expected to listen there.
        LocalHttpServer gone;
        options.url = gone.Url("/version");
    }
    EXPECT_EQ(UpdateCheck::Run(options, programDir.path()), Outcome::NoAnswer);
}

TEST_F(UpdateCheckFixture, WithoutAnAddressNothingIsAsked)
{
    // Default options carry no address. NotAsked keeps this apart from NoAnswer, where a query was
    // wanted but brought nothing usable.
    EXPECT_EQ(UpdateCheck::Run(UpdateCheck::Options{}, programDir.path()), Outcome::NotAsked);
}

TEST(UpdateCheck, TheVersionTextIsTheBodyLessOneLineBreak)
{
    EXPECT_EQ(UpdateCheck::VersionText("3.1"), "3.1");
    EXPECT_EQ(UpdateCheck::VersionText("3.1\n"), "3.1");
    EXPECT_EQ(UpdateCheck::VersionText("3.1\r\n"), "3.1");
    // One line break goes and the second stays, which later makes the text fail as a version
    // number.
    EXPECT_EQ(UpdateCheck::VersionText("3.1\n\n"), "3.1\n");
    // A line break is removed at the end alone; one followed by more text stays, with the text.
    EXPECT_EQ(UpdateCheck::VersionText("3.1\r\nchanges"), "3.1\r\nchanges");
    EXPECT_EQ(UpdateCheck::VersionText(" 3.1"), " 3.1");
    EXPECT_EQ(UpdateCheck::VersionText(""), "");
}

TEST(UpdateCheck, VersionsCompareGroupByGroupAsNumbers)
{
    EXPECT_TRUE(UpdateCheck::IsSameVersion("3.1", "3.1"));
    // Missing groups count as zero, so 3.1 is compared as 3.1.0.
    EXPECT_TRUE(UpdateCheck::IsSameVersion("3.1.0", "3.1"));
    EXPECT_TRUE(UpdateCheck::IsSameVersion("3.1", "3.1.0.0"));
    EXPECT_TRUE(UpdateCheck::IsSameVersion("0003.000001", "3.1"));
    EXPECT_TRUE(UpdateCheck::IsSameVersion("0", "0.0"));
    // The second groups are 10 and 1, different numbers although one text begins with the other.
    EXPECT_FALSE(UpdateCheck::IsSameVersion("3.10", "3.1"));
    EXPECT_FALSE(UpdateCheck::IsSameVersion("3.1.1", "3.1"));
    EXPECT_FALSE(UpdateCheck::IsSameVersion("30.1", "3.1"));
    EXPECT_FALSE(UpdateCheck::IsSameVersion("3.1", "3.0.1"));
    // The first group has more digits than a 64-bit integer can hold; it must count as different
    // and not wrap round or fall back to some other value.
    EXPECT_FALSE(UpdateCheck::IsSameVersion("99999999999999999999999.1", "3.1"));
}

// The program hands over to the updater before anything else happens.
TEST(UpdateCheckApp, TheProgramEndsAtOnceWhenTheUpdaterStarts)
{
    LocalHttpServer server;
    server.Route("/version", {200, "4.0"});
    TestWorkspace workspace;
    // Installed before the application exists and, being declared earlier, destroyed after it, so
    // message boxes are recorded during the application's whole life.
    MessageRecorder recorder;
    AppEnvironment environment = workspace.Environment();
    PlantUpdater(environment.programDir, "updater");
    // Copied out because the environment is moved into the application below and must not be read
    // after that.
    const QString programDir = environment.programDir;
    environment.install.updateCheckUrl = server.Url("/version");
    CPelmora4App app(std::move(environment));
    // A database is named on the command line, yet InitInstance returns false before a window or a
    // document is made. The checks below also make sure that no settings file was written.
    EXPECT_FALSE(app.InitInstance({QStringLiteral("Pelmora4"), DemoDbcPath()}));
    EXPECT_EQ(app.UpdateOutcome(), Outcome::UpdaterStarted);
    EXPECT_EQ(app.MainFrame(), nullptr);
    EXPECT_EQ(app.Document(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(workspace.SettingsFile()));
    EXPECT_EQ(WaitForRun(programDir), QStringLiteral("updater\n") + programDir);
}

class UpdateCheckAppIgnores : public testing::TestWithParam<const char*> { };

TEST_P(UpdateCheckAppIgnores, AnAnswerThatIsNoVersionStartsTheProgramNormally)
{
    LocalHttpServer server;
    server.Route("/version", {200, GetParam()});
    TestWorkspace workspace;
    MessageRecorder recorder;
    AppEnvironment environment = workspace.Environment();
    // A runnable updater is in place, so the missing ran.txt at the end shows that the answer was
    // ignored.
    PlantUpdater(environment.programDir, "updater");
    const QString programDir = environment.programDir;
    environment.install.updateCheckUrl = server.Url("/version");
    CPelmora4App app(std::move(environment));
    EXPECT_TRUE(app.InitInstance({QStringLiteral("Pelmora4")}));
    EXPECT_EQ(app.UpdateOutcome(), Outcome::NoAnswer);
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_TRUE(app.MainFrame()->isVisible());
    app.MainFrame()->close();
    EXPECT_FALSE(QFileInfo::exists(QDir(programDir).filePath(QStringLiteral("ran.txt"))));
}

INSTANTIATE_TEST_SUITE_P(Answers, UpdateCheckAppIgnores,
    testing::Values("<html><head><title>Hotel Wi-Fi</title></head><body>Log in</body></html>", ""),
    [](const auto& info) { return std::string(*info.param ? "PortalPage" : "Empty"); });

TEST(UpdateCheckApp, TheSameVersionStartsTheProgramNormally)
{
    LocalHttpServer server;
    server.Route("/version", {200, "3.1\n"});
    TestWorkspace workspace;
    MessageRecorder recorder;
    AppEnvironment environment = workspace.Environment();
    environment.install.updateCheckUrl = server.Url("/version");
    CPelmora4App app(std::move(environment));
    EXPECT_TRUE(app.InitInstance({QStringLiteral("Pelmora4")}));
    EXPECT_EQ(app.UpdateOutcome(), Outcome::SameVersion);
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_TRUE(app.MainFrame()->isVisible());
    app.MainFrame()->close();
}

// A service that takes its time holds the window back only for the set wait; its answer
// then offers the update in the status bar, and the update asks about the document first.
TEST(UpdateCheckApp, ALateAnswerOffersTheUpdateInTheStatusBar)
{
    LocalHttpServer server;
    // The last flag holds the answer back until server.Release() is called, which lets the test
    // decide when it arrives.
    server.Route("/version", {200, "4.0\n", false, true});
    TestWorkspace workspace;
    MessageRecorder recorder;
    AppEnvironment environment = workspace.Environment();
    PlantUpdater(environment.programDir, "updater");
    const QString programDir = environment.programDir;
    environment.install.updateCheckUrl = server.Url("/version");
    // Two separate limits: InitInstance waits 100 ms before it shows the window, while the query
    // itself may go on for 5 seconds.
    environment.updateWaitMs = 100;
    environment.updateTotalTimeoutMs = 5000;
    CPelmora4App app(std::move(environment));

    ASSERT_TRUE(app.InitInstance({QStringLiteral("Pelmora4"), DemoDbcPath()}));
    // The query is still running when InitInstance returns, so the outcome is neither an answer
    // nor a failure yet.
    EXPECT_EQ(app.UpdateOutcome(), Outcome::Pending);
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_TRUE(app.MainFrame()->isVisible());
    QLabel* notice = app.MainFrame()->UpdateNotice();
    QPushButton* button = app.MainFrame()->UpdateButton();
    EXPECT_FALSE(notice->isVisible());
    EXPECT_FALSE(button->isVisible());

    server.Release();
    // Runs the event loop while it waits, which the application needs to take in the answer and
    // show the notice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, 20000));
    EXPECT_TRUE(notice->text().contains(QStringLiteral("4.0")));
    EXPECT_TRUE(button->isVisible());

    // Cancelled at the save prompt: nothing happens.
    app.Document()->SetModifiedFlag(true);
    // One scripted answer for the save prompt that the modified document brings up. The cancelled
    // update leaves the window and the button in place for the second try.
    recorder.answers = {MessageBoxes::Answer::Cancel};
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(recorder.questions.size(), 1);
    EXPECT_TRUE(app.MainFrame()->isVisible());
    EXPECT_FALSE(QFileInfo::exists(QDir(programDir).filePath(QStringLiteral("ran.txt"))));

    // Not saved: the updater starts and the window closes without asking again.
    recorder.answers = {MessageBoxes::Answer::No};
    QTest::mouseClick(button, Qt::LeftButton);
    // One more question than before: the update asked once, and closing the window did not ask
    // about the unsaved document again.
    EXPECT_EQ(recorder.questions.size(), 2);
    EXPECT_EQ(app.UpdateOutcome(), Outcome::UpdaterStarted);
    EXPECT_FALSE(app.MainFrame()->isVisible());
    EXPECT_EQ(WaitForRun(programDir), QStringLiteral("updater\n") + programDir);
}

// A service that never answers: the window shows after the wait, and the program still
// ends at once when it is closed (the query is stopped, not waited for).
TEST(UpdateCheckApp, AServiceThatNeverAnswersDoesNotHoldTheProgram)
{
    LocalHttpServer server;
    server.Route("/version", {200, "", true});
    TestWorkspace workspace;
    MessageRecorder recorder;
    AppEnvironment environment = workspace.Environment();
    environment.install.updateCheckUrl = server.Url("/version");
    environment.updateWaitMs = 100;
    {
        CPelmora4App app(std::move(environment));
        // Returns true although the service has said nothing; after the 100 ms wait the start goes
        // on without it.
        ASSERT_TRUE(app.InitInstance({QStringLiteral("Pelmora4")}));
        EXPECT_EQ(app.UpdateOutcome(), Outcome::Pending);
        EXPECT_TRUE(app.MainFrame()->isVisible());
        EXPECT_FALSE(app.MainFrame()->UpdateNotice()->isVisible());
        // The query is still open here. The application is destroyed at the end of this block, so
        // stopping the query is part of what is tested.
        app.MainFrame()->close();
    }
    // Shows that the service was really asked, so the pending outcome did not come from a query
    // that was never sent.
    EXPECT_EQ(server.Requests("/version"), 1);
}

} // namespace
