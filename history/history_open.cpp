// Where the history lives, and opening it: the checks of a file that may be missing, damaged,
// of another schema, read-only or locked, before anything is written to it.
#include "history_store.h"

#include "atomic_save.h"
#include "file_owner.h"
#include "file_status.h"
#include "history_schema.h"
#include "home_folder.h"
#include "sqlite_statement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace tarnwick {

namespace {

QString Off(const QString& why) {
    return QCoreApplication::translate("History", "history is off: %1").arg(why);
}

// Whether SQLite's answer means the file is no database of any kind, or a damaged one.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Why the history at `path` is not this user's alone, or nothing when it is. A link may point
// at another program's database, another user's file is theirs to change, and in a folder
// that others can write they could put their own file in its place.
QString NotPrivate(const QString& path, const QString& name) {
    const PathAccess file = AccessAt(path, false);
    if (file.symbolicLink) {
        return QCoreApplication::translate("History", "%1 is a symbolic link").arg(name);
    }
    if (!file.missing) {
        if (!file.error.isEmpty()) {
            return QCoreApplication::translate("History", "cannot read %1 (%2)")
                .arg(name, file.error);
        }
        if (!file.regular) {
            return QCoreApplication::translate("History", "%1 is not a regular file").arg(name);
        }
        if (!file.ownedByUser) {
            return QCoreApplication::translate("History", "%1 belongs to another user").arg(name);
        }
    }
    const PathAccess folder = AccessAt(QFileInfo(path).absolutePath(), true);
    if (folder.error.isEmpty() && folder.othersMayWrite) {
        return QCoreApplication::translate("History",
                                           "%1 is in a folder that other users can write")
            .arg(name);
    }
    return {};
}

// A new history is made for this user alone; SQLite gives its -wal and -shm the same bits.
// One there already loses what group and others may do with it where the disk lets it (on a
// read-only disk the open says why the history is off). The system's reason when a new one
// cannot be made, else nothing.
QString KeepPrivate(const QString& path) {
    QFile file(path);
    if (!QFileInfo::exists(path)) {
        const bool made = file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                    QFile::ReadOwner | QFile::WriteOwner);
        // Another program may have made it meanwhile.
        return made || QFileInfo::exists(path) ? QString() : file.errorString();
    }
    const QFile::Permissions wider = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                     QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (const QFile::Permissions now = file.permissions(); now & wider) {
        file.setPermissions(now & ~wider);
    }
    return {};
}

// NAME.broken-DATE beside the file, with a number added when that name is taken.
QString BrokenName(const QString& path) {
    return UnusedCopyName(path + QStringLiteral(".broken-"));
}

}  // namespace

QString HistoryStore::DefaultPath(const HomeFolder& home) {
    // Portable use keeps the settings beside the executable, with files/ beside them: the
    // history goes into files/ with the lists. Otherwise files/ is in the user's data folder,
    // and the history goes beside it there.
    const QDir files(home.filesFolder);
    const QString settingsFolder = QFileInfo(home.settingsPath).absolutePath();
    const QString dataFolder = QFileInfo(files.absolutePath()).absolutePath();
    const bool portable = settingsFolder == dataFolder;
    return QDir::cleanPath((portable ? files.absolutePath() : dataFolder) +
                           QStringLiteral("/history.sqlite"));
}

