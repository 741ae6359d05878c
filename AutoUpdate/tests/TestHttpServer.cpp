/*
 * Serves canned HTTP replies from a thread of its own, including ones that are cut short, dripped,
 * left hanging or closed abruptly. start() launches a ServerThread, whose event loop drives a
 * Listener; this collects each request head, gets the response bytes from respond() and sends them
 * as the reply's settings demand. Routes and request counts are shared with the test's thread
 * under one mutex. The port is known only after start(), so url() must be called later.
 */
#include "TestHttpServer.h"

#include <QFile>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>

namespace {

QByteArray reasonFor(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// The body in chunks of 4096 bytes, ended by the empty last chunk.
QByteArray inChunks(const QByteArray &body)
{
    QByteArray encoded;
    // Chunk sizes are hexadecimal: a body of 5000 bytes becomes a chunk marked 1000 (4096 bytes)
    // and one marked 388 (904 bytes). An empty body yields just the last chunk.
    for (qsizetype at = 0; at < body.size(); at += 4096) {
        const QByteArray chunk = body.mid(at, 4096);
        encoded += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return encoded + "0\r\n\r\n";
}

// Accepts connections on the server thread and answers one request per connection.
class Listener : public QTcpServer
{
public:
    Listener(TestHttpServer &owner, TestHttpServer::Mode mode)
        : m_owner(owner), m_mode(mode)
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        QTcpSocket *socket = m_mode == TestHttpServer::Mode::Tls ? newTlsSocket() : new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        // A server-side socket does not begin the TLS handshake by itself. Once encrypted,
        // readyRead announces decrypted bytes, so readRequest() serves both modes.
        if (auto *tls = qobject_cast<QSslSocket *>(socket))
            tls->startServerEncryption();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { readRequest(socket); });
    }

private:
    QSslSocket *newTlsSocket()
    {
        auto *socket = new QSslSocket(this);
        QFile keyFile(QStringLiteral(AUTOUPDATE_TEST_DATA_DIR "/localhost-key.pem"));
        keyFile.open(QIODevice::ReadOnly);
        socket->setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
        socket->setLocalCertificate(TestHttpServer::certificatePath());
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        return socket;
    }

    // The head may arrive in several pieces, so it is gathered in a property of the socket until
    // the blank line is there. The "answered" property keeps bytes that arrive later from
    // triggering a second reply.
    void readRequest(QTcpSocket *socket)
    {
        QByteArray head = socket->property("head").toByteArray() + socket->readAll();
        socket->setProperty("head", head);
        if (!head.contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);

        TestHttpServer::Reply reply;
        const QByteArray response = m_owner.respond(head, &reply);
        if (reply.dripBytes > 0) {
            // The 4 covers the blank line's own bytes, so the complete head goes out at once and
            // only the body is dripped.
            const qsizetype headSize = response.indexOf("\r\n\r\n") + 4;
            socket->write(response.left(headSize));
            drip(socket, response.mid(headSize), reply);
            return;
        }
        socket->write(response);
        finish(socket, reply);
    }

    // Sends one piece of the body per interval, then ends the reply.
    void drip(QTcpSocket *socket, const QByteArray &body, const TestHttpServer::Reply &reply)
    {
        // As a child of the socket the timer dies with it, so a client that disconnects early ends
        // the drip.
        auto *timer = new QTimer(socket);
        // Body and reply are captured by value because the caller's locals are gone when the timer
        // fires. With dripBytes 100, a body of 250 bytes leaves as 100, 100 and 50; sent then
        // reaches 300 and the reply ends.
        connect(timer, &QTimer::timeout, socket, [this, socket, timer, body, reply, sent = qsizetype(0)]() mutable {
            socket->write(body.mid(sent, reply.dripBytes));
            sent += reply.dripBytes;
            if (sent >= body.size()) {
                timer->stop();
                finish(socket, reply);
            }
        });
        timer->start(reply.dripIntervalMs);
    }

    // With hangAfterCut the socket is left open and silent, so the client has to give up by
    // itself.
    void finish(QTcpSocket *socket, const TestHttpServer::Reply &reply)
    {
        if (reply.hangAfterCut)
            return;
        if (reply.bareClose)
            closeBare(socket);
        else
            socket->disconnectFromHost(); // sends what is buffered (and the TLS close notify), then closes
    }

    // Ends the TCP stream once every byte has left, without the TLS close notify, the way a
    // server or a middlebox that simply drops the connection does.
    static void closeBare(QTcpSocket *socket)
    {
        auto closeWhenSent = [socket] {
            auto *tls = qobject_cast<QSslSocket *>(socket);
            // Under TLS, bytes can have left the plain buffer and still wait in encrypted form.
            // Both must be empty, or the shutdown would cut off the end of the reply.
            if (socket->bytesToWrite() == 0 && (!tls || tls->encryptedBytesToWrite() == 0))
                ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
        };
        if (auto *tls = qobject_cast<QSslSocket *>(socket))
            connect(tls, &QSslSocket::encryptedBytesWritten, socket, closeWhenSent);
        else
            connect(socket, &QTcpSocket::bytesWritten, socket, closeWhenSent);
        // If everything has already been sent, no further signal would come, so the check is also
        // made right away.
        closeWhenSent();
    }

    TestHttpServer &m_owner;
    TestHttpServer::Mode m_mode;
};

class ServerThread : public QThread
{
public:
    ServerThread(TestHttpServer &owner, TestHttpServer::Mode mode)
        : m_owner(owner), m_mode(mode)
    {
    }

