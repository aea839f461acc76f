/*
 * Exercises a link-check history against real SQLite files in temporary folders: what the store
 * keeps per URL and run, which files it upgrades or refuses, and how a recorder batches writes. A
 * typical store test opens the store, begins a run, records a batch under that run's id and reads
 * it back. A second, plain SQLite connection lays down older or foreign files, holds the write
 * lock or counts rows. The recorder takes ownership of the store, so its tests count rows over
 * that connection after finish(). The last tests need no database: they cover the default path,
 * the texts and the maximum age.
 */
#include "history_store.h"
#include "file_status.h"
#include "history_recorder.h"
#include "history_texts.h"
#include "home_folder.h"
#include "recent_links.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <iostream>
#include <string>

namespace tarnwick {
namespace {

constexpr qint64 kDay = 24LL * 3600 * 1000;

// Noon UTC of a day of this year: the same calendar day in any time zone of the test machine.
qint64 Noon(int month, int day) {
    // The current year matters to the text tests: they expect "22 Dec" for a date of this year and
    // a year after the day for one of last year.
    return QDateTime(QDate(QDate::currentDate().year(), month, day), QTime(12, 0), Qt::UTC)
        .toMSecsSinceEpoch();
}

// Builds a check with fixed filler, so that a test names only what it is about. An http of 0 means
// "derive it from the status", and the run id and kind stay at their defaults; the tests that need
// a kind set it on the result.
CheckRecord Check(qint64 at, std::int32_t status, int http = 0, QString reason = {}) {
    CheckRecord check;
    check.checkedAt = at;
    check.status = status;
    // Good gives 200 and any other status 404, so Check(at, Bad) reads "HTTP 404" and so would an
    // Unknown one. The code has to be settled before the reason below, which quotes it.
    check.httpStatus = http ? http : (status == Good ? 200 : 404);
    check.reason = reason.isEmpty() ? QStringLiteral("HTTP %1").arg(check.httpStatus) : reason;
    check.finalUrl = QStringLiteral("https://final.example/");
    check.redirects = 1;
    check.elapsedMs = 42;
    return check;
}

// Raw SQL on a history file, as another program (or an older Tarnwick) would run it.
class RawDb {
public:
    // sqlite3_open creates a missing file, which is how tests lay down a database of an older,
    // newer or foreign schema before the store sees it.
    explicit RawDb(const QString& path) {
        sqlite3_open(QFile::encodeName(path).constData(), &m_db);
    }
    // Closing ends whatever transaction this connection still has open and lets go of its locks.
    // Tests put a RawDb in its own block when the store must find the file closed.
    ~RawDb() { sqlite3_close(m_db); }
    // The object owns the connection; a copy would close the same handle a second time.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    // Runs several statements separated by semicolons and stops at the first error, whose code it
    // returns. A transaction begun here stays open after the call, so a "BEGIN IMMEDIATE" holds
    // the write lock until a later "COMMIT" on the same object.
    int exec(const std::string& sql) {
        return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    // Gives the first column of the first row. A statement that does not compile, such as one
    // naming a missing table, or one that yields no row gives -1, so an expected 0 also proves
    // that the table is there.
    qint64 number(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        qint64 value = -1;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            value = sqlite3_column_int64(s, 0);
        }
        // Finalizing a null statement does nothing, so the path where prepare failed needs no
        // branch. A statement left unfinalized would keep sqlite3_close from closing the
        // connection.
        sqlite3_finalize(s);
        return value;
    }

private:
    sqlite3* m_db = nullptr;
};

// GoogleTest makes a new fixture for each test, so each one has its own temporary folder and
// starts without a history. The stores are locals of the test body and are closed before the
// folder is removed.
class HistoryStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.filePath(QStringLiteral("history.sqlite")); }
    // Opens the fixture's history and also requires that a successful open leaves the message
    // empty. It uses EXPECT because an ASSERT cannot return from a function with a value; callers
    // therefore check the pointer themselves before using it.
    std::unique_ptr<HistoryStore> open() {
        QString why;
        auto store = HistoryStore::Open(path(), &why);
        EXPECT_TRUE(store) << why.toStdString();
        EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        return store;
    }
    // An unreadable or missing file gives an empty array, so comparing with known content fails in
    // that case too.
    QByteArray bytes() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces the whole content, as WriteOnly truncates. The ASSERT leaves only this helper, not
    // the test that called it.
    void writeBytes(const QByteArray& data) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    QTemporaryDir m_dir;
};

const QString kUrl = QStringLiteral("https://flip.example/page");

// The per-URL fields right after each check of a link that goes Good, Bad, Bad, Good.
TEST_F(HistoryStoreTest, ALinkFlippingGoodBadBadGoodKeepsItsFieldsRightAfterEachCheck) {
    auto store = open();
    ASSERT_TRUE(store);
    struct Step {
        std::int32_t status;
        qint64 lastGood;  // as an index into the times, -1 none
        // Also an index into the times; -1 means not failing, which the history gives as 0.
        qint64 failingSince;
        int failures;
    };
    const qint64 t[] = {Noon(3, 1), Noon(3, 2), Noon(3, 3), Noon(3, 4)};
    // Traced: the first Bad keeps the last good time at t[0] and sets failing since to t[1] with a
    // count of 1; the second raises the count to 2 but must not move the start. The last Good
    // moves the last good time to t[3] and clears both failure fields.
    const Step steps[] = {{Good, 0, -1, 0}, {Bad, 0, 1, 1}, {Bad, 0, 1, 2}, {Good, 3, -1, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Each step is a run of its own, so the failures in a row have to carry over from one run
        // to the next.
        const qint64 run = store->beginRun(u"cli");
        ASSERT_GT(run, 0);
        ASSERT_TRUE(store->record(run, {{kUrl, Check(t[i], steps[i].status)}}))
            << store->lastError().toStdString();
        const std::optional<UrlHistory> h = store->summary(kUrl);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->url, kUrl);
        EXPECT_EQ(h->firstSeen, t[0]);
        EXPECT_EQ(h->lastChecked, t[i]);
        EXPECT_EQ(h->lastGood, t[steps[i].lastGood]);
        EXPECT_EQ(h->failingSince, steps[i].failingSince < 0 ? 0 : t[steps[i].failingSince]);
        EXPECT_EQ(h->failuresInARow, steps[i].failures);
        EXPECT_EQ(h->last.status, steps[i].status);
        EXPECT_EQ(h->last.checkedAt, t[i]);
        // The check was built without a run id; the store fills it in from the run it was recorded
        // under.
        EXPECT_EQ(h->last.runId, run);
        EXPECT_EQ(h->last.finalUrl, QStringLiteral("https://final.example/"));
        EXPECT_EQ(h->last.redirects, 1);
        EXPECT_EQ(h->last.elapsedMs, 42);
    }
    const QList<CheckRecord> checks = store->checks(kUrl, 10);
    ASSERT_EQ(checks.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(checks[i].checkedAt, t[3 - i]) << "newest first";
    }
}

