// Windows: SetConsoleCtrlHandler and WM_ENDSESSION; macOS: the same POSIX signals as here.
#include "exit_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace tarnwick {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The write end of the pipe, for the handler: a signal handler can reach nothing else.
std::atomic<int> g_writeEnd{-1};  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
// Only a lock-free atomic may be read in a signal handler: one kept behind a lock could be
// interrupted while the main thread holds it.
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnExitSignal(int number) {
    const int saved = errno;
    const int fd = g_writeEnd.load();
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(number);
        [[maybe_unused]] const auto n = ::write(fd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

ExitSignals::ExitSignals(QObject* parent) : QObject(parent) {
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    g_writeEnd = m_pipe[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &ExitSignals::readPipe);
    struct sigaction action {};
    action.sa_handler = OnExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals) {
        ::sigaction(number, &action, nullptr);
    }
}

ExitSignals::~ExitSignals() {
    for (const int number : kSignals) {
        ::signal(number, SIG_DFL);
    }
    g_writeEnd = -1;
    m_notifier.reset();
    for (const int fd : m_pipe) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void ExitSignals::readPipe() {
    unsigned char byte = 0;
    while (::read(m_pipe[0], &byte, 1) == 1) {
        Q_EMIT received(byte);
    }
}

}  // namespace tarnwick
