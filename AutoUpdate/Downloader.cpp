#include "Downloader.h"

#include "ProgramFileWriter.h"
#include "Sha256Digest.h"

#include <QFile>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <memory>
#include <mutex>

namespace {

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

constexpr const char *kUserAgent = "PelmoraUpdate";
constexpr long kMaxRedirects = 5;
constexpr qsizetype kMaxDigestFileSize = 4096;

CurlHandle newHandle()
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return CurlHandle(curl_easy_init(), &curl_easy_cleanup);
}

bool isHttpAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

bool isHttps(const QString &text)
{
    return QUrl(text).scheme().compare("https", Qt::CaseInsensitive) == 0;
}

// Plain http is only acceptable when something the transfer cannot forge vouches for
// the file: a digest fixed in the settings or fetched over https, or an explicit
// permission in the settings.
bool plainHttpAllowed(const DownloadRequest &request, const Sha256Digest &fixedDigest)
{
    return request.allowInsecureHttp || fixedDigest.isValid()
           || (!request.sha256Url.isEmpty() && isHttps(request.sha256Url));
}

bool isRedirect(int status)
{
    return status >= 300 && status < 400;
}

struct DigestText
{
    QByteArray text;
    bool tooLong = false;
};

// curl hands over data as count items of one byte each.
size_t appendDigestText(char *data, size_t, size_t count, void *target)
{
    auto *digest = static_cast<DigestText *>(target);
    if (digest->text.size() + qsizetype(count) > kMaxDigestFileSize) {
        digest->tooLong = true;
        return 0;
    }
    digest->text.append(data, qsizetype(count));
    return count;
}

// Called by curl now and then, also while it waits; a non-zero answer stops the transfer.
int stopWhenCancelled(void *downloader, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Downloader *>(downloader)->isCancelled() ? 1 : 0;
}

// Where a TLS context keeps the flag that its server sent the close notify.
int closeNotifyIndex()
{
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// libcurl reads a TCP close without a close notify as a normal end, so the alert itself is
// watched: only with it did the server mean the body to end there.
void noteCloseNotify(const SSL *ssl, int where, int alert)
{
    if ((where & SSL_CB_READ_ALERT) != SSL_CB_READ_ALERT || (alert & 0xff) != SSL_AD_CLOSE_NOTIFY)
        return;
    if (auto *seen = static_cast<bool *>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), closeNotifyIndex())))
        *seen = true;
}

// Called by libcurl for each new TLS connection, before the handshake.
CURLcode watchCloseNotify(CURL *, void *context, void *seen)
{
    auto *tls = static_cast<SSL_CTX *>(context);
    SSL_CTX_set_ex_data(tls, closeNotifyIndex(), seen);
    SSL_CTX_set_info_callback(tls, noteCloseNotify);
    return CURLE_OK;
}

} // namespace

Downloader::Downloader(QObject *parent)
    : QObject(parent)
{
}

Downloader::~Downloader() = default;

Downloader::Outcome Downloader::run(const DownloadRequest &request)
{
    m_fileErrorCause = 0;
    const Outcome outcome = download(request);
    emit finished(outcome, outcome == Outcome::FileError ? m_fileErrorCause : 0);
    return outcome;
}

