// tarnwick-check --schedule (the systemd user units it writes and the systemctl calls it
// makes, through a stand-in systemctl) and --notify (a private session bus with a stand-in
// notification service, or no bus at all).
#include "file_kinds.h"
#include "http_test_server.h"
#include "list_file.h"
#include "test_support.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using testing::HttpTestServer;
using testing::Reply;

Reply NotFound() {
    Reply reply;
    reply.status = 404;
    return reply;
}

constexpr int kProcessTimeoutMs = 20000;

// What a run left behind. exitCode is -1 for a checker that crashed or was killed.
struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the checker while this thread's event loop turns (a bus service of the test answers
// from it); one that does not end in time is killed.
Finished RunChecker(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess p;
    p.setProcessEnvironment(environment);
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that cannot be started emits no finished signal, only this one.
    QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(kProcessTimeoutMs, &loop, &QEventLoop::quit);
    p.start(QStringLiteral(TARNWICK_CHECK_PATH), arguments);
    // A start that fails at once may have emitted its error before the loop runs; a quit sent then
    // is lost and exec() would wait out the whole 20 s.
    if (p.state() != QProcess::NotRunning) {
        loop.exec();
    }
    // Still running here means that the time was up. The kill makes exitStatus() a crash, so
    // exitCode becomes -1, and waiting for the end lets the output so far be read.
    if (p.state() != QProcess::NotRunning) {
        ADD_FAILURE() << "tarnwick-check did not end in time";
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A shell script that appends its arguments, one line per call, to `log`, and exits with
// `status`. Asked `--user is-system-running`, it answers as a user manager in `state` does,
// and with an empty `state` as systemctl does where there is none.
QString Recorder(const QString& path, const QString& log, int status = 0,
                 const QByteArray& state = "running") {
    const QByteArray answer =
        state.isEmpty() ? "echo 'Failed to connect to bus: No such file or directory' >&2; exit 1"
                        : "echo " + state + "; exit " + (state == "running" ? "0" : "1");
    const QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + QFile::encodeName(log) +
                              "'\nif [ \"$*\" = '--user is-system-running' ]; then " + answer +
                              "; fi\nexit " + QByteArray::number(status) + "\n";
    if (!WriteBytes(path, script) ||
        !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
    }
    return path;
}

// A stand-in `systemctl` in `folder`, a Recorder of `log` exiting with `status`, put first on
// the PATH of `environment`: the checker runs it and never the user's service manager.
void PutFakeSystemctlFirst(QProcessEnvironment& environment, const QString& folder,
                           const QString& log, int status = 0,
                           const QByteArray& state = "running") {
    if (!QDir().mkpath(folder)) {
        ADD_FAILURE() << "cannot make " << folder.toStdString();
    }
    Recorder(folder + QStringLiteral("/systemctl"), log, status, state);
    const QString path = environment.value(QStringLiteral("PATH"));
    environment.insert(QStringLiteral("PATH"), path.isEmpty() ? folder : folder + u':' + path);
}

// The instance name systemd itself gives the path, when its tool is there.
QString SystemdEscaped(const QString& path) {
    // Empty when the tool is missing, fails or takes too long; the caller skips its test on all
    // three.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("systemd-escape"));
    if (tool.isEmpty()) {
        return {};
    }
    QProcess p;
    // With --path the outer slashes go and the inner ones become dashes, while a dash in a name is
    // written \x2d: /tmp/a-b gives tmp-a\x2db.
    p.start(tool, {QStringLiteral("--path"), path});
    if (!p.waitForFinished(kProcessTimeoutMs) || p.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class CliScheduleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        PutFakeSystemctlFirst(m_environment, path(QStringLiteral("bin")), calls());
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString calls() const { return path(QStringLiteral("calls.log")); }
    QString units() const { return path(QStringLiteral("config/systemd/user")); }
    // Reads the log and removes it, so each call gives just what came since the one before. No log
    // means that systemctl was not called, or not since then.
    QStringList takeCalls() const {
        if (!QFileInfo::exists(calls())) {
            return {};
        }
        QStringList lines = QString::fromUtf8(ReadBytes(calls())).split(u'\n', Qt::SkipEmptyParts);
        QFile::remove(calls());
        return lines;
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
};

// Daily, then weekly without --notify, then off: the drop-ins say what the timer and the
// check do, systemctl hears of each change, and the list itself is neither checked nor
// written.
TEST_F(CliScheduleTest, InstallsChangesAndRemovesTheListsTimer) {
    // A name with what systemd escapes: a blank, a dash, a dot first, a letter beyond ASCII.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral(".lists/my-links")));
    const QString list = path(QStringLiteral(".lists/my-links/Läsning 1.txt"));
    const QByteArray bytes =
        EncodeListFile({LinkEntry{QStringLiteral("http://127.0.0.1:9/"), 5, 1, 0}});
    ASSERT_TRUE(WriteBytes(list, bytes));
    const QString canonical = QFileInfo(list).canonicalFilePath();
    const QString escaped = SystemdEscaped(canonical);
    if (escaped.isEmpty()) {
        GTEST_SKIP() << "systemd-escape is not installed";
    }
    const QString timer = QStringLiteral("tarnwick-check@") + escaped + QStringLiteral(".timer");
    const QString service =
        QStringLiteral("tarnwick-check@") + escaped + QStringLiteral(".service");
    const QString serviceDropIn =
        units() + u'/' + service + QStringLiteral(".d/tarnwick-check.conf");
    const QString timerDropIn = units() + u'/' + timer + QStringLiteral(".d/tarnwick-check.conf");

    // Before anything is written, the user manager that would run the timer is asked for.
    const QString probe = QStringLiteral("--user is-system-running");
    struct Step {
        QStringList arguments;
        QStringList calls;
        QByteArray onCalendar;  // empty: no drop-in
        bool notify;
    };
    const Step steps[] = {
        {{QStringLiteral("--schedule"), QStringLiteral("daily"), QStringLiteral("--notify"), list},
         {probe, QStringLiteral("--user daemon-reload"), QStringLiteral("--user enable ") + timer,
          QStringLiteral("--user restart ") + timer},
         "daily",
         true},
        {{QStringLiteral("--schedule"), QStringLiteral("weekly"), list},
         {probe, QStringLiteral("--user daemon-reload"), QStringLiteral("--user enable ") + timer,
          QStringLiteral("--user restart ") + timer},
         "weekly",
         false},
        {{QStringLiteral("--schedule"), QStringLiteral("off"), list},
         {probe, QStringLiteral("--user disable --now ") + timer,
          QStringLiteral("--user daemon-reload")},
         {},
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.arguments.join(u' ').toStdString());
        const Finished run = RunChecker(step.arguments, m_environment);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(takeCalls(), step.calls);
        EXPECT_TRUE(run.out.contains(canonical)) << run.out.toStdString();
        if (step.onCalendar.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(serviceDropIn));
            EXPECT_FALSE(QFileInfo::exists(timerDropIn));
        } else {
            const QByteArray execStart = "ExecStart=\"" +
                                         QFile::encodeName(QStringLiteral(TARNWICK_CHECK_PATH)) +
                                         "\" --quiet " + (step.notify ? "--notify " : "") + "\"" +
                                         canonical.toUtf8() + "\"\n";
            const QByteArray serviceText = ReadBytes(serviceDropIn);
            EXPECT_TRUE(serviceText.contains("\nExecStart=\n" + execStart))
                << serviceText.toStdString();
            const QByteArray timerText = ReadBytes(timerDropIn);
            EXPECT_TRUE(timerText.contains("\nOnCalendar=\nOnCalendar=" + step.onCalendar + "\n"))
                << timerText.toStdString();
        }
        // A build tree's checker brings the templates with it; they stay for other lists.
        EXPECT_TRUE(ReadBytes(units() + QStringLiteral("/tarnwick-check@.service"))
                        .contains("ExecStart=tarnwick-check --quiet %f"));
        EXPECT_TRUE(ReadBytes(units() + QStringLiteral("/tarnwick-check@.timer"))
                        .contains("WantedBy=timers.target"));
        EXPECT_EQ(ReadBytes(list), bytes);
    }
}

// A folder whose name reads as a variable or a specifier to systemd: the unit's name escapes
// both, and the command line keeps them literal ("$$" and "%%"), so that the check runs on
// this list and on no other path.
TEST_F(CliScheduleTest, AFolderNamedLikeAVariableOrASpecifierIsNotExpanded) {
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("x${HOME}y%h \"q\"")));
    const QString list = path(QStringLiteral("x${HOME}y%h \"q\"/links.txt"));
    ASSERT_TRUE(WriteBytes(
        list, EncodeListFile({LinkEntry{QStringLiteral("http://127.0.0.1:9/"), 5, 1, 0}})));
    const QString canonical = QFileInfo(list).canonicalFilePath();
    const Finished run =
        RunChecker({QStringLiteral("--schedule"), QStringLiteral("daily"), list}, m_environment);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString escaped = SystemdEscaped(canonical);
    if (!escaped.isEmpty()) {
        EXPECT_TRUE(escaped.contains(QStringLiteral("x\\x24\\x7bHOME\\x7dy\\x25h")))
            << escaped.toStdString();
        EXPECT_TRUE(takeCalls().contains(QStringLiteral("--user enable tarnwick-check@") + escaped +
                                         QStringLiteral(".timer")));
    }
    const QDir dropIns(units(), QStringLiteral("tarnwick-check@*.service.d"));
    ASSERT_EQ(dropIns.entryList(QDir::Dirs).size(), 1);
    const QString unit = dropIns.entryList(QDir::Dirs).first();
    EXPECT_FALSE(unit.contains(u'$') || unit.contains(u'%')) << unit.toStdString();
    QString quoted = canonical;
    quoted.replace(u'$', QStringLiteral("$$"))
        .replace(u'%', QStringLiteral("%%"))
        .replace(u'"', QStringLiteral("\\\""));
    const QByteArray execStart = "\nExecStart=\"" +
                                 QFile::encodeName(QStringLiteral(TARNWICK_CHECK_PATH)) +
                                 "\" --quiet \"" + quoted.toUtf8() + "\"\n";
    const QByteArray dropIn =
        ReadBytes(units() + u'/' + unit + QStringLiteral("/tarnwick-check.conf"));
    EXPECT_TRUE(dropIn.contains(execStart)) << dropIn.toStdString();
    EXPECT_FALSE(dropIn.contains("%f")) << dropIn.toStdString();
}

// Every folder and file under `root`, a file with its bytes.
QMap<QString, QByteArray> TreeOf(const QString& root) {
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        tree.insert(entry, it.fileInfo().isDir() ? QByteArray("(folder)") : ReadBytes(entry));
    }
    return tree;
}

