/*
 * Counts the checks of the latest runs in three groups: status 3 with a kind outside
 * `suspiciousKinds`, any other status, and status 3 with a kind among them. SQLite does the
 * counting. The inner join leaves out runs that have no checks.
 */
#include "history_store.h"
#include "sqlite_statement.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <algorithm>

namespace tarnwick {

QList<RunTally> HistoryStore::runTallies(const QStringList& suspiciousKinds, int limit) {
    // The kinds go in as one text of tokens between commas, so that the statement is the same
    // whatever is asked: a kind token holds no comma.
    SqliteStatement query(m_db,
                          "SELECT runs.id, runs.started_at, runs.source,"
                          " SUM(checks.status = 3 AND instr(?1, ',' || checks.kind || ',') = 0),"
                          " SUM(checks.status <> 3),"
                          " SUM(checks.status = 3 AND instr(?1, ',' || checks.kind || ',') > 0)"
                          " FROM runs JOIN checks ON checks.run_id = runs.id"
                          " GROUP BY runs.id ORDER BY runs.id DESC LIMIT ?2");
    QList<RunTally> found;
    if (query.prepared() != SQLITE_OK) {
        fail(QCoreApplication::translate("History", "cannot read the history"));
        return found;
    }
    // Kinds "a" and "b" become ",a,b,", in which ",a," is found; the outer commas let the first
    // and last token match, and keep a token from matching inside a longer one.
    query.bind(1, u',' + suspiciousKinds.join(u',') + u',');
    query.bind(2, std::int64_t{limit});
    int rc = SQLITE_ROW;
    while ((rc = query.step()) == SQLITE_ROW) {
        found.append({query.integer(0), query.integer(1), query.text(2),
                      static_cast<int>(query.integer(3)), static_cast<int>(query.integer(4)),
                      static_cast<int>(query.integer(5))});
    }
    if (rc != SQLITE_DONE) {
        fail(QCoreApplication::translate("History", "cannot read the history"));
    }
    // The query goes newest first so that LIMIT keeps the latest runs; callers get them oldest
    // first.
    std::reverse(found.begin(), found.end());
    return found;
}

}  // namespace tarnwick
