/*
 * Runs a save in a forked process, so that its limits and changed user never touch the test
 * process, and brings the result back through a pipe. The child sends one status character
 * followed by the error text and exits with 0. The parent reads until the pipe closes or the
 * deadline passes, always reaps the child, and accepts a report only after a normal exit.
 */
#include "child_process.h"

#include <QByteArray>
#include <QString>

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace tarnwick {

namespace {

[[noreturn]] void RunChild(const std::function<SaveResult()>& save, const ChildLimits& limits,
                           int out) {
    if (limits.fileSizeLimit > 0) {
        // Past the limit write() fails with EFBIG instead of the process being killed.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(limits.fileSizeLimit),
                           static_cast<rlim_t>(limits.fileSizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(3);
    }
    if (limits.dropPrivileges && geteuid() == 0) {
        // The groups have to go first: once the uid is no longer root, the process may not change
        // them.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(4);
    }
    const SaveResult result = save();
    QByteArray report = result.ok ? QByteArray("1") : QByteArray("0");
    report += result.error.toUtf8();
    qsizetype written = 0;
    while (written < report.size()) {
        // A pipe may take only part of the report, so the loop continues from what was written.
        const ssize_t n =
            write(out, report.constData() + written, static_cast<size_t>(report.size() - written));
        if (n <= 0)
            _exit(5);
        written += n;
    }
    _exit(0);
}

}  // namespace

SaveResult SaveInChild(const std::function<SaveResult()>& save, const ChildLimits& limits) {
    int fds[2];
    if (pipe(fds) != 0)
        return SaveResult::failure(QStringLiteral("test: pipe failed"));
    const pid_t pid = fork();
    if (pid < 0)
        return SaveResult::failure(QStringLiteral("test: fork failed"));
    if (pid == 0) {
        close(fds[0]);
        RunChild(save, limits, fds[1]);
    }
    // While the parent held its own write end open, read would never report the end of the data.
    close(fds[1]);

    QByteArray report;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // Timeouts and interruptions return to the deadline check, which ends the loop.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        report.append(buffer, n);
    }
    close(fds[0]);
    // Without the kill, waitpid could block on a stuck child.
    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (timedOut)
        return SaveResult::failure(QStringLiteral("test: the child took longer than 30 s"));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.isEmpty())
        return SaveResult::failure(
            QStringLiteral("test: the child died (wait status %1)").arg(status));
    if (report.startsWith('1'))
        return {};
    return SaveResult::failure(QString::fromUtf8(report.sliced(1)));
}

}  // namespace tarnwick
