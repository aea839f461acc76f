// Windows: a toast notification through WinRT; macOS: UNUserNotificationCenter.
#include "notify.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QVariantMap>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>

namespace tarnwick {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kCallMs = 5000;
// How long the session bus has to answer the connection's first words.
constexpr std::chrono::milliseconds kConnectTime{2000};

using Clock = std::chrono::steady_clock;

// Waits until `fd` can be read or written (`events`), but not past `deadline`.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd one{fd, events, 0};
        const int ready = ::poll(&one, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

enum class Answer { Answered, Silent, Unreachable };

// Whether the bus listening on the local socket `name` (abstract: in the abstract namespace)
// answers the first line of the D-Bus handshake before `deadline`. QtDBus waits far longer
// than that, in a way nothing can cut short, so the bus is tried here first.
Answer Try(const QByteArray& name, bool abstract, Clock::time_point deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const qsizetype offset = abstract ? 1 : 0;
    if (name.isEmpty() || name.size() + offset >= qsizetype{sizeof address.sun_path}) {
        return Answer::Unreachable;
    }
    std::memcpy(address.sun_path + offset, name.constData(), static_cast<size_t>(name.size()));
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return Answer::Unreachable;
    }
    const auto answer = [fd, &address, length, deadline] {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
            if (errno != EINPROGRESS && errno != EAGAIN) {
                return Answer::Unreachable;
            }
            int error = 0;
            socklen_t size = sizeof error;
            if (!WaitFor(fd, POLLOUT, deadline)) {
                return Answer::Silent;
            }
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
                return Answer::Unreachable;
            }
        }
        // The handshake's first words: a NUL byte, then the user's id in hex digits.
        const QByteArray hello = QByteArray(1, '\0') + "AUTH EXTERNAL " +
                                 QByteArray::number(::geteuid()).toHex() + "\r\n";
        if (::send(fd, hello.constData(), static_cast<size_t>(hello.size()), MSG_NOSIGNAL) !=
            hello.size()) {
            return Answer::Unreachable;
        }
        // Any line back, accepted or not, is an answer.
        char byte = 0;
        while (WaitFor(fd, POLLIN, deadline)) {
            const ssize_t got = ::recv(fd, &byte, 1, 0);
            if (got == 1 && byte == '\n') {
                return Answer::Answered;
            }
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                return Answer::Unreachable;
            }
        }
        return Answer::Silent;
    }();
    ::close(fd);
    return answer;
}

// Whether a session bus that is there answers within kConnectTime: false only when every
// local socket it is named by stayed silent. An address of another kind, or none, is left to
// QtDBus, which fails at once where nothing listens.
bool SessionBusAnswers() {
    QByteArray addresses = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (addresses.isEmpty()) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) {
            return true;
        }
        addresses = "unix:path=" + runtime + "/bus";
    }
    const Clock::time_point deadline = Clock::now() + kConnectTime;
    bool silent = false;
    for (const QByteArray& address : addresses.split(';')) {
        if (!address.startsWith("unix:")) {
            return true;
        }
        for (const QByteArray& pair : address.mid(5).split(',')) {
            const bool path = pair.startsWith("path=");
            if (!path && !pair.startsWith("abstract=")) {
                continue;
            }
            const QByteArray name =
                QByteArray::fromPercentEncoding(pair.mid(pair.indexOf('=') + 1));
            switch (Try(name, !path, deadline)) {
                case Answer::Answered:
                    return true;
                case Answer::Silent:
                    silent = true;
                    break;
                case Answer::Unreachable:
                    break;
            }
        }
    }
    return !silent;
}

}  // namespace

RunNotifier::RunNotifier(QObject* parent) : QObject(parent) {}

bool RunNotifier::connect(QString& why) {
    if (!SessionBusAnswers()) {
        why = tr("the session bus did not answer within %1 s")
                  .arg(std::chrono::duration_cast<std::chrono::seconds>(kConnectTime).count());
        return false;
    }
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        why = bus.lastError().message();
        if (why.isEmpty()) {
            why = tr("no session bus");
        }
        return false;
    }
    return true;
}

QString RunNotifier::windowProgram() {
    if (const QString named = qEnvironmentVariable("TARNWICK_WINDOW"); !named.isEmpty()) {
        return named;
    }
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/tarnwick");
    if (QFileInfo(beside).isExecutable()) {
        return beside;
    }
    return QStringLiteral("tarnwick");
}

void RunNotifier::notify(const QString& listFile, qint64 wentBad, qint64 bad,
                         std::function<void(const QString& error)> finished) {
    m_listFile = listFile;
    m_finished = std::move(finished);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // D-Bus signals are connected by name: QtDBus has no other way.
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(actionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(notificationClosed(uint, uint)));
    const QString summary =
        wentBad == 1 ? tr("1 link went bad") : tr("%1 links went bad").arg(wentBad);
    // Both at once: a "%2" in the file's name is not a place for the count.
    const QString body = tr("%1: since the last check; %2 bad in all.\n"
                            "Click to open the list.")
                             .arg(QFileInfo(listFile).fileName(), QString::number(bad));
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << QStringLiteral("Tarnwick") << uint{0} << QStringLiteral(TARNWICK_APP_ID) << summary
         << body << QStringList{QStringLiteral("default"), tr("Open the list")}
         << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral(TARNWICK_APP_ID)}} << -1;
    const QDBusReply<uint> reply = bus.call(call, QDBus::Block, kCallMs);
    if (!reply.isValid()) {
        finish(reply.error().message());
        return;
    }
    m_id = reply.value();
    // Nobody clicks for ever: the checker's run ends all the same.
    QTimer::singleShot(kClickWaitMs, this, [this] { finish({}); });
}

void RunNotifier::actionInvoked(uint id, const QString& action) {
    if (id != m_id || !m_finished) {
        return;
    }
    if (action == u"default") {
        QProcess::startDetached(windowProgram(), {m_listFile});
    }
    finish({});
}

void RunNotifier::notificationClosed(uint id, uint) {
    if (id == m_id) {
        finish({});
    }
}

void RunNotifier::finish(const QString& error) {
    if (auto finished = std::exchange(m_finished, {})) {
        finished(error);
    }
}

}  // namespace tarnwick