Downloader::Outcome Downloader::download(DownloadRequest request)
{
    request.url = request.url.trimmed();
    request.sha256Url = request.sha256Url.trimmed();
    if (request.url.isEmpty())
        return Outcome::NoAddress;
    if (!isHttpAddress(request.url))
        return Outcome::BadAddress;
    if (!request.sha256Url.isEmpty() && !isHttpAddress(request.sha256Url))
        return Outcome::BadAddress;
    if (request.targetPath.isEmpty()) {
        m_fileErrorCause = ProgramFileWriter::BadPath;
        return Outcome::FileError;
    }
    // Before anything is fetched: nothing could be installed there safely. The folder
    // stays open, so the one checked is the one written to. (One that cannot be opened
    // yet is tried again, and reported, when the program's bytes come.)
    ProgramFileWriter writer(request.targetPath);
    if (!writer.openFolder() && writer.errorCause() == ProgramFileWriter::UnsafeFolder)
        return Outcome::UnsafeFolder;
    m_clock.start();
    m_timeLimitMs = request.timeLimitMs;

    // A digest in the settings that cannot be read would silently switch checking off.
    Sha256Digest expected;
    if (!request.expectedSha256.isEmpty()) {
        expected = Sha256Digest::fromText(request.expectedSha256.toLatin1());
        if (!expected.isValid())
            return Outcome::DigestMismatch;
    }
    const bool plainHttp = plainHttpAllowed(request, expected);
    if (!isHttps(request.url) && !plainHttp)
        return Outcome::InsecureAddress;

    if (!expected.isValid() && !request.sha256Url.isEmpty()) {
        const Outcome fetched = fetchDigest(request, expected);
        if (fetched != Outcome::Complete)
            return fetched;
    }
    return fetchProgram(request, expected, plainHttp, writer);
}

Downloader::Outcome Downloader::fetchDigest(const DownloadRequest &request, Sha256Digest &digest)
{
    CurlHandle curl = newHandle();
    if (!curl)
        return Outcome::RequestNotOpened;
    resetTransfer(request);

    DigestText text;
    const QString &url = request.sha256Url;
    if (!configure(curl.get(), url, request, !isHttps(url)))
        return Outcome::RequestNotOpened;
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, appendDigestText);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &text);
    curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);

    applyTimeLimit(curl.get());
    const CURLcode code = curl_easy_perform(curl.get());
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    m_gotResponse = status != 0; // a refused redirect still had an answer
    if (m_cancelled)
        return Outcome::Cancelled;
    if (text.tooLong)
        return Outcome::DigestMismatch;
    if (code == CURLE_HTTP_RETURNED_ERROR || (code == CURLE_OK && status != 200))
        return Outcome::BadStatus;
    if (code != CURLE_OK)
        return classify(code);

    digest = Sha256Digest::fromText(text.text);
    return digest.isValid() ? Outcome::Complete : Outcome::DigestMismatch;
}

Downloader::Outcome Downloader::fetchProgram(const DownloadRequest &request, const Sha256Digest &expected,
                                             bool plainHttp, ProgramFileWriter &writer)
{
    CurlHandle curl = newHandle();
    if (!curl)
        return Outcome::RequestNotOpened;
    if (!configure(curl.get(), request.url, request, plainHttp))
        return Outcome::RequestNotOpened;
    curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl.get(), CURLOPT_BUFFERSIZE, long(request.blockSize));
    const bool seesTlsEnd = watchTlsEnd(curl.get());

    m_writer = &writer;
    CURLcode code = CURLE_OK;
    // Nothing is written before the server answers, so a failed connection can simply
    // be tried again.
    for (int attempt = 0; attempt <= request.connectRetries; ++attempt) {
        resetTransfer(request);
        m_seesTlsEnd = seesTlsEnd;
        applyTimeLimit(curl.get());
        code = curl_easy_perform(curl.get());
        const bool connectFailed = !m_gotResponse
                                   && (code == CURLE_COULDNT_CONNECT || code == CURLE_OPERATION_TIMEDOUT);
        if (!connectFailed || m_cancelled)
            break;
    }
    const char *scheme = nullptr;
    curl_easy_getinfo(curl.get(), CURLINFO_SCHEME, &scheme);
    m_tls = scheme && qstricmp(scheme, "https") == 0;
    const Outcome outcome = finishProgram(code, expected);
    writer.discard();
    m_writer = nullptr;
    return outcome;
}