// Both failures arrive in one batch, so the second must build on what the first has just set: the
// start stays at 5 January and the count reaches 2. A last good time of 0 means the URL was never
// seen Good.
TEST_F(HistoryStoreTest, AUrlNeverSeenGoodFailsFromItsFirstFailure) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->record(store->beginRun(u"cli"),
                              {{kUrl, Check(Noon(1, 5), Bad)}, {kUrl, Check(Noon(1, 6), Bad)}}));
    const std::optional<UrlHistory> h = store->summary(kUrl);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->lastGood, 0);
    EXPECT_EQ(h->failingSince, Noon(1, 5));
    EXPECT_EQ(h->failuresInARow, 2);
}

// The last 100 checks of a URL are kept, pruned in the transaction that adds more; the
// summary still counts every failure in a row.
TEST_F(HistoryStoreTest, KeepsTheLast100ChecksOfEachUrlAndTheirCountBeyond) {
    auto store = open();
    ASSERT_TRUE(store);
    const QString other = QStringLiteral("https://other.example/");
    const qint64 run = store->beginRun(u"cli");
    QList<QPair<QString, CheckRecord>> batch;
    // The 130 checks go in as 40, 40, 40 and a rest of 10. The total passes 100 inside the third
    // batch (80 + 40 = 120), so that one and the last must both prune. The checks are one second
    // apart, which lets the expectations below name the survivors by their index.
    for (int i = 0; i < 130; ++i) {
        batch.append({kUrl, Check(Noon(1, 1) + i * 1000, Bad)});
        if (batch.size() == 40) {  // batches of several sizes, one beyond what is kept
            ASSERT_TRUE(store->record(run, batch));
            batch.clear();
        }
    }
    ASSERT_TRUE(store->record(run, batch));
    ASSERT_TRUE(store->record(run, {{other, Check(Noon(1, 1), Good)}}));
    const QList<CheckRecord> checks = store->checks(kUrl, 1000);
    ASSERT_EQ(checks.size(), HistoryStore::kChecksKept);
    EXPECT_EQ(checks.first().checkedAt, Noon(1, 1) + 129 * 1000);
    // Indexes 30 to 129 survive, which makes 100; the 30 oldest are gone.
    EXPECT_EQ(checks.last().checkedAt, Noon(1, 1) + 30 * 1000);
    EXPECT_EQ(store->checks(other, 1000).size(), 1);
    EXPECT_EQ(store->checks(kUrl, 3).size(), 3);
    const std::optional<UrlHistory> h = store->summary(kUrl);
    ASSERT_TRUE(h);
    // With 100 rows left, neither the count of 130 nor the first failure at index 0 can be worked
    // out from the kept checks. The summary has to be carried forward as checks come in, never
    // recomputed from what pruning left.
    EXPECT_EQ(h->failuresInARow, 130);
    EXPECT_EQ(h->failingSince, Noon(1, 1));
    EXPECT_EQ(h->firstSeen, Noon(1, 1));
    store.reset();
    RawDb raw(path());
    // 100 checks of the one URL and 1 of the other: the limit is per URL, so a busy link does not
    // push out the checks of a quiet one.
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM checks"), 101);
}

// Keyed by the URL exactly as the list writes it; one query answers for many URLs.
TEST_F(HistoryStoreTest, SummariesAnswerForManyUrlsKeyedExactlyAsWritten) {
    auto store = open();
    ASSERT_TRUE(store);
    // The first three differ only in a trailing slash or the case of the host, so any tidying of
    // the key would merge them. The fourth has quotes, a backslash and a non-ASCII letter, which
    // would break a query or a list of keys put together without escaping.
    const QStringList urls = {QStringLiteral("https://a.example/"),
                              QStringLiteral("https://a.example"),
                              QStringLiteral("https://A.example/"),
                              QStringLiteral("https://b.example/\"quoted\" 'x' \\ café"),
                              QStringLiteral("https://c.example/%E2%82%AC?q=1&r=2")};
    QList<QPair<QString, CheckRecord>> batch;
    for (int i = 0; i < urls.size(); ++i) {
        // Each URL gets its own day, and the verdicts alternate, so an answer filed under the
        // wrong URL shows up in the loop below.
        batch.append({urls[i], Check(Noon(2, 1 + i), i % 2 ? Bad : Good)});
    }
    ASSERT_TRUE(store->record(store->beginRun(u"window"), batch));
    QStringList asked = urls;
    // A URL without history is left out of the answer instead of getting an empty entry: six are
    // asked for and five come back.
    asked.append(QStringLiteral("https://never.example/"));
    const QHash<QString, UrlHistory> found = store->summaries(asked);
    ASSERT_EQ(found.size(), urls.size());
    for (int i = 0; i < urls.size(); ++i) {
        SCOPED_TRACE(urls[i].toStdString());
        ASSERT_TRUE(found.contains(urls[i]));
        EXPECT_EQ(found[urls[i]].lastChecked, Noon(2, 1 + i));
        EXPECT_EQ(found[urls[i]].last.status, i % 2 ? Bad : Good);
    }
    EXPECT_FALSE(store->summary(QStringLiteral("https://never.example/")));
    EXPECT_TRUE(store->summaries({}).isEmpty());
}

// The final URL is kept once when it is the URL itself; every form reads back as written.
TEST_F(HistoryStoreTest, TheFinalUrlReadsBackAsWritten) {
    auto store = open();
    ASSERT_TRUE(store);
    // The URL itself, another address, and none. QString() compares equal to any empty string, so
    // the last case asks for emptiness and does not tell null from empty.
    const QString finals[] = {kUrl, QStringLiteral("https://elsewhere.example/"), QString()};
    const qint64 run = store->beginRun(u"cli");
    for (const QString& final : finals) {
        CheckRecord check = Check(Noon(1, 1), Good);
        check.finalUrl = final;
        // The three checks share one time, so what is read back below must be the one recorded
        // last: time alone cannot order them.
        ASSERT_TRUE(store->record(run, {{kUrl, check}}));
        // The same check is read in three ways, as one summary, as one of many and as a row of the
        // list, since each has to restore the final URL.
        EXPECT_EQ(store->summary(kUrl)->last.finalUrl, final);
        EXPECT_EQ(store->summaries({kUrl}).value(kUrl).last.finalUrl, final);
        EXPECT_EQ(store->checks(kUrl, 1).first().finalUrl, final);
    }
}

