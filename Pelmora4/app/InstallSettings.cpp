#include "InstallSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString kFileName = QStringLiteral("Pelmora4.ini");
const QString kGroup = QStringLiteral("Install");

// The ini format splits unquoted values at commas; an address may hold them.
QString TextOf(const QVariant& value)
{
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(',')).trimmed();
    return value.toString().trimmed();
}

} // namespace

InstallSettings InstallSettings::Load(const QString& programDir)
{
    return FromFiles({LocalFilePath(programDir), SystemFilePath()});
}

InstallSettings InstallSettings::FromFiles(const QStringList& files)
{
    auto value = [&files](const QString& key) {
        for (const QString& file : files) {
            if (!QFileInfo::exists(file))
                continue;
            QSettings settings(file, QSettings::IniFormat);
            settings.beginGroup(kGroup);
            if (settings.contains(key))
                return TextOf(settings.value(key));
        }
        return QString();
    };
    InstallSettings result;
    result.updateCheckUrl = value(QStringLiteral("UpdateCheckUrl"));
    result.helpUrl = value(QStringLiteral("HelpUrl"));
    return result;
}

QString InstallSettings::LocalFilePath(const QString& programDir)
{
    return QDir(programDir).filePath(kFileName);
}

QString InstallSettings::SystemFilePath()
{
    const QSettings shared(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("Pelmora4"),
        QStringLiteral("Pelmora4"));
    return shared.fileName();
}
