/*
 * Runs Downloader against local http and https servers and checks the outcome, the progress
 * reports, the requests that reached the server and what is left on disk. The base fixture puts an
 * old program into a temporary folder and serves a new body under the same name. A test changes
 * the routes or the request, hands the request to runDownload, and then expects either the new
 * program or the old one untouched. The table-driven suites take the same path, with the change
 * held in a row. Routes have to be set before runDownload, which returns only when the download is
 * over.
 */
#include "Downloader.h"
#include "TestFiles.h"
#include "TestHttpServer.h"

#include <QCryptographicHash>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Outcome = Downloader::Outcome;
using Reply = TestHttpServer::Reply;

} // namespace

// Outcomes by name in failure messages.
void PrintTo(Downloader::Outcome outcome, std::ostream *out)
{
    *out << QMetaEnum::fromType<Downloader::Outcome>().valueToKey(int(outcome));
}

namespace {

const QByteArray kOldProgram = "#!/bin/sh\necho old program\n";
// In octal this is 0750. Finding the same mode after an update shows that it was carried over from
// the old file.
const QFileDevice::Permissions kOldPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                 | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                 | QFileDevice::ExeGroup;
// Two and a half blocks of 10240 bytes, so the progress tests see two full blocks and a last one
// of 5120.
const QByteArray kBody = TestFiles::programBody(25600);

// Owner, group and others only: Qt's "user" bits depend on who runs the test.
QFileDevice::Permissions modeOf(const QString &path)
{
    // Qt's hex digits stand for owner, user, group and others, so 0x7077 clears the second one.
    // kOldPermissions is 0x7050 and passes through the mask unchanged, which lets the tests
    // compare the two directly.
    return QFile::permissions(path) & QFileDevice::Permissions(0x7077);
}

QString sha256Of(const QByteArray &data)
{
    // toHex gives 64 lower-case digits; a case that needs upper case converts them itself.
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// An address on which nobody listens: the port was just free.
QString refusedAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // The system picked the port because 0 was asked for. The number has to be read before
    // close(), since a server that is not listening reports port 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/Pelmora4").arg(port);
}

struct Result
{
    Outcome outcome = Outcome::Complete;
    // Stays at -1 when finished did not arrive exactly once. Downloads without a file error are
    // expected to report 0, so the two can be told apart.
    int fileErrorCause = -1;
    // Bytes received and total in the order they were signalled; the total is -1 when the server
    // gave no length.
    QList<QPair<qint64, qint64>> progress;
};

// Runs one download to its end and gathers what it signalled. Both listeners are attached before
// run(), so no signal is missed. onProgress is handed the downloader itself, which lets a test
// step in halfway, as the cancel test does.
Result runDownload(const DownloadRequest &request, const std::function<void(Downloader &)> &onProgress = {})
{
    Downloader downloader;
    Result result;
    // With no context object the lambda is called directly by the emitting thread, so whatever
    // onProgress does happens inside the progress signal, before the downloader goes on.
    QObject::connect(&downloader, &Downloader::progressed, [&](qint64 received, qint64 total) {
        result.progress.append({received, total});
        if (onProgress)
            onProgress(downloader);
    });
    QSignalSpy finished(&downloader, &Downloader::finished);
    result.outcome = downloader.run(request);
    EXPECT_EQ(finished.count(), 1) << "finished is reported exactly once";
    // at(0) needs a recorded signal, and the expectation above does not stop the function. The
    // signal carries the outcome first and the file error cause second; the outcome has to agree
    // with what run() returned.
    if (finished.count() == 1) {
        EXPECT_EQ(finished.at(0).at(0).value<Outcome>(), result.outcome);
        result.fileErrorCause = finished.at(0).at(1).toInt();
    }
    return result;
}

// googletest builds a new fixture object for each test, so every test has its own folder, old
// program and server, and a route or request count cannot leak into the next one.
class DownloaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so a missing folder or server
        // does not show up as a wrong download outcome.
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(TestFiles::write(target, kOldProgram));
        // Has to follow the write: the file must exist before its mode can be set.
        ASSERT_TRUE(QFile::setPermissions(target, kOldPermissions));
        server.route("/Pelmora4", Reply{.body = kBody});
    }

    // Insecure http is allowed here because the fixture's server speaks plain http and the request
    // carries no digest. Without the flag the outcome would be InsecureAddress, as the
    // PlainHttpWithoutDigest case expects.
    DownloadRequest requestFor(const QByteArray &path) const
    {
        DownloadRequest request;
        request.url = server.url(path);
        request.targetPath = target;
        request.allowInsecureHttp = true;
        return request;
    }

    // Compares contents, mode and the folder listing, so a partial file left beside the program
    // fails the test too. It fits only tests that put nothing else into the folder.
    void expectOldProgramUntouched() const
    {
        EXPECT_EQ(TestFiles::read(target), kOldProgram);
        EXPECT_EQ(modeOf(target), kOldPermissions);
        EXPECT_EQ(TestFiles::entries(folder.path()), QStringList{"Pelmora4"}) << "no temporary file left";
    }

    // Needs an old program to have been there, because the expected mode is the old file's. The
    // first installation therefore has its own checks.
    void expectNewProgram(const QByteArray &body) const
    {
        EXPECT_EQ(TestFiles::read(target), body);
        EXPECT_EQ(modeOf(target), kOldPermissions) << "executable bit kept";
        EXPECT_EQ(TestFiles::entries(folder.path()), QStringList{"Pelmora4"}) << "no temporary file left";
    }

    QTemporaryDir folder;
    // Members are initialised in the order they are declared, so folder has to stay above this
    // line.
    QString target = folder.filePath("Pelmora4");
    TestHttpServer server;
};

