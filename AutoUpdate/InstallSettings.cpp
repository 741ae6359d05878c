#include "InstallSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <limits>

namespace {

const QString kFileName = QStringLiteral("PelmoraUpdate.ini");
const QString kGroup = QStringLiteral("Update");

// The ini format splits unquoted values at commas; an address may contain them.
QString textOf(const QVariant &value)
{
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(',')).trimmed();
    return value.toString().trimmed();
}

// Only an explicit yes opens the door to unchecked downloads; QVariant would take any
// non-empty text such as "no" for true.
bool isYes(const QString &text)
{
    static const QStringList yes{"1", "true", "yes", "on"};
    return yes.contains(text.toLower());
}

// A limit is a positive whole number; anything else keeps the default, so a typing error
// cannot switch a limit off.
qint64 limitOf(const QString &text, qint64 unit, qint64 fallback)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value <= 0 || value > std::numeric_limits<qint64>::max() / unit)
        return fallback;
    return value * unit;
}

struct Lookup
{
    QStringList files;

    // Value of the key from the first file that has it, and that file's folder.
    QString value(const QString &key, QString *folder = nullptr) const
    {
        for (const QString &file : files) {
            if (!QFileInfo::exists(file))
                continue;
            QSettings settings(file, QSettings::IniFormat);
            settings.beginGroup(kGroup);
            if (settings.contains(key)) {
                if (folder)
                    *folder = QFileInfo(file).absolutePath();
                return textOf(settings.value(key));
            }
        }
        return {};
    }
};

} // namespace

InstallSettings InstallSettings::load()
{
    return fromFiles({localFilePath(), systemFilePath()});
}

InstallSettings InstallSettings::fromFiles(const QStringList &files)
{
    const Lookup lookup{files};
    InstallSettings result;
    result.downloadUrl = lookup.value("DownloadUrl");
    result.sha256 = lookup.value("Sha256");
    result.sha256Url = lookup.value("Sha256Url");
    result.allowInsecureHttp = isYes(lookup.value("AllowInsecureHttp"));
    result.maxProgramBytes = limitOf(lookup.value("MaxProgramMB"), 1024 * 1024, result.maxProgramBytes);
    result.timeLimitMs = limitOf(lookup.value("TimeLimitMinutes"), 60 * 1000, result.timeLimitMs);

    QString folder;
    const QString caBundle = lookup.value("CaBundle", &folder);
    if (!caBundle.isEmpty())
        result.caBundle = QDir(folder).absoluteFilePath(caBundle);
    return result;
}

QString InstallSettings::localFilePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(kFileName);
}

// The platform's place for settings shared by all users (/etc/xdg/Pelmora4 on Linux,
// the common application data folder on Windows).
QString InstallSettings::systemFilePath()
{
    const QSettings shared(QSettings::IniFormat, QSettings::SystemScope,
                           QStringLiteral("Pelmora4"), QStringLiteral("PelmoraUpdate"));
    return shared.fileName();
}

DownloadRequest InstallSettings::requestFor(const QString &targetPath) const
{
    DownloadRequest request;
    request.url = downloadUrl;
    request.targetPath = targetPath;
    request.expectedSha256 = sha256;
    request.sha256Url = sha256Url;
    request.allowInsecureHttp = allowInsecureHttp;
    request.caBundle = caBundle;
    request.maxProgramBytes = maxProgramBytes;
    request.timeLimitMs = timeLimitMs;
    return request;
}