    // Blocks until run() has tried to listen. It takes the single permit released there, so a
    // second call would wait forever. A result of 0 means that listening failed.
    quint16 waitForPort()
    {
        m_ready.acquire();
        return m_port;
    }

protected:
    void run() override
    {
        // Created inside run() so that the listener and its sockets belong to this thread and are
        // served by its event loop. Port 0 lets the system choose a free one.
        Listener listener(m_owner, m_mode);
        m_port = listener.listen(QHostAddress::LocalHost, 0) ? listener.serverPort() : 0;
        m_ready.release();
        if (m_port)
            exec();
    }

private:
    TestHttpServer &m_owner;
    TestHttpServer::Mode m_mode;
    QSemaphore m_ready;
    quint16 m_port = 0;
};

} // namespace

TestHttpServer::TestHttpServer(Mode mode)
    : m_mode(mode)
{
}

TestHttpServer::~TestHttpServer()
{
    // The thread uses the routes, the counts and the mutex, so it must have ended before these
    // members are destroyed. Without start() there is no thread to stop.
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
}

void TestHttpServer::route(const QByteArray &path, const Reply &reply)
{
    QMutexLocker lock(&m_mutex);
    // Replaces an earlier reply for the same path, also while the server is running.
    m_routes.insert(path, reply);
}

bool TestHttpServer::start()
{
    auto thread = std::make_unique<ServerThread>(*this, m_mode);
    thread->start();
    m_port = thread->waitForPort();
    // Kept even when listening failed, so the destructor still waits for the thread to end.
    m_thread = std::move(thread);
    return m_port != 0;
}

QString TestHttpServer::url(const QByteArray &path) const
{
    const char *scheme = m_mode == Mode::Tls ? "https" : "http";
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_port).arg(QString::fromLatin1(path));
}

int TestHttpServer::requests(const QByteArray &path) const
{
    QMutexLocker lock(&m_mutex);
    // A path never requested gives 0 and is not added to the table.
    return m_requests.value(path);
}

QString TestHttpServer::certificatePath()
{
    return QStringLiteral(AUTOUPDATE_TEST_DATA_DIR "/localhost-cert.pem");
}

QByteArray TestHttpServer::respond(const QByteArray &requestHead, Reply *reply)
{
    // The second word of the request line: "GET /file HTTP/1.1" gives "/file". Requests for
    // unknown paths are counted below as well.
    const QByteArray path = requestHead.left(requestHead.indexOf("\r\n")).split(' ').value(1);
    {
        QMutexLocker lock(&m_mutex);
        ++m_requests[path];
        *reply = m_routes.value(path, Reply{.status = 404, .body = "no such file"});
    }

    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply->status) + ' ' + reasonFor(reply->status) + "\r\n";
    const QByteArray body = reply->chunked ? inChunks(reply->body) : reply->body;
    if (reply->chunked)
        response += "Transfer-Encoding: chunked\r\n";
    else if (reply->sendLength)
        response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (!reply->location.isEmpty())
        response += "Location: " + reply->location + "\r\n";
    response += "Connection: close\r\n\r\n";
    // The cut comes after the length was announced: a body of 5000 bytes with cutAfter 1000
    // promises 5000 and delivers 1000. For a chunked reply the count includes the chunk framing.
    response += reply->cutAfter >= 0 ? body.left(reply->cutAfter) : body;
    return response;
}
