#pragma once

#include <QString>

struct sqlite3;

namespace tarnwick {

// Reads the file's schema version (PRAGMA user_version) into *version; an SQLite result code.
int ReadSchemaVersion(sqlite3* db, int* version);
// Brings the schema from `from` up to `to`, one step after the other, in the open transaction.
// A new file is version 0: it is made by the same steps an old file takes, so every step runs
// whenever a history is made. False with *why on failure.
bool UpgradeSchema(sqlite3* db, int from, int to, QString* why);

}  // namespace tarnwick
