/*
 * Keeps the answers of web archives in the archived_copies table, one row per URL, and looks them
 * up again for a set of URLs. A list is written in one transaction, so it is kept whole or not at
 * all. Both methods report trouble through fail(); the write then returns false, while the read
 * returns the rows it got.
 */
#include "history_store.h"
#include "sqlite_statement.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <sqlite3.h>

namespace tarnwick {

bool HistoryStore::keepArchivedCopies(const QList<ArchivedCopy>& copies) {
    if (copies.isEmpty()) {
        return true;
    }
    if (ExecuteSql(m_db, "BEGIN IMMEDIATE") != SQLITE_OK) {
        return fail(QCoreApplication::translate("History", "cannot write the history"));
    }
    int rc = SQLITE_DONE;
    {
        SqliteStatement upsert(
            m_db,
            "INSERT INTO archived_copies(url, asked_at, address, captured_at, none) "
            "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(url) DO UPDATE SET "
            "asked_at = excluded.asked_at, address = excluded.address, "
            "captured_at = excluded.captured_at, none = excluded.none");
        // A finished insert answers SQLITE_DONE, so a good prepare is turned into that value and
        // one test drives the loop. A failed prepare skips the loop and ends in the rollback.
        rc = upsert.prepared() == SQLITE_OK ? SQLITE_DONE : upsert.prepared();
        for (qsizetype i = 0; rc == SQLITE_DONE && i < copies.size(); ++i) {
            const ArchivedCopy& copy = copies[i];
            upsert.bind(1, copy.url);
            upsert.bind(2, copy.askedAt);
            upsert.bind(3, copy.address);
            upsert.bind(4, copy.capturedAt);
            upsert.bind(5, copy.none);
            rc = upsert.step();
            upsert.reset();
        }
    }
    if (rc != SQLITE_DONE || ExecuteSql(m_db, "COMMIT") != SQLITE_OK) {
        // SQLite remembers only the latest call's error, so fail() comes before ROLLBACK.
        const bool failed =
            fail(QCoreApplication::translate("History", "cannot write the history"));
        ExecuteSql(m_db, "ROLLBACK");
        return failed;
    }
    return true;
}

QHash<QString, ArchivedCopy> HistoryStore::archivedCopies(const QStringList& urls) {
    QHash<QString, ArchivedCopy> found;
    if (urls.isEmpty()) {
        return found;
    }
    SqliteStatement query(m_db,
                          "SELECT url, asked_at, address, captured_at, none FROM archived_copies "
                          "WHERE url IN (SELECT value FROM json_each(?1))");
    if (query.prepared() != SQLITE_OK) {
        fail(QCoreApplication::translate("History", "cannot read the history"));
        return found;
    }
    // One JSON array fills a single parameter however many URLs there are, and a URL listed twice
    // still matches its row once.
    query.bind(1,
               QString::fromUtf8(
                   QJsonDocument(QJsonArray::fromStringList(urls)).toJson(QJsonDocument::Compact)));
    int rc = SQLITE_ROW;
    while ((rc = query.step()) == SQLITE_ROW) {
        ArchivedCopy copy{query.text(0), query.integer(1), query.text(2), query.integer(3),
                          query.text(4)};
        // The next call moves from copy, so its key is taken out first.
        QString url = copy.url;
        found.emplace(std::move(url), std::move(copy));
    }
    if (rc != SQLITE_DONE) {
        fail(QCoreApplication::translate("History", "cannot read the history"));
    }
    return found;
}

}  // namespace tarnwick
