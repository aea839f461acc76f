/*
 * Gives SQLite's C handles an owner each: one object opens, hardens and closes a connection, and
 * another prepares a statement in its constructor, binds, steps and reads it, and finalizes it.
 * Failures come back as SQLite's result codes, and the words for them are fetched from the
 * connection. A statement whose preparation failed has no handle, so stepping it returns the
 * preparation's code.
 */
#include "sqlite_statement.h"

#include <QFile>

#include <sqlite3.h>

#include <utility>

namespace tarnwick {

SqliteConnection::~SqliteConnection() {
    sqlite3_close_v2(m_db);
}

int SqliteConnection::open(const QString& path, int flags) {
    sqlite3_close_v2(std::exchange(m_db, nullptr));
    // A failed open usually still gives a handle; m_db keeps it so that error() can read its
    // message, until the next open or the destructor closes it.
    m_openResult = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (m_openResult == SQLITE_OK) {
        // A file may have been made by anyone: its schema runs no function with side effects
        // (trusted_schema off), and no statement can damage the file's structure (defensive).
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    }
    return m_openResult;
}

sqlite3* SqliteConnection::release() {
    return std::exchange(m_db, nullptr);
}

QString SqliteConnection::error() const {
    // Without a connection to ask (no memory for one), the code of the failed open says it.
    return m_db ? SqliteError(m_db) : QString::fromUtf8(sqlite3_errstr(m_openResult));
}

// m_statement is declared before m_prepared, so its null initializer runs before the prepare call
// stores the handle.
SqliteStatement::SqliteStatement(sqlite3* db, const char* sql)
    : m_prepared(sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr)) {}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_statement);
}

void SqliteStatement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(m_statement, index, value);
}

void SqliteStatement::bind(int index, QStringView text) {
    const QByteArray bytes = text.toUtf8();
    // SQLite copies the text (SQLITE_TRANSIENT), as `bytes` dies with this call.
    sqlite3_bind_text(m_statement, index, bytes.constData(), static_cast<int>(bytes.size()),
                      SQLITE_TRANSIENT);
}

void SqliteStatement::bindNull(int index) {
    sqlite3_bind_null(m_statement, index);
}

int SqliteStatement::step() {
    return m_statement ? sqlite3_step(m_statement) : m_prepared;
}

void SqliteStatement::reset() {
    sqlite3_reset(m_statement);
    // A reset alone keeps the old binds; once cleared, a parameter not bound again is NULL.
    sqlite3_clear_bindings(m_statement);
}

std::int64_t SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

QString SqliteStatement::text(int column) const {
    // Asked before the byte count: it may convert the value to UTF-8, whose length is the one
    // needed.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

int ExecuteSql(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

QString SqliteError(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

}  // namespace tarnwick
