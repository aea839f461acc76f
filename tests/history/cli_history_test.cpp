/*
 * Runs the real tarnwick-check program as a child process against a loopback HTTP server and
 * checks what it leaves behind: exit status, text or JSON output, the rewritten list file, and the
 * rows of its SQLite history. The usual path is to route replies on the server, write a list, run
 * the program one or more times, then read the results back from disk. Runs within one test share
 * the history in the test's temporary folder, so their order matters: a later run's expected
 * numbers build on the earlier ones. Some tests also edit the history between runs, through SQLite
 * or the store itself, to age it, damage it or plant text in it.
 */
#include "history_store.h"
#include "html_dom.h"
#include "http_test_server.h"
#include "list_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <string>

namespace tarnwick {
namespace {

using testing::HttpTestServer;
using testing::Reply;

// What one finished child process left: its exit status and both output streams, decoded as UTF-8.
// The default of -1 is none of the statuses 0, 1 and 2 that the tests expect.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// A reply with nothing but its status set; tests that need headers, such as a redirect's Location,
// add them to the result.
Reply Status(int status) {
    Reply reply;
    reply.status = status;
    return reply;
}

// The status starts as Unknown, so a Good or Bad read back from the list later was written by a
// run, unless the test set it by hand.
LinkEntry Entry(const QString& url) {
    return LinkEntry{url, Unknown, 1, 0};
}

// Reads one number from a database without changing its rows. Any failure, such as a missing file
// or a missing table, gives -1, so an expected 0 means that the table is there and empty, not that
// the query failed. The read-only flag also keeps the call from creating a database that does not
// exist.
qint64 Count(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    qint64 value = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        value = sqlite3_column_int64(s, 0);
    }
    // Both calls accept the null pointers left by an earlier failure. The statement has to go
    // first, because sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return value;
}

// tarnwick-check copied into a folder of its own, so that it keeps its settings and its
// history there (portable use): files/history.sqlite beside the lists.
class CliHistoryTest : public ::testing::Test {
protected:
    // An ASSERT failing here keeps the test body from running. The files folder is made first
    // because the lists are written into it.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_server.listening());
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("files"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARNWICK_CHECK_PATH), program()));
        // Two replies that many tests rely on: /ok ends up Good and /missing ends up Bad. Tests
        // add their own paths, or the wildcard "*", beside them.
        m_server.route("/ok", {Status(200)});
        m_server.route("/missing", {Status(404)});
    }
    QString program() const { return m_dir.filePath(QStringLiteral("tarnwick-check")); }
    QString historyPath() const { return m_dir.filePath(QStringLiteral("files/history.sqlite")); }
    // Different numbers give different lists in one folder, so several checkers can each write
    // their own list while sharing one history.
    QString listPath(int n = 0) const {
        return m_dir.filePath(QStringLiteral("files/list%1.txt").arg(n));
    }
    QString url(const std::string& path) const {
        return QString::fromStdString(m_server.url(path));
    }
    // Replaces whatever the list held, so tests call it again to start a run from known statuses.
    // An ASSERT failing in here leaves this helper, not the test that called it.
    void writeList(const QList<LinkEntry>& entries, int n = 0) {
        QFile f(listPath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(EncodeListFile(entries));
    }
    // The status of each entry in list order. A list that cannot be opened gives an empty result,
    // which then fails the comparison with the expected statuses.
    QList<std::int32_t> statuses(int n = 0) const {
        QFile f(listPath(n));
        QList<std::int32_t> s;
        if (f.open(QIODevice::ReadOnly)) {
            for (const LinkEntry& e : DecodeListFile(f.readAll())) {
                s.append(e.Status);
            }
        }
        return s;
    }
    // A file that cannot be opened reads as no bytes, just as an empty one does, so tests that
    // care whether a file exists ask QFile separately.
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Starts the program and blocks until it ends, for at most 30 seconds, so the list and the
    // history can be examined as soon as it returns. A crash is reported as -1 rather than as
    // whatever exit code came with it. The environment can be replaced to load a fault library
    // into the child alone.
    Outcome run(const QStringList& arguments,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        QProcess p;
        p.setProcessEnvironment(environment);
        p.start(program(), arguments);
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // Adds the JSON options to its own copy of the arguments. With JSON on standard output the
    // closing totals go to standard error, which is why exactly one line is expected there. Output
    // that is not a JSON array gives an empty array, so callers check the size before they index
    // it.
    QJsonArray runJson(QStringList arguments, int expectedExit) {
        const Outcome o = run(arguments << QStringLiteral("--format") << QStringLiteral("json"));
        EXPECT_EQ(o.exitCode, expectedExit) << o.err.toStdString();
        EXPECT_EQ(o.err.count(u'\n'), 1) << o.err.toStdString();  // the final line alone
        return QJsonDocument::fromJson(o.out.toUtf8()).array();
    }

    // Each test has its own folder, and so its own program copy, settings, lists and history; it
    // is deleted when the fixture goes.
    QTemporaryDir m_dir;
    HttpTestServer m_server;
};

// Four runs over a link that answers 200, 404, 404, 200: the fields right after each, and
// --fail-after 2's exit statuses (1 only on the second failure in a row).
TEST_F(CliHistoryTest, ALinkFlippingGoodBadBadGoodOverFourRuns) {
    // Replies are handed out in order, one per request, so run 1 gets the 200 and run 4 the last
    // 200. Asking twice in one run would shift them, which the request count of 4 further down
    // rules out.
    m_server.route("/flip", {Status(200), Status(404), Status(404), Status(200)});
    writeList({Entry(url("/flip"))});
    // One row for each run. For example, row three says Bad for the second time: last_good is
    // still run 1's time, failing_since is run 2's time, and 2 failures reach the limit of 2, so
    // the exit status is 1.
    struct Step {
        const char* status;
        int exitCode;
        bool lastGoodIsThisCheck;
        int failingSinceRun;  // 0: null
        int failures;
    };
    const Step steps[] = {{"Good", 0, true, 0, 0},
                          {"Bad", 0, false, 2, 1},
                          {"Bad", 1, false, 2, 2},
                          {"Good", 0, true, 0, 0}};
    // Indexed by run number from 1 to 4, to match failingSinceRun; slot 0 stays unused.
    QString checkedAt[5];
    QString firstGood;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        const QJsonArray array = runJson(
            {QStringLiteral("--fail-after"), QStringLiteral("2"), listPath()}, steps[i].exitCode);
        ASSERT_EQ(array.size(), 1);
        const QJsonObject item = array[0].toObject();
        EXPECT_EQ(item.value(u"status").toString(), QString::fromUtf8(steps[i].status));
        checkedAt[i + 1] = item.value(u"checked_at").toString();
        EXPECT_TRUE(checkedAt[i + 1].endsWith(u'Z')) << checkedAt[i + 1].toStdString();
        // Run 1 is the last Good one that runs 2 and 3 can report, so its time is kept for them.
        if (i == 0) {
            firstGood = checkedAt[1];
        }
        EXPECT_EQ(item.value(u"last_good").toString(),
                  steps[i].lastGoodIsThisCheck ? checkedAt[i + 1] : firstGood);
        // A field left out altogether would be undefined, not null, and would fail this check: the
        // output must name failing_since even when nothing fails.
        if (steps[i].failingSinceRun == 0) {
            EXPECT_TRUE(item.value(u"failing_since").isNull());
        } else {
            EXPECT_EQ(item.value(u"failing_since").toString(), checkedAt[steps[i].failingSinceRun]);
        }
        // The default of -1 keeps a missing or non-numeric field from passing as 0 failures.
        EXPECT_EQ(item.value(u"failures_in_a_row").toInt(-1), steps[i].failures);
    }
    EXPECT_EQ(m_server.requests("/flip"), 4);
    // The history holds the four checks, newest first, with the runs they belong to.
    const Outcome shown = run({QStringLiteral("--history"), url("/flip"),
                               QStringLiteral("--format"), QStringLiteral("json")});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    // QJsonObject keeps its keys sorted, so comparing the bytes after a parse and a rewrite also
    // demands that the program writes its keys in that order.
    const QJsonObject history = QJsonDocument::fromJson(shown.out.toUtf8()).object();
    // Written as it goes, the output has the bytes QJsonDocument gives it.
    EXPECT_EQ(shown.out.toUtf8(), QJsonDocument(history).toJson(QJsonDocument::Indented));
    const QJsonArray checks = history.value(u"checks").toArray();
    ASSERT_EQ(checks.size(), 4);
    const char* http[] = {"200", "404", "404", "200"};
    // 1073741824, far above the run ids a new history hands out, so that the first comparison in
    // the loop holds.
    qint64 previousRun = 1 << 30;
    for (int i = 0; i < 4; ++i) {
        // The checks come newest first, so 3 - i walks them from the oldest: i = 0 reads
        // checks[3], the 200 of run 1.
        const QJsonObject check = checks[3 - i].toObject();
        EXPECT_EQ(QString::number(check.value(u"http").toInt()), QString::fromUtf8(http[i]));
        EXPECT_EQ(check.value(u"checked_at").toString(), checkedAt[i + 1]);
        // Read with i, not 3 - i: here the walk goes from newest to oldest, so the run ids must
        // fall strictly, which also shows that the four checks belong to four different runs.
        const qint64 runId = checks[i].toObject().value(u"run").toInteger();
        EXPECT_LT(runId, previousRun);
        previousRun = runId;
    }
    // The closing Good check has reset the count of failures and moved last_good to run 4,
    // although both Bad checks are still listed.
    EXPECT_EQ(history.value(u"failures_in_a_row").toInt(-1), 0);
    EXPECT_EQ(history.value(u"last_good").toString(), checkedAt[4]);
}

