// Windows: a Task Scheduler task (schtasks); macOS: a launchd agent in ~/Library/LaunchAgents.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarnwick {

// How often a list is checked by the user's systemd timer.
enum class ScheduleKind { Daily, Weekly, Off };

// The list's path as `systemd-escape --path` writes it: the instance name of its units.
QString SystemdEscapePath(const QString& path);
// A path as it may stand in an ExecStart line: quoted, with systemd's specifiers and
// variables kept literal. Nothing for a path that cannot be written there (a control
// character).
std::optional<QString> SystemdQuote(const QString& path);

// What --schedule needs from its surroundings, so that tests can give their own.
struct ScheduleContext {
    // The user's unit folder (~/.config/systemd/user).
    QString unitFolder;
    // The program that runs the check: this tarnwick-check.
    QString checker;
    // Whether the checker is an installed copy, whose package ships the unit templates;
    // a build tree's copy writes them into the unit folder.
    bool installed = false;
    // Runs `systemctl ARGUMENTS`; answers what went wrong, empty on success. With `out`, what
    // it prints goes there and its complaints nowhere; without, they reach standard error.
    std::function<QString(const QStringList& arguments, QByteArray* out)> systemctl;
};

// The user's surroundings: the unit folder of XDG_CONFIG_HOME, this executable (an installed
// copy when `installed`), and the `systemctl` found on the PATH. Needs a QCoreApplication.
ScheduleContext UserScheduleContext(bool installed);

// Installs (daily, weekly) or removes (off) the timer that checks `listFile`, with --notify
// in its runs when `notify` is set. Answers what went wrong, empty on success; `done`
// receives a line for the user. Without a user manager to run the timer nothing is changed;
// should a step fail, the unit files are put back as they were.
QString ApplySchedule(const ScheduleContext& context, const QString& listFile, ScheduleKind kind,
                      bool notify, QString& done);

// The unit templates as shipped: their file names and bytes.
QByteArray ServiceTemplate();
QByteArray TimerTemplate();

}  // namespace tarnwick
