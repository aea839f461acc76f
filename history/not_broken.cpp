/*
 * Keeps the marks in the not_broken table, one row per URL, and decides when a mark has lapsed.
 * ReadMarks loads the whole table both for notBrokenMarks and for dropStaleMarks, which compares a
 * batch of checks with it and deletes the marks MarkHolds rejects. The other members report
 * trouble through fail(), while dropStaleMarks hands a bare SQLite code to its caller.
 */
#include "not_broken.h"

#include "history_store.h"
#include "sqlite_statement.h"

#include <QCoreApplication>

#include <sqlite3.h>

namespace tarnwick {

bool MarkHolds(const NotBrokenMark& mark, std::int32_t status, QStringView kind) {
    return status == mark.status && kind == mark.kind;
}

// Marking a URL again replaces the date, status and kind, so the mark is then measured against the
// newer verdict.
bool HistoryStore::markNotBroken(const NotBrokenMark& mark) {
    SqliteStatement upsert(m_db,
                           "INSERT INTO not_broken(url, marked_at, status, kind) "
                           "VALUES(?1, ?2, ?3, ?4) ON CONFLICT(url) DO UPDATE SET "
                           "marked_at = excluded.marked_at, status = excluded.status, "
                           "kind = excluded.kind");
    if (upsert.prepared() == SQLITE_OK) {
        upsert.bind(1, mark.url);
        upsert.bind(2, mark.markedAt);
        upsert.bind(3, std::int64_t{mark.status});
        upsert.bind(4, mark.kind);
        if (upsert.step() == SQLITE_DONE) {
            return true;
        }
    }
    return fail(QCoreApplication::translate("History", "cannot write the history"));
}

bool HistoryStore::unmarkNotBroken(const QString& url) {
    SqliteStatement remove(m_db, "DELETE FROM not_broken WHERE url = ?1");
    if (remove.prepared() == SQLITE_OK) {
        remove.bind(1, url);
        // Deleting a URL that has no mark ends in SQLITE_DONE too, so it counts as success.
        if (remove.step() == SQLITE_DONE) {
            return true;
        }
    }
    return fail(QCoreApplication::translate("History", "cannot write the history"));
}

namespace {

// Every mark into `marks`; SQLITE_OK, or the error that stopped the reading.
int ReadMarks(sqlite3* db, QHash<QString, NotBrokenMark>& marks) {
    SqliteStatement query(db, "SELECT url, marked_at, status, kind FROM not_broken");
    if (query.prepared() != SQLITE_OK) {
        return query.prepared();
    }
    int rc = SQLITE_ROW;
    while ((rc = query.step()) == SQLITE_ROW) {
        NotBrokenMark mark{query.text(0), query.integer(1),
                           static_cast<std::int32_t>(query.integer(2)), query.text(3)};
        QString url = mark.url;
        marks.emplace(std::move(url), std::move(mark));
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

QHash<QString, NotBrokenMark> HistoryStore::notBrokenMarks() {
    QHash<QString, NotBrokenMark> marks;
    // After a failed read the marks gathered up to then are still returned.
    if (ReadMarks(m_db, marks) != SQLITE_OK) {
        fail(QCoreApplication::translate("History", "cannot read the history"));
    }
    return marks;
}

int HistoryStore::dropStaleMarks(const QList<QPair<QString, CheckRecord>>& checks) {
    // Marks are few, made by hand: all of them are read once for the whole batch.
    QHash<QString, NotBrokenMark> marks;
    // With no marks `read` is SQLITE_OK, so one return serves both the error and the case of
    // nothing to do.
    if (const int read = ReadMarks(m_db, marks); read != SQLITE_OK || marks.isEmpty()) {
        return read;
    }
    SqliteStatement remove(m_db, "DELETE FROM not_broken WHERE url = ?1");
    int rc = remove.prepared();
    for (qsizetype i = 0; rc == SQLITE_OK && i < checks.size(); ++i) {
        const auto& [url, check] = checks[i];
        const auto mark = marks.constFind(url);
        // A mark made at Bad stays while checks say Bad with the same kind; a Good check, or a Bad
        // one of another kind, deletes it.
        if (mark == marks.cend() || MarkHolds(*mark, check.status, check.kind)) {
            continue;
        }
        remove.bind(1, url);
        // The error code is taken right after the step, before reset() touches the statement
        // again.
        rc = remove.step() == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(m_db);
        remove.reset();
    }
    return rc;
}

}  // namespace tarnwick