// --fail-after and --ignore-blocked decide the exit status by one rule: a bot wall left out
// stays out however long it has failed.
TEST_F(CliHistoryTest, FailAfterAndIgnoreBlockedGoTogether) {
    m_server.route("/wall", {Status(999)});  // LinkedIn's bot wall
    writeList({Entry(url("/wall"))});
    // The steps share one history, so their order carries the test.
    struct Step {
        QStringList options;
        int exitCode;
    };
    // Failures add up from step to step. The first step has 1 failure, below the limit of 2, and
    // exits 0. The second has reached the limit, but --ignore-blocked leaves the wall out. The
    // third has no such option and exits 1. In the fourth any Bad link would count, yet the wall
    // is again left out.
    const Step steps[] = {
        {{QStringLiteral("--fail-after"), QStringLiteral("2")}, 0},
        {{QStringLiteral("--fail-after"), QStringLiteral("2"), QStringLiteral("--ignore-blocked")},
         0},
        {{QStringLiteral("--fail-after"), QStringLiteral("2")}, 1},
        {{QStringLiteral("--ignore-blocked")}, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.options.join(u' ').toStdString());
        const Outcome o = run(QStringList(step.options) << listPath());
        EXPECT_EQ(o.exitCode, step.exitCode) << o.err.toStdString();
        // The options affect the exit status alone: the list says Bad after each of the four runs.
        EXPECT_EQ(statuses(), QList<std::int32_t>{Bad});
    }
}

// The text output adds since when a Bad link has failed; --history prints its checks.
TEST_F(CliHistoryTest, TextSaysSinceWhenABadLinkFailsAndHistoryPrintsItsChecks) {
    writeList({Entry(url("/missing")), Entry(url("/ok")), Entry(url("/missing"))});
    // n is both the number of the run and the count of failures in a row expected in brackets at
    // the end of a Bad line.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        const Outcome o = run({listPath()});
        EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
        EXPECT_TRUE(o.err.isEmpty()) << o.err.toStdString();
        const QStringList lines = o.out.split(u'\n', Qt::SkipEmptyParts);
        // Three link lines and the line of totals, which in text form goes to standard output, so
        // standard error stays empty.
        ASSERT_EQ(lines.size(), 4);
        // The URL twice in the list is one check of it in the history.
        const QRegularExpression bad(QStringLiteral("^Bad  404 %1  HTTP 404 \\(not found\\)  since "
                                                    "\\d{1,2} [A-Z][a-z]{2}( \\d{4})? \\(%2\\)$")
                                         .arg(QRegularExpression::escape(url("/missing")))
                                         .arg(n));
        // Both lines for the repeated URL must show the same count: (1) after the first run and
        // (2) after the second. Counting each line of the list as a failure of its own would give
        // (2) and (4).
        EXPECT_EQ(lines.filter(bad).size(), 2) << o.out.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("Good 200 ") + url("/ok") +
                                   QStringLiteral("  HTTP 200 (ok)")))
            << o.out.toStdString();
    }
    // Two different URLs over two runs make 4 checks; the three lines of the list would make 6 if
    // the repeated one were recorded twice.
    EXPECT_EQ(Count(historyPath(), "SELECT COUNT(*) FROM checks"), 4);

    const Outcome shown = run({QStringLiteral("--history"), url("/missing")});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    const QStringList lines = shown.out.split(u'\n', Qt::SkipEmptyParts);
    // The URL, two lines of summary and one line for each of the two checks.
    ASSERT_EQ(lines.size(), 5) << shown.out.toStdString();
    EXPECT_EQ(lines[0], url("/missing"));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("last Good never"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("2 checks in a row"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("Bad  404  HTTP 404"))) << lines[3].toStdString();

    // A URL the history does not know is told on standard output with exit status 1, unlike the
    // usage errors, which exit with 2.
    const Outcome unknown = run({QStringLiteral("--history"), url("/never")});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.out, url("/never") + QStringLiteral(": no checks in the history\n"));

    // What a page or a server said, kept in the history, reaches the terminal with its
    // control and direction characters replaced, and the JSON output escaped as it was.
    const QString hostile = QStringLiteral("\x1b[2J\x1b]0;owned\x07\u202Egpj.exe") + QChar(0) +
                            QStringLiteral("\r\nGood 200 forged");
    {
        // The record is written through HistoryStore directly, since the text has to arrive in the
        // file exactly as given. The block ends the store's life before the program opens the same
        // history.
        QString why;
        const auto store = HistoryStore::Open(historyPath(), &why);
        ASSERT_TRUE(store) << why.toStdString();
        CheckRecord check;
        check.checkedAt = QDateTime::currentMSecsSinceEpoch();
        check.status = Bad;
        check.httpStatus = 404;
        check.reason = hostile;
        // The text is put in the final address as well as in the reason, so both places where it
        // is printed are covered.
        check.finalUrl = url("/gone") + hostile;
        check.redirects = 1;
        ASSERT_TRUE(store->record(store->beginRun(u"cli"), {{url("/hostile"), check}}));
    }
    const Outcome text = run({QStringLiteral("--history"), url("/hostile")});
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    // Each of the seven control or direction characters becomes one U+FFFD, and the printable rest
    // stays, so "[2J" is left as plain text. With the carriage return and line feed replaced as
    // well, "Good 200 forged" cannot begin a line of its own.
    const QString shownHostile = QStringLiteral(
        "\uFFFD[2J\uFFFD]0;owned\uFFFD\uFFFDgpj.exe\uFFFD\uFFFD\uFFFDGood 200 forged");
    EXPECT_TRUE(text.out.contains(QStringLiteral("Bad  404  ") + shownHostile +
                                  QStringLiteral("  (1 redirect to ") + url("/gone") +
                                  shownHostile + QStringLiteral(")\n")))
        << text.out.toStdString();
    // The line feed is not in this set, because the output ends its own lines with it; the exact
    // match above covers the one inside the text.
    for (const QChar c : {QChar(0x1b), QChar(0x07), QChar(0x202e), QChar(0), QChar(u'\r')}) {
        EXPECT_FALSE(text.out.contains(c)) << int(c.unicode());
    }
    const Outcome json = run({QStringLiteral("--history"), url("/hostile"),
                              QStringLiteral("--format"), QStringLiteral("json")});
    const QJsonArray checks =
        QJsonDocument::fromJson(json.out.toUtf8()).object().value(u"checks").toArray();
    ASSERT_EQ(checks.size(), 1) << json.out.toStdString();
    // Parsing undoes the JSON escapes, so the reason must come back character for character, the
    // null character included.
    EXPECT_EQ(checks[0].toObject().value(u"reason").toString(), hostile);
}

