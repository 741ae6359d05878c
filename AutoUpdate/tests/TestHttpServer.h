#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>

class QThread;

// A tiny HTTP(S) server on 127.0.0.1 with its own thread, so a test can block in a
// download on its own thread. Each path has a canned reply; unknown paths get 404.
class TestHttpServer
{
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        bool sendLength = true;    // false: the body ends when the connection closes
        qsizetype cutAfter = -1;   // send only this many body bytes ...
        bool hangAfterCut = false; // ... then close (false) or fall silent (true)
        QByteArray location;       // Location header, for redirects
        bool bareClose = false;    // TLS: end with a plain TCP close, without close notify
        bool chunked = false;      // chunked transfer encoding instead of a length
        int dripBytes = 0;         // send the body in pieces of this many bytes ...
        int dripIntervalMs = 0;    // ... one piece per interval
    };

    enum class Mode { Plain, Tls };

    explicit TestHttpServer(Mode mode = Mode::Plain);
    ~TestHttpServer();

    void route(const QByteArray &path, const Reply &reply);
    bool start();
    QString url(const QByteArray &path) const;
    int requests(const QByteArray &path) const;

    // Certificate the TLS server presents; also usable as the client's trust anchor.
    static QString certificatePath();

    // Called on the server thread.
    QByteArray respond(const QByteArray &requestHead, Reply *reply);

private:
    Mode m_mode;
    std::unique_ptr<QThread> m_thread;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QHash<QByteArray, Reply> m_routes;
    QHash<QByteArray, int> m_requests;
};
