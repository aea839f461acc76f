// Windows: a Task Scheduler task (schtasks); macOS: a launchd agent in ~/Library/LaunchAgents.
#include "systemd_units.h"

#include "atomic_save.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace tarnwick {

namespace {

// How long one systemctl call may take.
constexpr int kSystemctlMs = 30000;
// The file every drop-in of ours is kept in, within the unit's ".d" folder.
const QString kDropIn = QStringLiteral("tarnwick-check.conf");

QByteArray ResourceBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString RunSystemctl(const QString& program, const QStringList& arguments, QByteArray* out) {
    QProcess process;
    if (out) {
        process.setStandardErrorFile(QProcess::nullDevice());
    } else {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
    }
    process.start(program, arguments);
    const QString call = program + u' ' + arguments.join(u' ');
    if (!process.waitForStarted(kSystemctlMs)) {
        return call + QStringLiteral(": ") + process.errorString();
    }
    if (!process.waitForFinished(kSystemctlMs)) {
        process.kill();
        process.waitForFinished(kSystemctlMs);
        return QCoreApplication::translate("Schedule", "%1: no answer").arg(call);
    }
    if (out) {
        *out = process.readAllStandardOutput();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return QCoreApplication::translate("Schedule", "%1: failed with status %2")
            .arg(call, QString::number(process.exitCode()));
    }
    return {};
}

// The unit files one --schedule writes, each with what it replaced, so that a schedule that
// fails half-way leaves the folders as it found them.
class UnitWrites {
public:
    QString write(const QString& path, const QByteArray& bytes) {
        // The folders made for the file, deepest first.
        for (QString folder = QFileInfo(path).absolutePath(); !QFileInfo::exists(folder);
             folder = QFileInfo(folder).absolutePath()) {
            m_madeFolders.push_back(folder);
        }
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            return QCoreApplication::translate("Schedule", "cannot make the folder of %1")
                .arg(path);
        }
        std::optional<QByteArray> before;
        if (QFileInfo::exists(path)) {
            QFile old(path);
            if (!old.open(QIODevice::ReadOnly)) {
                return old.errorString();
            }
            before = old.readAll();
        }
        const SaveResult saved = WriteFileAtomically(path, bytes);
        if (!saved) {
            return saved.error;
        }
        m_files.emplace_back(path, std::move(before));
        return {};
    }