// Two checkers writing the one history at once: every check of both is kept, and neither
// finds the file locked.
TEST_F(CliHistoryTest, TwoCheckersWritingAtOnceLoseNothing) {
    // Divisible by three, so exactly 500 links of each list are refused and 1000 are answered.
    constexpr int kLinks = 1500;
    for (int n = 0; n < 2; ++n) {
        QList<LinkEntry> entries;
        // The numbers n and i in the query make all 3000 addresses different, so the two checkers
        // share no URL and the row counts below are exact.
        for (int i = 0; i < kLinks; ++i) {
            // Every third link is refused: nothing listens on port 1.
            entries.append(Entry((i % 3 ? url("/ok") : QStringLiteral("http://127.0.0.1:1/")) +
                                 QStringLiteral("?n=%1&i=%2").arg(n).arg(i)));
        }
        writeList(entries, n);
    }
    // Answers the /ok addresses with a query on them; the refused links never reach this server.
    m_server.route("*", {Status(200)});
    // Both start on a history not made yet: they make it at once, then write it at once.
    QProcess checkers[2];
    for (int n = 0; n < 2; ++n) {
        // Starting does not wait for the program to end, so both checkers are under way before the
        // first wait below.
        checkers[n].start(program(), {QStringLiteral("--quiet"), QStringLiteral("--parallel"),
                                      QStringLiteral("64"), listPath(n)});
    }
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(checkers[n].waitForFinished(60000));
        const QString err = QString::fromUtf8(checkers[n].readAllStandardError());
        // The refused links are Bad, so 1 is the normal result here. Trouble with the history
        // would show as a line on standard error instead, which must be empty.
        EXPECT_EQ(checkers[n].exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    }
    // 2 * 1500 = 3000 rows in checks and as many in urls, from just two runs. A batch dropped by
    // either checker would lower these counts.
    EXPECT_EQ(Count(historyPath(), "SELECT COUNT(*) FROM checks"), 2 * kLinks);
    EXPECT_EQ(Count(historyPath(), "SELECT COUNT(*) FROM urls"), 2 * kLinks);
    EXPECT_EQ(Count(historyPath(), "SELECT COUNT(*) FROM runs"), 2);
    // The refused links alone have a failure: 2 * (1500 / 3) = 1000.
    EXPECT_EQ(Count(historyPath(), "SELECT COUNT(*) FROM urls WHERE failures_in_a_row = 1"),
              2 * (kLinks / 3));
}

// Many checkers starting at once on a history none of them has made: each makes or finds it,
// and none turns history off.
TEST_F(CliHistoryTest, CheckersMakingTheHistoryAtOnceAllUseIt) {
    m_server.route("*", {Status(200)});
    constexpr int kCheckers = 8;
    for (int n = 0; n < kCheckers; ++n) {
        // A list and a URL of its own for each checker, so the history is the one file they
        // compete for.
        writeList({Entry(url("/ok") + QStringLiteral("?checker=%1").arg(n))}, n);
    }
    // How the starts overlap differs from one time to the next, so the race is run again from
    // nothing eight times.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        // The -wal and -shm files belong to the database and have to go with it: a log left behind
        // could be taken for part of the new file.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            QFile::remove(historyPath() + QString::fromUtf8(suffix));
        }
        QProcess checkers[kCheckers];
        for (int n = 0; n < kCheckers; ++n) {
            checkers[n].start(program(), {QStringLiteral("--quiet"), listPath(n)});
        }
        for (QProcess& checker : checkers) {
            ASSERT_TRUE(checker.waitForFinished(30000));
            const QString err = QString::fromUtf8(checker.readAllStandardError());
            // Every link is answered with 200, so each checker must exit with 0; one that gave up
            // its history would say so on standard error.
            EXPECT_EQ(checker.exitCode(), 0) << err.toStdString();
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        }
        // Eight and not a growing number, since the history was deleted at the start of the round.
        // A checker that replaced a history another had just made would lose that one's check.
        EXPECT_EQ(Count(historyPath(), "SELECT COUNT(*) FROM checks"), kCheckers);
    }
}

// The name picks how the file is prepared in the test and labels its failures.
struct BadFileCase {
    const char* name;
    const char* word;  // in the line saying why history is off
};

