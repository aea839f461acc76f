// Windows, macOS: QLockFile and QLocalServer work there as they are (a named pipe on Windows).
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace tarnwick {

// One list, one window: a lock on the list held while a window has it open, kept in the
// user's runtime folder (never beside the list) under a name made from the list's canonical
// path. The window that holds it listens on a local socket of the same name; a second window
// started on the list asks the first to come to the front and goes. A lock left by a window
// that crashed is taken over.
class ListLock : public QObject {
    Q_OBJECT

public:
    // Locks and sockets go into `folder`: RuntimeFolder() in the product.
    explicit ListLock(QString folder, QObject* parent = nullptr);
    ~ListLock() override;

    // The user's runtime folder (XDG_RUNTIME_DIR); empty when there is none.
    static QString RuntimeFolder();
    // The name the lock and the socket of `listFile` share: a hash of its canonical path.
    static QString keyOf(const QString& listFile);

    enum class Outcome {
        Locked,         // this window has the list
        HolderRaised,   // another window has it and came to the front
        HeldElsewhere,  // another window has it and did not answer
        Failed,         // no lock could be made: the list is opened without one
    };
    // Takes the lock on `listFile`, letting go of the one held before (also when the new one
    // cannot be had). When another window holds it, that window is asked to come to the
    // front.
    Outcome lock(const QString& listFile);
    void unlock();
    bool isLocked() const;
    // Why the last lock() failed, for a line on standard error.
    const QString& error() const { return m_error; }

Q_SIGNALS:
    // A second window was started on the list.
    void raiseRequested();

private:
    bool askHolderToRaise(const QString& socketPath) const;
    void answer();

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QString m_key;  // of the list locked
    QLocalServer* m_server = nullptr;
    QString m_error;
};

}  // namespace tarnwick
