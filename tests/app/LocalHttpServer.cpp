/*
 * Runs a blocking accept loop on its own thread and answers each request from a table of canned
 * replies. The constructor returns once the port is known, so Url() can be used at once. Route()
 * and Requests() share the tables with the loop under m_mutex, while stop, release and port are
 * atomics.
 */
#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

LocalHttpServer::LocalHttpServer()
{
    m_thread = std::thread([this] { Serve(); });
    while (m_port.load() == 0)
        std::this_thread::yield();
}

LocalHttpServer::~LocalHttpServer()
{
    // The loop sees the flag after its current step; held requests not released by then are
    // dropped with their sockets.
    m_stop = true;
    m_thread.join();
}

void LocalHttpServer::Route(const QByteArray& path, const Reply& reply)
{
    QMutexLocker lock(&m_mutex);
    m_routes.insert(path, reply);
}

QString LocalHttpServer::Url(const QByteArray& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port.load()).arg(QString::fromLatin1(path));
}

int LocalHttpServer::Requests(const QByteArray& path) const
{
    QMutexLocker lock(&m_mutex);
    return m_requests.value(path);
}

void LocalHttpServer::Serve()
{
    // Created here and not as a member, because Qt sockets belong to the thread that creates them.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        // Not 0, so that the constructor's wait ends here too.
        m_port = -1;
        return;
    }
    m_port = server.serverPort();
    std::vector<std::unique_ptr<QTcpSocket>> silent; // kept open, never answered
    std::vector<std::pair<std::unique_ptr<QTcpSocket>, Reply>> held; // answered on Release()
    auto answer = [](QTcpSocket& socket, const Reply& reply) {
        socket.write("HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Length: "
            + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body);
        socket.waitForBytesWritten(2000);
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(2000);
    };
    while (!m_stop) {
        if (m_release) {
            for (auto& [socket, reply] : held)
                answer(*socket, reply);
            held.clear();
        }
        // The limit of 50 ms lets the loop notice m_stop and m_release when no one connects.
        if (!server.waitForNewConnection(50))
            continue;
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        QByteArray head;
        while (!head.contains("\r\n\r\n") && socket->waitForReadyRead(2000))
            head += socket->readAll();
        // "GET /v HTTP/1.1" split at the spaces has "/v" at index 1.
        const QByteArray path = head.split(' ').value(1);
        Reply reply{404, "not found", false};
        {
            QMutexLocker lock(&m_mutex);
            ++m_requests[path];
            reply = m_routes.value(path, reply);
        }
        if (reply.silent) {
            silent.push_back(std::move(socket));
            continue;
        }
        // After Release() a held route is answered at once like the others.
        if (reply.held && !m_release) {
            held.emplace_back(std::move(socket), reply);
            continue;
        }
        answer(*socket, reply);
    }
}
