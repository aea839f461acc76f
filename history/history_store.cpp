/*
 * Stores link checks in SQLite and reads them back over one connection, using statements prepared
 * once and reset after each use. A write goes through record, which opens a transaction and has
 * writeChecks load a URL's counters, move them on with Advanced, insert the check, prune old ones
 * and write the counters back with the new check's id. Reads join urls to checks on that
 * last_check id, so a summary needs no search for the newest check. Failures return a plain value
 * such as false, 0 or an empty result, and leave their text in m_lastError.
 */
#include "history_store.h"

#include "sqlite_statement.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <sqlite3.h>

namespace tarnwick {

namespace {

// The columns a summary is read from, in the order ReadSummary takes them.
#define TARNWICK_SUMMARY_COLUMNS                                                                \
    "SELECT urls.url, urls.first_seen, urls.last_checked, urls.last_good, urls.failing_since, " \
    "urls.failures_in_a_row, checks.checked_at, checks.status, checks.http_status, "            \
    "checks.reason, checks.kind, checks.final_url, checks.redirects, checks.elapsed_ms, "       \
    "checks.run_id FROM urls LEFT JOIN checks ON checks.id = urls.last_check "

// The columns of a check of `url` from `first` on, in the order of the checks table.
CheckRecord ReadCheck(const SqliteStatement& row, int first, const QString& url) {
    // The nine columns are read by position from first: 6 in a summary row, where six columns of
    // urls come before them, and 0 in the checks query. A change to either column list must be
    // made here too.
    CheckRecord check;
    check.checkedAt = row.integer(first);
    check.status = static_cast<std::int32_t>(row.integer(first + 1));
    check.httpStatus = static_cast<int>(row.integer(first + 2));
    check.reason = row.text(first + 3);
    check.kind = row.text(first + 4);
    // NULL stands for a final URL equal to the URL itself, as writeChecks stores it, so the
    // caller's url is put back here.
    check.finalUrl = row.isNull(first + 5) ? url : row.text(first + 5);
    check.redirects = static_cast<int>(row.integer(first + 6));
    check.elapsedMs = row.integer(first + 7);
    check.runId = row.integer(first + 8);
    return check;
}

UrlHistory ReadSummary(const SqliteStatement& row) {
    UrlHistory history;
    history.url = row.text(0);
    history.firstSeen = row.integer(1);
    history.lastChecked = row.integer(2);
    history.lastGood = row.integer(3);
    history.failingSince = row.integer(4);
    history.failuresInARow = static_cast<int>(row.integer(5));
    // Column 6 is checks.checked_at, which the table declares NOT NULL. It can be NULL here only
    // when the LEFT JOIN found no check for last_check, and last then keeps its default values.
    if (!row.isNull(6)) {
        history.last = ReadCheck(row, 6, history.url);
    }
    return history;
}

}  // namespace

struct HistoryStore::Statements {
    // A statement that fails to prepare does not stop the others; prepared() reports it
    // afterwards. The two list queries take a JSON array as a single parameter, so one prepared
    // text serves a list of any length.
    explicit Statements(sqlite3* db)
        : findUrl(db,
                  "SELECT id, first_seen, last_checked, last_good, failing_since, "
                  "failures_in_a_row, checks_kept FROM urls WHERE url = ?1"),
          insertUrl(db, "INSERT INTO urls(url, first_seen, last_checked) VALUES(?1, ?2, ?2)"),
          insertCheck(db,
                      "INSERT INTO checks(url_id, checked_at, status, http_status, reason, kind, "
                      "final_url, redirects, elapsed_ms, run_id) "
                      "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
          updateUrl(db,
                    "UPDATE urls SET first_seen = ?2, last_checked = ?3, last_good = ?4, "
                    "failing_since = ?5, failures_in_a_row = ?6, checks_kept = ?7, "
                    "last_check = ?8 WHERE id = ?1"),
          prune(db,
                "DELETE FROM checks WHERE url_id = ?1 AND id < (SELECT id FROM checks WHERE "
                "url_id = ?1 ORDER BY id DESC LIMIT 1 OFFSET ?2)"),
          insertRun(db, "INSERT INTO runs(started_at, source) VALUES(?1, ?2)"),
          summary(db, TARNWICK_SUMMARY_COLUMNS "WHERE urls.url = ?1"),
          summaries(db,
                    TARNWICK_SUMMARY_COLUMNS "WHERE urls.url IN (SELECT value FROM json_each(?1))"),
          summariesWhere(db, TARNWICK_SUMMARY_COLUMNS
                         "WHERE (?1 <> '' AND instr(lower(checks.reason), lower(?1)) > 0) "
                         "OR checks.kind IN (SELECT value FROM json_each(?2))"),
          checks(db,
                 "SELECT checks.checked_at, checks.status, checks.http_status, checks.reason, "
                 "checks.kind, checks.final_url, checks.redirects, checks.elapsed_ms, "
                 "checks.run_id FROM checks JOIN urls ON urls.id = checks.url_id "
                 "WHERE urls.url = ?1 ORDER BY checks.id DESC LIMIT ?2") {}

    // SQLITE_OK when every statement was prepared: the file has the tables this build writes.
    int prepared() const {
        // The first failure in this order is the one returned. A statement added to the struct
        // must be added to this list as well, or its failure goes unnoticed here.
        for (const SqliteStatement* s :
             {&findUrl, &insertUrl, &insertCheck, &updateUrl, &prune, &insertRun, &summary,
              &summaries, &summariesWhere, &checks}) {
            if (s->prepared() != SQLITE_OK) {
                return s->prepared();
            }
        }
        return SQLITE_OK;
    }

    SqliteStatement findUrl, insertUrl, insertCheck, updateUrl, prune, insertRun;
    SqliteStatement summary, summaries, summariesWhere, checks;
};

#undef TARNWICK_SUMMARY_COLUMNS

// Takes over db: the destructor closes it, so the caller must not.
HistoryStore::HistoryStore(sqlite3* db, bool readOnly)
    : m_db(db), m_statements(std::make_unique<Statements>(db)), m_readOnly(readOnly) {}

HistoryStore::~HistoryStore() {
    // sqlite3_close refuses a connection that still has unfinalized statements, and members are
    // destroyed only after this body, so the statements have to go first.
    m_statements.reset();
    sqlite3_close(m_db);
}

int HistoryStore::preparedStatements() const {
    return m_statements->prepared();
}

void HistoryStore::setBusyTimeout(int ms) {
    // The wait applies to each attempt to take the lock. As record tries twice, a timeout of 5000
    // ms can hold its caller for about 10 seconds.
    sqlite3_busy_timeout(m_db, ms);
}

bool HistoryStore::fail(const QString& what) {
    // The text comes from the connection's latest error, so this has to run before another SQLite
    // call replaces it. The result is false in every case, which lets callers return it directly.
    m_lastError = what + QStringLiteral(" (") + SqliteError(m_db) + u')';
    return false;
}

bool HistoryStore::writeInOne(const std::function<int()>& steps) {
    // IMMEDIATE takes the write lock at the start, so a lock held elsewhere shows up before any of
    // the steps have run.
    if (ExecuteSql(m_db, "BEGIN IMMEDIATE") != SQLITE_OK) {
        return fail(QCoreApplication::translate("History", "cannot write the history"));
    }
    if (steps() != SQLITE_DONE || ExecuteSql(m_db, "COMMIT") != SQLITE_OK) {
        // The message is built before ROLLBACK, which would overwrite the connection's error. The
        // rollback is also needed after a failed COMMIT, since that can leave the transaction open
        // and make the next BEGIN fail.
        const bool failed =
            fail(QCoreApplication::translate("History", "cannot write the history"));
        ExecuteSql(m_db, "ROLLBACK");
        return failed;
    }
    return true;
}

qint64 HistoryStore::beginRun(QStringView source) {
    SqliteStatement& insert = m_statements->insertRun;
    insert.bind(1, QDateTime::currentMSecsSinceEpoch());
    insert.bind(2, source);
    const int rc = insert.step();
    // The statement is reset on success and failure alike, so that the next run can bind it again.
    insert.reset();
    if (rc != SQLITE_DONE) {
        fail(QCoreApplication::translate("History", "cannot start a run"));
        return 0;
    }
    return sqlite3_last_insert_rowid(m_db);
}

// Runs inside the transaction that record opened and leaves commit and rollback to it. Checks are
// written in list order, and a URL that occurs twice finds on its second turn the row and counters
// its first turn wrote.
int HistoryStore::writeChecks(qint64 runId, const QList<QPair<QString, CheckRecord>>& checks) {
    Statements& s = *m_statements;
    for (const auto& [url, check] : checks) {
        UrlHistory history;
        history.url = url;
        std::int64_t urlId = 0;
        std::int64_t kept = 0;
        s.findUrl.bind(1, url);
        int rc = s.findUrl.step();
        if (rc == SQLITE_ROW) {
            urlId = s.findUrl.integer(0);
            history.firstSeen = s.findUrl.integer(1);
            history.lastChecked = s.findUrl.integer(2);
            history.lastGood = s.findUrl.integer(3);
            history.failingSince = s.findUrl.integer(4);
            history.failuresInARow = static_cast<int>(s.findUrl.integer(5));
            kept = s.findUrl.integer(6);
            // A found row is turned into SQLITE_DONE, the code for no row, so that the one test
            // after the reset lets both through and stops only on errors.
            rc = SQLITE_DONE;
        }
        s.findUrl.reset();
        if (rc != SQLITE_DONE) {
            return rc;
        }
        // SQLite numbers these rows from 1, so 0 can stand for a URL that has no row yet.
        if (urlId == 0) {
            s.insertUrl.bind(1, url);
            s.insertUrl.bind(2, check.checkedAt);
            rc = s.insertUrl.step();
            s.insertUrl.reset();
            if (rc != SQLITE_DONE) {
                return rc;
            }
            urlId = sqlite3_last_insert_rowid(m_db);
        }
        // Only the counters were loaded from the row; history.last still has its defaults when
        // Advanced is called.
        history = Advanced(std::move(history), check);

        SqliteStatement& insert = s.insertCheck;
        insert.bind(1, urlId);
        insert.bind(2, check.checkedAt);
        insert.bind(3, std::int64_t{check.status});
        insert.bind(4, std::int64_t{check.httpStatus});
        insert.bind(5, check.reason);
        insert.bind(6, check.kind);
        if (check.finalUrl == url) {
            insert.bindNull(7);
        } else {
            insert.bind(7, check.finalUrl);
        }
        insert.bind(8, std::int64_t{check.redirects});
        insert.bind(9, check.elapsedMs);
        // A check that already names its run keeps it; runId fills in only for those with 0.
        insert.bind(10, check.runId ? check.runId : runId);
        rc = insert.step();
        insert.reset();
        if (rc != SQLITE_DONE) {
            return rc;
        }
        // Read at once, because the next insert on this connection changes it. The update below
        // stores it as last_check.
        const std::int64_t checkId = sqlite3_last_insert_rowid(m_db);

        // The checks past the last kChecksKept go in the same transaction.
        if (++kept > kChecksKept) {
            // With 100 checks kept, the new one makes 101. OFFSET 99 picks the 100th newest id,
            // and the one row below it is deleted, leaving 100.
            s.prune.bind(1, urlId);
            s.prune.bind(2, std::int64_t{kChecksKept - 1});
            rc = s.prune.step();
            s.prune.reset();
            if (rc != SQLITE_DONE) {
                return rc;
            }
            kept = kChecksKept;
        }
        SqliteStatement& update = s.updateUrl;
        update.bind(1, urlId);
        update.bind(2, history.firstSeen);
        update.bind(3, history.lastChecked);
        update.bind(4, history.lastGood);
        update.bind(5, history.failingSince);
        update.bind(6, std::int64_t{history.failuresInARow});
        update.bind(7, kept);
        update.bind(8, checkId);
        rc = update.step();
        update.reset();
        if (rc != SQLITE_DONE) {
            return rc;
        }
    }
    // Success is SQLITE_OK, also for an empty list, whereas writeInOne expects SQLITE_DONE from
    // its steps.
    return SQLITE_OK;
}

bool HistoryStore::record(qint64 runId, const QList<QPair<QString, CheckRecord>>& checks) {
    // The busy timeout waits for another program's write to end; past it the whole
    // transaction is tried once more before the history gives up.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int rc = ExecuteSql(m_db, "BEGIN IMMEDIATE");
        // The low byte is the primary result code, so extended forms count as busy too:
        // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY. No transaction was
        // opened, so there is nothing to roll back.
        if ((rc & 0xff) == SQLITE_BUSY) {
            continue;
        }
        if (rc != SQLITE_OK) {
            return fail(QCoreApplication::translate("History", "cannot write the history"));
        }
        rc = writeChecks(runId, checks);
        if (rc == SQLITE_OK) {
            rc = dropStaleMarks(checks);
        }
        if (rc == SQLITE_OK) {
            rc = ExecuteSql(m_db, "COMMIT");
            if (rc == SQLITE_OK) {
                return true;
            }
        }
        const QString error = SqliteError(m_db);
        // Undoes the whole attempt, so a second one reads the old counters again and no check is
        // counted twice.
        ExecuteSql(m_db, "ROLLBACK");
        if ((rc & 0xff) != SQLITE_BUSY) {
            m_lastError =
                QCoreApplication::translate("History", "cannot write the history (%1)").arg(error);
            return false;
        }
    }
    m_lastError = QCoreApplication::translate(
        "History", "another program kept the history locked for too long");
    return false;
}

std::optional<UrlHistory> HistoryStore::summary(const QString& url) {
    SqliteStatement& query = m_statements->summary;
    query.bind(1, url);
    std::optional<UrlHistory> found;
    const int rc = query.step();
    if (rc == SQLITE_ROW) {
        found = ReadSummary(query);
    } else if (rc != SQLITE_DONE) {
        // A URL without a row and a failed read both give an empty optional; only the failure sets
        // the error text.
        fail(QCoreApplication::translate("History", "cannot read the history"));
    }
    // A query left unreset would keep its read transaction open, which can hold back the VACUUM
    // and the log truncation in forgetAll.
    query.reset();
    return found;
}

QHash<QString, UrlHistory> HistoryStore::readSummaries(SqliteStatement& query) {
    QHash<QString, UrlHistory> found;
    int rc = SQLITE_ROW;
    while ((rc = query.step()) == SQLITE_ROW) {
        UrlHistory history = ReadSummary(query);
        // The key is a copy of its own because history is moved from in the same call.
        QString url = history.url;
        found.emplace(std::move(url), std::move(history));
    }
    if (rc != SQLITE_DONE) {
        // Rows read before the failure are still returned, so the result may be partial.
        fail(QCoreApplication::translate("History", "cannot read the history"));
    }
    query.reset();
    return found;
}

QHash<QString, UrlHistory> HistoryStore::summaries(const QStringList& urls) {
    if (urls.isEmpty()) {
        return {};
    }
    const QString list = QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(urls)).toJson(QJsonDocument::Compact));
    SqliteStatement& query = m_statements->summaries;
    query.bind(1, list);
    return readSummaries(query);
}