// Each run's Good, Bad and suspicious links, oldest run first; a run with no check kept is
// left out, and the limit keeps the latest runs.
TEST_F(HistoryStoreTest, RunTalliesCountEachRunsChecksByOutcome) {
    auto store = open();
    ASSERT_TRUE(store);
    // Check() leaves the kind unset, and the tallies need it to tell a suspicious Good from a
    // plain one.
    const auto kinded = [](qint64 at, std::int32_t status, const char* kind) {
        CheckRecord check = Check(at, status);
        check.kind = QString::fromLatin1(kind);
        return check;
    };
    const qint64 first = store->beginRun(u"cli");
    ASSERT_TRUE(store->record(
        first, {{QStringLiteral("https://a.example/"), kinded(Noon(3, 1), Good, "ok")},
                {QStringLiteral("https://b.example/"), kinded(Noon(3, 1), Good, "soft-404")},
                {QStringLiteral("https://c.example/"), kinded(Noon(3, 1), Bad, "not-found")},
                {QStringLiteral("https://d.example/"), kinded(Noon(3, 1), Good, "login")}}));
    store->beginRun(u"window");  // nothing checked
    const qint64 third = store->beginRun(u"window");
    ASSERT_TRUE(store->record(
        third, {{QStringLiteral("https://a.example/"), kinded(Noon(3, 2), Bad, "timeout")},
                {QStringLiteral("https://b.example/"), kinded(Noon(3, 2), Good, "moved")}}));
    // The caller says which kinds are suspicious; the store is not asked to know them. The last
    // kind matches no check here and must simply count nothing.
    const QStringList suspicious{QStringLiteral("soft-404"), QStringLiteral("login"),
                                 QStringLiteral("refresh-to-broken")};
    const QList<RunTally> all = store->runTallies(suspicious, 10);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].runId, first);
    EXPECT_EQ(all[0].source, QStringLiteral("cli"));
    // Of the four links "ok" is good, "not-found" is bad, and "soft-404" and "login" are
    // suspicious. A suspicious link is not counted as good as well, so the three numbers add up to
    // the links checked.
    EXPECT_EQ((std::array{all[0].good, all[0].bad, all[0].suspicious}), (std::array{1, 1, 2}));
    EXPECT_EQ(all[1].runId, third);
    // "moved" is not among the suspicious kinds, so it counts as good.
    EXPECT_EQ((std::array{all[1].good, all[1].bad, all[1].suspicious}), (std::array{1, 1, 0}));
    EXPECT_GT(all[1].startedAt, 0);
    // The limit picks from the newest end although the list runs oldest first: with 1 it is the
    // third run that remains.
    const QList<RunTally> latest = store->runTallies(suspicious, 1);
    ASSERT_EQ(latest.size(), 1);
    EXPECT_EQ(latest[0].runId, third);
    // Without suspicious kinds, every Good check counts as Good.
    EXPECT_EQ(store->runTallies({}, 10)[0].good, 3);
}

TEST_F(HistoryStoreTest, ForgetAllEmptiesTheHistoryAndItFillsAgain) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->record(store->beginRun(u"cli"), {{kUrl, Check(Noon(1, 1), Bad)}}));
    ASSERT_TRUE(store->forgetAll()) << store->lastError().toStdString();
    EXPECT_FALSE(store->summary(kUrl));
    EXPECT_TRUE(store->checks(kUrl, 10).isEmpty());
    ASSERT_TRUE(store->record(store->beginRun(u"cli"), {{kUrl, Check(Noon(1, 2), Bad)}}));
    // The count is 1 and not 2, so the failure from before the clearing has left no trace in the
    // summary.
    EXPECT_EQ(store->summary(kUrl)->failuresInARow, 1);
    store.reset();
    RawDb raw(path());
    // The one run is the one begun after the clearing; the earlier run's row went with its checks.
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM runs"), 1);
}

// A version 1 file, as the first schema wrote it, is brought up to date: its checks keep
// their order and the URL rows are worked out from them.
TEST_F(HistoryStoreTest, AVersionOneFileIsUpgradedWithItsChecksAndSummaries) {
    {
        // The block closes this connection before the store opens the file, so that the upgrade
        // meets no other user of it.
        RawDb raw(path());
        // This schema has no runs, no URL rows and no kind. Whatever the store now tells about a
        // URL beyond these five columns has to be worked out or left at a default by the upgrade.
        ASSERT_EQ(raw.exec("CREATE TABLE checks(url TEXT NOT NULL, checked_at INTEGER NOT NULL, "
                           "status INTEGER NOT NULL, http_status INTEGER NOT NULL, reason TEXT "
                           "NOT NULL); CREATE INDEX checks_by_url ON checks(url, checked_at); "
                           "PRAGMA user_version = 1;"),
                  SQLITE_OK);
        // The rows go in as one transaction, which spares a commit to disk for each of the 125
        // inserts.
        std::string sql = "BEGIN;";
        // good.example: Good, then Bad, Bad. bad.example: 120 failures and nothing else.
        // mixed: Bad, Good.
        const auto row = [&](const char* url, qint64 at, int status, int http) {
            // The values are pasted into the SQL as they are, which works because these URLs
            // contain no single quote.
            sql += "INSERT INTO checks VALUES('" + std::string(url) + "', " + std::to_string(at) +
                   ", " + std::to_string(status) + ", " + std::to_string(http) + ", 'HTTP " +
                   std::to_string(http) + "');";
        };
        row("https://good.example/", Noon(4, 1), Good, 200);
        row("https://good.example/", Noon(4, 2), Bad, 500);
        row("https://good.example/", Noon(4, 3), Bad, 503);
        for (int i = 0; i < 120; ++i) {
            row("https://bad.example/", Noon(4, 1) + i * 1000, Bad, 404);
        }
        row("https://mixed.example/", Noon(4, 2), Good, 200);  // written out of order
        row("https://mixed.example/", Noon(4, 1), Bad, 404);
        ASSERT_EQ(raw.exec(sql + "COMMIT;"), SQLITE_OK);
    }
    auto store = open();
    ASSERT_TRUE(store);
    {
        RawDb raw(path());
        EXPECT_EQ(raw.number("PRAGMA user_version"), HistoryStore::kSchemaVersion);
    }
    // A time of 0 in lastGood or failingSince means there is none.
    struct Expected {
        const char* url;
        qint64 firstSeen, lastChecked, lastGood, failingSince;
        int failures;
        int kept;
        int lastHttp;
    };
    // Good at day 1, then Bad at 2 and 3 gives two failures since day 2. The 120 failures start at
    // index 0 and end 119 seconds later; the count stays 120 while 100 rows are kept, so the
    // summary must be taken before pruning. For the mixed link, time and not row order decides:
    // Bad on day 1, then Good on day 2, so it is not failing.
    const Expected expected[] = {
        {"https://good.example/", Noon(4, 1), Noon(4, 3), Noon(4, 1), Noon(4, 2), 2, 3, 503},
        {"https://bad.example/", Noon(4, 1), Noon(4, 1) + 119000, 0, Noon(4, 1), 120, 100, 404},
        {"https://mixed.example/", Noon(4, 1), Noon(4, 2), Noon(4, 2), 0, 0, 2, 200},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.url);
        const QString url = QString::fromUtf8(e.url);
        const std::optional<UrlHistory> h = store->summary(url);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->firstSeen, e.firstSeen);
        EXPECT_EQ(h->lastChecked, e.lastChecked);
        EXPECT_EQ(h->lastGood, e.lastGood);
        EXPECT_EQ(h->failingSince, e.failingSince);
        EXPECT_EQ(h->failuresInARow, e.failures);
        EXPECT_EQ(h->last.httpStatus, e.lastHttp);
        EXPECT_EQ(store->checks(url, 1000).size(), e.kept);
    }
    // The upgraded file takes new checks as any other does.
    ASSERT_TRUE(store->record(store->beginRun(u"cli"),
                              {{QStringLiteral("https://good.example/"), Check(Noon(4, 4), Bad)}}));
    // The two failures carried over by the upgrade and this new one make 3, so the worked-out
    // summary is continued, not started again.
    EXPECT_EQ(store->summary(QStringLiteral("https://good.example/"))->failuresInARow, 3);
    EXPECT_EQ(store->checks(QStringLiteral("https://good.example/"), 1).first().reason,
              QStringLiteral("HTTP 404"));
}

