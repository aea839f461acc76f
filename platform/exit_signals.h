// Windows: SetConsoleCtrlHandler and WM_ENDSESSION; macOS: the same POSIX signals as here.
#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace tarnwick {

// Turns SIGTERM, SIGHUP and SIGINT (logout, shutdown, kill, Ctrl+C in a terminal) into a Qt
// signal on the thread that made it, so the window can save and close as the close box does.
// The handler only writes the signal's number into a pipe; the rest runs in the event loop.
// One at a time: the handlers go back to the defaults when it is destroyed.
class ExitSignals : public QObject {
    Q_OBJECT

public:
    explicit ExitSignals(QObject* parent = nullptr);
    ~ExitSignals() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPipe();

    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace tarnwick