std::unique_ptr<HistoryStore> HistoryStore::Open(const QString& path, QString* why, bool readOnly) {
    QString ignored;
    QString& reason = why ? *why : ignored;
    const QString name = QDir::toNativeSeparators(path);
    if (const QString refused = NotPrivate(path, name); !refused.isEmpty()) {
        reason = Off(refused);
        return nullptr;
    }
    if (readOnly && !QFileInfo::exists(path)) {
        reason = Off(QCoreApplication::translate("History", "%1 does not exist yet").arg(name));
        return nullptr;
    }
    if (!readOnly && !MakePrivateFolder(QFileInfo(path).absolutePath())) {
        reason =
            Off(QCoreApplication::translate("History", "cannot make the folder of %1").arg(name));
        return nullptr;
    }
    // The folder may have been made just now, or the file in the meantime.
    if (const QString refused = NotPrivate(path, name); !refused.isEmpty()) {
        reason = Off(refused);
        return nullptr;
    }
    if (const QString failed = readOnly ? QString() : KeepPrivate(path); !failed.isEmpty()) {
        reason =
            Off(QCoreApplication::translate("History", "cannot open %1 (%2)").arg(name, failed));
        return nullptr;
    }
    // The connection is closed by whatever leaves early.
    SqliteConnection connection;
    const int flags =
        SQLITE_OPEN_NOFOLLOW |
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (connection.open(path, flags) != SQLITE_OK) {
        reason = Off(QCoreApplication::translate("History", "cannot open %1 (%2)")
                         .arg(name, connection.error()));
        return nullptr;
    }
    sqlite3* db = connection.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (!readOnly && sqlite3_db_readonly(db, "main") == 1) {
        reason = Off(
            QCoreApplication::translate("History", "%1 cannot be written (read-only)").arg(name));
        return nullptr;
    }
    int version = 0;
    if (const int rc = ReadSchemaVersion(db, &version); rc != SQLITE_OK) {
        if (IsDamage(rc)) {
            reason = Off(
                QCoreApplication::translate("History", "%1 is damaged (%2); it is left as it is")
                    .arg(name, SqliteError(db)));
        } else {
            reason = Off(QCoreApplication::translate("History", "cannot read %1 (%2)")
                             .arg(name, SqliteError(db)));
        }
        return nullptr;
    }
    if (version > kSchemaVersion) {
        reason = Off(QCoreApplication::translate("History",
                                                 "%1 was written by a newer Tarnwick (schema "
                                                 "version %2, this one knows up to %3); it is "
                                                 "left as it is")
                         .arg(name, QString::number(version), QString::number(kSchemaVersion)));
        return nullptr;
    }
    if (!readOnly) {
        // WAL lets the window and the checker write at once; NORMAL syncs at checkpoints
        // only, which in WAL mode keeps the file whole on a crash.
        // Switching a new file to WAL takes a lock that SQLite does not wait for: two programs
        // making the file at once would fail here, so the switch is tried again until the busy
        // timeout has passed.
        SqliteStatement wal(db, "PRAGMA journal_mode = WAL");
        int rc = wal.step();
        for (int waited = 0; (rc & 0xff) == SQLITE_BUSY && waited < kBusyTimeoutMs; waited += 10) {
            wal.reset();
            sqlite3_sleep(10);
            rc = wal.step();
        }
        if (rc != SQLITE_ROW) {
            reason =
                Off((IsDamage(rc) ? QCoreApplication::translate(
                                        "History", "%1 is damaged (%2); it is left as it is")
                                  : QCoreApplication::translate("History", "cannot use %1 (%2)"))
                        .arg(name, SqliteError(db)));
            return nullptr;
        }
        ExecuteSql(db, "PRAGMA synchronous = NORMAL");
    }
    // A batch of checks, or of URLs looked up, touches a few pages per URL, each once: they
    // come from the system's cache of the file. 1 MiB keeps the tables' upper pages; a batch of
    // checks changes more than that, and spills some into the log before its commit, which
    // costs the writer's thread a little CPU and spares the run the memory.
    ExecuteSql(db, "PRAGMA cache_size = -1024");
    if (version < kSchemaVersion) {
        if (readOnly) {
            reason =
                Off(QCoreApplication::translate("History",
                                                "%1 has an older schema; the checker or the window "
                                                "brings it up to date when it next writes")
                        .arg(name));
            return nullptr;
        }
        // Another program may have upgraded it meanwhile: the version is read again under
        // the write lock.
        QString failure;
        bool upgraded = ExecuteSql(db, "BEGIN IMMEDIATE") == SQLITE_OK &&
                        ReadSchemaVersion(db, &version) == SQLITE_OK &&
                        UpgradeSchema(db, version, kSchemaVersion, &failure) &&
                        ExecuteSql(db, "COMMIT") == SQLITE_OK;
        if (!upgraded) {
            if (failure.isEmpty()) {
                failure = SqliteError(db);
            }
            ExecuteSql(db, "ROLLBACK");
            reason = Off(QCoreApplication::translate(
                             "History", "cannot bring %1 up to date: %2; it is left as it was")
                             .arg(name, failure));
            return nullptr;
        }
    }
    std::unique_ptr<HistoryStore> store(new HistoryStore(connection.release(), readOnly));
    if (const int rc = store->preparedStatements(); rc != SQLITE_OK) {
        reason = Off(
            (IsDamage(rc)
                 ? QCoreApplication::translate("History", "%1 is damaged (%2); it is left as it is")
                 : QCoreApplication::translate("History",
                                               "%1 is not a history Tarnwick can use (%2); "
                                               "it is left as it is"))
                .arg(name, SqliteError(store->m_db)));
        return nullptr;
    }
    reason.clear();
    return store;
}

bool HistoryStore::StartAfresh(const QString& path, QString* why) {
    QString ignored;
    QString& reason = why ? *why : ignored;
    const QString name = QDir::toNativeSeparators(path);
    if (const QString refused = NotPrivate(path, name); !refused.isEmpty()) {
        reason = Off(refused);
        return false;
    }
    if (QFileInfo::exists(path)) {
        int rc = SQLITE_OK;
        {
            SqliteConnection connection;
            rc = connection.open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW);
            int version = 0;
            if (rc == SQLITE_OK) {
                sqlite3_extended_result_codes(connection.get(), 1);
                rc = ReadSchemaVersion(connection.get(), &version);
            }
        }
        if (!IsDamage(rc)) {
            reason =
                QCoreApplication::translate("History", "%1 is not damaged; it is left as it is")
                    .arg(name);
            return false;
        }
        // The damaged file and what SQLite kept beside it move together.
        const QString broken = BrokenName(path);
        if (!QFile::rename(path, broken)) {
            reason = QCoreApplication::translate("History", "cannot move %1 aside").arg(name);
            return false;
        }
        for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            if (QFileInfo::exists(path + suffix)) {
                QFile::rename(path + suffix, broken + suffix);
            }
        }
        reason = QCoreApplication::translate("History", "%1 was damaged; it was moved aside as %2")
                     .arg(name, QDir::toNativeSeparators(broken));
    }
    QString opened;
    if (!Open(path, &opened)) {
        reason = reason.isEmpty() ? opened : reason + QStringLiteral("; ") + opened;
        return false;
    }
    return true;
}

}  // namespace tarnwick