// A damaged file is left as it is; only a fresh start moves it aside, never deleting it.
TEST_F(HistoryStoreTest, ADamagedFileIsLeftAloneAndMovedAsideOnlyForAFreshStart) {
    // A fixed formula gives the same bytes on each run. They do not begin with SQLite's header
    // text, so the file is not taken for a database.
    QByteArray garbage(8192, '\0');
    for (int i = 0; i < garbage.size(); ++i) {
        garbage[i] = static_cast<char>((i * 7919 + 13) & 0xff);
    }
    writeBytes(garbage);
    QString why;
    EXPECT_FALSE(HistoryStore::Open(path(), &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("history is off: "))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("damaged"))) << why.toStdString();
    // A refused open must leave no trace: the bytes are the same, and the listing below shows no
    // log or journal beside the file.
    EXPECT_EQ(bytes(), garbage);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("history.sqlite")});

    // On success the message is not empty: it names the file the damaged history was moved to, so
    // that the user can find it.
    ASSERT_TRUE(HistoryStore::StartAfresh(path(), &why)) << why.toStdString();
    // The end of the name is not fixed, so the file is looked up by its pattern.
    const QStringList aside =
        QDir(m_dir.path()).entryList({QStringLiteral("history.sqlite.broken-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(why.contains(aside.first())) << why.toStdString();
    QFile kept(m_dir.filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), garbage);
    // With the damaged file out of the way, the ordinary open makes a new history under the old
    // name.
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->record(store->beginRun(u"cli"), {{kUrl, Check(Noon(1, 1), Good)}}));

    // A sound history is never moved aside.
    store.reset();
    // The store was closed first, so the refusal comes from the file being sound and not from its
    // being in use. The count below is still 1, the file moved aside earlier.
    EXPECT_FALSE(HistoryStore::StartAfresh(path(), &why));
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("history.sqlite.broken-*")}).size(), 1);
    EXPECT_TRUE(HistoryStore::Open(path(), &why));
}

// A file of a newer schema is left exactly as it is: never downgraded, never written.
TEST_F(HistoryStoreTest, ANewerSchemaIsLeftAloneWithAClearMessage) {
    {
        RawDb raw(path());
        ASSERT_EQ(raw.exec("CREATE TABLE future(x); INSERT INTO future VALUES(1); "
                           "PRAGMA user_version = 7;"),
                  SQLITE_OK);
    }
    // Taken after the raw connection is closed, so that what it wrote is in the file. Comparing
    // whole contents also catches a change of journal mode, which SQLite notes in the file's
    // header.
    const QByteArray before = bytes();
    // Opening read-only must give the same refusal, and a fresh start is refused as well: a newer
    // file is not a damaged one and still holds the user's data.
    for (const bool readOnly : {false, true}) {
        QString why;
        EXPECT_FALSE(HistoryStore::Open(path(), &why, readOnly));
        EXPECT_TRUE(why.startsWith(QStringLiteral("history is off: "))) << why.toStdString();
        EXPECT_TRUE(why.contains(QStringLiteral("newer"))) << why.toStdString();
        EXPECT_TRUE(why.contains(QStringLiteral("version 7"))) << why.toStdString();
        EXPECT_FALSE(HistoryStore::StartAfresh(path(), &why));
    }
    EXPECT_EQ(bytes(), before);
    RawDb raw(path());
    EXPECT_EQ(raw.number("PRAGMA user_version"), 7);
}

// A file of the right version whose tables are not the history's is not written to.
TEST_F(HistoryStoreTest, AForeignDatabaseOfTheSameNameIsNotUsed) {
    {
        RawDb raw(path());
        // Version 2 is one the store would otherwise upgrade, as a later test shows, so the number
        // alone must not be enough to accept a file.
        ASSERT_EQ(raw.exec("CREATE TABLE notes(text); PRAGMA user_version = 2;"), SQLITE_OK);
    }
    QString why;
    EXPECT_FALSE(HistoryStore::Open(path(), &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("history is off: "))) << why.toStdString();
    RawDb raw(path());
    // None of the history's tables was added and the version is unchanged, so no part of an
    // upgrade has stayed in a database that belongs to something else.
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM sqlite_master WHERE name = 'urls'"), 0);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM sqlite_master WHERE name = 'link_meta'"), 0);
    EXPECT_EQ(raw.number("PRAGMA user_version"), 2);
}

