#include "firefox_places.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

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

// Copies `from` to `to` a slice at a time; the source is opened for reading only.
QString CopyFile(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        return source.errorString();
    }
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return target.errorString();
    }
    constexpr qint64 kSlice = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray bytes = source.read(kSlice);
        if (bytes.isEmpty() && source.error() != QFileDevice::NoError) {
            return source.errorString();
        }
        if (target.write(bytes) != bytes.size()) {
            return target.errorString();
        }
    }
    return target.flush() ? QString() : target.errorString();
}

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

QString TextColumn(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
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
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1,
                           &raw, nullptr) != SQLITE_OK) {
        return false;
    }
    const Statement statement(raw);
    sqlite3_bind_text(raw, 1, name, -1, SQLITE_STATIC);
    return sqlite3_step(raw) == SQLITE_ROW;
}

// Reads the bookmarks of the copy at `path`; an error is SQLite's own message.
QString ReadCopy(const QString& path, BookmarkScan& scan) {
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const Database db(raw);
    if (opened != SQLITE_OK) {
        return QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened));
    }
    // Answers "file is not a database" for anything that is not SQLite.
    sqlite3_stmt* probe = nullptr;
    if (sqlite3_prepare_v2(raw, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr) !=
        SQLITE_OK) {
        return QString::fromUtf8(sqlite3_errmsg(raw));
    }
    Statement probeStatement(probe);
    if (sqlite3_step(probe) != SQLITE_ROW) {
        return QString::fromUtf8(sqlite3_errmsg(raw));
    }
    probeStatement.reset();
    if (!HasTable(raw, "moz_bookmarks") || !HasTable(raw, "moz_places")) {
        return QCoreApplication::translate("BrowserStore", "no bookmark tables");
    }

    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(raw,
                           "SELECT b.id, b.type, b.parent, b.title, b.guid, p.url, p.title "
                           "FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk "
                           "ORDER BY b.parent, b.position, b.id",
                           -1, &select, nullptr) != SQLITE_OK) {
        return QString::fromUtf8(sqlite3_errmsg(raw));
    }
    const Statement statement(select);
    QList<Row> rows;
    QHash<qint64, QList<qsizetype>> children;  // by the parent's id, in the browser's order
    QHash<QString, qint64> idOfGuid;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(select)) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(select, 0);
        const qint64 parent = sqlite3_column_int64(select, 2);
        Row row;
        row.id = id;
        row.type = sqlite3_column_int(select, 1);
        row.title = TextColumn(select, 3);
        row.url = TextColumn(select, 5);
        row.pageTitle = TextColumn(select, 6);
        const qsizetype index = rows.size();
        rows.append(std::move(row));
        children[parent].append(index);
        if (rows[index].type == kFolderType) {
            idOfGuid.insert(TextColumn(select, 4), id);
        }
    }
    if (step != SQLITE_DONE) {
        return QString::fromUtf8(sqlite3_errmsg(raw));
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
