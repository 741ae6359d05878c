/*
 * Runs one version query on a worker thread and hands its result over by one of two routes. If it
 * arrives while WaitForAnswer is waiting, that call evaluates it and may start the updater; if it
 * arrives later, the worker queues DeliverLateAnswer to the object's own thread, which only emits
 * a signal. The mutex guards the body and both flags.
 */
#include "StartupUpdateCheck.h"

#include <chrono>

StartupUpdateCheck::StartupUpdateCheck(UpdateCheck::Options options, QString programDir, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_programDir(std::move(programDir))
{
    if (m_options.url.isEmpty())
        return;
    m_options.stop = &m_stop;
    m_thread = std::thread([this] {
        std::optional<std::string> body = UpdateCheck::QueryBody(m_options);
        bool late = false;
        {
            const std::lock_guard lock(m_mutex);
            m_body = std::move(body);
            m_done = true;
            // Read under the same lock that sets m_done: either the waiting side sees the answer
            // or this side sees that it gave up, so a late answer is not missed.
            late = m_waitedOut;
        }
        m_answered.notify_all();
        // Handled on the object's thread; dropped if the object is gone by then.
        if (late && !m_stop)
            QMetaObject::invokeMethod(this, [this] { DeliverLateAnswer(); }, Qt::QueuedConnection);
    });
}

StartupUpdateCheck::~StartupUpdateCheck()
{
    // Set before the join, because the transfer polls this flag and ends early. The join keeps the
    // members alive while the worker still uses them.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

UpdateCheck::Outcome StartupUpdateCheck::WaitForAnswer(int waitMs)
{
    if (m_options.url.isEmpty())
        return UpdateCheck::Outcome::NotAsked;
    std::optional<std::string> body;
    {
        std::unique_lock lock(m_mutex);
        // A negative wait counts as 0, which just checks whether the answer is there.
        if (!m_answered.wait_for(lock, std::chrono::milliseconds(std::max(0, waitMs)), [this] { return m_done; })) {
            m_waitedOut = true;
            return UpdateCheck::Outcome::Pending;
        }
        body = m_body;
    }
    UpdateCheck::Outcome outcome = UpdateCheck::Outcome::NoAnswer;
    if (!UpdateCheck::OtherVersionIn(body, outcome))
        return outcome;
    return UpdateCheck::StartUpdater(m_programDir) ? UpdateCheck::Outcome::UpdaterStarted
                                                   : UpdateCheck::Outcome::UpdaterFailed;
}

void StartupUpdateCheck::DeliverLateAnswer()
{
    UpdateCheck::Outcome outcome = UpdateCheck::Outcome::NoAnswer;
    std::optional<std::string> version;
    {
        const std::lock_guard lock(m_mutex);
        version = UpdateCheck::OtherVersionIn(m_body, outcome);
    }
    if (version)
        emit otherVersionFound(QString::fromStdString(*version));
}