// A damaged history, one of a newer schema, or one on a read-only disk: the run checks and
// writes the list as without history, says in one line why history is off, and leaves the
// file as it was.
TEST_F(CliHistoryTest, ABadHistoryFileTurnsHistoryOffAndTheRunGoesOn) {
    writeList({Entry(url("/ok")), Entry(url("/missing"))});
    const BadFileCase cases[] = {{"damaged", "damaged"},
                                 {"newer", "newer"},
                                 {"read-only", "read-only"},
                                 {"a link to another database", "is a symbolic link"}};
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the last case left, together with its side files, so that each case meets
        // only its own kind of trouble.
        QFile::remove(historyPath());
        QFile::remove(historyPath() + QStringLiteral("-wal"));
        QFile::remove(historyPath() + QStringLiteral("-shm"));
        // A fresh copy for each case, so the fault settings of the read-only case do not carry
        // over to the next one.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const std::string kind = c.name;
        if (kind == "damaged") {
            QFile f(historyPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // 4096 bytes of text with no SQLite header, which SQLite does not accept as a
            // database.
            f.write(QByteArray(4096, 'x'));
        } else if (kind == "a link to another database") {
            // A sound database with a table of its own, so the refusal can only come from the
            // link. It stays in the folder for the checks after the loop.
            const QString other = m_dir.filePath(QStringLiteral("other.sqlite"));
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(other).constData(), &db), SQLITE_OK);
            sqlite3_exec(db, "CREATE TABLE notes(text);", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ASSERT_TRUE(QFile::link(other, historyPath()));
        } else if (kind == "newer") {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(historyPath()).constData(), &db), SQLITE_OK);
            // Built from the store's own constant, so the file stays one version ahead when the
            // schema version is raised.
            const std::string newer = "CREATE TABLE t(x); PRAGMA user_version = " +
                                      std::to_string(HistoryStore::kSchemaVersion + 1) + ";";
            sqlite3_exec(db, newer.c_str(), nullptr, nullptr, nullptr);
            sqlite3_close(db);
        } else {
            ASSERT_EQ(run({listPath()}).exitCode, 1);  // a history made while the disk was writable
            // The library is loaded into the checker's process alone: the folder itself stays
            // writable, so the test can still clean up, and the run can still write its list.
            env.insert(QStringLiteral("LD_PRELOAD"),
                       QStringLiteral(TARNWICK_TEST_DISK_FAULTS_PATH));
            env.insert(QStringLiteral("TARNWICK_TEST_READONLY_HISTORY"), QStringLiteral("1"));
            // AddressSanitizer stops a program when another library is loaded ahead of its
            // runtime; this turns that check off. It is appended after a colon, so options already
            // set remain in force.
            env.insert(QStringLiteral("ASAN_OPTIONS"),
                       env.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":verify_asan_link_order=0"));
        }
        // Puts the statuses back to Unknown, since the read-only case has already run once over
        // this list.
        writeList({Entry(url("/ok")), Entry(url("/missing"))});
        // Taken after the preparation, and so after the read-only case's first run, which was
        // allowed to write.
        const QByteArray before = bytesOf(historyPath());
        // With a limit of 1 every Bad link counts anyway, so nothing is added to the message. With
        // 3 the missing history changes the outcome, and the line has to say so. Both exit with 1
        // because of /missing.
        for (const char* failAfter : {"1", "3"}) {
            const Outcome o = run(
                {QStringLiteral("--fail-after"), QString::fromUtf8(failAfter), listPath()}, env);
            EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
            // The verdicts still reach the list file, although no history can be written.
            EXPECT_EQ(statuses(), (QList<std::int32_t>{Good, Bad}));
            const QStringList lines = o.err.split(u'\n', Qt::SkipEmptyParts);
            ASSERT_EQ(lines.size(), 1) << o.err.toStdString();
            EXPECT_TRUE(lines[0].startsWith(QStringLiteral("tarnwick-check: history is off: ")))
                << lines[0].toStdString();
            EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.word))) << lines[0].toStdString();
            // Without the history every Bad link counts, rather than none.
            EXPECT_EQ(lines[0].endsWith(QStringLiteral("; --fail-after counts every Bad link")),
                      std::string(failAfter) == "3")
                << lines[0].toStdString();
            EXPECT_TRUE(o.out.contains(QStringLiteral("Links Checked:  2"))) << o.out.toStdString();
        }
        // Through a link this reads the file it points at, so the other database is covered too.
        EXPECT_EQ(bytesOf(historyPath()), before);
        // Moving a damaged file aside is left to --forget-history; a plain run must leave no such
        // copy.
        EXPECT_TRUE(QDir(m_dir.filePath(QStringLiteral("files")))
                        .entryList({QStringLiteral("*.broken-*")})
                        .isEmpty());
    }
    // Clearing it or looking into it says the same, once, and touches neither the link nor
    // what it points at; a link to nothing makes nothing there.
    const QString other = m_dir.filePath(QStringLiteral("other.sqlite"));
    const QByteArray otherBytes = bytesOf(other);
    // One target exists and the other does not. Opening a database through a dangling link could
    // create the file at its far end.
    for (const QString& target : {other, m_dir.filePath(QStringLiteral("nothing.sqlite"))}) {
        // Removes the link itself and not the file behind it, so other.sqlite survives from one
        // pass to the next.
        QFile::remove(historyPath());
        ASSERT_TRUE(QFile::link(target, historyPath()));
        for (const QStringList& arguments :
             {QStringList{QStringLiteral("--forget-history")},
              QStringList{QStringLiteral("--history"), url("/ok")}}) {
            const Outcome o = run(arguments);
            // Here the history is what the command is about, so a refusal ends it with 2, while a
            // check run goes on without history.
            EXPECT_EQ(o.exitCode, 2) << o.out.toStdString();
            // The whole of standard error is compared, so a second line or a repeated message
            // would fail as well.
            EXPECT_EQ(o.err,
                      QStringLiteral("tarnwick-check: history is off: %1 is a symbolic link\n")
                          .arg(QDir::toNativeSeparators(historyPath())));
        }
        EXPECT_EQ(QFileInfo(historyPath()).symLinkTarget(), target);
    }
    EXPECT_EQ(bytesOf(other), otherBytes);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("nothing.sqlite"))));
}

// A disk that fills up while the run writes its history: the batch that does not fit is not
// written, the run goes on and writes the list, and one line at its end says why history is
// off. The history keeps what it held.
TEST_F(CliHistoryTest, ADiskFillingUpDuringTheRunTurnsHistoryOffAndTheRunGoesOn) {
    m_server.route("*", {Status(200)});
    writeList({Entry(url("/ok"))});
    // Leaves exactly one check and one URL in the history, the amount expected again at the end.
    ASSERT_EQ(run({listPath()}).exitCode, 0);  // the history made while there was room
    QList<LinkEntry> entries;
    for (int i = 0; i < 2000; ++i) {
        entries.append(Entry(url("/ok") + QStringLiteral("?page=%1").arg(i)));
    }
    // The one Bad link comes last, so its status shows that the run went through the whole list.
    entries.append(Entry(url("/missing")));
    writeList(entries);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TARNWICK_TEST_DISK_FAULTS_PATH));
    env.insert(QStringLiteral("TARNWICK_TEST_FULL_HISTORY_LOG"), QStringLiteral("65536"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                   QStringLiteral(":verify_asan_link_order=0"));
    const Outcome o = run({QStringLiteral("--quiet"), listPath()}, env);
    // From the Bad link at the end of the list, not from the history: a history that is turned off
    // does not change the exit status.
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    EXPECT_EQ(statuses().size(), 2001);
    EXPECT_EQ(statuses().count(Good), 2000);
    EXPECT_EQ(statuses().last(), Bad);
    const QStringList lines = o.err.split(u'\n', Qt::SkipEmptyParts);
    // One line for the whole run, however many results were still to come when the writing failed.
    ASSERT_EQ(lines.size(), 1) << o.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("tarnwick-check: history is off: ")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("full"))) << lines[0].toStdString();
    EXPECT_TRUE(o.out.contains(QStringLiteral("Links Checked:  2001"))) << o.out.toStdString();
    // Still the single check of the first run, so none of the 2001 new results is there, not even
    // in part.
    EXPECT_EQ(Count(historyPath(), "SELECT COUNT(*) FROM checks"), 1);
    EXPECT_EQ(Count(historyPath(), "SELECT COUNT(*) FROM urls"), 1);
}