// What cannot be scheduled changes nothing: no user manager, a failing systemctl (the unit
// files put back as they were, a folder made for them removed), a schedule that is refused.
TEST_F(CliScheduleTest, RefusesWhatItCannotScheduleAndReportsSystemctlFailures) {
    const QString list = path(QStringLiteral("list.txt"));
    ASSERT_TRUE(WriteBytes(
        list, EncodeListFile({LinkEntry{QStringLiteral("http://127.0.0.1:9/"), 5, 1, 0}})));
    // Never scheduled.
    const QString other = path(QStringLiteral("other.txt"));
    ASSERT_TRUE(WriteBytes(other, ReadBytes(list)));
    // Scheduled daily by a case below, then kept so.
    const QString kept = path(QStringLiteral("kept.txt"));
    ASSERT_TRUE(WriteBytes(kept, ReadBytes(list)));
    const QString schedule = QStringLiteral("--schedule");
    const QByteArray noManager;  // systemctl finds no bus to a user manager
    struct Case {
        const char* name;
        QStringList arguments;
        int systemctlStatus;
        QByteArray managerState;
        int exitCode;
        const char* said;  // on standard error
        int calls;
        bool changesUnits;
    };
    const Case cases[] = {
        {"unknown schedule",
         {schedule, QStringLiteral("hourly"), list},
         0,
         "running",
         2,
         "--schedule must be daily, weekly or off",
         0,
         false},
        {"no such list",
         {schedule, QStringLiteral("daily"), path(QStringLiteral("none.txt"))},
         0,
         "running",
         2,
         "no such file",
         0,
         false},
        {"no user manager",
         {schedule, QStringLiteral("daily"), list},
         0,
         noManager,
         2,
         "loginctl enable-linger",
         1,
         false},
        // A degraded manager runs timers: the schedule is tried, and undone when it fails.
        {"systemctl fails",
         {schedule, QStringLiteral("daily"), list},
         1,
         "degraded",
         2,
         "failed with status 1",
         2,
         false},
        // Nothing was scheduled: turning it off is no failure, whatever systemctl says.
        {"off when never on",
         {schedule, QStringLiteral("off"), other},
         1,
         "running",
         0,
         "",
         2,
         false},
        {"off when never on, no user manager",
         {schedule, QStringLiteral("off"), other},
         0,
         noManager,
         0,
         "",
         1,
         false},
        {"scheduled", {schedule, QStringLiteral("daily"), kept}, 0, "running", 0, "", 4, true},
        {"off with no user manager",
         {schedule, QStringLiteral("off"), kept},
         0,
         noManager,
         2,
         "loginctl enable-linger",
         1,
         false},
        // The daily drop-ins written over are put back.
        {"changing it fails",
         {schedule, QStringLiteral("weekly"), kept},
         1,
         "running",
         2,
         "failed with status 1",
         2,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = m_environment;
        PutFakeSystemctlFirst(environment,
                              path(QStringLiteral("bin-") + QString::number(c.systemctlStatus) +
                                   u'-' + QString::fromLatin1(c.managerState)),
                              calls(), c.systemctlStatus, c.managerState);
        const QMap<QString, QByteArray> before = TreeOf(path(QStringLiteral("config")));
        const Finished run = RunChecker(c.arguments, environment);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.said))) << run.err.toStdString();
        EXPECT_EQ(takeCalls().size(), c.calls);
        if (!c.changesUnits) {
            EXPECT_EQ(TreeOf(path(QStringLiteral("config"))), before);
            EXPECT_FALSE(run.err.contains(QStringLiteral("Failed to connect")))
                << run.err.toStdString();
        }
    }
    EXPECT_FALSE(TreeOf(units()).isEmpty());  // the case that schedules wrote its units
}