TEST_F(DownloaderTest, ReportsEveryBlockAndTheFinalEmptyRead)
{
    const Result result = runDownload(requestFor("/Pelmora4"));

    EXPECT_EQ(result.outcome, Outcome::Complete);
    // The blocks are 10240, 10240 and 5120 bytes, which makes running totals of 10240, 20480 and
    // 25600. The last pair repeats 25600 because the read that finds the end of the body is
    // reported as well.
    const QList<QPair<qint64, qint64>> expected{{10240, 25600}, {20480, 25600}, {25600, 25600}, {25600, 25600}};
    EXPECT_EQ(result.progress, expected);
    expectNewProgram(kBody);
}

TEST_F(DownloaderTest, WithoutContentLengthReportsBytesWithUnknownTotal)
{
    // A chunked reply carries no Content-Length, so the total stays at -1 through to the last
    // report, while the received counts match those of the test above.
    server.route("/stream", Reply{.body = kBody, .chunked = true});

    const Result result = runDownload(requestFor("/stream"));

    EXPECT_EQ(result.outcome, Outcome::Complete);
    const QList<QPair<qint64, qint64>> expected{{10240, -1}, {20480, -1}, {25600, -1}, {25600, -1}};
    EXPECT_EQ(result.progress, expected);
    expectNewProgram(kBody);
}

TEST_F(DownloaderTest, FirstInstallationGetsAnExecutableProgram)
{
    // With no old file there is no mode to take over, so the execute bit for the owner has to come
    // from the downloader.
    QFile::remove(target);

    EXPECT_EQ(runDownload(requestFor("/Pelmora4")).outcome, Outcome::Complete);

    EXPECT_EQ(TestFiles::read(target), kBody);
    EXPECT_TRUE(QFile::permissions(target) & QFileDevice::ExeOwner);
}

TEST_F(DownloaderTest, AFolderOthersMayWriteToIsRefusedBeforeDownloading)
{
    // Gives everyone write access to the folder that holds the program.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777)));

    const Result result = runDownload(requestFor("/Pelmora4"));
    // Takes the access away again before the checks read the folder.
    QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7700));

    EXPECT_EQ(result.outcome, Outcome::UnsafeFolder);
    EXPECT_EQ(result.fileErrorCause, 0);
    // No request at all shows that the folder is checked before the network is used, not just
    // before the file is replaced.
    EXPECT_EQ(server.requests("/Pelmora4"), 0);
    expectOldProgramUntouched();
}

TEST_F(DownloaderTest, AFolderBelowOneOthersMayWriteToIsRefusedBeforeDownloading)
{
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    ASSERT_TRUE(QDir(shared.path()).mkdir("program"));
    // Only the parent is opened up; the folder that would hold the program keeps the mode it was
    // made with. The refusal must therefore come from looking further up the path.
    ASSERT_TRUE(QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777)));
    DownloadRequest request = requestFor("/Pelmora4");
    request.targetPath = shared.filePath("program/Pelmora4");

    const Result result = runDownload(request);
    QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7700));

    EXPECT_EQ(result.outcome, Outcome::UnsafeFolder);
    EXPECT_EQ(server.requests("/Pelmora4"), 0);
    // There was no program at this path before, so the check is that none has appeared.
    EXPECT_FALSE(QFile::exists(request.targetPath));
}

