#include "history_schema.h"

#include "sqlite_statement.h"

#include <QCoreApplication>

#include <sqlite3.h>

namespace tarnwick {

namespace {

// Version 1: each check of a URL, keyed by the URL, and nothing else.
constexpr char kVersion1[] = R"sql(
CREATE TABLE checks(
  url TEXT NOT NULL,
  checked_at INTEGER NOT NULL,
  status INTEGER NOT NULL,
  http_status INTEGER NOT NULL,
  reason TEXT NOT NULL
);
CREATE INDEX checks_by_url ON checks(url, checked_at);
)sql";

// Version 2: runs, one row of what is known per URL, and checks that carry what a run knows
// of them (kind, final URL, redirects, time taken, run). The URL rows' summary is worked out
// from the version 1 checks before those past the last 100 of a URL are dropped. Checks are
// ordered by id, the order in which they were written. A final URL that is the URL itself,
// as it is for most checks, is kept as NULL rather than a second copy of the URL.
constexpr char kVersion2[] = R"sql(
CREATE TABLE runs(
  id INTEGER PRIMARY KEY,
  started_at INTEGER NOT NULL,
  source TEXT NOT NULL
);
CREATE TABLE urls(
  id INTEGER PRIMARY KEY,
  url TEXT NOT NULL UNIQUE,
  first_seen INTEGER NOT NULL,
  last_checked INTEGER NOT NULL,
  last_good INTEGER NOT NULL DEFAULT 0,
  failing_since INTEGER NOT NULL DEFAULT 0,
  failures_in_a_row INTEGER NOT NULL DEFAULT 0,
  checks_kept INTEGER NOT NULL DEFAULT 0,
  last_check INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE checks_v2(
  id INTEGER PRIMARY KEY,
  url_id INTEGER NOT NULL,
  checked_at INTEGER NOT NULL,
  status INTEGER NOT NULL,
  http_status INTEGER NOT NULL DEFAULT 0,
  reason TEXT NOT NULL DEFAULT '',
  kind TEXT NOT NULL DEFAULT '',
  final_url TEXT,
  redirects INTEGER NOT NULL DEFAULT 0,
  elapsed_ms INTEGER NOT NULL DEFAULT 0,
  run_id INTEGER NOT NULL DEFAULT 0
);
INSERT INTO urls(url, first_seen, last_checked)
  SELECT url, MIN(checked_at), MAX(checked_at) FROM checks GROUP BY url;
INSERT INTO checks_v2(url_id, checked_at, status, http_status, reason)
  SELECT urls.id, checks.checked_at, checks.status, checks.http_status, checks.reason
  FROM checks JOIN urls ON urls.url = checks.url
  ORDER BY checks.checked_at, checks.rowid;
DROP TABLE checks;
ALTER TABLE checks_v2 RENAME TO checks;
CREATE INDEX checks_by_url ON checks(url_id, id);
CREATE TEMP TABLE last_good_check AS
  SELECT urls.id AS url_id,
         (SELECT MAX(id) FROM checks WHERE url_id = urls.id AND status = 3) AS check_id
  FROM urls;
UPDATE urls SET
  last_good = COALESCE((SELECT checked_at FROM checks WHERE id =
      (SELECT check_id FROM last_good_check WHERE url_id = urls.id)), 0),
  failures_in_a_row = (SELECT COUNT(*) FROM checks WHERE url_id = urls.id AND id >
      COALESCE((SELECT check_id FROM last_good_check WHERE url_id = urls.id), 0)),
  failing_since = COALESCE((SELECT MIN(checked_at) FROM checks WHERE url_id = urls.id AND id >
      COALESCE((SELECT check_id FROM last_good_check WHERE url_id = urls.id), 0)), 0),
  last_check = (SELECT MAX(id) FROM checks WHERE url_id = urls.id);
DROP TABLE last_good_check;
DELETE FROM checks WHERE id IN (
  SELECT id FROM (SELECT id, ROW_NUMBER() OVER (PARTITION BY url_id ORDER BY id DESC) AS newer
                  FROM checks)
  WHERE newer > 100);
UPDATE urls SET checks_kept = (SELECT COUNT(*) FROM checks WHERE url_id = urls.id);
)sql";

// Version 3: what an import knew of a link, keyed by the URL as the list writes it: its title,
// its folders (a JSON array of names, outermost first) and where it came from (a browser's
// profile or a file's name), so that an export can put it back where it was. The step
// first reads the version 2 tables, so that a file of that version that is not a history
// fails the step and is left as it was.
constexpr char kVersion3[] = R"sql(
SELECT id FROM urls LIMIT 0;
SELECT id FROM checks LIMIT 0;
CREATE TABLE link_meta(
  url TEXT PRIMARY KEY,
  title TEXT NOT NULL DEFAULT '',
  folder TEXT NOT NULL DEFAULT '[]',
  source TEXT NOT NULL DEFAULT '',
  imported_at INTEGER NOT NULL DEFAULT 0
) WITHOUT ROWID;
)sql";

