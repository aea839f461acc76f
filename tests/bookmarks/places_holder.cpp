// Holds a places.sqlite the way a running Firefox does: through SQLite's unix-excl file
// layer, in exclusive locking mode, with a bookmark written only to the -wal. Prints "ready"
// once it holds the database, and lets go when its standard input closes (or after 60 s).
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: places_holder PLACES URL\n");
        return 2;
    }
    alarm(60);  // never outlives a test that forgot it
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, "unix-excl") != SQLITE_OK) {
        std::fprintf(stderr, "open: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    sqlite3_stmt* s = nullptr;
    const char* setup =
        "PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = WAL; "
        "PRAGMA wal_autocheckpoint = 0;";
    if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db,
                           "INSERT INTO moz_places (url, title, rev_host, guid, foreign_count, "
                           "url_hash) VALUES (?, 'Only in the log', '', 'walplace0001', 1, 7)",
                           -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "setup: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    sqlite3_bind_text(s, 1, argv[2], -1, SQLITE_STATIC);
    const int placed = sqlite3_step(s);
    sqlite3_finalize(s);
    if (placed != SQLITE_DONE ||
        sqlite3_exec(db,
                     "INSERT INTO moz_bookmarks (type, fk, parent, position, title, guid) "
                     "VALUES (1, last_insert_rowid(), 2, 1000, NULL, 'walbookmark1')",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    sqlite3_close(db);
    return 0;
}