    // Puts back each file written and removes the folders made for them.
    void undo() {
        for (auto file = m_files.rbegin(); file != m_files.rend(); ++file) {
            if (file->second) {
                WriteFileAtomically(file->first, *file->second);
            } else {
                QFile::remove(file->first);
            }
        }
        std::sort(m_madeFolders.begin(), m_madeFolders.end(),
                  [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (const QString& folder : m_madeFolders) {
            QDir().rmdir(folder);
        }
        m_files.clear();
        m_madeFolders.clear();
    }

private:
    std::vector<std::pair<QString, std::optional<QByteArray>>> m_files;
    std::vector<QString> m_madeFolders;
};

// Whether a systemd user manager answers: without one no timer of the user's ever runs.
bool UserManagerRuns(const ScheduleContext& context) {
    QByteArray state;
    // The state is printed whatever it is; only "running" exits 0, yet a "degraded" manager
    // (a unit of some other program failed) runs timers all the same.
    context.systemctl({QStringLiteral("--user"), QStringLiteral("is-system-running")}, &state);
    state = state.trimmed();
    return !state.isEmpty() && state != "offline" && state != "unknown";
}

QString NoUserManager(const QString& list) {
    const passwd* user = ::getpwuid(::geteuid());
    const QString name =
        user && user->pw_name ? QString::fromLocal8Bit(user->pw_name) : QStringLiteral("$USER");
    return QCoreApplication::translate(
               "Schedule",
               "%1: nothing changed: no systemd user manager runs for this login "
               "(systemctl --user is-system-running), and without one no timer runs. A graphical "
               "login starts one; for a login without it (ssh, a server), run "
               "\"loginctl enable-linger %2\" once, log in again and try again")
        .arg(list, name);
}

// The list's path stands in the line itself, quoted, rather than as %f: systemd puts what %f
// gives into the command line before it substitutes variables, so a folder named "x${HOME}"
// would become the home folder's path.
QString ServiceDropIn(const QString& checker, const QString& list, bool notify) {
    const QString options =
        notify ? QStringLiteral(" --quiet --notify ") : QStringLiteral(" --quiet ");
    return QStringLiteral(
               "# Written by tarnwick-check --schedule; --schedule off removes it.\n"
               "[Service]\n"
               "ExecStart=\n"
               "ExecStart=%1%2%3\n")
        .arg(*SystemdQuote(checker), options, *SystemdQuote(list));
}

QString TimerDropIn(ScheduleKind kind) {
    return QStringLiteral(
               "# Written by tarnwick-check --schedule; --schedule off removes it.\n"
               "[Timer]\n"
               "OnCalendar=\n"
               "OnCalendar=%1\n")
        .arg(kind == ScheduleKind::Weekly ? QStringLiteral("weekly") : QStringLiteral("daily"));
}

}  // namespace

QString SystemdEscapePath(const QString& path) {
    // As systemd simplifies a path: no repeated, leading or trailing slashes, no "." parts.
    QStringList parts;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part != u".") {
            parts.append(part);
        }
    }
    if (parts.isEmpty()) {
        return QStringLiteral("-");
    }
    const QByteArray bytes = parts.join(u'/').toUtf8();
    QString escaped;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == ':' || c == '_' || (c == '.' && i > 0);
        if (c == '/') {
            escaped += u'-';
        } else if (plain) {
            escaped += QLatin1Char(c);
        } else {
            escaped +=
                QStringLiteral("\\x%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'));
        }
    }
    return escaped;
}

std::optional<QString> SystemdQuote(const QString& path) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return std::nullopt;
        }
        switch (c.unicode()) {
            case '"':
                quoted += QStringLiteral("\\\"");
                break;
            case '\\':
                quoted += QStringLiteral("\\\\");
                break;
            case '%':
                quoted += QStringLiteral("%%");
                break;
            case '$':
                quoted += QStringLiteral("$$");
                break;
            default:
                quoted += c;
        }
    }
    return quoted + u'"';
}

QByteArray ServiceTemplate() {
    return ResourceBytes(QStringLiteral(":/systemd/tarnwick-check@.service"));
}

QByteArray TimerTemplate() {
    return ResourceBytes(QStringLiteral(":/systemd/tarnwick-check@.timer"));
}

ScheduleContext UserScheduleContext(bool installed) {
    ScheduleContext context;
    context.unitFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/systemd/user");
    context.checker = QCoreApplication::applicationFilePath();
    context.installed = installed;
    context.systemctl = [](const QStringList& arguments, QByteArray* out) {
        return RunSystemctl(QStringLiteral("systemctl"), arguments, out);
    };
    return context;
}

