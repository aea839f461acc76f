#include "check_command.h"
#include "translation_loader.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <signal.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Ctrl+C reaches the event loop through a signalfd: SIGINT is blocked in every thread (the
// mask is set before any thread starts and inherited) and read as data, so no handler runs.
// A reader that closes standard output early (`| head -1`) must not end the run: SIGPIPE is
// ignored, so a write there fails instead, and the command stops printing.
int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    // Every probe at once holds descriptors: the run may use all the open files the system
    // grants this process, not only the shell's usual soft limit.
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
    const int signalFd = signalfd(-1, &interrupt, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signalFd < 0) {
        // Without it Ctrl+C could not end a run in order, with its results written.
        std::fprintf(stderr, "tarnwick-check: cannot watch for Ctrl+C: %s\n", std::strerror(errno));
        return tarnwick::CheckCommand::Failed;
    }

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarnwick-check"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARNWICK_VERSION));
    tarnwick::LoadTranslations(QCoreApplication::applicationDirPath());

    tarnwick::CheckCommand command;
    int interrupts = 0;
    QSocketNotifier notifier(signalFd, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &command, [&] {
        signalfd_siginfo info;
        while (::read(signalFd, &info, sizeof info) == sizeof info) {
            // A second Ctrl+C gives up the probes under way, a third quits at once.
            ++interrupts;
            if (interrupts == 1) {
                command.cancel();
            } else if (interrupts == 2) {
                command.cancelNow();
            } else {
                std::_Exit(tarnwick::CheckCommand::Cancelled);
            }
        }
    });
    QObject::connect(&command, &tarnwick::CheckCommand::done, &app,
                     [](int code) { QCoreApplication::exit(code); });
    const int immediate = command.start(QCoreApplication::arguments());
    if (immediate >= 0) {
        return immediate;
    }
    return QCoreApplication::exec();
}