// Without a session bus, or with one that takes connections and never answers, the run is
// made first, writes its statuses and then says once that it could not notify.
TEST(CliNotifyTest, WithoutASessionBusTheRunGoesOnAndSaysSoOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    const QString bad = QString::fromStdString(server.url("/gone"));
    server.route("/gone", {NotFound()});
    // Listens, so a connection is taken, but never accepts it and so never answers.
    test::PathMaker maker;
    maker.make(dir.filePath(QStringLiteral("silent-bus")), test::PathKind::Socket, {}, 0);
    struct Case {
        const char* name;
        const char* bus;
        const char* said;
    };
    const Case cases[] = {{"no bus", "no-bus", "could not notify"},
                          {"a bus that never answers", "silent-bus",
                           "could not notify: the session bus did not answer within 2 s"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString list = dir.filePath(QStringLiteral("list.txt"));
        ASSERT_TRUE(WriteBytes(list, EncodeListFile({LinkEntry{bad, 3, 1, 0}})));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + dir.filePath(QString::fromLatin1(c.bus)));
        const int requests = server.totalRequests();
        const Finished run = RunChecker({QStringLiteral("--notify"), list}, environment);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_EQ(run.err.count(QString::fromLatin1(c.said)), 1) << run.err.toStdString();
        EXPECT_EQ(run.err.count(QStringLiteral("notify")), 1) << run.err.toStdString();
        // The link was checked and the run summed up, whatever the bus did.
        EXPECT_TRUE(run.out.contains(QStringLiteral("Links Checked:  1"))) << run.out.toStdString();
        EXPECT_EQ(server.totalRequests(), requests + 1);
        EXPECT_EQ(ReadBytes(list), EncodeListFile({LinkEntry{bad, 4, 1, 0}}));
    }
}

