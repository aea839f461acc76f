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

namespace tarnwick {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kCallMs = 5000;

}  // namespace

RunNotifier::RunNotifier(QObject* parent) : QObject(parent) {}

bool RunNotifier::connect(QString& why) {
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
