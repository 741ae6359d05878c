#pragma once

#include "DownloadRequest.h"

#include <QString>

// Settings of the installation that tell the updater where the new program comes from
// and how to check it. They are read from the administrator's system-wide file and from
// "PelmoraUpdate.ini" next to the program. The administrator's file decides every key it
// gives a value; the file next to the program only fills in the others, and is read at
// all only when FileTrust takes it (and its folder) as written by root or the running
// user. An empty value is no value: it never switches a check off.
// Group [Update]:
//   DownloadUrl        address of the program file
//   Sha256             expected SHA-256 digest of the program file (hex)
//   Sha256Url          address of a digest file (sha256sum format) next to the download
//   AllowInsecureHttp  true to allow plain http although no digest is given; read from
//                      the administrator's file only
//   CaBundle           extra certificate authorities for https (relative to the file;
//                      a bundle that FileTrust does not take is not used)
//   MaxProgramMB       largest program file accepted, in MiB (default 256)
//   TimeLimitMinutes   longest a whole download may take (default 30)
class InstallSettings
{
public:
    QString downloadUrl;
    QString sha256;
    QString sha256Url;
    bool allowInsecureHttp = false;
    QString caBundle;
    qint64 maxProgramBytes = DownloadRequest().maxProgramBytes;
    qint64 timeLimitMs = DownloadRequest().timeLimitMs;

    static InstallSettings load();
    // Reads the administrator's file and the file next to the program (either may be
    // empty or missing).
    static InstallSettings fromFiles(const QString &systemFile, const QString &localFile);

    static QString localFilePath();
    static QString systemFilePath();

    DownloadRequest requestFor(const QString &targetPath) const;
};
