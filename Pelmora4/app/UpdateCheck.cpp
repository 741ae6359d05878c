#include "UpdateCheck.h"

#include "FileTrust.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <curl/curl.h>

#include <vector>

namespace {

// An answer is a version text, not a download: anything longer is not one.
constexpr size_t kMaxAnswerBytes = 4096;

// Called by curl now and then, also while it waits; non-zero ends the transfer.
int StopWhenAsked(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

size_t Collect(char* data, size_t size, size_t count, void* userData)
{
    auto* body = static_cast<std::string*>(userData);
    const size_t bytes = size * count;
    if (body->size() + bytes > kMaxAnswerBytes)
        return 0; // ends the transfer with an error
    body->append(data, bytes);
    return bytes;
}

} // namespace

std::string UpdateCheck::VersionText(const std::string& body)
{
    std::string text = body;
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
    }
    return text;
}

bool UpdateCheck::IsVersionNumber(const std::string& text)
{
    bool digitBefore = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digitBefore = true;
        } else if (c == '.' && digitBefore) {
            digitBefore = false;
        } else {
            return false;
        }
    }
    return digitBefore; // neither empty nor ending with a dot
}

bool UpdateCheck::IsSameVersion(const std::string& a, const std::string& b)
{
    // The groups of a version number, without leading zeros ("" for 0): compared as
    // texts, numbers of any length compare right.
    auto groups = [](const std::string& version) {
        std::vector<std::string> result;
        size_t start = 0;
        while (start <= version.size()) {
            size_t end = version.find('.', start);
            if (end == std::string::npos)
                end = version.size();
            std::string group = version.substr(start, end - start);
            const size_t significant = group.find_first_not_of('0');
            group.erase(0, significant == std::string::npos ? group.size() : significant);
            result.push_back(group);
            start = end + 1;
        }
        while (!result.empty() && result.back().empty())
            result.pop_back();
        return result;
    };
    return groups(a) == groups(b);
}

std::optional<std::string> UpdateCheck::QueryBody(const Options& options)
{
    if (options.url.isEmpty())
        return std::nullopt;
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        return std::nullopt;
    CURL* curl = curl_easy_init();
    if (!curl)
        return std::nullopt;

    const QByteArray url = options.url.toUtf8();
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Pelmora4/3.1");
    if (options.stop) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &StopWhenAsked);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(options.stop));
    }

    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK || status != 200)
        return std::nullopt;
    return body;
}

QString UpdateCheck::UpdaterPath(const QString& programDir)
{
#ifdef Q_OS_WIN
    const QString fileName = QStringLiteral("PelmoraUpdate.exe");
#else
    const QString fileName = QStringLiteral("PelmoraUpdate");
#endif
    return QDir(programDir).absoluteFilePath(fileName);
}

std::optional<std::string> UpdateCheck::OtherVersionIn(const std::optional<std::string>& body, Outcome& outcome)
{
    outcome = Outcome::NoAnswer;
    if (!body)
        return std::nullopt;
    // A captive portal's page, an empty answer or anything else that is no version number
    // says nothing about a release: the program starts as usual.
    const std::string version = VersionText(*body);
    if (!IsVersionNumber(version))
        return std::nullopt;
    if (IsSameVersion(version, kOwnVersion)) {
        outcome = Outcome::SameVersion;
        return std::nullopt;
    }
    return version;
}

bool UpdateCheck::UpdaterUsable(const QString& programDir)
{
    const QString updater = UpdaterPath(programDir);
    // The updater runs with this user's rights: one that someone else could have put
    // or changed there is not started.
    return !programDir.isEmpty() && FileTrust::IsTrustedFile(updater) && QFileInfo(updater).isExecutable();
}

bool UpdateCheck::StartUpdater(const QString& programDir)
{
    return UpdaterUsable(programDir)
        && QProcess::startDetached(UpdaterPath(programDir), {}, QDir(programDir).absolutePath());
}

UpdateCheck::Outcome UpdateCheck::Run(const Options& options, const QString& programDir)
{
    if (options.url.isEmpty())
        return Outcome::NotAsked;
    Outcome outcome = Outcome::NoAnswer;
    if (!OtherVersionIn(QueryBody(options), outcome))
        return outcome;
    return StartUpdater(programDir) ? Outcome::UpdaterStarted : Outcome::UpdaterFailed;
}
