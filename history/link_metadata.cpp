/*
 * Stores and reads back details of links, one link_meta row per URL. keepMetadata upserts a batch
 * inside writeInOne, and metadata fetches the rows for a list of URLs with one query. The folder,
 * a list of names, is kept as JSON array text, so JsonOf and NamesOf must stay inverses; JsonOf
 * also packs the URL list that the query unpacks.
 */
#include "history_store.h"
#include "sqlite_statement.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <sqlite3.h>

namespace tarnwick {

namespace {

QString JsonOf(const QStringList& names) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON array gives an empty list, and an element that is not a string becomes
// an empty name.
QStringList NamesOf(const QString& json) {
    QStringList names;
    for (const QJsonValue& name : QJsonDocument::fromJson(json.toUtf8()).array()) {
        names.append(name.toString());
    }
    return names;
}

}  // namespace

bool HistoryStore::keepMetadata(const QList<LinkMetadata>& links) {
    if (links.isEmpty()) {
        return true;
    }
    return writeInOne([&] {
        SqliteStatement upsert(
            m_db,
            "INSERT INTO link_meta(url, title, folder, source, imported_at) "
            "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(url) DO UPDATE SET title = excluded.title, "
            "folder = excluded.folder, source = excluded.source, "
            "imported_at = excluded.imported_at");
        // SQLITE_DONE stands for "fine so far", so a failed prepare skips the loop and its code
        // goes to writeInOne.
        int rc = upsert.prepared() == SQLITE_OK ? SQLITE_DONE : upsert.prepared();
        for (qsizetype i = 0; rc == SQLITE_DONE && i < links.size(); ++i) {
            const LinkMetadata& link = links[i];
            upsert.bind(1, link.url);
            upsert.bind(2, link.title);
            upsert.bind(3, JsonOf(link.folder));
            upsert.bind(4, link.source);
            upsert.bind(5, link.importedAt);
            rc = upsert.step();
            upsert.reset();
        }
        return rc;
    });
}

QHash<QString, LinkMetadata> HistoryStore::metadata(const QStringList& urls) {
    QHash<QString, LinkMetadata> found;
    if (urls.isEmpty()) {
        return found;
    }
    // One JSON parameter carries the whole list, so the number of URLs never meets SQLite's limit
    // on bound parameters.
    SqliteStatement query(m_db,
                          "SELECT url, title, folder, source, imported_at FROM link_meta "
                          "WHERE url IN (SELECT value FROM json_each(?1))");
    if (query.prepared() != SQLITE_OK) {
        fail(QCoreApplication::translate("History", "cannot read the history"));
        return found;
    }
    query.bind(1, JsonOf(urls));
    int rc = SQLITE_ROW;
    while ((rc = query.step()) == SQLITE_ROW) {
        LinkMetadata link{query.text(0), query.text(1), NamesOf(query.text(2)), query.text(3),
                          query.integer(4)};
        // The key is its own copy, so moving `link` into the value cannot empty it.
        QString url = link.url;
        found.emplace(std::move(url), std::move(link));
    }
    if (rc != SQLITE_DONE) {
        fail(QCoreApplication::translate("History", "cannot read the history"));
    }
    return found;
}

}  // namespace tarnwick
