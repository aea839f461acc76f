// Windows: SetConsoleCtrlHandler; macOS: a SIGINT handler writing a pipe (there is no signalfd).
#pragma once

#include <functional>

class QObject;

namespace tarnwick {

// Ctrl+C in a terminal as data for the event loop: SIGINT is blocked in every thread (the mask
// is set before any thread starts and inherited) and read from a signalfd, so no handler
// runs. A reader that closes standard output early (`| head -1`) must not end the program:
// SIGPIPE is ignored, so a write there fails instead.
class InterruptSignal {
public:
    InterruptSignal() = default;
    InterruptSignal(const InterruptSignal&) = delete;
    InterruptSignal& operator=(const InterruptSignal&) = delete;
    ~InterruptSignal();

    // Before any thread starts. False, with errno telling why, when Ctrl+C cannot be watched.
    bool block();
    // Once the application object exists: `received` runs on `context`'s thread for each
    // Ctrl+C, for as long as `context` lives.
    void watch(QObject* context, std::function<void()> received) const;
    // Whether a Ctrl+C came that nothing has read yet: one pressed before the event loop runs
    // waits as pending until then.
    static bool pending();

private:
    int m_fd = -1;
};

}  // namespace tarnwick
