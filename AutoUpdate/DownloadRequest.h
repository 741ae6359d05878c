#pragma once

#include <QString>

// Everything one download needs to know: where the new program comes from, where it
// goes, how it is checked, and the pace of the transfer.
struct DownloadRequest
{
    QString url;              // address of the program file (http or https)
    QString targetPath;       // program file to replace once the download is complete
    QString expectedSha256;   // fixed digest from the installation settings, may be empty
    QString sha256Url;        // address of a digest file next to the download, may be empty
    bool allowInsecureHttp = false; // plain http without any digest only when set
    QString caBundle;         // extra certificate authorities for https, may be empty

    int connectTimeoutMs = 2000;
    int connectRetries = 1;
    int blockSize = 10240;    // bytes written and reported per step
    int pauseMs = 50;         // rest after each block so the dialog stays responsive
    int stallTimeoutSec = 60; // a body that stops flowing this long counts as broken
    qint64 maxProgramBytes = 256 * 1024 * 1024; // a larger body is no program of ours
    qint64 timeLimitMs = 30 * 60 * 1000;        // the whole download, however steadily it flows
};
