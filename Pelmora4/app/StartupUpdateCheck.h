#pragma once

#include "UpdateCheck.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// The update check at start-up, asked on a thread of its own so that a service that is
// slow to answer does not keep the window from showing. The start waits a few seconds
// for the answer and handles it as UpdateCheck::Run does; an answer that comes later and
// names another version is reported with otherVersionFound, for a notice the user may
// act on when it suits them.
class StartupUpdateCheck : public QObject {
    Q_OBJECT
public:
    // Starts asking at once (nothing when options.url is empty).
    StartupUpdateCheck(UpdateCheck::Options options, QString programDir, QObject* parent = nullptr);
    // Ends a query still under way.
    ~StartupUpdateCheck() override;

    // Waits up to waitMs for the answer. The outcome when it came (the updater has been
    // started for another version), Pending when it has not: a later answer then comes as
    // otherVersionFound, or not at all.
    UpdateCheck::Outcome WaitForAnswer(int waitMs);

signals:
    // A later answer named another version than this program's.
    void otherVersionFound(const QString& version);

private:
    void DeliverLateAnswer();

    UpdateCheck::Options m_options;
    QString m_programDir;
    std::atomic<bool> m_stop { false };
    std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_done = false;       // the query has ended (guarded by m_mutex)
    bool m_waitedOut = false;  // the start went on without the answer (guarded by m_mutex)
    std::optional<std::string> m_body;
    std::thread m_thread;
};
