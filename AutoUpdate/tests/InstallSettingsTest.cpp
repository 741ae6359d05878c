#include "InstallSettings.h"
#include "TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct SettingsCase
{
    const char *name;
    const char *local;  // file next to the program, nullptr: absent
    const char *system; // system-wide file, nullptr: absent
    const char *downloadUrl;
    const char *sha256;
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

TEST_P(InstallSettingsTest, ReadsBothFilesLocalFirst)
{
    const SettingsCase &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkpath("etc");
    const QString local = folder.filePath("PelmoraUpdate.ini");
    const QString system = folder.filePath("etc/PelmoraUpdate.ini");
    if (c.local) {
        ASSERT_TRUE(TestFiles::write(local, c.local));
    }
    if (c.system) {
        ASSERT_TRUE(TestFiles::write(system, c.system));
    }

    const InstallSettings settings = InstallSettings::fromFiles({local, system});

    EXPECT_EQ(settings.downloadUrl, QString::fromUtf8(c.downloadUrl));
    EXPECT_EQ(settings.sha256, QString::fromUtf8(c.sha256));
    EXPECT_EQ(settings.allowInsecureHttp, c.allowInsecureHttp);
    const QString caBundle = *c.caBundle ? folder.filePath(c.caBundle) : QString();
    EXPECT_EQ(settings.caBundle, caBundle);
}

const SettingsCase kCases[] = {
    {"NoFiles", nullptr, nullptr, "", "", false, ""},
    {"SystemOnly", nullptr, "[Update]\nDownloadUrl=https://a.example/Pelmora4\nSha256=ab\n",
     "https://a.example/Pelmora4", "ab", false, ""},
    {"LocalWinsKeyByKey", "[Update]\nDownloadUrl=https://local.example/Pelmora4\n",
     "[Update]\nDownloadUrl=https://system.example/Pelmora4\nSha256=ab\n",
     "https://local.example/Pelmora4", "ab", false, ""},
    {"CommaInAddress", "[Update]\nDownloadUrl=https://a.example/get?f=Pelmora4,v=4\n", nullptr,
     "https://a.example/get?f=Pelmora4,v=4", "", false, ""},
    {"InsecureNeedsAnExplicitYes", "[Update]\nAllowInsecureHttp=no\n", "[Update]\nAllowInsecureHttp=true\n",
     "", "", false, ""},
    {"InsecureAllowed", "[Update]\nAllowInsecureHttp=true\n", nullptr, "", "", true, ""},
    {"OtherGroupIgnored", "[General]\nDownloadUrl=https://a.example/Pelmora4\n", nullptr, "", "", false, ""},
    {"CaBundleRelativeToItsFile", nullptr, "[Update]\nCaBundle=certs/ca.pem\n", "", "", false, "etc/certs/ca.pem"},
};

INSTANTIATE_TEST_SUITE_P(Cases, InstallSettingsTest, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The size and time limits: whole positive numbers in MiB and minutes; anything else keeps
// the default, so a typing error cannot switch a limit off.
struct LimitsCase
{
    const char *name;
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

    const DownloadRequest request = InstallSettings::fromFiles({file}).requestFor("/opt/Pelmora4");

    EXPECT_EQ(request.maxProgramBytes, GetParam().maxProgramBytes);
    EXPECT_EQ(request.timeLimitMs, GetParam().timeLimitMs);
}

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kMinute = 60 * 1000;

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
