/*
 * Answers HTTP requests on the loopback address from the thread whose event loop it lives in.
 * Accepted sockets collect bytes in m_buffers until a blank line ends the request head; read()
 * then answers at once or, while held, parks the socket and path in m_waiting for release().
 * Answering closes the connection, and the disconnected handler drops the socket from both
 * containers before deleting it.
 */
#include "loopback_http_server.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace tarnwick::testing {

namespace {
constexpr int kMaxConnections = 500;
}

LoopbackHttpServer::LoopbackHttpServer(int lifetimeMs, QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::accept);
    // Port 0 lets the system pick a free port; url() reads the chosen one back.
    m_server.listen(QHostAddress::LocalHost, 0);
    m_lifetime.setSingleShot(true);
    connect(&m_lifetime, &QTimer::timeout, this, [this] {
        m_server.close();
        release();
    });
    m_lifetime.start(lifetimeMs);
}

QString LoopbackHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void LoopbackHttpServer::release() {
    m_held = false;
    // The member is emptied before the loop, so the disconnected handler, which edits m_waiting,
    // cannot disturb the iteration while answers go out.
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto& [socket, path] : waiting) {
        answer(socket, path);
    }
}

void LoopbackHttpServer::accept() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        if (++m_connections > kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            m_waiting.removeIf([socket](const auto& item) { return item.first == socket; });
            socket->deleteLater();
        });
    }
}

void LoopbackHttpServer::read(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    if (!buffer.contains("\r\n\r\n")) {
        return;
    }
    // "GET /path HTTP/1.1"
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    const QByteArray path = requestLine.value(1);
    buffer.clear();
    ++m_requests;
    if (m_held) {
        m_waiting.append({socket, path});
    } else {
        answer(socket, path);
    }
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const QByteArray& path) {
    const QByteArray status = path.contains("good") ? "200 OK" : "404 Not Found";
    socket->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

}  // namespace tarnwick::testing