TEST_F(DownloaderTest, CancelStopsTheDownloadAndKeepsTheOldProgram)
{
    // At 10240 bytes a block this is more than 200 blocks, so a cancel at the first report comes
    // long before the end.
    server.route("/large", Reply{.body = TestFiles::programBody(2 * 1024 * 1024)});

    const Result result = runDownload(requestFor("/large"), [](Downloader &d) { d.cancel(); });

    EXPECT_EQ(result.outcome, Outcome::Cancelled);
    // The one report is the one that cancelled; a second would mean that reading went on after
    // cancel().
    EXPECT_EQ(result.progress.size(), 1);
    expectOldProgramUntouched();
}

// ---------------------------------------------------------------------------------------
// Downloads that succeed, with the ways of checking and reaching the file.

struct SuccessCase
{
    const char *name;
    // Runs after the request has its defaults and before the download starts, so it can replace a
    // route as well as change a field.
    std::function<void(TestHttpServer &, DownloadRequest &)> setUp;
};

// googletest finds this overload through the argument's namespace. Without it a failure message
// would show the bytes of the struct instead of the case name.
void PrintTo(const SuccessCase &c, std::ostream *out)
{
    *out << c.name;
}

class DownloaderSuccessTest : public DownloaderTest, public testing::WithParamInterface<SuccessCase>
{
};

TEST_P(DownloaderSuccessTest, ReplacesTheProgram)
{
    DownloadRequest request = requestFor("/Pelmora4");
    // Must come after requestFor, which would otherwise overwrite what the case has set.
    GetParam().setUp(server, request);

    const Result result = runDownload(request);

    EXPECT_EQ(result.outcome, Outcome::Complete);
    EXPECT_EQ(result.fileErrorCause, 0);
    expectNewProgram(kBody);
}

// The first row gives the digest in upper case, so the comparison must not depend on case. Every
// row has to end with kBody installed, whatever way it was reached or checked.
const SuccessCase kSuccessCases[] = {
    {"FixedDigestMatches",
     [](TestHttpServer &, DownloadRequest &r) { r.expectedSha256 = sha256Of(kBody).toUpper(); }},
    {"PlainHttpAllowedByFixedDigest",
     [](TestHttpServer &, DownloadRequest &r) {
         // Withdraws the permission requestFor gave, so the fixed digest alone has to justify
         // plain http.
         r.allowInsecureHttp = false;
         r.expectedSha256 = sha256Of(kBody);
     }},
    {"DigestFileMatches",
     [](TestHttpServer &s, DownloadRequest &r) {
         // The digest is followed by two spaces and a file name, the layout sha256sum writes, so
         // it has to be picked out of the line.
         s.route("/Pelmora4.sha256", Reply{.body = sha256Of(kBody).toLatin1() + "  Pelmora4\n"});
         r.sha256Url = s.url("/Pelmora4.sha256");
     }},
    {"RedirectIsFollowed",
     [](TestHttpServer &s, DownloadRequest &r) {
         // The redirect has a body of its own; installing "moved" instead of the file it points to
         // would fail expectNewProgram.
         s.route("/latest", Reply{.status = 302, .body = "moved", .location = s.url("/Pelmora4").toLatin1()});
         r.url = s.url("/latest");
     }},
    {"AsLargeAsAllowed", [](TestHttpServer &, DownloadRequest &r) { r.maxProgramBytes = kBody.size(); }},
    {"AsLargeAsAllowedWithoutLength",
     [](TestHttpServer &s, DownloadRequest &r) {
         // No length is announced, so the size shows only as the body is read. A body of exactly
         // 25600 bytes with a limit of 25600 must pass; the failure table tries a limit one byte
         // lower.
         s.route("/Pelmora4", Reply{.body = kBody, .chunked = true});
         r.maxProgramBytes = kBody.size();
     }},
};