// Decides what the transfer amounted to; only a complete, checked body reaches commit().
Downloader::Outcome Downloader::finishProgram(int curlCode, const Sha256Digest &expected)
{
    if (m_cancelled || m_abort == Abort::Cancelled)
        return Outcome::Cancelled;
    if (m_abort == Abort::BadStatus)
        return Outcome::BadStatus;
    if (m_abort == Abort::FileError)
        return fileError();
    if (m_abort == Abort::TooLarge)
        return Outcome::BodyInterrupted;
    if (curlCode != CURLE_OK)
        return classify(curlCode);
    if (m_status != 200)
        return Outcome::BadStatus;

    // The last short block, then one more report for the read that found the end.
    if (!m_block.isEmpty() && !writeBlock(m_block.size()))
        return m_abort == Abort::Cancelled ? Outcome::Cancelled : fileError();
    // An empty file is never a program, nor is a body that may have been cut off.
    if (m_received == 0 || !bodyComplete())
        return Outcome::BodyInterrupted;
    reportProgress();

    if (expected.isValid() && Sha256Digest::fromBytes(m_hash.result()) != expected)
        return Outcome::DigestMismatch;
    if (!m_writer->commit())
        return fileError();
    return Outcome::Complete;
}

// Chunks mark their own end, and libcurl checks it (a length beside them does not count).
// Otherwise, where the server states the length, exactly that many bytes; without one,
// HTTP/2 marks the end of the body, and over https the close notify does. Over plain
// HTTP/1 without either, a connection that closes is all there is, and a cut one closes
// just the same: such a body is never taken as complete.
bool Downloader::bodyComplete() const
{
    if (m_chunked)
        return true;
    if (m_total >= 0)
        return m_received == m_total;
    if (!m_http1)
        return true;
    return m_tls && m_seesTlsEnd && m_tlsCloseNotify;
}

bool Downloader::configure(void *handle, const QString &url, const DownloadRequest &request, bool plainHttp)
{
    CURL *curl = static_cast<CURL *>(handle);
    const QByteArray address = url.toUtf8();
    const QByteArray caBundle = QFile::encodeName(request.caBundle);
    bool ok = curl_easy_setopt(curl, CURLOPT_URL, address.constData()) == CURLE_OK;
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // signals and threads do not mix
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeoutMs));
    // A server that stops sending must not keep the dialog disabled for ever.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(request.stallTimeoutSec));
    ok = ok && curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // A redirect must not lead from https to plain http unless plain http is fine.
    ok = ok && curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, plainHttp ? "http,https" : "https") == CURLE_OK;
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle.isEmpty())
        ok = ok && curl_easy_setopt(curl, CURLOPT_CAINFO, caBundle.constData()) == CURLE_OK;
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, stopWhenCancelled);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    return ok;
}

// The time left of the whole download; curl ends the transfer with a time-out when it is
// used up.
void Downloader::applyTimeLimit(void *curl) const
{
    const qint64 left = qMax<qint64>(1, m_timeLimitMs - m_clock.elapsed()); // 0 would mean none
    curl_easy_setopt(static_cast<CURL *>(curl), CURLOPT_TIMEOUT_MS, long(left));
}

// False when this libcurl uses a TLS library whose alerts cannot be watched; a body
// without a length over https then never counts as complete.
bool Downloader::watchTlsEnd(void *handle)
{
    CURL *curl = static_cast<CURL *>(handle);
    return curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, watchCloseNotify) == CURLE_OK
           && curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &m_tlsCloseNotify) == CURLE_OK;
}

void Downloader::resetTransfer(const DownloadRequest &request)
{
    m_hash.reset();
    m_block.clear();
    m_received = 0;
    m_total = -1;
    m_status = 0;
    m_gotResponse = false;
    m_http1 = false;
    m_chunked = false;
    m_tls = false;
    m_seesTlsEnd = false;
    m_tlsCloseNotify = false;
    m_maxBytes = request.maxProgramBytes;
    m_abort = Abort::None;
    m_blockSize = qMax(1, request.blockSize);
    m_pauseMs = qMax(0, request.pauseMs);
}