// A mark holds while the link's checks keep the verdict and kind it was marked at, and goes
// with the first check that does not, in the same write; Unmark and Clear History drop it.
TEST_F(HistoryStoreTest, ANotBrokenMarkGoesWithTheFirstCheckOfAnotherVerdictOrKind) {
    auto store = open();
    ASSERT_TRUE(store);
    const auto check = [](std::int32_t status, const char* kind) {
        CheckRecord c = Check(Noon(6, 1), status);
        c.kind = QString::fromLatin1(kind);
        return c;
    };
    struct Case {
        const char* name;
        CheckRecord next;
        bool holds;
    };
    // Only the first case agrees with the mark in both verdict and kind. The second differs in
    // kind alone, and the two Good ones differ in both, once with an empty kind.
    const Case cases[] = {
        {"the same verdict and kind", check(Bad, "blocked"), true},
        {"another kind", check(Bad, "not-found"), false},
        {"Good", check(Good, "ok"), false},
        {"Good of no kind", check(Good, ""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString other = QStringLiteral("https://other.example/");
        // Both marks are set again in each round, since the round before may have dropped the
        // first. The second mark is still there from then on, so marking a marked link must
        // succeed too.
        ASSERT_TRUE(store->markNotBroken({kUrl, Noon(6, 1), Bad, QStringLiteral("blocked")}));
        ASSERT_TRUE(store->markNotBroken({other, Noon(6, 2), Bad, QStringLiteral("blocked")}));
        EXPECT_TRUE(MarkHolds(store->notBrokenMarks().value(kUrl), Bad, u"blocked"));
        ASSERT_TRUE(store->record(store->beginRun(u"cli"), {{kUrl, c.next}}));
        const QHash<QString, NotBrokenMark> marks = store->notBrokenMarks();
        EXPECT_EQ(marks.contains(kUrl), c.holds);
        EXPECT_TRUE(marks.contains(other));  // not checked: left alone
        // When the store has dropped the mark, the same mark is put in its place as the default.
        // That way MarkHolds is asked about the new check in every case and must agree with what
        // the store did.
        EXPECT_EQ(MarkHolds(marks.value(kUrl, {kUrl, 0, Bad, QStringLiteral("blocked")}),
                            c.next.status, c.next.kind),
                  c.holds);
    }
    ASSERT_TRUE(store->unmarkNotBroken(QStringLiteral("https://other.example/")));
    EXPECT_FALSE(store->notBrokenMarks().contains(QStringLiteral("https://other.example/")));
    ASSERT_TRUE(store->markNotBroken({kUrl, Noon(6, 1), Bad, QStringLiteral("timeout")}));
    ASSERT_TRUE(store->forgetAll());
    EXPECT_TRUE(store->notBrokenMarks().isEmpty());
    // The calls before this one succeeded, so no message may be left over from any of them.
    EXPECT_TRUE(store->lastError().isEmpty()) << store->lastError().toStdString();
}

// A history of the version before link metadata keeps its runs, URLs and checks, and then
// keeps what imports knew of links.
TEST_F(HistoryStoreTest, AVersionTwoFileIsUpgradedKeepingItsRowsAndTakesLinkMetadata) {
    {
        // The rows are written by the present store, and the file is then taken back to version 2
        // below.
        auto store = open();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->record(store->beginRun(u"window"), {{kUrl, Check(Noon(5, 1), Good)},
                                                               {kUrl, Check(Noon(5, 2), Bad)}}));
    }
    {
        RawDb raw(path());
        // Drops what versions after 2 added and sets the number back. A table added to the schema
        // later belongs in this list too; otherwise the upgrade would meet a table that a version
        // 2 file does not have.
        ASSERT_EQ(raw.exec("DROP TABLE link_meta; DROP TABLE not_broken; DROP TABLE former_urls; "
                           "DROP TABLE archived_copies; PRAGMA user_version = 2;"),
                  SQLITE_OK);
    }
    auto store = open();
    ASSERT_TRUE(store);
    {
        RawDb raw(path());
        EXPECT_EQ(raw.number("PRAGMA user_version"), HistoryStore::kSchemaVersion);
        // A 0 says that the table is back and empty; were it missing, the answer would be -1.
        EXPECT_EQ(raw.number("SELECT COUNT(*) FROM not_broken"), 0);
        EXPECT_EQ(raw.number("SELECT COUNT(*) FROM runs"), 1);
    }
    const std::optional<UrlHistory> h = store->summary(kUrl);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->lastGood, Noon(5, 1));
    EXPECT_EQ(h->failuresInARow, 1);
    EXPECT_EQ(store->checks(kUrl, 10).size(), 2);

    // Quotes, a comma, brackets, an ampersand and a non-ASCII letter in one folder name. A list of
    // folders joined or quoted carelessly for storage would come back split or altered.
    const QString tricky = QStringLiteral("Caf\u00e9 \"&\" <x>, [\"not\"] JSON");
    const LinkMetadata first{kUrl,
                             QStringLiteral("Flip"),
                             {QStringLiteral("Menu"), tricky},
                             QStringLiteral("Firefox/default-release"),
                             Noon(5, 3)};
    // A link with no title and no folders must come back with both empty, and not be taken for one
    // without metadata.
    const LinkMetadata top{QStringLiteral("https://top.example/"),
                           {},
                           {},
                           QStringLiteral("bookmarks.html"),
                           Noon(5, 3)};
    ASSERT_TRUE(store->keepMetadata({first, top}));
    // Imported again from elsewhere: the newer title, folders and source win.
    const LinkMetadata again{kUrl,
                             QStringLiteral("Flip again"),
                             {QStringLiteral("Toolbar"), tricky},
                             QStringLiteral("Chromium/Default"),
                             Noon(5, 4)};
    ASSERT_TRUE(store->keepMetadata({again}));
    // Two of the four are known. The last differs from a known URL only in the case of its host,
    // so metadata is keyed as exactly as the checks are.
    const QHash<QString, LinkMetadata> found = store->metadata(
        {kUrl, QStringLiteral("https://top.example/"), QStringLiteral("https://never.example/"),
         QStringLiteral("https://FLIP.example/page")});
    EXPECT_EQ(found.size(), 2);
    // The whole record is compared, so nothing of the first import, neither title, folders, source
    // nor time, is mixed into the second.
    EXPECT_EQ(found.value(kUrl), again);
    EXPECT_EQ(found.value(QStringLiteral("https://top.example/")), top);
    // Its checks are untouched by the metadata.
    EXPECT_EQ(store->checks(kUrl, 10).size(), 2);
}

// Another program holding the write lock past the busy timeout: the batch fails whole and
// says so; once the lock is gone the same store writes again.
TEST_F(HistoryStoreTest, AVersionThreeFileKeepsWhatArchivesAnsweredEachInPlaceOfTheLast) {
    {
        auto store = open();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->record(store->beginRun(u"cli"), {{kUrl, Check(Noon(5, 1), Bad)}}));
        // Declared after the store, so it is destroyed first; the store is then the last to close
        // the file, with its version already set back to 3.
        RawDb raw(path());
        ASSERT_EQ(raw.exec("DROP TABLE archived_copies; DROP TABLE not_broken; "
                           "DROP TABLE former_urls; PRAGMA user_version = 3;"),
                  SQLITE_OK);
    }
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(RawDb(path()).number("PRAGMA user_version"), HistoryStore::kSchemaVersion);
    EXPECT_EQ(store->summary(kUrl)->failuresInARow, 1);
    const QString other = QStringLiteral("https://gone.example/x?a=1");
    // An archive's "no" is an answer worth keeping: it has no address and no copy time but has the
    // time it was asked and the reason. Without it the link could not be told from one never asked
    // about.
    const ArchivedCopy none{kUrl, Noon(5, 2), {}, 0, QStringLiteral("not in the archive")};
    const ArchivedCopy copy{other,
                            Noon(5, 2),
                            QStringLiteral("https://web.archive.org/web/20230312000000/") + other,
                            Noon(3, 12),
                            {}};
    ASSERT_TRUE(store->keepArchivedCopies({none, copy}));
    QHash<QString, ArchivedCopy> found =
        store->archivedCopies({kUrl, other, QStringLiteral("https://never.example/")});
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.value(kUrl), none);
    EXPECT_EQ(found.value(other), copy);
    // Both links have an entry, so being in the result means "was asked about"; found() is what
    // tells whether there is a copy.
    EXPECT_FALSE(found.value(kUrl).found());
    EXPECT_TRUE(found.value(other).found());
    // Asked again: the newer answer takes the place of the older.
    const ArchivedCopy later{kUrl, Noon(6, 2), copy.address, Noon(3, 12), {}};
    ASSERT_TRUE(store->keepArchivedCopies({later}));
    EXPECT_EQ(store->archivedCopies({kUrl}).value(kUrl), later);
    // Asked again once 30 days old, not before.
    constexpr qint64 kDay = 24 * 3600 * 1000;
    // The age counts from when the archive was asked, not from the date of the copy. The bound
    // belongs to the stale side: 30 days are 2,592,000,000 ms, and one less is still fresh. That
    // number does not fit in 32 bits, so the arithmetic has to stay in qint64.
    EXPECT_FALSE(later.stale(later.askedAt + 30 * kDay - 1));
    EXPECT_TRUE(later.stale(later.askedAt + 30 * kDay));
    // Clearing the history forgets them too.
    ASSERT_TRUE(store->forgetAll());
    EXPECT_TRUE(store->archivedCopies({kUrl, other}).isEmpty());
}

