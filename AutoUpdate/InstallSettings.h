#pragma once

#include "DownloadRequest.h"

#include <QString>
#include <QStringList>

// Settings of the installation that tell the updater where the new program comes from
// and how to check it. They are read from "PelmoraUpdate.ini" next to the program and
// from a system-wide file of the same name; a key in the file next to the program wins.
// Group [Update]:
//   DownloadUrl        address of the program file
//   Sha256             expected SHA-256 digest of the program file (hex)
//   Sha256Url          address of a digest file (sha256sum format) next to the download
//   AllowInsecureHttp  true to allow plain http although no digest is given
//   CaBundle           extra certificate authorities for https (relative to the file)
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
    // Reads the files in order of precedence: the first file that holds a key decides it.
    static InstallSettings fromFiles(const QStringList &files);

    static QString localFilePath();
    static QString systemFilePath();

    DownloadRequest requestFor(const QString &targetPath) const;
};
