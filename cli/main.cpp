#include "check_command.h"
#include "interrupt_signal.h"
#include "open_files.h"
#include "translation_loader.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Ctrl+C reaches the event loop as data, and a reader that closes standard output early only
// makes the command stop printing (InterruptSignal).
int main(int argc, char** argv) {
    // Every probe at once holds descriptors.
    tarnwick::RaiseOpenFileLimit();
    tarnwick::InterruptSignal interrupt;
    if (!interrupt.block()) {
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
    interrupt.watch(&command, [&] {
        // A second Ctrl+C gives up the probes under way, a third quits at once.
        ++interrupts;
        if (interrupts == 1) {
            command.cancel();
        } else if (interrupts == 2) {
            command.cancelNow();
        } else {
            std::_Exit(tarnwick::CheckCommand::Cancelled);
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
