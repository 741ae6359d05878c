#include "InstallSettings.h"

#include "FileTrust.h"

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
    QString systemFile; // empty when there is none
    QString localFile;  // empty when there is none or it is not to be trusted

    // The key's value from the first file that gives it one, and that file's folder.
    QString value(const QString &key, QString *folder = nullptr) const
    {
        for (const QString &file : {systemFile, localFile}) {
            const QString text = valueIn(file, key);
            if (!text.isEmpty()) {
                if (folder)
                    *folder = QFileInfo(file).absolutePath();
                return text;
            }
        }
        return {};
    }

    static QString valueIn(const QString &file, const QString &key)
    {
        if (file.isEmpty())
            return {};
        QSettings settings(file, QSettings::IniFormat);
        settings.beginGroup(kGroup);
        return textOf(settings.value(key));
    }
};

// A file only root or the running user can have written; anything else is as if absent.
QString trustedOrNothing(const QString &file)
{
    return !file.isEmpty() && FileTrust::isTrustedFile(file) ? file : QString();
}

} // namespace

InstallSettings InstallSettings::load()
{
    return fromFiles(systemFilePath(), localFilePath());
}

InstallSettings InstallSettings::fromFiles(const QString &systemFile, const QString &localFile)
{
    const Lookup lookup{trustedOrNothing(systemFile), trustedOrNothing(localFile)};
    InstallSettings result;
    result.downloadUrl = lookup.value("DownloadUrl");
    result.sha256 = lookup.value("Sha256");
    result.sha256Url = lookup.value("Sha256Url");
    // Opens the door to unchecked downloads: only the administrator may.
    result.allowInsecureHttp = isYes(Lookup::valueIn(lookup.systemFile, "AllowInsecureHttp"));
    result.maxProgramBytes = limitOf(lookup.value("MaxProgramMB"), 1024 * 1024, result.maxProgramBytes);
    result.timeLimitMs = limitOf(lookup.value("TimeLimitMinutes"), 60 * 1000, result.timeLimitMs);

    QString folder;
    const QString caBundle = lookup.value("CaBundle", &folder);
    if (!caBundle.isEmpty()) {
        // Authorities someone else put there would let them answer for any server.
        result.caBundle = trustedOrNothing(QDir(folder).absoluteFilePath(caBundle));
    }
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
