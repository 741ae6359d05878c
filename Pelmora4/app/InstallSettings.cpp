/*
 * Builds the installation's settings from up to two ini files. FromFiles first drops files that
 * are unnamed or fail the FileTrust check, then looks up each key separately, so one result can
 * mix values from both files. Keys that neither file fills keep the defaults of the struct.
 */
#include "InstallSettings.h"

#include "FileTrust.h"

#include <QDir>
#include <QSettings>

namespace {

const QString kFileName = QStringLiteral("Pelmora4.ini");
const QString kGroup = QStringLiteral("Install");

// The ini format splits unquoted values at commas; an address may hold them.
QString TextOf(const QVariant& value)
{
    // A value read as the list "a", "b" is joined back to "a,b".
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(',')).trimmed();
    return value.toString().trimmed();
}

} // namespace

InstallSettings InstallSettings::Load(const QString& programDir)
{
    return FromFiles(SystemFilePath(), LocalFilePath(programDir));
}

InstallSettings InstallSettings::FromFiles(const QString& systemFile, const QString& localFile)
{
    QStringList files;
    // The order sets the precedence: the lookup stops at the first file with a non-empty value, so
    // the system file must come first.
    for (const QString& file : {systemFile, localFile}) {
        if (!file.isEmpty() && FileTrust::IsTrustedFile(file))
            files.append(file);
    }
    auto value = [&files](const QString& key) {
        for (const QString& file : files) {
            QSettings settings(file, QSettings::IniFormat);
            settings.beginGroup(kGroup);
            const QString text = TextOf(settings.value(key));
            if (!text.isEmpty())
                return text;
        }
        return QString();
    };
    InstallSettings result;
    result.updateCheckUrl = value(QStringLiteral("UpdateCheckUrl"));
    result.helpUrl = value(QStringLiteral("HelpUrl"));
    // A whole number of seconds, 0 to a minute; anything else keeps the default.
    bool ok = false;
    const int seconds = value(QStringLiteral("UpdateCheckSeconds")).toInt(&ok);
    // A missing value, "2.5" or "61" leaves the default; "0" is accepted.
    if (ok && seconds >= 0 && seconds <= 60)
        result.updateCheckSeconds = seconds;
    return result;
}

QString InstallSettings::LocalFilePath(const QString& programDir)
{
    return QDir(programDir).filePath(kFileName);
}

QString InstallSettings::SystemFilePath()
{
    // This object is created only to learn which path QSettings uses for the system scope.
    const QSettings shared(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("Pelmora4"),
        QStringLiteral("Pelmora4"));
    return shared.fileName();
}
