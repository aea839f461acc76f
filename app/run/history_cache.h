#pragma once

#include "history_store.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarnwick {

// What the list shows of the history, read on the window's thread through a connection of its
// own. Only rows that are painted are looked up: a miss fills the block of rows around it in
// one query, and what is known stays until the history changes for that URL. A list of a
// million links costs nothing here until its rows are seen.
class HistoryCache {
public:
    // Rows are looked up in blocks of this many.
    static constexpr int kBlockRows = 64;
    // Past this many URLs the cache starts again rather than grow with every scroll.
    static constexpr qsizetype kMaxKnown = 50'000;

    explicit HistoryCache(std::unique_ptr<HistoryStore> store);

    // The history of the URL in `row`, filling the block around it from `urlOfRow` (rows 0 to
    // `rowCount` - 1); nullptr when the URL was never checked or cannot be read.
    const UrlHistory* find(int row, int rowCount, const std::function<QString(int)>& urlOfRow);
    // What an import kept of the URL in `row` (its title and folders), looked up the same way;
    // nullptr when it was never imported.
    const LinkMetadata* findMetadata(int row, int rowCount,
                                     const std::function<QString(int)>& urlOfRow);
    // What a web archive answered for `url`, once find() has looked its row up; null when the
    // history keeps no answer for it.
    const ArchivedCopy* archivedCopy(const QString& url) const;
    // What archives answered for many URLs at once.
    QHash<QString, ArchivedCopy> archivedCopies(const QStringList& urls);
    // An answer just come, shown before the history's writer has kept it.
    void noteArchivedCopy(const ArchivedCopy& copy);
    // The newest `count` checks of `url`, newest first.
    QList<CheckRecord> lastChecks(const QString& url, int count);
    // The histories of many URLs in one query, for a command that looks at the whole list.
    QHash<QString, UrlHistory> summaries(const QStringList& urls);
    // The histories of the URLs whose last check's reason holds `reasonText` or whose kind is
    // one of `kinds`, in one query (see HistoryStore::summariesWhere).
    QHash<QString, UrlHistory> summariesWhere(const QString& reasonText, const QStringList& kinds);

    // Every mark as not broken, by URL.
    QHash<QString, NotBrokenMark> notBrokenMarks();
    // Every new address with its former one, by the new one.
    QHash<QString, QString> formerAddresses();

    // The store the cache reads, for a command that reads more than the list shows.
    HistoryStore& store() { return *m_store; }

    // The history of these URLs changed: they are read again when next shown.
    void forget(const QStringList& urls);
    void clear();

    // How many URLs were looked up in the store so far: what showing the list cost.
    qint64 urlsLookedUp() const { return m_lookedUp; }

private:
    std::unique_ptr<HistoryStore> m_store;
    QHash<QString, std::optional<UrlHistory>> m_known;            // empty: looked up, never checked
    QHash<QString, std::optional<LinkMetadata>> m_metadataKnown;  // empty: never imported
    QHash<QString, ArchivedCopy> m_archived;  // of the URLs in m_known that have one
    qint64 m_lookedUp = 0;
};

// The tooltip of a Result cell: one line for each of `checks` (newest first), its local date
// and time and what the check found.
QString ChecksToolTip(const QList<CheckRecord>& checks);

}  // namespace tarnwick
