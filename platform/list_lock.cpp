// Windows, macOS: QLockFile and QLocalServer work there as they are (a named pipe on Windows).
#include "list_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace tarnwick {

namespace {

// What a second window sends, and what the first answers once it came to the front.
constexpr char kRaise[] = "raise\n";
constexpr char kRaised[] = "raised\n";
// How long a second window waits for the first to answer, at each of a few tries: the first
// may be between taking the lock and listening.
constexpr int kAnswerMs = 2000;
constexpr int kTries = 3;

QString PathOf(const QString& folder, const QString& key, const char* suffix) {
    return folder + QStringLiteral("/tarnwick-") + key + QLatin1StringView(suffix);
}

}  // namespace

ListLock::ListLock(QString folder, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)) {}

ListLock::~ListLock() {
    unlock();
}

QString ListLock::RuntimeFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString ListLock::keyOf(const QString& listFile) {
    const QFileInfo info(listFile);
    // A list that is not there yet is known by its folder's canonical path and its name,
    // which is what its own canonical path will be once the window saves it.
    QString path = info.canonicalFilePath();
    if (path.isEmpty()) {
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        path = folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                                : folder + u'/' + info.fileName();
    }
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toHex().left(32));
}

ListLock::Outcome ListLock::lock(const QString& listFile) {
    const QString key = keyOf(listFile);
    if (m_lock && key == m_key) {
        return Outcome::Locked;
    }
    unlock();
    m_error.clear();
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder)) {
        m_error = tr("no runtime folder to keep the list's lock in");
        return Outcome::Failed;
    }
    const QString socketPath = PathOf(m_folder, key, ".socket");
    for (int attempt = 0; attempt < kTries; ++attempt) {
        auto file = std::make_unique<QLockFile>(PathOf(m_folder, key, ".lock"));
        // Held for as long as the window is open: only a holder that is gone makes it stale,
        // never its age.
        file->setStaleLockTime(0);
        if (file->tryLock(0)) {
            m_lock = std::move(file);
            m_key = key;
            break;
        }
        if (file->error() != QLockFile::LockFailedError) {
            m_error = tr("the list's lock cannot be made in %1").arg(m_folder);
            return Outcome::Failed;
        }
        if (askHolderToRaise(socketPath)) {
            return Outcome::HolderRaised;
        }
    }
    if (!m_lock) {
        m_error = tr("another window has the list open and does not answer");
        return Outcome::HeldElsewhere;
    }
    // The socket of a holder that crashed is still there: with the lock taken, it is ours.
    QLocalServer::removeServer(socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &ListLock::answer);
    if (!m_server->listen(socketPath)) {
        // Locked all the same; a second window cannot bring this one up, but it cannot open
        // the list either.
        m_error = tr("no socket for a second window: %1").arg(m_server->errorString());
    }
    return Outcome::Locked;
}

void ListLock::unlock() {
    if (m_server != nullptr) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    m_lock.reset();
}

bool ListLock::isLocked() const {
    return m_lock != nullptr;
}

bool ListLock::askHolderToRaise(const QString& socketPath) const {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kAnswerMs)) {
        return false;
    }
    socket.write(kRaise);
    if (!socket.waitForBytesWritten(kAnswerMs)) {
        return false;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerMs)) {
            return false;
        }
    }
    return socket.readLine() == kRaised;
}

void ListLock::answer() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                // A line longer than a request is no request.
                if (socket->bytesAvailable() > 64) {
                    socket->abort();
                }
                return;
            }
            if (socket->readLine() == kRaise) {
                Q_EMIT raiseRequested();
                socket->write(kRaised);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

}  // namespace tarnwick
