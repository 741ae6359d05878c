/*
 * Checks how InstallSettings::fromFiles combines the administrator's file with the one next to the
 * program, when it ignores the latter, and how the limits reach a DownloadRequest. Each test
 * writes ini files into its own temporary folder, loads them and compares the resulting fields.
 * The administrator's path is the first argument and the local one the second. The tests on
 * ownership and access load the local file once while it is still acceptable, then change one
 * thing and load it again, so a difference can only come from that change.
 */
#include "InstallSettings.h"
#include "TestFiles.h"

#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

struct SettingsCase
{
    const char *name;
    const char *local;  // file next to the program, nullptr: absent
    const char *system; // the administrator's file, nullptr: absent
    // From here on the fields hold the expected result, with "" where no value should come out.
    const char *downloadUrl;
    const char *sha256;
    const char *sha256Url;
    bool allowInsecureHttp;
    const char *caBundle; // relative to the test folder, "" for none
};

void PrintTo(const SettingsCase &c, std::ostream *out)
{
    *out << c.name;
}

class InstallSettingsTest : public testing::TestWithParam<SettingsCase>
{
};

TEST_P(InstallSettingsTest, TheAdministratorsFileDecidesTheKeysItSets)
{
    const SettingsCase &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Makes the folder for the administrator's file and, below it, the one that the CaBundle cases
    // refer to.
    QDir(folder.path()).mkpath("etc/certs");
    const QString local = folder.filePath("PelmoraUpdate.ini");
    const QString system = folder.filePath("etc/PelmoraUpdate.ini");
    // nullptr leaves the file out altogether, which is a different case from a file with empty
    // values.
    if (c.local) {
        ASSERT_TRUE(TestFiles::write(local, c.local));
    }
    if (c.system) {
        ASSERT_TRUE(TestFiles::write(system, c.system));
    }
    // Written for every case, so a CaBundle that comes out empty is not due to this file missing.
    // The text is no certificate: at this stage only the path matters.
    ASSERT_TRUE(TestFiles::write(folder.filePath("etc/certs/ca.pem"), "authorities"));

    const InstallSettings settings = InstallSettings::fromFiles(system, local);

    EXPECT_EQ(settings.downloadUrl, QString::fromUtf8(c.downloadUrl));
    EXPECT_EQ(settings.sha256, QString::fromUtf8(c.sha256));
    EXPECT_EQ(settings.sha256Url, QString::fromUtf8(c.sha256Url));
    EXPECT_EQ(settings.allowInsecureHttp, c.allowInsecureHttp);
    // The temporary folder has a new name on each run, so the table holds a relative path and the
    // full one is built here.
    const QString caBundle = *c.caBundle ? folder.filePath(c.caBundle) : QString();
    EXPECT_EQ(settings.caBundle, caBundle);
}

