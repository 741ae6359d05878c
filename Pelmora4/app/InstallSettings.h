#pragma once

#include <QString>

// Settings of the installation, read from the administrator's system-wide file
// (/etc/xdg/Pelmora4/Pelmora4.ini on Linux) and from "Pelmora4.ini" next to the program.
// The administrator's file decides every key it gives a value; the file next to the
// program fills in the others, and is read only when FileTrust takes it as written by
// root or the running user. An empty value is no value. Nothing here is built into the
// program: an address that is not set means the feature does nothing. Group [Install]:
//   UpdateCheckUrl   address that answers the current release version (first line)
//   HelpUrl          help page opened by F1
//   UpdateCheckSeconds  longest the start waits for the update service's answer before
//                    the window shows (default 3; a later answer shows as a notice)
// The updater reads the download address from its own "PelmoraUpdate.ini".
struct InstallSettings {
    QString updateCheckUrl;
    QString helpUrl;
    int updateCheckSeconds = 3;

    static InstallSettings Load(const QString& programDir);
    // Either file may be empty or missing.
    static InstallSettings FromFiles(const QString& systemFile, const QString& localFile);

    static QString LocalFilePath(const QString& programDir);
    static QString SystemFilePath();
};