// --forget-history empties the history; on a damaged one it moves the file aside, keeping it.
TEST_F(CliHistoryTest, ForgetHistoryEmptiesItAndMovesADamagedOneAside) {
    writeList({Entry(url("/missing"))});
    ASSERT_EQ(run({listPath()}).exitCode, 1);
    Outcome o = run({QStringLiteral("--forget-history")});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, QStringLiteral("History cleared.\n"));
    // The URL was known a moment ago; exit status 1 now means that the history has no checks of
    // it.
    EXPECT_EQ(run({QStringLiteral("--history"), url("/missing")}).exitCode, 1);
    // 0 rather than -1: the table is still there, only its rows are gone.
    EXPECT_EQ(Count(historyPath(), "SELECT COUNT(*) FROM checks"), 0);

    // Without these, SQLite could apply the old log to the damaged file written next, and the test
    // would no longer meet the damage it sets up.
    QFile::remove(historyPath() + QStringLiteral("-wal"));
    QFile::remove(historyPath() + QStringLiteral("-shm"));
    QFile damaged(historyPath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray(2048, 'z'));
    // Closing flushes the bytes to disk, so the program started next sees the whole damaged file.
    damaged.close();
    o = run({QStringLiteral("--forget-history")});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QStringList aside = QDir(m_dir.filePath(QStringLiteral("files")))
                                  .entryList({QStringLiteral("history.sqlite.broken-*")});
    ASSERT_EQ(aside.size(), 1);
    // The user is told the new name, so the message must contain the very file found in the
    // folder.
    EXPECT_TRUE(o.err.contains(aside.first())) << o.err.toStdString();
    EXPECT_EQ(bytesOf(m_dir.filePath(QStringLiteral("files/")) + aside.first()),
              QByteArray(2048, 'z'));
    // With the damaged file out of the way, the next run starts a new history that holds its
    // single check.
    ASSERT_EQ(run({listPath()}).exitCode, 1);
    EXPECT_EQ(Count(historyPath(), "SELECT COUNT(*) FROM checks"), 1);
}

// --no-history neither makes nor touches the file.
TEST_F(CliHistoryTest, NoHistoryLeavesTheFileAlone) {
    writeList({Entry(url("/missing"))});
    Outcome o = run({QStringLiteral("--no-history"), listPath()});
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    EXPECT_FALSE(QFile::exists(historyPath()));
    // Makes a history, so that the second half can show that an existing one is left alone too.
    ASSERT_EQ(run({listPath()}).exitCode, 1);
    // Taken away so that its return would give away a run that had opened the database.
    QFile::remove(historyPath() + QStringLiteral("-shm"));
    const QByteArray before = bytesOf(historyPath());
    o = run({QStringLiteral("--no-history"), listPath()});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(bytesOf(historyPath()), before);
    EXPECT_FALSE(QFile::exists(historyPath() + QStringLiteral("-shm")));
    // Comes last on purpose: opening the database here may itself make the -shm file that the line
    // above says is absent.
    EXPECT_EQ(Count(historyPath(), "SELECT COUNT(*) FROM checks"), 1);
}

