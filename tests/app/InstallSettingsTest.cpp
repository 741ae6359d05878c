/*
 * Writes real INI files into a fresh temporary folder, reads them back with
 * InstallSettings::FromFiles and compares the fields of the result. The first suite covers which
 * of two files decides a key, the next test the owner and mode bits under which the local file
 * counts, the last suite the range of the waiting time. Where the system path is empty, the local
 * file is the only source of values.
 */
#include "app/InstallSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// True only if the file opened and took every byte, so a failed setup stops at the caller's
// ASSERT_TRUE and can't pass for a wrong setting.
bool Write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

struct InstallCase {
    const char* name;
    const char* local;  // "Pelmora4.ini" next to the program, nullptr: absent
    const char* system; // the administrator's file, nullptr: absent
    // The expected results; an empty string means that neither file gave a value.
    const char* updateCheckUrl;
    const char* helpUrl;
};

// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the raw bytes of the struct.
void PrintTo(const InstallCase& c, std::ostream* out)
{
    *out << c.name;
}

class InstallSettingsFiles : public testing::TestWithParam<InstallCase> { };

TEST_P(InstallSettingsFiles, TheAdministratorsFileDecidesTheKeysItSets)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("etc")));
    const QString local = InstallSettings::LocalFilePath(folder.path());
    const QString system = folder.filePath(QStringLiteral("etc/Pelmora4.ini"));
    if (GetParam().local) {
        ASSERT_TRUE(Write(local, GetParam().local));
    }
    if (GetParam().system) {
        ASSERT_TRUE(Write(system, GetParam().system));
    }

    const InstallSettings settings = InstallSettings::FromFiles(system, local);

    EXPECT_EQ(settings.updateCheckUrl.toStdString(), GetParam().updateCheckUrl);
    EXPECT_EQ(settings.helpUrl.toStdString(), GetParam().helpUrl);
}

// The files are merged key by key. In SystemWinsKeyByKey the system file sets only UpdateCheckUrl,
// so that one comes from s.example while HelpUrl stays with l.example. A key with an empty value
// counts as not set, in either file.
INSTANTIATE_TEST_SUITE_P(Cases, InstallSettingsFiles,
    testing::Values(InstallCase{"NoFiles", nullptr, nullptr, "", ""},
        InstallCase{"LocalOnly", "[Install]\nUpdateCheckUrl=https://l.example/v\nHelpUrl=https://l.example/h\n", nullptr,
            "https://l.example/v", "https://l.example/h"},
        InstallCase{"SystemWinsKeyByKey", "[Install]\nUpdateCheckUrl=https://l.example/v\nHelpUrl=https://l.example/h\n",
            "[Install]\nUpdateCheckUrl=https://s.example/v\n", "https://s.example/v", "https://l.example/h"},
        InstallCase{"AnEmptyLocalValueIsNoValue", "[Install]\nUpdateCheckUrl=\n",
            "[Install]\nUpdateCheckUrl=https://s.example/v\n", "https://s.example/v", ""},
        InstallCase{"AnEmptySystemValueIsNoValue", "[Install]\nUpdateCheckUrl=https://l.example/v\n",
            "[Install]\nUpdateCheckUrl=\n", "https://l.example/v", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Another user may add files to a program folder with the sticky bit: their
// "Pelmora4.ini" must not name the update service (one answering a higher version starts
// the updater).
TEST(InstallSettingsTrust, ALocalFileSomeoneElseCouldHaveWrittenIsIgnored)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray folderName = QFile::encodeName(folder.path());
    // 01777 lets everyone create files here, but the sticky bit keeps them from removing or
    // renaming files of others.
    ASSERT_EQ(::chmod(folderName.constData(), 01777), 0);
    const QString local = InstallSettings::LocalFilePath(folder.path());
    const QByteArray localName = QFile::encodeName(local);
    ASSERT_TRUE(Write(local, "[Install]\nUpdateCheckUrl=http://attacker.example/v\n"));
    // The starting point: the file is read as it stands. Without this check the empty results
    // below would prove nothing.
    EXPECT_EQ(InstallSettings::FromFiles({}, local).updateCheckUrl, QStringLiteral("http://attacker.example/v"));

    ASSERT_EQ(::chmod(localName.constData(), 0666), 0);
    EXPECT_EQ(InstallSettings::FromFiles({}, local).updateCheckUrl, QString()) << "writable by others";
    // The file's mode is put back first, so that the folder without its sticky bit is the only
    // reason left to ignore the file.
    ASSERT_EQ(::chmod(localName.constData(), 0644), 0);
    ASSERT_EQ(::chmod(folderName.constData(), 0777), 0);
    EXPECT_EQ(InstallSettings::FromFiles({}, local).updateCheckUrl, QString()) << "in a folder others may change";
    ASSERT_EQ(::chmod(folderName.constData(), 01777), 0);
    // Only the owner differs now. The checks above have already run when an ordinary user gets to
    // the skip.
    if (::chown(localName.constData(), 12345, 12345) != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    EXPECT_EQ(InstallSettings::FromFiles({}, local).updateCheckUrl, QString()) << "of another user";
}

// How long the start waits for the update service: whole seconds up to a minute; anything
// else keeps the default of 3.
class InstallSettingsWait : public testing::TestWithParam<std::pair<const char*, int>> { };

TEST_P(InstallSettingsWait, ReadsUpdateCheckSeconds)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString local = InstallSettings::LocalFilePath(folder.path());
    ASSERT_TRUE(Write(local, QByteArray("[Install]\nUpdateCheckSeconds=") + GetParam().first + "\n"));
    EXPECT_EQ(InstallSettings::FromFiles({}, local).updateCheckSeconds, GetParam().second);
}

// 0 and 60 are the accepted ends of the range, and 61 and -1 lie just outside. The names use the
// index because a value such as "-1" can't be part of a test name.
INSTANTIATE_TEST_SUITE_P(Values, InstallSettingsWait,
    testing::Values(std::pair{"5", 5}, std::pair{"0", 0}, std::pair{"60", 60}, std::pair{"", 3}, std::pair{"61", 3},
        std::pair{"-1", 3}, std::pair{"soon", 3}),
    [](const auto& info) { return "Index" + std::to_string(info.index); });

} // namespace
