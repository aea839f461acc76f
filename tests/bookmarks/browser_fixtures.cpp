/*
 * Builds the bookmark stores the tests read and records folders byte by byte for comparison. The
 * Firefox side opens a SQLite database, creates the tables and roots in its constructor and then
 * adds rows through one shared insert, which numbers the items of each folder; the row id returned
 * for a folder is the parent for what goes into it. The Chromium side is plain text built from the
 * inside out: link texts go into folder texts, those into a whole file, and the result is written
 * to disk. A failed SQL statement or file write throws std::runtime_error, so a test does not go
 * on with a store that was not made. Rows can be added only until the database is closed.
 */
#include "browser_fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <sqlite3.h>

#include <stdexcept>

namespace tarnwick::test {

namespace {

// The tables of a recent Firefox, as its schema creates them.
constexpr const char* kSchema[] = {
    "PRAGMA page_size = 32768",
    "PRAGMA journal_mode = WAL",
    "CREATE TABLE moz_origins ( id INTEGER PRIMARY KEY, prefix TEXT NOT NULL, host TEXT NOT "
    "NULL, frecency INTEGER NOT NULL, recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency "
    "INTEGER, recalc_alt_frecency INTEGER NOT NULL DEFAULT 0, UNIQUE (prefix, host) )",
    "CREATE TABLE moz_places (   id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, "
    "rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, "
    "typed INTEGER DEFAULT 0 NOT NULL, frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date "
    "INTEGER , guid TEXT, foreign_count INTEGER DEFAULT 0 NOT NULL, url_hash INTEGER DEFAULT 0 "
    "NOT NULL , description TEXT, preview_image_url TEXT, site_name TEXT, origin_id INTEGER "
    "REFERENCES moz_origins(id), recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency "
    "INTEGER, recalc_alt_frecency INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE moz_historyvisits (  id INTEGER PRIMARY KEY, from_visit INTEGER, place_id "
    "INTEGER, visit_date INTEGER, visit_type INTEGER, session INTEGER, source INTEGER DEFAULT 0 "
    "NOT NULL, triggeringPlaceId INTEGER)",
    "CREATE TABLE moz_bookmarks (  id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT "
    "NULL, parent INTEGER, position INTEGER, title LONGVARCHAR, keyword_id INTEGER, folder_type "
    "TEXT, dateAdded INTEGER, lastModified INTEGER, guid TEXT, syncStatus INTEGER NOT NULL "
    "DEFAULT 0, syncChangeCounter INTEGER NOT NULL DEFAULT 1)",
    "CREATE TABLE moz_keywords (  id INTEGER PRIMARY KEY AUTOINCREMENT, keyword TEXT UNIQUE, "
    "place_id INTEGER, post_data TEXT)",
    "CREATE UNIQUE INDEX moz_places_url_hashindex ON moz_places (url_hash, url)",
    "CREATE INDEX moz_bookmarks_itemindex ON moz_bookmarks (fk, type)",
    "CREATE INDEX moz_bookmarks_parentindex ON moz_bookmarks (parent, position)",
    "CREATE UNIQUE INDEX moz_bookmarks_guid_uniqueindex ON moz_bookmarks (guid)",
    // The roots: their titles are the database's own, the names the user sees come from
    // the browser.
    "INSERT INTO moz_bookmarks (id, type, parent, position, title, guid) VALUES "
    "(1, 2, 0, 0, '', 'root________'), (2, 2, 1, 0, 'menu', 'menu________'), "
    "(3, 2, 1, 1, 'toolbar', 'toolbar_____'), (4, 2, 1, 2, 'tags', 'tags________'), "
    "(5, 2, 1, 3, 'unfiled', 'unfiled_____'), (6, 2, 1, 4, 'mobile', 'mobile______')",
};

// Accepts the three codes that mean success: OK from most calls, ROW and DONE from a step. The
// message is the connection's latest one, so no other statement may run on `db` between the
// failing call and this check.
void Check(sqlite3* db, int code) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
}

}  // namespace

PlacesFixture::PlacesFixture(const QString& path) {
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    Check(m_db, sqlite3_open(QFile::encodeName(path).constData(), &m_db));
    // The order of the statements matters. The page size has to be set while the database is still
    // empty and before WAL mode, since SQLite does not change it afterwards, and the roots can go
    // in only once moz_bookmarks exists.
    for (const char* sql : kSchema) {
        exec(sql);
    }
}

PlacesFixture::~PlacesFixture() {
    close();
}

