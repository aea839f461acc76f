#include "firefox_places.h"

#include "regular_file.h"
#include "sqlite_statement.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace tarnwick {

namespace {

// The bookmark roots, found by the guids Firefox gives them, in the order its library shows
// them, each with the name the user sees (the database itself stores "menu", "toolbar", ...).
struct Root {
    const char* guid;
    const char* name;
};
constexpr Root kRoots[] = {
    {"menu________", QT_TRANSLATE_NOOP("BrowserStore", "Bookmarks Menu")},
    {"toolbar_____", QT_TRANSLATE_NOOP("BrowserStore", "Bookmarks Toolbar")},
    {"unfiled_____", QT_TRANSLATE_NOOP("BrowserStore", "Other Bookmarks")},
    {"mobile______", QT_TRANSLATE_NOOP("BrowserStore", "Mobile Bookmarks")},
};

// moz_bookmarks.type
constexpr int kBookmarkType = 1;
constexpr int kFolderType = 2;

// The most a places.sqlite, or its -wal, is copied of: many times what years of browsing make.
constexpr qint64 kPlacesBytes = qint64{2} << 30;

// Copies `from` to `to` a slice at a time; the source is opened for reading only, and only
// when it is a regular file of at most kPlacesBytes.
QString CopyFile(const QString& from, const QString& to) {
    QFile source(from);
    if (const FileCheck check = OpenRegularFile(source, kPlacesBytes); !check.ok()) {
        return check.error;
    }
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return target.errorString();
    }
    constexpr qint64 kSlice = 1 << 20;
    qint64 copied = 0;
    for (;;) {
        const QByteArray bytes = source.read(kSlice);
        if (source.error() != QFileDevice::NoError) {
            return source.errorString();
        }
        if (bytes.isEmpty()) {
            break;
        }
        // A file that grows while it is copied is cut off at the same bound.
        copied += bytes.size();
        if (copied > kPlacesBytes) {
            return LargerThan(kPlacesBytes).error;
        }
        if (target.write(bytes) != bytes.size()) {
            return target.errorString();
        }
    }
    return target.flush() ? QString() : target.errorString();
}

// One row of moz_bookmarks with its place's address and title.
struct Row {
    qint64 id = 0;
    int type = 0;
    QString title;
    QString url;
    QString pageTitle;
};

// Whether the database has the table `name`.
bool HasTable(sqlite3* db, const char* name) {
    SqliteStatement statement(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    statement.bind(1, QString::fromLatin1(name));
    return statement.step() == SQLITE_ROW;
}

// Reads the bookmarks of the copy at `path`; an error is SQLite's own message.
QString ReadCopy(const QString& path, BookmarkScan& scan) {
    SqliteConnection connection;
    if (connection.open(path, SQLITE_OPEN_READWRITE) != SQLITE_OK) {
        return connection.error();
    }
    sqlite3* db = connection.get();
    {
        // Answers "file is not a database" for anything that is not SQLite.
        SqliteStatement probe(db, "SELECT count(*) FROM sqlite_master");
        if (probe.prepared() != SQLITE_OK || probe.step() != SQLITE_ROW) {
            return SqliteError(db);
        }
    }
    if (!HasTable(db, "moz_bookmarks") || !HasTable(db, "moz_places")) {
        return QCoreApplication::translate("BrowserStore", "no bookmark tables");
    }

    SqliteStatement select(db,
                           "SELECT b.id, b.type, b.parent, b.title, b.guid, p.url, p.title "
                           "FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk "
                           "ORDER BY b.parent, b.position, b.id");
    if (select.prepared() != SQLITE_OK) {
        return SqliteError(db);
    }
    QList<Row> rows;
    QHash<qint64, QList<qsizetype>> children;  // by the parent's id, in the browser's order
    QHash<QString, qint64> idOfGuid;
    int step = SQLITE_ROW;
    while ((step = select.step()) == SQLITE_ROW) {
        const qint64 id = select.integer(0);
        const qint64 parent = select.integer(2);
        Row row;
        row.id = id;
        row.type = static_cast<int>(select.integer(1));
        row.title = select.text(3);
        row.url = select.text(5);
        row.pageTitle = select.text(6);
        const qsizetype index = rows.size();
        rows.append(std::move(row));
        children[parent].append(index);
        if (rows[index].type == kFolderType) {
            idOfGuid.insert(select.text(4), id);
        }
    }
    if (step != SQLITE_DONE) {
        return SqliteError(db);
    }

    // Walked with a stack of its own: a corrupt table may nest as deep as it likes, or loop.
    QList<bool> seen(rows.size(), false);
    ScanBuilder builder(scan);
    struct Frame {
        qint64 folderId;
        qsizetype next;
    };
    const QList<qsizetype> none;
    for (const Root& root : kRoots) {
        const auto found = idOfGuid.constFind(QString::fromLatin1(root.guid));
        if (found == idOfGuid.cend()) {
            continue;
        }
        builder.enter(QCoreApplication::translate("BrowserStore", root.name));
        QList<Frame> stack{Frame{*found, 0}};
        while (!stack.isEmpty()) {
            Frame& frame = stack.last();
            const auto kidsFound = children.constFind(frame.folderId);
            const QList<qsizetype>& kids = kidsFound == children.cend() ? none : *kidsFound;
            if (frame.next >= kids.size()) {
                stack.removeLast();
                builder.leave();
                continue;
            }
            const qsizetype index = kids[frame.next++];
            if (seen[index]) {
                continue;
            }
            seen[index] = true;
            const Row& row = rows[index];
            if (row.type == kBookmarkType && !row.url.isEmpty()) {
                const QString& title = !row.title.isEmpty()       ? row.title
                                       : !row.pageTitle.isEmpty() ? row.pageTitle
                                                                  : row.url;
                builder.add(row.url, title);
            } else if (row.type == kFolderType) {
                builder.enter(row.title);
                stack.append(Frame{row.id, 0});
            }
        }
    }
    return {};
}

}  // namespace

StoreRead ReadFirefoxPlaces(const QString& placesPath) {
    StoreRead read;
    const auto failed = [&read, &placesPath](const QString& why) {
        read.scan = {};
        read.error = placesPath + QStringLiteral(": ") + why;
        return read;
    };
    QTemporaryDir folder;
    if (!folder.isValid()) {
        return failed(
            QCoreApplication::translate("BrowserStore", "no temporary folder for a copy: %1")
                .arg(folder.errorString()));
    }
    const QString copy = folder.filePath(QStringLiteral("places.sqlite"));
    if (const QString why = CopyFile(placesPath, copy); !why.isEmpty()) {
        return failed(why);
    }
    // The -wal holds what a running Firefox has not yet written into the database itself.
    const QString wal = placesPath + QStringLiteral("-wal");
    if (QFile::exists(wal)) {
        if (const QString why = CopyFile(wal, copy + QStringLiteral("-wal")); !why.isEmpty()) {
            return failed(wal + QStringLiteral(": ") + why);
        }
    }
    if (const QString why = ReadCopy(copy, read.scan); !why.isEmpty()) {
        return failed(why);
    }
    return read;
}

}  // namespace tarnwick
