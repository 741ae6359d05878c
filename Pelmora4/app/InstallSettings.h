#pragma once

#include <QString>
#include <QStringList>

// Settings of the installation, read from "Pelmora4.ini" next to the program and from
// the system-wide file of the same name (/etc/xdg/Pelmora4/Pelmora4.ini on Linux); a key
// in the file next to the program wins. Nothing here is built into the program: an
// address that is not set means the feature does nothing. Group [Install]:
//   UpdateCheckUrl   address that answers the current release version (first line)
//   HelpUrl          help page opened by F1
// The updater reads the download address from its own "PelmoraUpdate.ini".
struct InstallSettings {
    QString updateCheckUrl;
    QString helpUrl;

    static InstallSettings Load(const QString& programDir);
    // The first file that holds a key decides it.
    static InstallSettings FromFiles(const QStringList& files);

    static QString LocalFilePath(const QString& programDir);
    static QString SystemFilePath();
};
