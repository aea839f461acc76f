// Windows: SetConsoleCtrlHandler; macOS: a SIGINT handler writing a pipe (there is no signalfd).
#include "interrupt_signal.h"

#include <QSocketNotifier>

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>

namespace tarnwick {

InterruptSignal::~InterruptSignal() {
    // The descriptor is still -1 when block() was not called or failed.
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool InterruptSignal::block() {
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    // Blocking keeps SIGINT pending instead of ending the process, and signalfd delivers only what
    // is pending.
    pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
    m_fd = signalfd(-1, &interrupt, SFD_NONBLOCK | SFD_CLOEXEC);
    return m_fd >= 0;
}

// The callback copies the descriptor, not this object, whose destructor closes it; so this object
// must outlive the watching.
void InterruptSignal::watch(QObject* context, std::function<void()> received) const {
    auto* notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [fd = m_fd, received = std::move(received)] {
                         signalfd_siginfo info;
                         // Non-blocking reads drain the queue until one fails. Interrupts arriving
                         // before a read merge into one.
                         while (::read(fd, &info, sizeof info) == sizeof info) {
                             received();
                         }
                     });
}

// Reading the signalfd consumes the signal, so this turns false once the watcher has run.
bool InterruptSignal::pending() {
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, SIGINT) == 1;
}

}  // namespace tarnwick