TEST_F(HistoryStoreTest, AWriteLockHeldTooLongFailsTheBatchWholeAndThenWritesAgain) {
    auto store = open();
    ASSERT_TRUE(store);
    // A short wait keeps the test quick, as record() below has to sit it out in full before it
    // gives up.
    store->setBusyTimeout(20);
    // The run is begun before the lock is taken, so it is record() alone that meets the lock.
    const qint64 run = store->beginRun(u"cli");
    RawDb other(path());
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until its first write,
    // and the batch would go through.
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    EXPECT_FALSE(
        store->record(run, {{kUrl, Check(Noon(1, 1), Bad)},
                            {QStringLiteral("https://b.example/"), Check(Noon(1, 1), Good)}}));
    EXPECT_TRUE(store->lastError().contains(QStringLiteral("locked")))
        << store->lastError().toStdString();
    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    // Neither of the two checks was written, so a failed batch leaves no half. Trying the same
    // batch again would therefore not count anything twice.
    EXPECT_EQ(other.number("SELECT COUNT(*) FROM checks"), 0);
    ASSERT_TRUE(store->record(run, {{kUrl, Check(Noon(1, 2), Bad)}}));
    // The count is 1, so the failed attempt did not reach the summary either.
    EXPECT_EQ(store->summary(kUrl)->failuresInARow, 1);
}

// Writes are batched: a thousand checks take a few transactions, not a thousand. A URL is
// written once per run however many entries have it, and once more in the next run.
TEST_F(HistoryStoreTest, TheRecorderWritesOneCheckPerUrlAndRunInBatches) {
    auto store = open();
    ASSERT_TRUE(store);
    QString why;
    // The recorder owns the store from here on and the local pointer is empty, which is why the
    // results are read through a raw connection.
    const auto recorder =
        HistoryRecorder::Start(std::move(store), QStringLiteral("cli"), &why, 500, 60000);
    ASSERT_TRUE(recorder) << why.toStdString();
    constexpr int kUrls = 1200;
    const auto url = [](int i) { return QStringLiteral("https://site.example/%1").arg(i); };
    // The id grows through both runs and differs for the two entries of a listed-twice URL. The
    // recorder therefore has to recognise a repeat by its URL, not by its id.
    EntryId id = 0;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // The second round begins a new run without ending the first. From then on the same URLs
        // count as not yet recorded and are accepted once more.
        recorder->beginRun();
        for (int i = 0; i < kUrls; ++i) {
            EXPECT_TRUE(recorder->record(++id, url(i), Check(Noon(1, 1 + run), Bad)));
            // Every tenth URL is listed twice; its second entry adds no check.
            if (i % 10 == 0) {
                // The false tells the caller that this entry added no check; it is not an error,
                // and finish() below still reports none.
                EXPECT_FALSE(recorder->record(++id, url(i), Check(Noon(1, 1 + run), Bad)));
            }
        }
        // A link that was not requested (its site skipped) adds no check, nor a URL.
        EXPECT_FALSE(recorder->record(++id, QStringLiteral("https://skipped.example/"),
                                      Check(Noon(1, 1 + run), Unknown)));
    }
    recorder->endRun();
    // An empty string means that no write failed. The counts are taken after this call because
    // checks may wait in the recorder until then.
    EXPECT_EQ(recorder->finish(), QString());
    // 2400 checks are accepted, 1200 in each run, and they may take between 2 and 6 transactions.
    // The range leaves room for how the batches happen to fall.
    EXPECT_GE(recorder->transactions(), 2);
    EXPECT_LE(recorder->transactions(), 6);
    RawDb raw(path());
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM checks"), 2 * kUrls);
    // The 1200 URLs leave no place for the skipped site, so a link that was not requested gets no
    // row of its own.
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM urls"), kUrls);
    // One failure per run makes 2 for each URL. Had the repeated entries been counted, every tenth
    // URL would stand at 4.
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM urls WHERE failures_in_a_row = 2"), kUrls);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM runs WHERE source = 'cli'"), 2);
    EXPECT_EQ(raw.number("SELECT COUNT(DISTINCT run_id) FROM checks"), 2);
    // With 2400 checks over two runs, a largest run of 1200 means that both have exactly 1200.
    EXPECT_EQ(raw.number("SELECT MAX(n) FROM (SELECT COUNT(*) AS n FROM checks GROUP BY run_id)"),
              kUrls);
}

// A run that records faster than the disk takes the checks waits for the writer: no more
// than the bound ever wait at once, and every check is written.
TEST_F(HistoryStoreTest, TheRecorderKeepsNoMoreChecksWaitingThanItsBound) {
    auto store = open();
    ASSERT_TRUE(store);
    QString why;
    constexpr int kBound = 100;
    const auto recorder =
        HistoryRecorder::Start(std::move(store), QStringLiteral("cli"), &why, 25, 60000, kBound);
    ASSERT_TRUE(recorder) << why.toStdString();
    constexpr int kUrls = 3000;
    recorder->beginRun();
    // The two ways of recording take turns, so both have to respect the same bound; 3000 checks
    // are thirty times what may wait.
    for (int i = 0; i < kUrls; ++i) {
        const QString url = QStringLiteral("https://site.example/%1").arg(i);
        if (i % 2 == 0) {
            recorder->recordOnly(EntryId(i + 1), url, Check(Noon(1, 1), Bad));
        } else {
            EXPECT_TRUE(recorder->record(EntryId(i + 1), url, Check(Noon(1, 1), Bad)));
        }
    }
    EXPECT_EQ(recorder->finish(), QString());
    // Equal, not merely below: the loop outran the writer and filled the queue to 100, and the
    // bound then held it there. The count of 3000 below shows that the caller was made to wait and
    // that nothing was dropped.
    EXPECT_EQ(recorder->mostWaiting(), kBound);
    RawDb raw(path());
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM checks"), kUrls);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM urls WHERE failures_in_a_row = 1"), kUrls);
}

// Held up by another program's write, the writer cannot take what waits: the run waits for it
// once, then goes on, and every check is written once the other program is done.
TEST_F(HistoryStoreTest, ARecorderHeldUpByAnotherProgramLetsTheRunGoOn) {
    auto store = open();
    ASSERT_TRUE(store);
    // The writer should sit waiting for the lock, not fail, while the run goes on. The timeout has
    // to be set here, before the store is handed to the recorder.
    store->setBusyTimeout(60000);
    RawDb other(path());
    // The lock is taken before the recorder starts, so no check can be written until the commit
    // below.
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    QString why;
    constexpr int kBound = 100;
    const auto recorder =
        HistoryRecorder::Start(std::move(store), QStringLiteral("cli"), &why, 25, 60000, kBound);
    ASSERT_TRUE(recorder) << why.toStdString();
    constexpr int kUrls = 1000;
    recorder->beginRun();
    for (int i = 0; i < kUrls; ++i) {
        recorder->recordOnly(EntryId(i + 1), QStringLiteral("https://site.example/%1").arg(i),
                             Check(Noon(1, 1), Good));
    }
    // The opposite of the test before: the writer is stuck, so the queue grows past the bound.
    // Were the bound strict, the loop would wait for a writer that itself waits for the commit
    // further down on this same thread.
    EXPECT_GT(recorder->mostWaiting(), kBound);
    // The lock must go before finish(), which waits for the writer; in the other order the writer
    // would wait for a lock that this thread still holds.
    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    EXPECT_EQ(recorder->finish(), QString());
    EXPECT_EQ(other.number("SELECT COUNT(*) FROM checks"), kUrls);
}