// The case name becomes part of the test name, so it may hold only letters, digits and underscores
// and must be unique within its table.
INSTANTIATE_TEST_SUITE_P(Cases, DownloaderSuccessTest, testing::ValuesIn(kSuccessCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Downloads that fail: each leaves the old program exactly as it was.

struct FailureCase
{
    const char *name;
    std::function<void(TestHttpServer &, DownloadRequest &)> setUp;
    Outcome expected;
    // Counts only /Pelmora4 on the plain server. 0 means the request was refused before the
    // program was asked for, 1 that the program was fetched and then rejected.
    int expectedRequests = -1; // requests for the program file, -1: not checked
};

void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name;
}

class DownloaderFailureTest : public DownloaderTest, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(DownloaderFailureTest, KeepsTheOldProgram)
{
    DownloadRequest request = requestFor("/Pelmora4");
    GetParam().setUp(server, request);

    const Result result = runDownload(request);

    EXPECT_EQ(result.outcome, GetParam().expected);
    // None of these failures concerns writing the program file, so the cause has to stay 0.
    EXPECT_EQ(result.fileErrorCause, 0);
    if (GetParam().expectedRequests >= 0) {
        EXPECT_EQ(server.requests("/Pelmora4"), GetParam().expectedRequests);
    }
    expectOldProgramUntouched();
}

// BodyInterrupted covers a body that is dropped, stalled, empty or too large. LargerThanAllowed
// sets the limit to 25599 for 25600 bytes, the smallest excess there is. The digest rows also pin
// the order of requests: a mismatch shows only after the program has been fetched, while a digest
// that is missing or unreadable stops the download before the program is requested.
const FailureCase kFailureCases[] = {
    {"NotFound", [](TestHttpServer &, DownloadRequest &r) { r.url.replace("Pelmora4", "missing"); },
     Outcome::BadStatus},
    {"ServerError",
     [](TestHttpServer &s, DownloadRequest &) { s.route("/Pelmora4", Reply{.status = 500, .body = kBody}); },
     Outcome::BadStatus},
    {"ConnectionDroppedMidBody",
     [](TestHttpServer &s, DownloadRequest &) { s.route("/Pelmora4", Reply{.body = kBody, .cutAfter = 15000}); },
     Outcome::BodyInterrupted},
    {"BodyStalls",
     [](TestHttpServer &s, DownloadRequest &r) {
         // The connection stays open after 15000 bytes, so no close reports the failure and the
         // stall limit has to end the wait. One second keeps the test short.
         s.route("/Pelmora4", Reply{.body = kBody, .cutAfter = 15000, .hangAfterCut = true});
         r.stallTimeoutSec = 1;
     },
     Outcome::BodyInterrupted},
    {"EmptyBody",
     [](TestHttpServer &s, DownloadRequest &) { s.route("/Pelmora4", Reply{.body = {}}); },
     Outcome::BodyInterrupted},
    {"LargerThanAllowed",
     [](TestHttpServer &, DownloadRequest &r) { r.maxProgramBytes = kBody.size() - 1; },
     Outcome::BodyInterrupted},
    {"LargerThanAllowedWithoutLength",
     [](TestHttpServer &s, DownloadRequest &r) {
         // With no length sent, nothing tells beforehand that 25600 bytes will pass the limit of
         // 20000.
         s.route("/Pelmora4", Reply{.body = kBody, .sendLength = false});
         r.maxProgramBytes = 20000;
     },
     Outcome::BodyInterrupted},

    {"FixedDigestMismatch",
     [](TestHttpServer &, DownloadRequest &r) { r.expectedSha256 = sha256Of("another program"); },
     Outcome::DigestMismatch, 1},
    {"DigestFileMismatch",
     [](TestHttpServer &s, DownloadRequest &r) {
         // A bare digest without a file name is read as well; it is well formed and merely belongs
         // to other contents, hence one request for the program.
         s.route("/Pelmora4.sha256", Reply{.body = sha256Of("another program").toLatin1()});
         r.sha256Url = s.url("/Pelmora4.sha256");
     },
     Outcome::DigestMismatch, 1},
    {"DigestFileMissing",
     [](TestHttpServer &s, DownloadRequest &r) { r.sha256Url = s.url("/Pelmora4.sha256"); },
     Outcome::BadStatus, 0},
    {"DigestFileNotADigest",
     [](TestHttpServer &s, DownloadRequest &r) {
         // The digest address answers, but with a page instead of a digest. That counts as a
         // mismatch and must not be taken for having no digest to check.
         s.route("/Pelmora4.sha256", Reply{.body = "<html>maintenance</html>"});
         r.sha256Url = s.url("/Pelmora4.sha256");
     },
     Outcome::DigestMismatch, 0},
    {"DigestSettingUnreadable",
     [](TestHttpServer &, DownloadRequest &r) { r.expectedSha256 = "12ab"; },
     Outcome::DigestMismatch, 0},
    {"PlainHttpWithoutDigest",
     [](TestHttpServer &, DownloadRequest &r) { r.allowInsecureHttp = false; },
     Outcome::InsecureAddress, 0},
    {"PlainHttpWithDigestOverPlainHttp",
     [](TestHttpServer &s, DownloadRequest &r) {
         // The digest is right, so only the way it travels can cause the refusal: over plain http
         // it could be changed along with the program and proves nothing.
         s.route("/Pelmora4.sha256", Reply{.body = sha256Of(kBody).toLatin1()});
         r.sha256Url = s.url("/Pelmora4.sha256");
         r.allowInsecureHttp = false;
     },
     Outcome::InsecureAddress, 0},
    {"EmptyAddress", [](TestHttpServer &, DownloadRequest &r) { r.url.clear(); }, Outcome::NoAddress},
    {"BlankAddress", [](TestHttpServer &, DownloadRequest &r) { r.url = "  "; }, Outcome::NoAddress},
    {"AddressWithoutScheme",
     [](TestHttpServer &, DownloadRequest &r) { r.url = "127.0.0.1/Pelmora4"; }, Outcome::BadAddress},
    {"AddressWithOtherScheme",
     [](TestHttpServer &, DownloadRequest &r) { r.url.replace("http://", "ftp://"); }, Outcome::BadAddress},
    {"AddressWithoutHost",
     [](TestHttpServer &, DownloadRequest &r) { r.url = "http:///Pelmora4"; }, Outcome::BadAddress},
    {"AddressWithSpace",
     [](TestHttpServer &, DownloadRequest &r) { r.url = "http://exa mple.com/Pelmora4"; }, Outcome::BadAddress},
    {"DigestAddressMalformed",
     [](TestHttpServer &, DownloadRequest &r) { r.sha256Url = "Pelmora4.sha256"; }, Outcome::BadAddress, 0},
    {"ConnectionRefused",
     [](TestHttpServer &, DownloadRequest &r) { r.url = refusedAddress(); }, Outcome::NoConnection},
};

INSTANTIATE_TEST_SUITE_P(Cases, DownloaderFailureTest, testing::ValuesIn(kFailureCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The program file cannot be written: the cause code reaches the user.

struct FileErrorCase
{
    const char *name;
    // Relative to the fixture's folder.
    const char *targetName;
    bool targetIsFolder;
    // The second argument of finished(), passed through as a plain number.
    int expectedCause;
};

void PrintTo(const FileErrorCase &c, std::ostream *out)
{
    *out << c.name;
}

class DownloaderFileErrorTest : public DownloaderTest, public testing::WithParamInterface<FileErrorCase>
{
};

TEST_P(DownloaderFileErrorTest, ReportsTheCause)
{
    const QString path = folder.filePath(GetParam().targetName);
    if (GetParam().targetIsFolder) {
        // Puts a folder where the program file would have to go.
        ASSERT_TRUE(QDir().mkpath(path));
    }
    DownloadRequest request = requestFor("/Pelmora4");
    request.targetPath = path;

    const Result result = runDownload(request);

    EXPECT_EQ(result.outcome, Outcome::FileError);
    EXPECT_EQ(result.fileErrorCause, GetParam().expectedCause);
    // Only the contents are compared: one case adds a folder beside the old program, so the
    // listing check in expectOldProgramUntouched would not fit.
    EXPECT_EQ(TestFiles::read(target), kOldProgram);
}

// The two rows expect different codes, so the cause has to tell a missing folder from a folder in
// the file's place.
const FileErrorCase kFileErrorCases[] = {
    {"FolderMissing", "missing/Pelmora4", false, 3},
    {"TargetIsAFolder", "program", true, 5},
};

INSTANTIATE_TEST_SUITE_P(Cases, DownloaderFileErrorTest, testing::ValuesIn(kFileErrorCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// https: the server's certificate is checked.

class DownloaderHttpsTest : public DownloaderTest
{
protected:
    void SetUp() override
    {
        // The override hides the base version, so it has to be called for the old program and the
        // plain server to exist.
        DownloaderTest::SetUp();
        ASSERT_TRUE(tlsServer.start());
        tlsServer.route("/Pelmora4", Reply{.body = kBody});
    }

    // Unlike requestFor, this leaves allowInsecureHttp at its default. The bundle makes the test
    // server's certificate trusted.
    DownloadRequest httpsRequest() const
    {
        DownloadRequest request;
        request.url = tlsServer.url("/Pelmora4");
        request.targetPath = target;
        request.caBundle = TestHttpServer::certificatePath();
        return request;
    }

    // Runs beside the plain server, so a test can send the digest and the program, or the two ends
    // of a redirect, over different schemes.
    TestHttpServer tlsServer{TestHttpServer::Mode::Tls};
};

TEST_F(DownloaderHttpsTest, TrustedCertificateNeedsNoDigest)
{
    EXPECT_EQ(runDownload(httpsRequest()).outcome, Outcome::Complete);
    expectNewProgram(kBody);
}

TEST_F(DownloaderHttpsTest, UntrustedCertificateIsRefused)
{
    DownloadRequest request = httpsRequest();
    request.caBundle.clear(); // the system's authorities do not know the test certificate

    EXPECT_EQ(runDownload(request).outcome, Outcome::NetworkError);
    // The certificate is rejected during the TLS handshake, before any http request is sent.
    EXPECT_EQ(tlsServer.requests("/Pelmora4"), 0);
    expectOldProgramUntouched();
}

TEST_F(DownloaderHttpsTest, DigestOverHttpsVouchesForPlainHttp)
{
    tlsServer.route("/Pelmora4.sha256", Reply{.body = sha256Of(kBody).toLatin1()});
    DownloadRequest request = httpsRequest();
    // Only the program moves to plain http. Its digest still comes over https, which is enough to
    // accept the file without allowInsecureHttp.
    request.url = server.url("/Pelmora4");
    request.sha256Url = tlsServer.url("/Pelmora4.sha256");

    EXPECT_EQ(runDownload(request).outcome, Outcome::Complete);
    expectNewProgram(kBody);
}

TEST_F(DownloaderHttpsTest, DigestRedirectedToPlainHttpIsRefusedAsInsecure)
{
    // The plain server holds the right digest, so following the redirect would let the download
    // succeed. The zero count below shows that the second hop is not even requested.
    server.route("/Pelmora4.sha256", Reply{.body = sha256Of(kBody).toLatin1()});
    tlsServer.route("/Pelmora4.sha256", Reply{.status = 302, .location = server.url("/Pelmora4.sha256").toLatin1()});
    DownloadRequest request = httpsRequest();
    request.sha256Url = tlsServer.url("/Pelmora4.sha256");

    EXPECT_EQ(runDownload(request).outcome, Outcome::InsecureAddress);
    EXPECT_EQ(server.requests("/Pelmora4.sha256"), 0);
    EXPECT_EQ(tlsServer.requests("/Pelmora4"), 0);
    expectOldProgramUntouched();
}

// A server that sends a little now and then never trips the stall limit; the time limit
// of the whole download ends it.
TEST_F(DownloaderHttpsTest, ADripOutlastingTheTimeLimitIsNotInstalled)
{
    // 768 bytes in pieces of 64 make 12 pieces, 200 ms apart. The limit of 1000 ms falls after
    // about five of them, well before the body is whole.
    tlsServer.route("/Pelmora4", Reply{.body = TestFiles::programBody(768), .dripBytes = 64, .dripIntervalMs = 200});
    DownloadRequest request = httpsRequest();
    request.timeLimitMs = 1000; // the whole body takes 2.4 s

    EXPECT_EQ(runDownload(request).outcome, Outcome::BodyInterrupted);
    expectOldProgramUntouched();
}

TEST_F(DownloaderHttpsTest, RedirectToPlainHttpIsRefused)
{
    // The redirect leads to a route that works, so the refusal is due to leaving https and not to
    // a missing file.
    tlsServer.route("/latest", Reply{.status = 302, .location = server.url("/Pelmora4").toLatin1()});
    DownloadRequest request = httpsRequest();
    request.url = tlsServer.url("/latest");

    EXPECT_EQ(runDownload(request).outcome, Outcome::InsecureAddress);
    EXPECT_EQ(server.requests("/Pelmora4"), 0);
    expectOldProgramUntouched();
}

// ---------------------------------------------------------------------------------------
// Over https a body without a length ends only where the server closes the TLS stream with
// its close notify; a connection that just drops may have cut the body anywhere.

struct TlsEndCase
{
    const char *name;
    Reply reply;
    Outcome expected;
};

void PrintTo(const TlsEndCase &c, std::ostream *out)
{
    *out << c.name;
}

class DownloaderTlsEndTest : public DownloaderHttpsTest, public testing::WithParamInterface<TlsEndCase>
{
};

TEST_P(DownloaderTlsEndTest, InstallsOnlyACompleteBody)
{
    // Takes the place of the reply that SetUp gave this path.
    tlsServer.route("/Pelmora4", GetParam().reply);

    EXPECT_EQ(runDownload(httpsRequest()).outcome, GetParam().expected);

    if (GetParam().expected == Outcome::Complete)
        expectNewProgram(kBody);
    else
        expectOldProgramUntouched();
}

// A length or a final chunk marks the end by itself, so those rows complete even when the
// connection just drops. With neither, the whole body without a close notify must be refused too:
// to the client it looks the same as one cut at 15000 bytes.
const TlsEndCase kTlsEndCases[] = {
    {"LengthAndCloseNotify", Reply{.body = kBody}, Outcome::Complete},
    {"LengthWithoutCloseNotify", Reply{.body = kBody, .bareClose = true}, Outcome::Complete},
    {"NoLengthAndCloseNotify", Reply{.body = kBody, .sendLength = false}, Outcome::Complete},
    {"NoLengthCutWithoutCloseNotify", Reply{.body = kBody, .sendLength = false, .cutAfter = 15000, .bareClose = true},
     Outcome::BodyInterrupted},
    {"NoLengthWithoutCloseNotify", Reply{.body = kBody, .sendLength = false, .bareClose = true},
     Outcome::BodyInterrupted},
    {"ChunksWithoutCloseNotify", Reply{.body = kBody, .bareClose = true, .chunked = true}, Outcome::Complete},
    {"ChunksCutWithoutCloseNotify", Reply{.body = kBody, .cutAfter = 15000, .bareClose = true, .chunked = true},
     Outcome::BodyInterrupted},
};

INSTANTIATE_TEST_SUITE_P(Cases, DownloaderTlsEndTest, testing::ValuesIn(kTlsEndCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Over plain http (allowed without a digest) only a length or chunks tell where the body
// ends: a connection that closes may have been cut anywhere.

struct PlainEndCase
{
    const char *name;
    Reply reply;
    Outcome expected;
};

void PrintTo(const PlainEndCase &c, std::ostream *out)
{
    *out << c.name;
}

class DownloaderPlainEndTest : public DownloaderTest, public testing::WithParamInterface<PlainEndCase>
{
};

TEST_P(DownloaderPlainEndTest, InstallsOnlyABodyWhoseEndIsMarked)
{
    server.route("/Pelmora4", GetParam().reply);

    // requestFor allows plain http without a digest, so the outcome depends only on how the body
    // ends.
    EXPECT_EQ(runDownload(requestFor("/Pelmora4")).outcome, GetParam().expected);

    if (GetParam().expected == Outcome::Complete)
        expectNewProgram(kBody);
    else
        expectOldProgramUntouched();
}

// NoLengthWhole delivers all 25600 bytes and is still refused, because the close that ends it
// cannot be told from the one in NoLengthCut. Over https the same reply completes, thanks to the
// close notify.
const PlainEndCase kPlainEndCases[] = {
    {"Length", Reply{.body = kBody}, Outcome::Complete},
    {"LengthCut", Reply{.body = kBody, .cutAfter = 15000}, Outcome::BodyInterrupted},
    {"Chunks", Reply{.body = kBody, .chunked = true}, Outcome::Complete},
    {"ChunksCut", Reply{.body = kBody, .cutAfter = 15000, .chunked = true}, Outcome::BodyInterrupted},
    {"NoLengthCut", Reply{.body = kBody, .sendLength = false, .cutAfter = 15000}, Outcome::BodyInterrupted},
    {"NoLengthWhole", Reply{.body = kBody, .sendLength = false}, Outcome::BodyInterrupted},
};

INSTANTIATE_TEST_SUITE_P(Cases, DownloaderPlainEndTest, testing::ValuesIn(kPlainEndCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