QHash<QString, UrlHistory> HistoryStore::summariesWhere(const QString& reasonText,
                                                        const QStringList& kinds) {
    // With neither a text nor a kind nothing can match, so the pass over the history is skipped.
    if (reasonText.isEmpty() && kinds.isEmpty()) {
        return {};
    }
    SqliteStatement& query = m_statements->summariesWhere;
    query.bind(1, reasonText);
    query.bind(
        2, QString::fromUtf8(
               QJsonDocument(QJsonArray::fromStringList(kinds)).toJson(QJsonDocument::Compact)));
    return readSummaries(query);
}

QList<CheckRecord> HistoryStore::checks(const QString& url, int limit) {
    SqliteStatement& query = m_statements->checks;
    query.bind(1, url);
    // SQLite takes a negative LIMIT as no limit, so such a value returns every check kept of the
    // URL.
    query.bind(2, std::int64_t{limit});
    QList<CheckRecord> found;
    int rc = SQLITE_ROW;
    while ((rc = query.step()) == SQLITE_ROW) {
        found.append(ReadCheck(query, 0, url));
    }
    if (rc != SQLITE_DONE) {
        fail(QCoreApplication::translate("History", "cannot read the history"));
    }
    query.reset();
    return found;
}

bool HistoryStore::forgetAll() {
    if (ExecuteSql(m_db, "BEGIN IMMEDIATE") != SQLITE_OK) {
        return fail(QCoreApplication::translate("History", "cannot clear the history"));
    }
    // The tables link_meta and former_urls are not named here and keep their rows.
    if (ExecuteSql(m_db,
                   "DELETE FROM checks; DELETE FROM urls; DELETE FROM runs; "
                   "DELETE FROM not_broken; DELETE FROM archived_copies") != SQLITE_OK ||
        ExecuteSql(m_db, "COMMIT") != SQLITE_OK) {
        const bool failed =
            fail(QCoreApplication::translate("History", "cannot clear the history"));
        ExecuteSql(m_db, "ROLLBACK");
        return failed;
    }
    // What was forgotten should not stay readable in free pages or the log: the file is
    // rebuilt when no other program is reading it, and the log emptied.
    ExecuteSql(m_db, "VACUUM");
    // VACUUM cannot run inside a transaction, so it follows the COMMIT, and in WAL mode it writes
    // through the log, so the log is truncated last. Neither result is checked: the rows are
    // already gone, and the call still succeeds.
    ExecuteSql(m_db, "PRAGMA wal_checkpoint(TRUNCATE)");
    return true;
}

}  // namespace tarnwick