TEST_F(HistoryStoreTest, TheFileUsesWriteAheadLogging) {
    // The store is closed again at the end of this statement. Write-ahead logging is kept in the
    // file itself, so a connection opened later still reports it.
    ASSERT_TRUE(open());
    RawDb raw(path());
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM pragma_journal_mode WHERE journal_mode = 'wal'"), 1);
}

// A new history and the folders made for it are the user's alone, and so is its log.
TEST_F(HistoryStoreTest, ANewHistoryAndItsNewFoldersAreForTheUserAlone) {
    // Neither "data" nor "data/tarnwick" exists yet, so the store has to make both, and both are
    // checked below.
    const QString deep = m_dir.filePath(QStringLiteral("data/tarnwick/history.sqlite"));
    QString why;
    auto store = HistoryStore::Open(deep, &why);
    ASSERT_TRUE(store) << why.toStdString();
    // The write brings the log into being, and the store stays open while its mode is read:
    // closing the last connection would normally remove the log.
    ASSERT_TRUE(store->record(store->beginRun(u"cli"), {{kUrl, Check(Noon(1, 1), Good)}}));
    EXPECT_EQ(PermissionBitsOf(deep), 0600u);
    EXPECT_EQ(PermissionBitsOf(deep + QStringLiteral("-wal")), 0600u);
    for (const char* folder : {"data", "data/tarnwick"}) {
        EXPECT_EQ(PermissionBitsOf(m_dir.filePath(QString::fromLatin1(folder))), 0700u) << folder;
    }

    // A history an older build made readable by all keeps its rows and loses the others' bits.
    store.reset();
    // Stands for the file of an older build. The store is closed at this point, so the mode has to
    // be put right by the next open, and the row recorded before must still be there.
    ASSERT_EQ(::chmod(QFile::encodeName(deep).constData(), 0644), 0);
    store = HistoryStore::Open(deep, &why);
    ASSERT_TRUE(store) << why.toStdString();
    EXPECT_TRUE(store->summary(kUrl));
    EXPECT_EQ(PermissionBitsOf(deep), 0600u);
}

// One thing that can stand where the history belongs, and the refusal it must bring.
struct PlaceCase {
    const char* name;
    // Puts something at `history` in the folder `folder`; false to skip the row here.
    std::function<bool(const QString& folder, const QString& history)> make;
    // The end of the message, after the path.
    const char* why;
};

// A history that is not plainly the user's own file, in a folder only they can change, is
// neither opened, nor made, nor written, nor moved aside, in whatever way it is opened.
TEST_F(HistoryStoreTest, AHistoryThatIsNotTheUsersAloneIsNotUsed) {
    // Makes a real database with a row in it, beside the history. If the store followed the link,
    // the change would show in this file's bytes or time, which the snapshot below includes.
    const auto otherDatabase = [](const QString& folder) {
        const QString other = folder + QStringLiteral("/other.sqlite");
        RawDb raw(other);
        raw.exec("CREATE TABLE notes(text); INSERT INTO notes VALUES('mine');");
        return other;
    };
    const PlaceCase cases[] = {
        {"a link to another program's database",
         [&](const QString& folder, const QString& history) {
             return QFile::link(otherDatabase(folder), history);
         },
         "is a symbolic link"},
        {"a link to nothing",
         [](const QString& folder, const QString& history) {
             // The target does not exist, and opening through the link with creation allowed would
             // make it; the snapshot would then list a new file.
             return QFile::link(folder + QStringLiteral("/nothing.sqlite"), history);
         },
         "is a symbolic link"},
        {"a folder in its place",
         [](const QString&, const QString& history) { return QDir().mkdir(history); },
         "is not a regular file"},
        {"a pipe in its place",
         [](const QString&, const QString& history) {
             return ::mkfifo(QFile::encodeName(history).constData(), 0600) == 0;
         },
         "is not a regular file"},
        {"another user's file",
         [](const QString&, const QString& history) {
             if (::geteuid() != 0) {
                 return false;  // only root can give a file away
             }
             {
                 // The inner block closes the database before it is given away, so no open
                 // connection of ours is left on it.
                 RawDb raw(history);
                 raw.exec("CREATE TABLE notes(text);");
             }
             return ::chown(QFile::encodeName(history).constData(), 65534, 65534) == 0;
         },
         "belongs to another user"},
        {"a folder anyone may write",
         [](const QString& folder, const QString&) {
             return ::chmod(QFile::encodeName(folder).constData(), 0777) == 0;
         },
         "is in a folder that other users can write"},
    };
    for (const PlaceCase& c : cases) {
        // Each case has a folder of its own, so what one leaves behind, such as a folder open to
        // all, does not decide the outcome of the next.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString history = dir.filePath(QStringLiteral("history.sqlite"));
        if (!c.make(dir.path(), history)) {
            std::cout << "skipped here: " << c.name << "\n";
            continue;
        }
        // Lists name, time of change and, for regular files, the content of what is in the folder.
        // Taken before and after, it shows a file that was made, written, renamed or removed. The
        // System filter is needed to list pipes and links that lead nowhere.
        const auto before = [&] {
            QStringList state;
            for (const QFileInfo& info :
                 QDir(dir.path())
                     .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
                QFile file(info.filePath());
                QString error;
                // Only a regular file is read: opening a pipe that nobody writes to would block
                // the test. The link test comes first, so that a link is not read through to its
                // target.
                const bool plain =
                    !info.isSymLink() && TypeOf(info.filePath(), error) == FileType::Regular;
                state << info.fileName() + QLatin1Char(' ') +
                             QString::number(info.lastModified().toMSecsSinceEpoch()) +
                             QLatin1Char(' ') +
                             (plain && file.open(QIODevice::ReadOnly)
                                  ? QString::fromLatin1(file.readAll().toHex())
                                  : QString());
            }
            return state;
        };
        const QStringList made = before();
        // The second round follows a refused open and a refused fresh start, so these must not
        // have changed what the next one finds.
        for (const bool readOnly : {false, true}) {
            QString why;
            EXPECT_FALSE(HistoryStore::Open(history, &why, readOnly)) << c.name;
            EXPECT_EQ(why, QStringLiteral("history is off: %1 %2")
                               .arg(QDir::toNativeSeparators(history), QLatin1String(c.why)))
                << c.name;
            // A fresh start may move aside only a damaged history of the user's own. Here it has
            // to refuse for the same reason and leave the thing in place.
            EXPECT_FALSE(HistoryStore::StartAfresh(history, &why)) << c.name;
            EXPECT_TRUE(why.contains(QLatin1String(c.why))) << c.name << ": " << why.toStdString();
        }
        EXPECT_EQ(before(), made) << c.name;
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    }
}

struct PathCase {
    const char* name;
    bool portable;
};

