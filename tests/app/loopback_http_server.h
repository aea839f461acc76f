#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

namespace tarnwick::testing {

// An HTTP server on 127.0.0.1 for check runs: paths holding "good" answer 200, all others
// 404. While held, requests wait unanswered until release(). Runs on the test's thread,
// accepts a bounded number of connections and stops by itself after `lifetimeMs`.
class LoopbackHttpServer : public QObject {
    Q_OBJECT

public:
    explicit LoopbackHttpServer(int lifetimeMs = 30000, QObject* parent = nullptr);

    bool isListening() const { return m_server.isListening(); }
    QString url(const QString& path) const;
    void hold() { m_held = true; }
    void release();
    int requests() const { return m_requests; }
    int waiting() const { return static_cast<int>(m_waiting.size()); }

private:
    void accept();
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& path);

    QTcpServer m_server;
    QTimer m_lifetime;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QPair<QTcpSocket*, QByteArray>> m_waiting;
    bool m_held = false;
    int m_requests = 0;
    int m_connections = 0;
};

}  // namespace tarnwick::testing
