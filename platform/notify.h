// Windows: a toast notification through WinRT; macOS: UNUserNotificationCenter.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace tarnwick {

// The desktop notification at the end of a check (--notify): how many links went bad since
// the last check, through the freedesktop Notifications service on the session bus.
// Clicking it opens the window on the list. Kept apart so that only this file uses D-Bus.
class RunNotifier : public QObject {
    Q_OBJECT

public:
    // How long the checker stays for a click on its notification, at most.
    static constexpr int kClickWaitMs = 10 * 60 * 1000;

    explicit RunNotifier(QObject* parent = nullptr);

    // Whether a session bus is there to notify on; `why` tells the user when not. A bus that
    // does not answer within 2 s counts as none.
    bool connect(QString& why);
    // Shows "N links went bad" for `listFile`; `finished` runs once the notification is gone,
    // was clicked (the window is started on the list first), or could not be shown (with
    // the reason, else empty).
    void notify(const QString& listFile, qint64 wentBad, qint64 bad,
                std::function<void(const QString& error)> finished);

    // The window program a click starts: TARNWICK_WINDOW, else `tarnwick` beside this
    // executable or on the PATH.
    static QString windowProgram();

private Q_SLOTS:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    void finish(const QString& error);

    QString m_listFile;
    uint m_id = 0;
    std::function<void(const QString&)> m_finished;
};

}  // namespace tarnwick
