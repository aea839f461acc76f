/*
 * Remembers the address a link had before it was changed, one row per new URL in former_urls.
 * Keeping a move also copies the former URL's import data to the new one, within the same
 * writeInOne() call. Forgetting deletes from former_urls alone, so the copied data stays. Reading
 * gives the whole table, from new URL to former.
 */
#include "history_store.h"
#include "sqlite_statement.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <sqlite3.h>

namespace tarnwick {

bool HistoryStore::keepFormerAddresses(const QList<FormerAddress>& moves) {
    if (moves.isEmpty()) {
        return true;
    }
    return writeInOne([&] {
        SqliteStatement keep(m_db,
                             "INSERT INTO former_urls(url, former, changed_at) VALUES(?1, ?2, ?3) "
                             "ON CONFLICT(url) DO UPDATE SET former = excluded.former, "
                             "changed_at = excluded.changed_at");
        // What an import knew of the link goes with it to its new address, unless the new
        // address has its own.
        SqliteStatement carry(m_db,
                              "INSERT OR IGNORE INTO link_meta(url, title, folder, source, "
                              "imported_at) SELECT ?1, title, folder, source, imported_at FROM "
                              "link_meta WHERE url = ?2");
        // If either statement cannot be prepared, the loop never starts and the lambda returns
        // that error.
        int rc = keep.prepared() != SQLITE_OK ? keep.prepared() : carry.prepared();
        rc = rc == SQLITE_OK ? SQLITE_DONE : rc;
        for (qsizetype i = 0; rc == SQLITE_DONE && i < moves.size(); ++i) {
            const FormerAddress& move = moves[i];
            keep.bind(1, move.url);
            keep.bind(2, move.former);
            keep.bind(3, move.changedAt);
            rc = keep.step();
            keep.reset();
            // The former URL's row is copied, not moved. When it has none, the insert adds nothing
            // and still ends in SQLITE_DONE.
            if (rc == SQLITE_DONE) {
                carry.bind(1, move.url);
                carry.bind(2, move.former);
                rc = carry.step();
                carry.reset();
            }
        }
        return rc;
    });
}

// A single DELETE needs no transaction around it. An empty list becomes [], matches no row and
// counts as success.
bool HistoryStore::forgetFormerAddresses(const QStringList& urls) {
    SqliteStatement remove(
        m_db, "DELETE FROM former_urls WHERE url IN (SELECT value FROM json_each(?1))");
    if (remove.prepared() == SQLITE_OK) {
        remove.bind(
            1, QString::fromUtf8(
                   QJsonDocument(QJsonArray::fromStringList(urls)).toJson(QJsonDocument::Compact)));
        if (remove.step() == SQLITE_DONE) {
            return true;
        }
    }
    return fail(QCoreApplication::translate("History", "cannot write the history"));
}

QHash<QString, QString> HistoryStore::formerAddresses() {
    QHash<QString, QString> found;
    SqliteStatement query(m_db, "SELECT url, former FROM former_urls");
    // A failed prepare skips the loop and reaches the same report as a failed step.
    int rc = query.prepared() == SQLITE_OK ? SQLITE_ROW : query.prepared();
    while (rc == SQLITE_ROW && (rc = query.step()) == SQLITE_ROW) {
        found.insert(query.text(0), query.text(1));
    }
    if (rc != SQLITE_DONE) {
        fail(QCoreApplication::translate("History", "cannot read the history"));
    }
    return found;
}

}  // namespace tarnwick