Downloader::Outcome Downloader::classify(int curlCode) const
{
    switch (curlCode) {
    case CURLE_URL_MALFORMAT:
        return Outcome::BadAddress;
    case CURLE_UNSUPPORTED_PROTOCOL:
        // The address itself was checked, so this is a redirect to a refused protocol.
        return m_gotResponse ? Outcome::InsecureAddress : Outcome::BadAddress;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return Outcome::NoConnection;
    case CURLE_OPERATION_TIMEDOUT:
        return m_gotResponse ? Outcome::BodyInterrupted : Outcome::NoConnection;
    case CURLE_ABORTED_BY_CALLBACK:
        return Outcome::Cancelled;
    default:
        return m_status == 200 ? Outcome::BodyInterrupted : Outcome::NetworkError;
    }
}

Downloader::Outcome Downloader::fileError()
{
    m_fileErrorCause = m_writer ? m_writer->errorCause() : int(ProgramFileWriter::Generic);
    if (m_fileErrorCause == ProgramFileWriter::UnsafeFolder) {
        m_fileErrorCause = 0;
        return Outcome::UnsafeFolder;
    }
    return Outcome::FileError;
}

// Each response of a redirect chain starts with its status line and has its own length.
size_t Downloader::takeHeader(const char *data, size_t size)
{
    const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
    const QByteArray lower = line.toLower();
    if (line.startsWith("HTTP/")) {
        m_gotResponse = true;
        m_status = line.split(' ').value(1).toInt();
        m_total = -1;
        m_http1 = line.startsWith("HTTP/1.");
        m_chunked = false;
        m_tlsCloseNotify = false;
    } else if (lower.startsWith("content-length:")) {
        bool ok = false;
        const qint64 length = line.mid(line.indexOf(':') + 1).trimmed().toLongLong(&ok);
        m_total = ok && length >= 0 ? length : -1;
        // Refused before a byte of it is written.
        if (m_status == 200 && m_total > m_maxBytes) {
            m_abort = Abort::TooLarge;
            return 0;
        }
    } else if (lower.startsWith("transfer-encoding:")) {
        m_chunked = lower.contains("chunked");
    }
    return size;
}

size_t Downloader::takeBody(const char *data, size_t size)
{
    if (m_cancelled) {
        m_abort = Abort::Cancelled;
        return 0;
    }
    if (m_status != 200) {
        if (isRedirect(m_status))
            return size; // the body of a redirect that curl follows
        m_abort = Abort::BadStatus;
        return 0;
    }
    if (m_received + m_block.size() + qint64(size) > m_maxBytes) {
        m_abort = Abort::TooLarge;
        return 0;
    }
    if (!m_writer->isOpen() && !m_writer->open()) {
        m_abort = Abort::FileError;
        return 0;
    }
    m_block.append(data, qsizetype(size));
    while (m_block.size() >= m_blockSize) {
        if (!writeBlock(m_blockSize))
            return 0;
    }
    return size;
}

bool Downloader::writeBlock(qsizetype size)
{
    if (!m_writer->write(m_block.constData(), size_t(size))) {
        m_abort = Abort::FileError;
        return false;
    }
    m_hash.addData(QByteArrayView(m_block.constData(), size));
    m_block.remove(0, size);
    m_received += size;
    reportProgress();
    if (m_cancelled) {
        m_abort = Abort::Cancelled;
        return false;
    }
    return true;
}

void Downloader::reportProgress()
{
    emit progressed(m_received, m_total);
    QThread::msleep(m_pauseMs);
}

size_t Downloader::onHeader(char *data, size_t, size_t count, void *self)
{
    return static_cast<Downloader *>(self)->takeHeader(data, count);
}

size_t Downloader::onBody(char *data, size_t, size_t count, void *self)
{
    return static_cast<Downloader *>(self)->takeBody(data, count);
}