// May be called more than once. The pointer is cleared, so the destructor does nothing after a
// test has closed the database early.
void PlacesFixture::close() {
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

void PlacesFixture::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The text belongs to SQLite, so it is copied before being freed; the exception needs it
        // after that.
        const std::string text = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

// Outside a transaction each insert commits by itself, and a bookmark takes two inserts, which is
// slow for many. Must be followed by commit(), or the rows are rolled back when the database
// closes.
void PlacesFixture::begin() {
    exec("BEGIN");
}

void PlacesFixture::commit() {
    exec("COMMIT");
}

// Adds one row to moz_bookmarks and returns its id. The callers pass type 1 for a bookmark, 2 for
// a folder and 3 for a separator; `fk` is the id of the moz_places row, or 0 where there is none.
qint64 PlacesFixture::insertItem(int type, qint64 fk, qint64 parent, const QString& title) {
    sqlite3_stmt* s = nullptr;
    Check(m_db, sqlite3_prepare_v2(m_db,
                                   "INSERT INTO moz_bookmarks (type, fk, parent, position, title, "
                                   "dateAdded, lastModified, guid) VALUES (?, ?, ?, ?, ?, 1, 1, "
                                   "lower(hex(randomblob(6))))",
                                   -1, &s, nullptr));
    sqlite3_bind_int(s, 1, type);
    // A parameter left unbound is stored as NULL. Row ids given out by SQLite start at 1, so 0 is
    // free to mean "no place".
    if (fk > 0) {
        sqlite3_bind_int64(s, 2, fk);
    }
    sqlite3_bind_int64(s, 3, parent);
    // A folder not seen before starts at 0, so its children get positions 0, 1, 2 in the order
    // they are added.
    sqlite3_bind_int(s, 4, m_positions[parent]++);
    const QByteArray t = title.toUtf8();
    // Null and empty differ: a null title stays NULL, an empty one is stored as an empty text.
    if (!title.isNull()) {
        sqlite3_bind_text(s, 5, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    const int step = sqlite3_step(s);
    // Finalized before the check, so the statement is released even when the check throws.
    // Finalizing a failed statement reports the same error again, so the message survives.
    sqlite3_finalize(s);
    Check(m_db, step);
    return sqlite3_last_insert_rowid(m_db);
}

qint64 PlacesFixture::folder(qint64 parent, const QString& title) {
    return insertItem(2, 0, parent, title);
}

qint64 PlacesFixture::bookmark(qint64 parent, const QString& url, const QString& title,
                               const QString& pageTitle) {
    sqlite3_stmt* s = nullptr;
    // The hash is random and not computed from the address. The unique index covers (url_hash,
    // url), so the same address can be bookmarked twice and gets a moz_places row each time, but a
    // lookup by hash will not find it.
    Check(m_db, sqlite3_prepare_v2(m_db,
                                   "INSERT INTO moz_places (url, title, rev_host, guid, "
                                   "foreign_count, url_hash) VALUES (?, ?, '', "
                                   "lower(hex(randomblob(6))), 1, abs(random()))",
                                   -1, &s, nullptr));
    const QByteArray u = url.toUtf8();
    const QByteArray p = pageTitle.toUtf8();
    sqlite3_bind_text(s, 1, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    if (!pageTitle.isNull()) {
        sqlite3_bind_text(s, 2, p.constData(), static_cast<int>(p.size()), SQLITE_TRANSIENT);
    }
    const int step = sqlite3_step(s);
    sqlite3_finalize(s);
    Check(m_db, step);
    // The id of the place is read before insertItem adds its own row, which would replace it as
    // the last inserted id.
    return insertItem(1, sqlite3_last_insert_rowid(m_db), parent, title);
}

void PlacesFixture::separator(qint64 parent) {
    insertItem(3, 0, parent, QString());
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // An existing file is replaced as a whole; tests rely on that to swap a good store for a
    // damaged one.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

namespace {
QByteArray Quoted(const QString& text) {
    // A JSON string: QJsonDocument writes it as the browser would.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Cuts off the brackets of the one-element array: ["a\"b"] becomes "a\"b", with its quotes and
    // escapes kept.
    return array.sliced(1, array.size() - 2);
}
}  // namespace

// The children are inserted as they are, so each must already be valid JSON; only the name is
// quoted here. Each folder gets the same id and guid, so those cannot be used to tell nodes apart.
QByteArray ChromiumFolder(const QString& name, const QList<QByteArray>& children) {
    QByteArray json = "{ \"children\": [ ";
    for (qsizetype i = 0; i < children.size(); ++i) {
        json += (i ? ", " : "") + children[i];
    }
    return json +
           " ], \"date_added\": \"13300000000000000\", \"date_modified\": \"0\", "
           "\"guid\": \"0bc5d13f-2cba-5d74-951f-3f233fe6c908\", \"id\": \"1\", "
           "\"name\": " +
           Quoted(name) + ", \"type\": \"folder\" }";
}

// Both name and address go through Quoted, so quotes or backslashes in them keep the JSON valid.
QByteArray ChromiumUrl(const QString& name, const QString& url) {
    return "{ \"date_added\": \"13300000000000000\", \"date_last_used\": \"0\", \"guid\": "
           "\"f1e2d3c4-0000-4000-8000-000000000001\", \"id\": \"5\", \"meta_info\": { "
           "\"power_bookmark_meta\": \"\" }, \"name\": " +
           Quoted(name) + ", \"type\": \"url\", \"url\": " + Quoted(url) + " }";
}

// The roots are a list of pairs, not a map, so they appear in the file in the order given. The
// checksum is a fixed text that does not depend on them.
QByteArray ChromiumBookmarksFile(const QList<std::pair<QString, QByteArray>>& roots) {
    QByteArray json = "{\n   \"checksum\": \"6d1f4a2b8c0e4f7a9b3c5d7e9f1a3b5c\",\n   \"roots\": {";
    for (qsizetype i = 0; i < roots.size(); ++i) {
        json += (i ? ",\n      " : "\n      ") + Quoted(roots[i].first) + ": " + roots[i].second;
    }
    return json + "\n   },\n   \"version\": 1\n}\n";
}

QMap<QString, QByteArray> FolderContents(const QString& folder) {
    QMap<QString, QByteArray> contents;
    // Hidden is needed because the browsers' folders, such as .mozilla and .config, start with a
    // dot. Only files are listed, so an empty folder that appears or vanishes does not show.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // An unreadable file is kept as "?" instead of being dropped, so its presence still counts
        // in a comparison.
        contents.insert(base.relativeFilePath(path),
                        file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
    }
    return contents;
}

}  // namespace tarnwick::test
