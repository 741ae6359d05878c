#pragma once

#include <QString>

#include <atomic>
#include <optional>
#include <string>

// The start-up update check: asks the update service for the current release version
// and, when it differs from this program's, starts the updater from the program's own
// directory so the program can end and be replaced.
class UpdateCheck {
public:
    static constexpr const char* kOwnVersion = "3.1";

    struct Options {
        QString url;                  // an installation setting; empty: no query at all
        long connectTimeoutMs = 3000; // waiting for the connection
        long totalTimeoutMs = 100000; // waiting for the whole answer
        const std::atomic<bool>* stop = nullptr; // set: the query ends soon (the program ends)
    };

    enum class Outcome {
        NotAsked,       // no update address set
        NoAnswer,       // no network, service error, an answer that is no version number
        SameVersion,
        UpdaterStarted, // the program should end now
        UpdaterFailed,  // another version, but the updater could not be started
        Pending,        // no answer yet when the window showed; a later one comes as a notice
    };

    // The version text of a body: the whole body less one line break at its end. Anything
    // more (a second line, a page) makes it no version number.
    static std::string VersionText(const std::string& body);
    // Digits in groups separated by single dots ("4", "3.10", "3.1.0.12"), nothing else.
    static bool IsVersionNumber(const std::string& text);
    // Two version numbers compared group by group as numbers, a missing group counting
    // as 0: "3.1.0" and "03.1" are "3.1", "3.10" is not.
    static bool IsSameVersion(const std::string& a, const std::string& b);
    // The service's answer body, or nothing when no usable answer came.
    static std::optional<std::string> QueryBody(const Options& options);
    // The version an answer names when it is another than ours; nothing for no usable
    // answer (`outcome` NoAnswer) or our own (SameVersion).
    static std::optional<std::string> OtherVersionIn(const std::optional<std::string>& body, Outcome& outcome);
    // The updater's file in a directory.
    static QString UpdaterPath(const QString& programDir);
    // Whether the updater in programDir may be started: there, executable, and written by
    // root or the running user (FileTrust).
    static bool UpdaterUsable(const QString& programDir);
    // Starts the updater from programDir with programDir as its working directory.
    static bool StartUpdater(const QString& programDir);

    // The whole check, blocking. The updater is started from programDir with programDir
    // as its working directory (it writes the new program there), and only when
    // UpdaterUsable().
    static Outcome Run(const Options& options, const QString& programDir);
};