// In SystemWinsKeyByKey the administrator sets the address and Sha256, so both win, while the
// local Sha256Url survives because the other file does not mention it. CommaInAddress is there
// because QSettings reads an unquoted comma in an ini value as a list separator, which would break
// up the address. InsecureNeverFromTheLocalFile leaves the administrator's value empty, and the
// local "true" still does not count.
const SettingsCase kCases[] = {
    {"NoFiles", nullptr, nullptr, "", "", "", false, ""},
    {"SystemOnly", nullptr, "[Update]\nDownloadUrl=https://a.example/Pelmora4\nSha256=ab\n",
     "https://a.example/Pelmora4", "ab", "", false, ""},
    {"LocalOnly", "[Update]\nDownloadUrl=https://a.example/Pelmora4\nSha256Url=https://a.example/sum\n", nullptr,
     "https://a.example/Pelmora4", "", "https://a.example/sum", false, ""},
    {"SystemWinsKeyByKey", "[Update]\nDownloadUrl=https://local.example/Pelmora4\nSha256Url=https://local.example/sum\n",
     "[Update]\nDownloadUrl=https://system.example/Pelmora4\nSha256=ab\n",
     "https://system.example/Pelmora4", "ab", "https://local.example/sum", false, ""},
    // An empty value is no value: it neither hides the administrator's nor stands for one.
    {"EmptyLocalValuesSwitchNothingOff", "[Update]\nDownloadUrl=http://local.example/Pelmora4\nSha256=\nSha256Url=\n",
     "[Update]\nDownloadUrl=https://system.example/Pelmora4\nSha256Url=https://system.example/sum\n",
     "https://system.example/Pelmora4", "", "https://system.example/sum", false, ""},
    {"EmptySystemValueLeavesTheLocalOne", "[Update]\nSha256=ab\n", "[Update]\nSha256=\n", "", "ab", "", false, ""},
    {"CommaInAddress", "[Update]\nDownloadUrl=https://a.example/get?f=Pelmora4,v=4\n", nullptr,
     "https://a.example/get?f=Pelmora4,v=4", "", "", false, ""},
    {"InsecureNeedsAnExplicitYes", nullptr, "[Update]\nAllowInsecureHttp=no\n", "", "", "", false, ""},
    {"InsecureAllowedByTheAdministrator", nullptr, "[Update]\nAllowInsecureHttp=true\n", "", "", "", true, ""},
    {"InsecureNeverFromTheLocalFile", "[Update]\nAllowInsecureHttp=true\n", "[Update]\nAllowInsecureHttp=\n", "", "",
     "", false, ""},
    {"OtherGroupIgnored", "[General]\nDownloadUrl=https://a.example/Pelmora4\n", nullptr, "", "", "", false, ""},
    {"CaBundleRelativeToItsFile", nullptr, "[Update]\nCaBundle=certs/ca.pem\n", "", "", "", false, "etc/certs/ca.pem"},
    {"MissingCaBundleUnused", nullptr, "[Update]\nCaBundle=certs/none.pem\n", "", "", "", false, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, InstallSettingsTest, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The file next to the program counts only when no one but root and the running user can
// have written it: another user may add files to a folder with the sticky bit, and an
// attacker's file there must not pick the program that is installed (as root, maybe).
struct UntrustedCase
{
    const char *name;
    // Makes one change that should cost the file its standing. It gets both paths because some
    // cases alter the folder and others the file.
    std::function<bool(const QString &folder, const QString &file)> spoil; // false: cannot be set up here
};

void PrintTo(const UntrustedCase &c, std::ostream *out)
{
    *out << c.name;
}

class InstallSettingsUntrustedTest : public testing::TestWithParam<UntrustedCase>
{
};

TEST_P(InstallSettingsUntrustedTest, TheLocalFileIsIgnored)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString local = folder.filePath("PelmoraUpdate.ini");
    ASSERT_TRUE(TestFiles::write(local, "[Update]\nDownloadUrl=http://attacker.example/Pelmora4\n"
                                        "Sha256=\nSha256Url=\nCaBundle=evil.pem\n"));
    // The bundle exists, so an empty caBundle at the end means that the settings file was ignored
    // and not that the bundle was missing.
    ASSERT_TRUE(TestFiles::write(folder.filePath("evil.pem"), "authorities"));
    // Shows that the file is read before it is spoiled; otherwise the test would also pass if
    // local files were never read.
    ASSERT_EQ(InstallSettings::fromFiles({}, local).downloadUrl, "http://attacker.example/Pelmora4");
    if (!GetParam().spoil(folder.path(), local))
        GTEST_SKIP() << "needs root to give a file to another user";

    const InstallSettings settings = InstallSettings::fromFiles({}, local);

    EXPECT_EQ(settings.downloadUrl, QString());
    EXPECT_EQ(settings.caBundle, QString());
}

// Takes an octal mode and calls chmod directly, because Qt's permission flags have no sticky bit.
bool chmodFile(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

const UntrustedCase kUntrustedCases[] = {
    {"OfAnotherUser",
     [](const QString &, const QString &file) {
         // Only root may give a file away. For anyone else chown fails, and the false returned
         // here skips the test.
         return ::chown(QFile::encodeName(file).constData(), 12345, 12345) == 0;
     }},
    {"WritableByTheGroup", [](const QString &, const QString &file) { return chmodFile(file, 0664); }},
    {"WritableByOthers", [](const QString &, const QString &file) { return chmodFile(file, 0646); }},
    {"ASymlink",
     [](const QString &folder, const QString &file) {
         // The file keeps its contents, owner and mode under the new name; only the path that is
         // read has become a link.
         return QFile::rename(file, folder + "/target.ini") && QFile::link(folder + "/target.ini", file);
     }},
    {"InAFolderOthersMayChange", [](const QString &folder, const QString &) { return chmodFile(folder, 0777); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, InstallSettingsUntrustedTest, testing::ValuesIn(kUntrustedCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The attack this guards against: in a program folder with the sticky bit, which other
// users may add files to, the administrator gives the address and a digest file, and a
// local file from someone else tries to switch the checks off.
TEST(InstallSettingsSticky, AnotherUsersFileInAStickyFolderChangesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Anyone may add files here, but the sticky bit lets only a file's owner, the folder's owner
    // or root remove or rename them. Without that bit the folder alone would rule the file out, as
    // InAFolderOthersMayChange expects.
    ASSERT_TRUE(chmodFile(folder.path(), 01777));
    QDir(folder.path()).mkpath("etc");
    const QString system = folder.filePath("etc/PelmoraUpdate.ini");
    const QString local = folder.filePath("PelmoraUpdate.ini");
    ASSERT_TRUE(TestFiles::write(system, "[Update]\nDownloadUrl=https://system.example/Pelmora4\n"
                                         "Sha256Url=https://system.example/sum\n"));
    // MaxProgramMB is a key the administrator's file leaves open, so it shows whether this file
    // was read at all.
    ASSERT_TRUE(TestFiles::write(local, "[Update]\nDownloadUrl=http://attacker.example/Pelmora4\n"
                                        "Sha256=\nSha256Url=\nAllowInsecureHttp=true\nMaxProgramMB=1\n"));
    // The folder itself passes: a file of the running user there is read.
    EXPECT_EQ(InstallSettings::fromFiles(system, local).maxProgramBytes, 1024 * 1024);
    if (::chown(QFile::encodeName(local).constData(), 12345, 12345) != 0)
        GTEST_SKIP() << "needs root to give a file to another user";

    const InstallSettings settings = InstallSettings::fromFiles(system, local);

    EXPECT_EQ(settings.downloadUrl, "https://system.example/Pelmora4");
    EXPECT_EQ(settings.sha256Url, "https://system.example/sum");
    EXPECT_FALSE(settings.allowInsecureHttp);
    // The limit of 1 MiB is gone again, so the whole file was dropped and not just the keys the
    // administrator had set.
    EXPECT_EQ(settings.maxProgramBytes, DownloadRequest().maxProgramBytes);
}

// The size and time limits: whole positive numbers in MiB and minutes; anything else keeps
// the default, so a typing error cannot switch a limit off.
struct LimitsCase
{
    const char *name;
    // Contents of the administrator's file; these cases have no local one.
    const char *file;
    qint64 maxProgramBytes;
    qint64 timeLimitMs;
};

void PrintTo(const LimitsCase &c, std::ostream *out)
{
    *out << c.name;
}

class InstallSettingsLimitsTest : public testing::TestWithParam<LimitsCase>
{
};

TEST_P(InstallSettingsLimitsTest, ReadsTheLimits)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath("PelmoraUpdate.ini");
    ASSERT_TRUE(TestFiles::write(file, GetParam().file));

    // Goes on to requestFor, so the test also covers the step that carries the limits into the
    // request.
    const DownloadRequest request = InstallSettings::fromFiles(file, {}).requestFor("/opt/Pelmora4");

    EXPECT_EQ(request.maxProgramBytes, GetParam().maxProgramBytes);
    EXPECT_EQ(request.timeLimitMs, GetParam().timeLimitMs);
}

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kMinute = 60 * 1000;

// Given turns 40 into 41943040 bytes and 5 into 300000 ms. "1h" must not be read as 1. The value
// in TooLargeKeepsTheDefault fits 64 bits itself, but multiplied by 1048576 it would overflow, so
// the range has to be checked before the conversion to bytes.
const LimitsCase kLimitsCases[] = {
    {"Defaults", "[Update]\n", 256 * kMiB, 30 * kMinute},
    {"Given", "[Update]\nMaxProgramMB=40\nTimeLimitMinutes=5\n", 40 * kMiB, 5 * kMinute},
    {"ZeroKeepsTheDefault", "[Update]\nMaxProgramMB=0\nTimeLimitMinutes=0\n", 256 * kMiB, 30 * kMinute},
    {"NegativeKeepsTheDefault", "[Update]\nMaxProgramMB=-1\nTimeLimitMinutes=-5\n", 256 * kMiB, 30 * kMinute},
    {"WordsKeepTheDefault", "[Update]\nMaxProgramMB=lots\nTimeLimitMinutes=1h\n", 256 * kMiB, 30 * kMinute},
    {"TooLargeKeepsTheDefault", "[Update]\nMaxProgramMB=99999999999999999\n", 256 * kMiB, 30 * kMinute},
};

INSTANTIATE_TEST_SUITE_P(Cases, InstallSettingsLimitsTest, testing::ValuesIn(kLimitsCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