// --max-age 1d over a history of Good, Bad and old Good links: only the link Good an hour ago
// and Good in the list is taken from the history; the rest are requested, as is a link the
// list says is Bad and one never checked.
TEST_F(CliHistoryTest, MaxAgeTakesOnlyLinksGoodLatelyFromTheHistory) {
    m_server.route("/fresh", {Status(200)});
    m_server.route("/old", {Status(200)});
    m_server.route("/marked-bad", {Status(200)});
    writeList({Entry(url("/fresh")), Entry(url("/old")), Entry(url("/missing")),
               Entry(url("/marked-bad"))});
    // The /missing link makes this 1. The run fills the history with four checks, which the test
    // then makes older.
    ASSERT_EQ(run({listPath()}).exitCode, 1);
    // The checks were an hour ago, the old one's two days ago.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(historyPath()).constData(), &db), SQLITE_OK);
    // The times are in milliseconds, and 3600000 of them are one hour. The CASE multiplies by 48
    // for /old, making it two days, and by 1 for the rest.
    const std::string age =
        "UPDATE urls SET last_good = last_good - 3600000 * (CASE WHEN url LIKE '%/old' "
        "THEN 48 ELSE 1 END), last_checked = last_checked - 3600000 * (CASE WHEN url LIKE "
        "'%/old' THEN 48 ELSE 1 END);";
    ASSERT_EQ(sqlite3_exec(db, age.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // /ok is new in the list, so the history knows nothing of it.
    QList<LinkEntry> entries{Entry(url("/fresh")), Entry(url("/old")), Entry(url("/missing")),
                             Entry(url("/marked-bad")), Entry(url("/ok"))};
    for (int i = 0; i < 4; ++i) {
        // Index 2 is /missing and index 3 is /marked-bad, which the history calls Good but the
        // list now calls Bad. Index 4, /ok, stays Unknown.
        entries[i].Status = i == 2 || i == 3 ? Bad : Good;
    }
    writeList(entries);
    const QByteArray before = bytesOf(listPath());
    const qint64 checksBefore = Count(historyPath(), "SELECT COUNT(*) FROM checks");

    const Outcome o = run({QStringLiteral("--max-age"), QStringLiteral("1d"), listPath()});
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    // The counts include the first run. /fresh stays at 1, as it was not asked again; /old,
    // /missing and /marked-bad went from 1 to 2; /ok was asked for the first time.
    EXPECT_EQ(m_server.requests("/fresh"), 1);
    EXPECT_EQ(m_server.requests("/old"), 2);
    EXPECT_EQ(m_server.requests("/missing"), 2);
    EXPECT_EQ(m_server.requests("/marked-bad"), 2);
    EXPECT_EQ(m_server.requests("/ok"), 1);
    const QStringList lines = o.out.split(u'\n', Qt::SkipEmptyParts);
    // Five links and the line of totals: a link taken from the history still gets its line.
    ASSERT_EQ(lines.size(), 6) << o.out.toStdString();
    EXPECT_TRUE(
        lines.filter(QStringLiteral("/fresh")).value(0).startsWith(QStringLiteral("Good 200 ")));
    EXPECT_TRUE(lines.filter(QStringLiteral("/fresh"))
                    .value(0)
                    .contains(QRegularExpression(
                        QStringLiteral("Good (59|60) min ago \\(taken from the history\\)$"))))
        << o.out.toStdString();
    // The link taken from the history is counted apart, so four are checked and one is taken, five
    // in all.
    EXPECT_TRUE(
        lines.last().endsWith(QStringLiteral("Links Checked:  4    Bad URLs:  1    Taken "
                                             "from the history:  1")))
        << lines.last().toStdString();
    // The recent link adds no check and its line is written back as it was.
    EXPECT_EQ(Count(historyPath(), "SELECT COUNT(*) FROM checks"), checksBefore + 4);
    // /marked-bad is Good again because it was really requested.
    EXPECT_EQ(statuses(), (QList<std::int32_t>{Good, Good, Bad, Good, Good}));
    EXPECT_EQ(bytesOf(listPath()).left(before.indexOf('\n')), before.left(before.indexOf('\n')));

    const QJsonArray array =
        runJson({QStringLiteral("--max-age"), QStringLiteral("30m"), listPath()}, 1);
    ASSERT_EQ(array.size(), 5);
    // An hour is past 30 minutes; the links checked by the last run are not.
    EXPECT_EQ(m_server.requests("/fresh"), 2);
    // /old was checked by the last run, so it is now recent and not asked again. /missing was
    // checked just as lately but was Bad, so it is.
    EXPECT_EQ(m_server.requests("/old"), 2);
    EXPECT_EQ(m_server.requests("/missing"), 3);
    const QJsonArray again =
        runJson({QStringLiteral("--max-age"), QStringLiteral("1h"), listPath()}, 1);
    ASSERT_EQ(again.size(), 5);
    for (const QJsonValue& link : again) {
        const QJsonObject o = link.toObject();
        SCOPED_TRACE(o.value(QStringLiteral("url")).toString().toStdString());
        const bool missing = o.value(QStringLiteral("url")).toString().endsWith(u"/missing");
        // With 1h all four Good links are recent, /fresh included, since the 30m run has just
        // checked it. The kind says where the verdict came from, and the HTTP status is still
        // given.
        EXPECT_EQ(o.value(QStringLiteral("kind")).toString(),
                  missing ? QStringLiteral("not-found") : QStringLiteral("recent"));
        EXPECT_EQ(o.value(QStringLiteral("http")).toInt(), missing ? 404 : 200);
    }
    EXPECT_EQ(m_server.requests("/missing"), 4);
    // Over the four runs: /fresh 2, /old 2, /missing 4, /marked-bad 2 and /ok 1, which makes 11.
    EXPECT_EQ(m_server.totalRequests(), 11);
}

// A Bad link marked as not broken is still checked and Bad in the list, but leaves the exit
// status (with --fail-after too); the mark goes by itself once its kind changes.
TEST_F(CliHistoryTest, NotBrokenLeavesTheExitStatusUntilTheKindChanges) {
    // One reply for each of the five check runs below, the 500 falling to the last. Marking and
    // unmarking must make no request, or the replies would come a run too early.
    m_server.route("/walled", {Status(404), Status(404), Status(404), Status(404), Status(500)});
    const QString walled = url("/walled");
    writeList({Entry(url("/ok")), Entry(walled)});
    ASSERT_EQ(run({listPath()}).exitCode, 1);

    struct Refusal {
        QStringList arguments;
        const char* says;
    };
    // A link that is Good, one that was never checked, and one that is Bad but has no mark to take
    // away.
    const Refusal refusals[] = {
        {{QStringLiteral("--mark-not-broken"), url("/ok")}, "not Bad in its last check"},
        {{QStringLiteral("--mark-not-broken"), url("/never")}, "not Bad in its last check"},
        {{QStringLiteral("--unmark"), walled}, "not marked as not broken"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.arguments.join(u' ').toStdString());
        const Outcome o = run(r.arguments);
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_TRUE(o.err.contains(QString::fromUtf8(r.says))) << o.err.toStdString();
    }
    // A refused mark must leave no row behind.
    EXPECT_EQ(Count(historyPath(), "SELECT COUNT(*) FROM not_broken"), 0);

    Outcome o = run({QStringLiteral("--mark-not-broken"), walled});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, walled + QStringLiteral(": marked as not broken\n"));
    // One failure would be enough for a limit of 1, so the 0 here comes from the mark.
    o = run({QStringLiteral("--fail-after"), QStringLiteral("1"), listPath()});
    EXPECT_EQ(o.exitCode, 0) << o.out.toStdString();
    const QString line = o.out.split(u'\n').filter(QStringLiteral("/walled")).value(0);
    EXPECT_TRUE(line.startsWith(QStringLiteral("Bad  404 ")));
    EXPECT_TRUE(
        line.contains(QRegularExpression(QStringLiteral("  not broken, marked \\d+ \\w+$"))))
        << line.toStdString();
    EXPECT_EQ(statuses(), (QList<std::int32_t>{Good, Bad}));
    const QJsonArray array = runJson({listPath()}, 0);
    ASSERT_EQ(array.size(), 2);
    for (const QJsonValue& link : array) {
        const QJsonObject object = link.toObject();
        // Both sides are compared as booleans, so the field must be true for the marked link and
        // not true for /ok.
        EXPECT_EQ(object.value(QStringLiteral("marked_not_broken")).toBool(),
                  object.value(QStringLiteral("url")).toString() == walled);
    }
    // Unmarked, it counts again; marked again, it does not.
    ASSERT_EQ(run({QStringLiteral("--unmark"), walled}).exitCode, 0);
    // The fourth 404: nothing but the missing mark has changed since the run that exited with 0.
    EXPECT_EQ(run({listPath()}).exitCode, 1);
    ASSERT_EQ(run({QStringLiteral("--mark-not-broken"), walled}).exitCode, 0);
    // Now it answers 500: another kind, Bad again, and the mark is gone from the history.
    o = run({listPath()});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_FALSE(o.out.contains(QStringLiteral("not broken"))) << o.out.toStdString();
    // The row itself is deleted, so a later return to 404 would not bring the mark back.
    EXPECT_EQ(Count(historyPath(), "SELECT COUNT(*) FROM not_broken"), 0);
    // Five check runs and five requests: the mark commands asked the server nothing.
    EXPECT_EQ(m_server.requests("/walled"), 5);
}

// --use-new-addresses: a dry run prints the changes and writes nothing; then the link moved by
// a 301 takes its new address in the file (the list kept in .bak first), the one moved by a
// 302 and the one whose new address is listed keep theirs, the history keeps the former
// address, and the export has the new one.
TEST_F(CliHistoryTest, UseNewAddressesRewritesPermanentMovesOnly) {
    // Builds a redirect; the header text is sent with its own line ending, as the server takes
    // headers in raw form.
    const auto moved = [](int status, const std::string& to) {
        Reply r = Status(status);
        r.headers = "Location: " + to + "\r\n";
        return r;
    };
    // Each path is one case. /old has moved for good to a page that answers. /temp has moved for a
    // time. /dup has moved for good, but to an address the list already has. /gone has moved for
    // good to a page that answers 404.
    m_server.route("/old", {moved(301, "/new")});
    m_server.route("/temp", {moved(302, "/ok")});
    m_server.route("/dup", {moved(308, "/listed")});
    m_server.route("/gone", {moved(301, "/missing")});
    m_server.route("/new", {Status(200)});
    m_server.route("/listed", {Status(200)});
    const QList<LinkEntry> entries{Entry(url("/old")), Entry(url("/temp")), Entry(url("/dup")),
                                   Entry(url("/listed")), Entry(url("/gone"))};
    writeList(entries);
    const QByteArray original = bytesOf(listPath());
    const QString bak = listPath() + QStringLiteral(".bak");
    // The same lines are expected from the dry run and from the real one, so the preview can be
    // compared with what is then done.
    const QStringList lines{
        QStringLiteral("New address: ") + url("/old") + QStringLiteral(" -> ") + url("/new"),
        QStringLiteral("Kept: ") + url("/dup") + QStringLiteral("  (") + url("/listed") +
            QStringLiteral(" is already in the list)")};

    Outcome o =
        run({QStringLiteral("--use-new-addresses"), QStringLiteral("--dry-run"), listPath()});
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();  // /gone is Bad
    for (const QString& line : lines) {
        EXPECT_TRUE(o.out.split(u'\n').contains(line)) << o.out.toStdString();
    }
    // /temp and /gone must not be announced as changes either.
    EXPECT_EQ(o.out.count(QStringLiteral("New address: ")), 1);
    // The bytes are the same, so the dry run did not even write the statuses it found.
    EXPECT_EQ(bytesOf(listPath()), original);
    EXPECT_FALSE(QFile::exists(bak));
    EXPECT_EQ(Count(historyPath(), "SELECT COUNT(*) FROM former_urls"), 0);

    const QString exported = m_dir.filePath(QStringLiteral("moved.html"));
    o = run({QStringLiteral("--use-new-addresses"), QStringLiteral("--export-bookmarks"), exported,
             listPath()});
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    for (const QString& line : lines) {
        EXPECT_TRUE(o.out.split(u'\n').contains(line)) << o.out.toStdString();
    }
    // The copy holds the list as it was before the real run, still with Unknown statuses, because
    // the dry run had left it untouched.
    EXPECT_EQ(bytesOf(bak), original);
    QFile f(listPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<LinkEntry> after = DecodeListFile(f.readAll());
    ASSERT_EQ(after.size(), entries.size());
    EXPECT_EQ(after[0].Url, url("/new"));
    EXPECT_EQ(after[0].Status, Good);
    // From 1 on, since only the first entry may have changed; the order and the number of entries
    // must stay as they were.
    for (int i = 1; i < entries.size(); ++i) {
        EXPECT_EQ(after[i].Url, entries[i].Url);
    }
    // /gone keeps its address: the place it moved to is Bad, and so is the link.
    EXPECT_EQ(after[4].Status, Bad);
    EXPECT_EQ(Count(historyPath(), "SELECT COUNT(*) FROM former_urls WHERE former LIKE '%/old'"),
              1);
    const QByteArray html = bytesOf(exported);
    EXPECT_TRUE(html.contains(url("/new").toUtf8())) << html.constData();
    // The closing quote limits the search to where an attribute value ends with the old address.
    EXPECT_FALSE(html.contains(url("/old").toUtf8() + '"'));

    // Plain addresses are only read: nothing to change.
    QFile plain(listPath(1));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    // A plain text file with one address on its line, as opposed to the encoded list files used
    // elsewhere here.
    plain.write((url("/old") + QStringLiteral("\n")).toUtf8());
    plain.close();
    o = run({QStringLiteral("--use-new-addresses"), listPath(1)});
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_TRUE(o.err.contains(QStringLiteral("--use-new-addresses changes a list file")))
        << o.err.toStdString();
}

// --report: the page holds the run's Bad links with their history and draws every run the
// history has; it never goes over the list, and the run's result is told as without it.
TEST_F(CliHistoryTest, AReportPageDrawsTheHistorysRunsAndTellsEachBadLinksFailures) {
    // Good in the first run and Bad after it: the last reply is repeated once the others are used
    // up.
    m_server.route("/flaky", {Status(200), Status(500)});
    writeList({Entry(url("/ok")), Entry(url("/missing")), Entry(url("/flaky"))});
    const QString report = m_dir.filePath(QStringLiteral("report.html"));
    // Made without --report, yet it must appear in the page, which draws its runs from the
    // history.
    ASSERT_EQ(run({listPath()}).exitCode, 1);
    // The second pass writes the page over the first, so the checks below see the third run.
    for (int i = 0; i < 2; ++i) {
        const Outcome o = run({QStringLiteral("--report"), report, listPath()});
        ASSERT_EQ(o.exitCode, 1) << o.err.toStdString();
    }
    const testing::HtmlDom dom(bytesOf(report));
    ASSERT_TRUE(dom.parsed());
    // Three runs: Good, Bad, suspicious of each, oldest first.
    const QStringList good = dom.texts("//table[@id='runs']/tbody/tr/td[2]");
    // Read newest first: in runs three and two /missing and /flaky were Bad, in run one only
    // /missing, hence 2, 2, 1.
    const QStringList bad = dom.texts("//table[@id='runs']/tbody/tr/td[3]");
    EXPECT_EQ(good, (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")}))
        << "newest first";
    EXPECT_EQ(bad, (QStringList{QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("1")}));
    // Three runs with a point each for Good, Bad and suspicious: 3 * 3 = 9.
    EXPECT_EQ(dom.count("//*[local-name()='circle']"), 9);
    // This run's Bad links, each in its kind's group, failing three and two checks in a row.
    EXPECT_EQ(dom.texts("//section[@data-kind='not-found']//tbody/tr/@data-url"),
              QStringList{url("/missing")});
    // /missing has failed in all three runs, while /flaky, in the next check, has failed in the
    // last two.
    EXPECT_EQ(dom.texts("//section[@data-kind='not-found']//td[@class='row']"),
              QStringList{QStringLiteral("3")});
    EXPECT_EQ(dom.texts("//section[@data-kind='server-error']//td[@class='row']"),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(dom.texts("//section[@id='bad']//td[@class='url']/a/@href"),
              (QStringList{url("/missing"), url("/flaky")}));
    EXPECT_EQ(dom.texts("//td[@id='totals']"),
              QStringList{QStringLiteral("3 links: 1 Good, 2 Bad, 0 suspicious")});

    // The list itself is never written over: a usage error before anything is requested.
    const QByteArray list = bytesOf(listPath());
    // Taken before the refused call, so an unchanged total shows that it was turned down before
    // any link was asked.
    const int requests = m_server.totalRequests();
    const Outcome over = run({QStringLiteral("--report"), listPath(), listPath()});
    EXPECT_EQ(over.exitCode, 2);
    EXPECT_TRUE(over.err.contains(QStringLiteral("is not a report page")))
        << over.err.toStdString();
    EXPECT_EQ(m_server.totalRequests(), requests);
    EXPECT_EQ(bytesOf(listPath()), list);
    // Without the history the page has the run's links and no runs to draw.
    ASSERT_EQ(run({QStringLiteral("--no-history"), QStringLiteral("--report"), report, listPath()})
                  .exitCode,
              1);
    const testing::HtmlDom alone(bytesOf(report));
    EXPECT_EQ(alone.count("//table[@id='runs']"), 0);
    // The Bad links come from the run itself, so both are still listed without a history.
    EXPECT_EQ(alone.count("//section[@id='bad']//tbody/tr"), 2);
}

// The message is a part of the expected error line, so the wording around it may change freely.
struct UsageCase {
    QStringList arguments;
    const char* message;
};

TEST_F(CliHistoryTest, HistoryOptionsGivenWrongAreUsageErrors) {
    writeList({Entry(url("/ok"))});
    // Three sorts of mistake: a value out of range or malformed, options that contradict each
    // other, and a list given to a command that takes none. For --max-age, 12 has no unit, 0m is
    // no time at all, 1w has a unit that is not accepted, and the rest are negative, fractional or
    // too large.
    const UsageCase cases[] = {
        {{QStringLiteral("--fail-after"), QStringLiteral("0")},
         "--fail-after needs a whole number"},
        {{QStringLiteral("--fail-after"), QStringLiteral("two")},
         "--fail-after needs a whole number"},
        {{QStringLiteral("--fail-after"), QStringLiteral("101")},
         "--fail-after needs a whole number"},
        {{QStringLiteral("--fail-after"), QStringLiteral("2"), QStringLiteral("--no-history")},
         "--fail-after needs the history"},
        {{QStringLiteral("--no-history"), QStringLiteral("--forget-history")},
         "--no-history cannot"},
        {{QStringLiteral("--forget-history"), QStringLiteral("--history"), QStringLiteral("u")},
         "cannot be given together"},
        {{QStringLiteral("--forget-history"), listPath()}, "takes no list file"},
        {{QStringLiteral("--mark-not-broken"), QString()}, "--mark-not-broken needs a URL"},
        {{QStringLiteral("--unmark"), QStringLiteral("u"), QStringLiteral("--history"),
          QStringLiteral("u")},
         "only one of"},
        {{QStringLiteral("--mark-not-broken"), QStringLiteral("u"), QStringLiteral("--no-history")},
         "--no-history cannot be given with --mark-not-broken"},
        {{QStringLiteral("--unmark"), QStringLiteral("u"), listPath()}, "takes no list file"},
        {{QStringLiteral("--max-age"), QStringLiteral("12")}, "--max-age needs minutes"},
        {{QStringLiteral("--max-age"), QStringLiteral("0m")}, "--max-age needs minutes"},
        {{QStringLiteral("--max-age"), QStringLiteral("1w")}, "--max-age needs minutes"},
        {{QStringLiteral("--max-age"), QStringLiteral("-1d")}, "--max-age needs minutes"},
        {{QStringLiteral("--max-age"), QStringLiteral("1.5h")}, "--max-age needs minutes"},
        {{QStringLiteral("--max-age"), QStringLiteral("99999999999d")}, "--max-age needs minutes"},
        {{QStringLiteral("--max-age"), QStringLiteral("1d"), QStringLiteral("--no-history")},
         "--max-age needs the history"},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Outcome o = run(c.arguments);
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_TRUE(o.err.startsWith(QStringLiteral("tarnwick-check: ")));
        EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.message)));
        // One line of error and no more, even where two options are at odds.
        EXPECT_EQ(o.err.count(u'\n'), 1);
    }
    EXPECT_EQ(m_server.totalRequests(), 0);
    // Refused before the history is opened, so not even an empty file is made.
    EXPECT_FALSE(QFile::exists(historyPath()));
}

// --suggest against a loopback archive: the Bad link is looked up (the rate-limited one is
// not), its answer is kept and used for 30 days, then asked again.
TEST_F(CliHistoryTest, SuggestLooksBadLinksUpInTheArchiveOnceAndKeepsTheAnswer) {
    // A server apart from the one with the links, so that lookups can be counted on their own.
    HttpTestServer archive;
    ASSERT_TRUE(archive.listening());
    // The handler runs while the test itself is blocked waiting for the program, so the two share
    // these values across threads and they have to be atomic.
    std::atomic<int> pages{0};
    std::atomic<bool> archived{true};
    archive.handle("*", [&](const std::string& head) {
        // Skips the four characters of "GET " and takes the text up to the next space, which is
        // the request's path.
        const std::string target = head.substr(4, head.find(' ', 4) - 4);
        Reply r = Status(404);
        if (target.rfind("/web/", 0) == 0) {
            // Counted whether or not there is a copy, so the counter stands for questions asked,
            // not copies found.
            ++pages;
            if (archived) {
                r.status = 302;
                // The address looked up starts after "/web/", a stamp of 14 characters and a
                // slash: 5 + 14 + 1 = 20. Redirecting to a dated path is how the archive says that
                // it has a copy.
                r.headers = "Location: /web/20230304000000/" + target.substr(20) + "\r\n";
            }
        }
        return r;
    });
    Reply busy = Status(429);
    // Asks for a wait of 600 seconds, which the --max-retry-wait 0 below does not allow, so the
    // link is left as rate-limited without holding up the test.
    busy.headers = "Retry-After: 600\r\n";
    m_server.route("/busy", {busy});
    // The settings file lies beside the program copy, where it is read from, and points the
    // lookups at the loopback server.
    QFile ini(m_dir.filePath(QStringLiteral("tarnwick.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[All]\r\nArchiveUrl=" + QByteArray::fromStdString(archive.origin()) + "/\r\n");
    ini.close();
    writeList({Entry(url("/ok")), Entry(url("/missing")), Entry(url("/busy"))});
    const QStringList args{QStringLiteral("--suggest"), QStringLiteral("--max-retry-wait"),
                           QStringLiteral("0"), listPath()};
    const QString copy = QString::fromStdString(archive.origin()) +
                         QStringLiteral("/web/20230304000000/") + url("/missing");

    QJsonArray results = runJson(args, 1);
    ASSERT_EQ(results.size(), 3);
    EXPECT_FALSE(results[0].toObject().contains(QStringLiteral("archived_url")));
    // Only the middle link gets the archive fields: the first is Good, and the last is Bad merely
    // for being rate-limited.
    EXPECT_EQ(results[1][QStringLiteral("archived_url")].toString(), copy);
    // Taken from the stamp in the redirect, 20230304000000, which is midnight on 4 March 2023.
    EXPECT_EQ(results[1][QStringLiteral("archived_at")].toString(),
              QStringLiteral("2023-03-04T00:00:00Z"));
    EXPECT_EQ(results[2][QStringLiteral("kind")].toString(), QStringLiteral("rate-limited"));
    EXPECT_FALSE(results[2].toObject().contains(QStringLiteral("archived_url")));
    EXPECT_EQ(pages.load(), 1);
    EXPECT_EQ(Count(historyPath(), "SELECT COUNT(*) FROM archived_copies"), 1);
    // The link keeps its verdict.
    EXPECT_EQ(statuses(), (QList<std::int32_t>{Good, Bad, Bad}));

    // Asked lately: the history answers, and the line under the link says it.
    Outcome o = run(args);
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    // Still 1, so this answer came from the history and not from the archive.
    EXPECT_EQ(pages.load(), 1);
    EXPECT_TRUE(o.out.contains(QStringLiteral("Bad  404 ") + url("/missing")))
        << o.out.toStdString();
    EXPECT_TRUE(
        o.out.contains(QStringLiteral("\n  archived copy from 4 Mar 2023: ") + copy + u'\n'))
        << o.out.toStdString();
    EXPECT_EQ(o.out.count(QStringLiteral("archived copy")), 1) << o.out.toStdString();

    // Without --suggest nothing is asked and nothing said.
    results = runJson({listPath()}, 1);
    // Left out although the history still holds the answer from before.
    EXPECT_FALSE(results[1].toObject().contains(QStringLiteral("archived_url")));
    EXPECT_EQ(pages.load(), 1);

    // Once the answer is 30 days old it is asked again, and a none is kept as such.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(historyPath()).constData(), &db), SQLITE_OK);
        // 2592000000 milliseconds are 30 * 24 * 3600 * 1000, exactly 30 days, so the answer is
        // just old enough to be asked again.
        EXPECT_EQ(sqlite3_exec(db, "UPDATE archived_copies SET asked_at = asked_at - 2592000000",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // From here on the archive answers 404, its way of saying that it has no copy.
    archived = false;
    o = run(args);
    EXPECT_EQ(pages.load(), 2);
    EXPECT_TRUE(o.out.contains(QStringLiteral("\n  no archived copy (not in the archive)\n")))
        << o.out.toStdString();
    // The negative answer has taken the place of the earlier one, with its reason.
    EXPECT_EQ(Count(historyPath(),
                    "SELECT COUNT(*) FROM archived_copies WHERE address = '' AND "
                    "none = 'not in the archive'"),
              1);

    // An archive that is no web address is refused before anything is checked.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[All]\r\nArchiveUrl=file:///etc/\r\n");
    ini.close();
    const QByteArray before = bytesOf(listPath());
    o = run(args);
    // A setting that cannot be used ends the run with 2, like a wrong option; the list keeps its
    // bytes and the archive count stays at 2.
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_TRUE(o.err.contains(QStringLiteral("ArchiveUrl"))) << o.err.toStdString();
    EXPECT_EQ(bytesOf(listPath()), before);
    EXPECT_EQ(pages.load(), 2);
}

}  // namespace
}  // namespace tarnwick
