#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

namespace tarnwick {

// One connection to an SQLite file, closed when it goes. What the history and the Firefox
// reader both open their databases with.
class SqliteConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Opens `path` with SQLite's SQLITE_OPEN_* `flags`, defensive and with the schema not
    // trusted; SQLITE_OK or SQLite's code, and then error() says why.
    int open(const QString& path, int flags);
    sqlite3* get() const { return m_db; }
    // Hands the open connection over to whoever closes it from here on.
    sqlite3* release();
    // SQLite's words for the last error, or for the failed open.
    QString error() const;

private:
    sqlite3* m_db = nullptr;
    int m_openResult = 0;
};

// One prepared SQLite statement, finalized when it goes. Binds and columns count from 1 and
// 0 as SQLite's own calls do; text goes in and out as UTF-8.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // SQLITE_OK when the statement was prepared.
    int prepared() const { return m_prepared; }
    void bind(int index, std::int64_t value);
    void bind(int index, QStringView text);
    void bindNull(int index);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Ready to run again with new binds.
    void reset();

    std::int64_t integer(int column) const;
    QString text(int column) const;
    bool isNull(int column) const;

private:
    sqlite3_stmt* m_statement = nullptr;
    int m_prepared = 0;
};

// Runs statements that take no binds and return no rows; SQLITE_OK or the first error.
int ExecuteSql(sqlite3* db, const char* sql);
// SQLite's words for the last error on `db`.
QString SqliteError(sqlite3* db);

}  // namespace tarnwick
