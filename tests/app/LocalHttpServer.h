#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <atomic>
#include <thread>

// A tiny HTTP server on 127.0.0.1 with a thread of its own, so the program can block in
// a request on the test's thread. Each path has a canned reply; others get 404.
class LocalHttpServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        bool silent = false; // accept the request and never answer
        bool held = false;   // accept the request and answer once Release() is called
    };

    LocalHttpServer();
    ~LocalHttpServer();

    void Route(const QByteArray& path, const Reply& reply);
    QString Url(const QByteArray& path) const;
    int Requests(const QByteArray& path) const;
    // The held requests are answered.
    void Release() { m_release = true; }

private:
    void Serve();

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_release{false};
    std::atomic<int> m_port{0};
    std::thread m_thread;
    mutable QMutex m_mutex;
    QHash<QByteArray, Reply> m_routes;
    QHash<QByteArray, int> m_requests;
};