// Portable use keeps the history in files/ with the lists; an installed copy beside files/
// in the user's data folder.
TEST(HistoryPath, LivesInFilesWhenPortableAndInTheDataFolderOtherwise) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString exe = dir.filePath(QStringLiteral("bin"));
    // Only the program's folder is made; the config and data folders do not exist, so the path is
    // worked out without needing them.
    ASSERT_TRUE(QDir().mkpath(exe));
    const QString config = dir.filePath(QStringLiteral("config/tarnwick"));
    const QString data = dir.filePath(QStringLiteral("data/tarnwick"));
    for (const PathCase& c : {PathCase{"portable", true}, PathCase{"installed", false}}) {
        SCOPED_TRACE(c.name);
        const HomeFolder home = ChooseHomeFolder(exe, config, data, !c.portable);
        // Portable gives bin/files/history.sqlite and installed gives
        // data/tarnwick/history.sqlite. The config folder is in neither.
        EXPECT_EQ(HistoryStore::DefaultPath(home),
                  c.portable ? exe + QStringLiteral("/files/history.sqlite")
                             : data + QStringLiteral("/history.sqlite"));
    }
}

// One history and its two texts: the result, and the shorter one saying since when the link has
// been failing.
struct TextCase {
    const char* name;
    UrlHistory history;
    QString result;
    QString failingSince;
};

TEST(HistoryTexts, SayWhatHappenedAndSinceWhen) {
    // The last check is on 22 December in each of these histories, so a text with another day can
    // only have taken it from the start of the failures.
    const auto history = [](std::int32_t status, int failures, qint64 since, QString kind = {}) {
        UrlHistory h;
        h.url = QStringLiteral("https://x.example/");
        h.firstSeen = Noon(12, 1);
        h.lastChecked = Noon(12, 22);
        h.failuresInARow = failures;
        h.failingSince = since;
        h.last = Check(Noon(12, 22), status);
        h.last.kind = std::move(kind);
        // Set apart from the link's own URL so that the text of a moved link has a new address to
        // show.
        h.last.finalUrl = QStringLiteral("https://new.example/");
        return h;
    };
    const qint64 lastYear =
        QDateTime(QDate(QDate::currentDate().year() - 1, 12, 3), QTime(12, 0), Qt::UTC)
            .toMSecsSinceEpoch();
    // One failure names the day of the check, while from several on the text gives the start and
    // the count: 4 failures since 3 December read "since 3 Dec (4 checks)". The year appears only
    // in the case that began last year. A kind the texts do not know reads as plain OK, and an
    // empty history gives two empty texts.
    const TextCase cases[] = {
        {"good", history(Good, 0, 0), QStringLiteral("OK, checked 22 Dec"), QString()},
        {"moved", history(Good, 0, 0, QStringLiteral("moved")),
         QStringLiteral("moved permanently to https://new.example/"), QString()},
        {"one failure", history(Bad, 1, Noon(12, 22)), QStringLiteral("HTTP 404, checked 22 Dec"),
         QStringLiteral("since 22 Dec (1)")},
        {"failing", history(Bad, 4, Noon(12, 3)),
         QStringLiteral("HTTP 404, since 3 Dec (4 checks)"), QStringLiteral("since 3 Dec (4)")},
        {"since last year", history(Bad, 9, lastYear),
         QStringLiteral("HTTP 404, since 3 Dec %1 (9 checks)").arg(QDate::currentDate().year() - 1),
         QStringLiteral("since 3 Dec %1 (9)").arg(QDate::currentDate().year() - 1)},
        // A Good page that asks to be looked at says why; a plain or moved one does not.
        {"soft 404", history(Good, 0, 0, QStringLiteral("soft-404")),
         QStringLiteral("HTTP 200 (soft 404), checked 22 Dec"), QString()},
        {"moved home", history(Good, 0, 0, QStringLiteral("moved-home")),
         QStringLiteral("HTTP 200 (moved home), checked 22 Dec"), QString()},
        {"a newer build's kind", history(Good, 0, 0, QStringLiteral("no-such-kind-yet")),
         QStringLiteral("OK, checked 22 Dec"), QString()},
        {"never checked", UrlHistory{}, QString(), QString()},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResultText(c.history), c.result);
        EXPECT_EQ(FailingSinceText(c.history), c.failingSince);
    }
}

// Which links a run with a maximum age takes from the history: Good in the list and Good in
// the history's last check, less than the age ago; and the ages it reads.
TEST(RecentLinks, OnlyALinkGoodInTheListAndLatelyInTheHistoryIsSpared) {
    constexpr qint64 kHour = 3600 * 1000;
    const qint64 now = Noon(12, 22);
    // The ages are counted back from now. A negative goodAgo means never good and gives 0; a
    // negative checkedAgo puts the last check into the future.
    const auto history = [now](qint64 goodAgo, qint64 checkedAgo, int failures) {
        UrlHistory h;
        h.firstSeen = now - 100 * kHour;
        h.lastGood = goodAgo < 0 ? 0 : now - goodAgo;
        h.lastChecked = now - checkedAgo;
        // A future check also counts as the last good one, overriding the 0 set above. That leaves
        // the future time as the only thing against this history: Good in the list, no failures,
        // last good equal to last checked.
        if (checkedAgo < 0) {
            h.lastGood = h.lastChecked;
        }
        h.failuresInARow = failures;
        return h;
    };
    struct Case {
        const char* name;
        std::int32_t status;
        std::optional<UrlHistory> history;
        bool spared;
    };
    // The age is exclusive: 24 hours less one millisecond is spared, 24 hours exactly is not. "Bad
    // in the last check" was good two hours ago, well within the day, and still is not spared,
    // because the newest check decides and not the newest good one.
    const Case cases[] = {
        {"good an hour ago", Good, history(kHour, kHour, 0), true},
        {"good just under a day ago", Good, history(24 * kHour - 1, 24 * kHour - 1, 0), true},
        {"good a day ago", Good, history(24 * kHour, 24 * kHour, 0), false},
        {"good two days ago", Good, history(48 * kHour, 48 * kHour, 0), false},
        {"bad in the list", Bad, history(kHour, kHour, 0), false},
        {"unknown in the list", Unknown, history(kHour, kHour, 0), false},
        {"bad in the last check", Good, history(2 * kHour, kHour, 1), false},
        {"never good", Good, history(-1, kHour, 3), false},
        {"never checked", Good, std::nullopt, false},
        // A clock set back since: the check vouches for nothing.
        {"good in the future", Good, history(-1, -kHour, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A link without history is passed as a null pointer, which must mean "not spared".
        EXPECT_EQ(IsRecentlyGood(c.status, c.history ? &*c.history : nullptr, now, 24 * kHour),
                  c.spared);
    }
    // Uses the first case, which is spared with a day's limit, so the refusal can come only from
    // the age of 0.
    EXPECT_FALSE(IsRecentlyGood(Good, &*cases[0].history, now, 0));  // off

    const std::pair<const char*, qint64> ages[] = {
        {"30m", 30 * 60 * 1000}, {"12h", 12 * kHour}, {"1d", 24 * kHour}, {"90d", 90 * 24 * kHour}};
    for (const auto& [text, ms] : ages) {
        EXPECT_EQ(ParseMaxAge(QString::fromLatin1(text)), std::optional<qint64>(ms)) << text;
    }
    // Refused are a missing number or unit, zero, a space, a sign, a capital unit and an unknown
    // one. The last has a full-width digit, which Qt's QChar::isDigit accepts, so the parser has
    // to look for plain 0 to 9.
    for (const char* text : {"", "d", "1", "0h", "1 d", "+1d", "1D", "1s", "１d"}) {
        EXPECT_EQ(ParseMaxAge(QString::fromUtf8(text)), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace tarnwick
