#include "AppSettings.h"

#include <QSettings>

namespace {

const QString kSection = QStringLiteral("Settings");
const QString kRecentSection = QStringLiteral("Recent File List");

QString Key(const char* name)
{
    return kSection + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

AppSettings::AppSettings()
#ifdef Q_OS_WIN
    : m_settings(std::make_unique<QSettings>(
          QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\MFC\\Pelmora4\\Pelmora4"), QSettings::NativeFormat))
#else
    : m_settings(std::make_unique<QSettings>(QStringLiteral("Pelmora4"), QStringLiteral("Pelmora4")))
#endif
{
}

AppSettings::AppSettings(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

// Defined here because the unique_ptr needs the complete QSettings type to delete it; the header
// only declares it.
AppSettings::~AppSettings() = default;

int AppSettings::ApplicationLook() const
{
    bool ok = false;
    int look = m_settings->value(Key("ApplicationLook"), kDefaultLook).toInt(&ok);
    return ok ? look : kDefaultLook;
}

void AppSettings::SetApplicationLook(int look)
{
    m_settings->setValue(Key("ApplicationLook"), look);
}

QStringList AppSettings::RecentFiles() const
{
    QStringList files;
    // Entries count from 1. An absent or empty one is skipped, so the list has no gaps.
    for (int i = 1; i <= kRecentFileCount; ++i) {
        QString file = m_settings->value(kRecentSection + QStringLiteral("/File%1").arg(i)).toString();
        if (!file.isEmpty())
            files.append(file);
    }
    return files;
}

void AppSettings::SetRecentFiles(const QStringList& files)
{
    // All slots are visited, not just the used ones: with two files, File1 and File2 are written,
    // and File3 and File4 are removed so that no older entry survives.
    for (int i = 1; i <= kRecentFileCount; ++i) {
        QString key = kRecentSection + QStringLiteral("/File%1").arg(i);
        if (i <= files.size())
            m_settings->setValue(key, files[i - 1]);
        else
            m_settings->remove(key);
    }
}

QByteArray AppSettings::WindowGeometry() const
{
    return m_settings->value(Key("WindowGeometry")).toByteArray();
}

QByteArray AppSettings::WindowState() const
{
    return m_settings->value(Key("WindowState")).toByteArray();
}

void AppSettings::SetWindowLayout(const QByteArray& geometry, const QByteArray& state)
{
    m_settings->setValue(Key("WindowGeometry"), geometry);
    m_settings->setValue(Key("WindowState"), state);
}

QString AppSettings::DbcEncoding() const
{
    return m_settings->value(Key("DbcEncoding")).toString();
}

void AppSettings::SetDbcEncoding(const QString& name)
{
    m_settings->setValue(Key("DbcEncoding"), name);
}

int AppSettings::AutoSaveMinutes() const
{
    bool ok = false;
    int minutes = m_settings->value(Key("AutoSaveMinutes"), 5).toInt(&ok);
    // Text that is no number, 0 and negative values all give 5; 1 is the smallest value taken as
    // it is.
    return ok && minutes >= 1 ? minutes : 5;
}

int64_t AppSettings::MaxDbcFileMB() const
{
    bool ok = false;
    const qlonglong megabytes = m_settings->value(Key("MaxDbcFileMB"), qlonglong{kDefaultMaxDbcFileMB}).toLongLong(&ok);
    return ok && megabytes >= 1 && megabytes <= kLargestMaxDbcFileMB ? megabytes : kDefaultMaxDbcFileMB;
}
