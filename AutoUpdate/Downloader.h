#pragma once

#include "DownloadRequest.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QObject>

#include <atomic>

class ProgramFileWriter;
class Sha256Digest;

// Downloads a new program file over http(s) with libcurl and puts it in place of the old
// one only when it arrived complete (the length the server announced, or a body whose end
// the server marked: chunks, HTTP/2, the TLS close notify; never a plain close), with status 200, within the size and time limits and, when a digest
// is known, with the right SHA-256. run() blocks; call it on a worker thread and connect the two
// signals to the dialog with Qt::BlockingQueuedConnection, so the worker waits until the
// dialog has shown each report.
class Downloader : public QObject
{
    Q_OBJECT

public:
    // Outcome codes carried by finished(); 0 to 4 are the ones the updater has always had.
    enum class Outcome {
        Complete = 0,
        NoConnection = 1,      // the server could not be reached
        RequestNotOpened = 2,  // the request could not be set up
        BadStatus = 3,         // the server answered with a status other than 200
        NetworkError = 4,      // the connection broke before the body began
        BodyInterrupted = 5,   // the body broke off, or was empty
        NoAddress = 6,         // the installation gives no download address
        BadAddress = 7,        // the address is not a usable http(s) address
        InsecureAddress = 8,   // plain http without a digest and without permission
        DigestMismatch = 9,    // the file is not the one the digest describes
        FileError = 10,        // the program file could not be written or replaced
        Cancelled = 11,        // cancel() was called
        UnsafeFolder = 12,     // other users may swap files in the program's folder
    };
    Q_ENUM(Outcome)

    explicit Downloader(QObject *parent = nullptr);
    ~Downloader() override;

    Outcome run(const DownloadRequest &request);

    // May be called from any thread; the transfer stops at its next step.
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

signals:
    // After each block written; total is negative when the server sent no length.
    void progressed(qint64 received, qint64 total);
    // Once per run; fileErrorCause is a ProgramFileWriter::Cause for FileError, else 0.
    void finished(Downloader::Outcome outcome, int fileErrorCause);

private:
    enum class Abort { None, BadStatus, FileError, Cancelled, TooLarge };

    Outcome download(DownloadRequest request);
    Outcome fetchDigest(const DownloadRequest &request, Sha256Digest &digest);
    Outcome fetchProgram(const DownloadRequest &request, const Sha256Digest &expected, bool plainHttp,
                         ProgramFileWriter &writer);
    Outcome finishProgram(int curlCode, const Sha256Digest &expected);
    bool bodyComplete() const;
    bool configure(void *curl, const QString &url, const DownloadRequest &request, bool plainHttp);
    void applyTimeLimit(void *curl) const;
    bool watchTlsEnd(void *curl);
    void resetTransfer(const DownloadRequest &request);
    Outcome classify(int curlCode) const;
    Outcome fileError();

    size_t takeHeader(const char *data, size_t size);
    size_t takeBody(const char *data, size_t size);
    bool writeBlock(qsizetype size);
    void reportProgress();

    static size_t onHeader(char *data, size_t, size_t count, void *self);
    static size_t onBody(char *data, size_t, size_t count, void *self);

    std::atomic<bool> m_cancelled{false};
    int m_fileErrorCause = 0;
    QElapsedTimer m_clock;   // since the download began
    qint64 m_timeLimitMs = 0;

    // State of the transfer in progress.
    ProgramFileWriter *m_writer = nullptr;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QByteArray m_block;
    qint64 m_received = 0;
    qint64 m_total = -1;
    int m_status = 0;
    bool m_gotResponse = false;
    bool m_http1 = false;          // the response came over HTTP/1.x ...
    bool m_chunked = false;        // ... with chunked framing, which marks its own end
    bool m_tls = false;            // the body came over https ...
    bool m_seesTlsEnd = false;     // ... and this libcurl shows the TLS alerts ...
    bool m_tlsCloseNotify = false; // ... and the server ended the stream cleanly
    qint64 m_maxBytes = 0;
    Abort m_abort = Abort::None;
    int m_blockSize = 10240;
    int m_pauseMs = 50;
};