QString ApplySchedule(const ScheduleContext& context, const QString& listFile, ScheduleKind kind,
                      bool notify, QString& done) {
    const QString list = QFileInfo(listFile).canonicalFilePath();
    if (list.isEmpty()) {
        return QCoreApplication::translate("Schedule", "%1: no such file").arg(listFile);
    }
    if (!SystemdQuote(context.checker)) {
        return QCoreApplication::translate("Schedule", "%1: this path cannot be run by systemd")
            .arg(context.checker);
    }
    if (kind != ScheduleKind::Off && !SystemdQuote(list)) {
        return QCoreApplication::translate("Schedule", "%1: this path cannot be handed to systemd")
            .arg(list);
    }
    const QString instance = QStringLiteral("tarnwick-check@") + SystemdEscapePath(list);
    const QString timer = instance + QStringLiteral(".timer");
    const QString folder = context.unitFolder + u'/';
    if (instance.size() + 8 > 255) {
        return QCoreApplication::translate("Schedule",
                                           "%1: the path is too long for a systemd unit's name")
            .arg(list);
    }
    const auto systemctl = [&context](const QStringList& arguments) {
        return context.systemctl(arguments, nullptr);
    };
    const bool scheduled = QFileInfo::exists(folder + timer + QStringLiteral(".d/") + kDropIn);
    if (!UserManagerRuns(context)) {
        if (kind == ScheduleKind::Off && !scheduled) {
            // Nothing of ours to turn off, and no manager that could run a timer.
            done =
                QCoreApplication::translate("Schedule", "%1: not checked on a schedule").arg(list);
            return {};
        }
        return NoUserManager(list);
    }
    if (kind == ScheduleKind::Off) {
        // A list that had no schedule has nothing to turn off; a failure then is no fault.
        QString error = systemctl(
            {QStringLiteral("--user"), QStringLiteral("disable"), QStringLiteral("--now"), timer});
        if (!scheduled) {
            // Turned off in case it was enabled by hand; nothing of ours to remove.
            done =
                QCoreApplication::translate("Schedule", "%1: not checked on a schedule").arg(list);
            return {};
        }
        // The templates stay, other lists may use them: only this list's drop-ins go.
        for (const QString& unit : {instance + QStringLiteral(".service"), timer}) {
            const QString dropIn = folder + unit + QStringLiteral(".d/") + kDropIn;
            if (QFileInfo::exists(dropIn) && !QFile::remove(dropIn)) {
                error = QCoreApplication::translate("Schedule", "cannot remove %1").arg(dropIn);
            }
            QDir().rmdir(folder + unit + QStringLiteral(".d"));
        }
        if (error.isEmpty()) {
            error = systemctl({QStringLiteral("--user"), QStringLiteral("daemon-reload")});
        }
        done = QCoreApplication::translate("Schedule", "%1: no longer checked on a schedule")
                   .arg(list);
        return error;
    }
    UnitWrites writes;
    // Whatever fails, the unit folder is left as it was, and the manager told so once it had
    // read the new files.
    bool reloaded = false;
    const auto failed = [&writes, &reloaded, &systemctl](QString error) {
        writes.undo();
        if (reloaded) {
            systemctl({QStringLiteral("--user"), QStringLiteral("daemon-reload")});
        }
        return error;
    };
    if (!context.installed) {
        // Not from the package: the templates come from this executable.
        for (const auto& [name, bytes] :
             {std::pair{QStringLiteral("tarnwick-check@.service"), ServiceTemplate()},
              std::pair{QStringLiteral("tarnwick-check@.timer"), TimerTemplate()}}) {
            if (QString error = writes.write(folder + name, bytes); !error.isEmpty()) {
                return failed(std::move(error));
            }
        }
    }
    const QString serviceDropIn = folder + instance + QStringLiteral(".service.d/") + kDropIn;
    const QString timerDropIn = folder + timer + QStringLiteral(".d/") + kDropIn;
    if (QString error =
            writes.write(serviceDropIn, ServiceDropIn(context.checker, list, notify).toUtf8());
        !error.isEmpty()) {
        return failed(std::move(error));
    }
    if (QString error = writes.write(timerDropIn, TimerDropIn(kind).toUtf8()); !error.isEmpty()) {
        return failed(std::move(error));
    }
    // The new schedule counts from now, also for a timer that ran on another one.
    for (const QStringList& call :
         {QStringList{QStringLiteral("--user"), QStringLiteral("daemon-reload")},
          QStringList{QStringLiteral("--user"), QStringLiteral("enable"), timer},
          QStringList{QStringLiteral("--user"), QStringLiteral("restart"), timer}}) {
        if (QString error = systemctl(call); !error.isEmpty()) {
            return failed(std::move(error));
        }
        reloaded = true;
    }
    const QString checked =
        kind == ScheduleKind::Weekly
            ? QCoreApplication::translate("Schedule", "%1: checked weekly by %2%3")
            : QCoreApplication::translate("Schedule", "%1: checked daily by %2%3");
    done = checked.arg(
        list, timer,
        notify ? QCoreApplication::translate("Schedule", ", with a notification") : QString());
    return {};
}

}  // namespace tarnwick