// The desktop's notification service as the test plays it: records each notification and
// clicks it at once.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit FakeNotifications(QDBusConnection bus) : m_bus(std::move(bus)) {}

    // Summaries and bodies grow by one entry per call; actions keeps only the last call's.
    QStringList summaries;
    QStringList bodies;
    QStringList actions;

public Q_SLOTS:
    // Qt finds the slot by name and argument types, which have to match those of the Notify method
    // of the desktop's interface, so the unused parameters must stay.
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actionList, const QVariantMap&, int) {
        summaries.append(summary);
        bodies.append(body);
        actions = actionList;
        const uint id = 7;
        // Put off to the next turn of the event loop, so the reply with the id goes out before the
        // click that refers to it.
        QTimer::singleShot(0, this, [this, id] {
            QDBusMessage clicked = QDBusMessage::createSignal(
                QStringLiteral("/org/freedesktop/Notifications"),
                QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
            clicked << id << QStringLiteral("default");
            m_bus.send(clicked);
        });
        return id;
    }

private:
    QDBusConnection m_bus;
};

// On a private session bus: one notification that counts the links that went bad in this
// run (not those already Bad), and its click starts the window on the list.
TEST(CliNotifyTest, CountsTheLinksThatWentBadAndAClickOpensTheList) {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        GTEST_SKIP() << "dbus-daemon is not installed";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Routed before any process starts: ThreadSanitizer loses track of this thread's locks
    // across QProcess's start.
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    server.route("/ok", {Reply{}});
    server.route("/gone", {NotFound()});
    server.route("/still-gone", {NotFound()});
    server.route("/new", {NotFound()});
    server.route("/marked", {NotFound()});
    QProcess bus;
    bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForStarted(kProcessTimeoutMs));
    while (!bus.canReadLine() && bus.waitForReadyRead(kProcessTimeoutMs)) {
    }
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    {
        QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("fake"));
        ASSERT_TRUE(connection.isConnected());
        FakeNotifications service(connection);
        ASSERT_TRUE(connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                              &service, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.Notifications")));

        const auto url = [&server](const char* p) { return QString::fromStdString(server.url(p)); };
        // A "%2" in the name is no place for the count.
        const QString list = dir.filePath(QStringLiteral("list %2.txt"));
        ASSERT_TRUE(WriteBytes(
            list, EncodeListFile({LinkEntry{url("/ok"), 4, 1, 0}, LinkEntry{url("/gone"), 3, 1, 0},
                                  LinkEntry{url("/still-gone"), 4, 1, 0},
                                  LinkEntry{url("/new"), 5, 1, 0}})));
        // A link Good in the list that fails, but that the user marked as not broken at its
        // last failure, is not told of.
        const QString marked = dir.filePath(QStringLiteral("marked.txt"));
        ASSERT_TRUE(WriteBytes(marked, EncodeListFile({LinkEntry{url("/marked"), 5, 1, 0}})));
        ASSERT_EQ(RunChecker({marked}, QProcessEnvironment::systemEnvironment()).exitCode, 1);
        ASSERT_EQ(RunChecker({QStringLiteral("--mark-not-broken"), url("/marked")},
                             QProcessEnvironment::systemEnvironment())
                      .exitCode,
                  0);
        ASSERT_TRUE(WriteBytes(
            list,
            EncodeListFile({LinkEntry{url("/ok"), 4, 1, 0}, LinkEntry{url("/gone"), 3, 1, 0},
                            LinkEntry{url("/still-gone"), 4, 1, 0}, LinkEntry{url("/new"), 5, 1, 0},
                            LinkEntry{url("/marked"), 3, 1, 0}})));
        const QString opened = dir.filePath(QStringLiteral("opened.log"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        environment.insert(QStringLiteral("TARNWICK_WINDOW"),
                           Recorder(dir.filePath(QStringLiteral("tarnwick")), opened));
        const Finished run = RunChecker({QStringLiteral("--notify"), list}, environment);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("notify"))) << run.err.toStdString();
        EXPECT_EQ(service.summaries, QStringList{QStringLiteral("2 links went bad")});
        ASSERT_EQ(service.bodies.size(), 1);
        EXPECT_EQ(service.bodies.first().toStdString(),
                  "list %2.txt: since the last check; 3 bad in all.\nClick to open the list.");
        EXPECT_TRUE(service.actions.contains(QStringLiteral("default")));
        // Started detached: it may write a moment after the checker ended.
        for (int i = 0; i < 200 && !QFileInfo::exists(opened); ++i) {
            QThread::msleep(50);
        }
        EXPECT_EQ(ReadBytes(opened), QFile::encodeName(list) + "\n");
        connection.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
    bus.kill();
    bus.waitForFinished(kProcessTimeoutMs);
}

}  // namespace
}  // namespace tarnwick

#include "cli_schedule_test.moc"