// Version 4: the links marked as not broken, keyed by the URL as the list writes it, with
// when, and the verdict and kind they were marked at.
constexpr char kVersion4[] = R"sql(
SELECT id FROM urls LIMIT 0;
CREATE TABLE not_broken(
  url TEXT PRIMARY KEY,
  marked_at INTEGER NOT NULL,
  status INTEGER NOT NULL,
  kind TEXT NOT NULL DEFAULT ''
) WITHOUT ROWID;
)sql";

// Version 5: the links given their new address, keyed by the new one as the list writes it,
// with the address each had before and when it changed.
constexpr char kVersion5[] = R"sql(
SELECT id FROM urls LIMIT 0;
CREATE TABLE former_urls(
  url TEXT PRIMARY KEY,
  former TEXT NOT NULL,
  changed_at INTEGER NOT NULL
) WITHOUT ROWID;
)sql";

// Version 6: what a web archive answered for a dead link, per URL as the list writes it: the
// capture's replay address and time, or none and why, and when it was asked. Read first, as
// versions 3 to 5 do, so that a file that is not a history fails the step.
constexpr char kVersion6[] = R"sql(
SELECT id FROM urls LIMIT 0;
CREATE TABLE archived_copies(
  url TEXT PRIMARY KEY,
  asked_at INTEGER NOT NULL,
  address TEXT NOT NULL DEFAULT '',
  captured_at INTEGER NOT NULL DEFAULT 0,
  none TEXT NOT NULL DEFAULT ''
) WITHOUT ROWID;
)sql";

// The statements that take a file from version N - 1 to version N.
constexpr const char* kSteps[] = {kVersion1, kVersion2, kVersion3, kVersion4, kVersion5,
                                   kVersion6};

}  // namespace

int ReadSchemaVersion(sqlite3* db, int* version) {
    SqliteStatement statement(db, "PRAGMA user_version");
    if (statement.prepared() != SQLITE_OK) {
        return statement.prepared();
    }
    const int rc = statement.step();
    if (rc != SQLITE_ROW) {
        return rc;
    }
    *version = static_cast<int>(statement.integer(0));
    return SQLITE_OK;
}

bool UpgradeSchema(sqlite3* db, int from, int to, QString* why) {
    constexpr int kKnown = static_cast<int>(std::size(kSteps));
    for (int version = from + 1; version <= to && version <= kKnown; ++version) {
        if (ExecuteSql(db, kSteps[version - 1]) != SQLITE_OK) {
            *why = QCoreApplication::translate("History", "its upgrade to version %1 failed (%2)")
                       .arg(QString::number(version), SqliteError(db));
            return false;
        }
        const QByteArray pragma = "PRAGMA user_version = " + QByteArray::number(version);
        if (ExecuteSql(db, pragma.constData()) != SQLITE_OK) {
            *why = SqliteError(db);
            return false;
        }
    }
    return true;
}

}  // namespace tarnwick
