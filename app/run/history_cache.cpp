/*
 * Serves the list's questions about single rows from hashes in memory and goes to the store only
 * on a miss. find() and findMetadata() share FindInBlock(), each with its own hash; find() also
 * fills m_archived, which archivedCopy() reads without a query. The methods for many URLs pass
 * straight to the store and leave the hashes as they are. After forget() or clear() the next
 * find() reads the store again.
 */
#include "history_cache.h"

#include "history_texts.h"
#include "printable_text.h"
#include "reason_texts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace tarnwick {

HistoryCache::HistoryCache(std::unique_ptr<HistoryStore> store) : m_store(std::move(store)) {}

namespace {

// The value known of the URL in `row`; on a miss the block of rows around it is looked up in
// one query (`lookUp` of the URLs not known yet) and kept in `known`, an empty value for a URL
// the history has nothing of. Past kMaxKnown URLs `known` starts again.
template <typename Value, typename LookUp>
const Value* FindInBlock(QHash<QString, std::optional<Value>>& known, int row, int rowCount,
                         const std::function<QString(int)>& urlOfRow, qint64& lookedUp,
                         LookUp lookUp) {
    const QString url = urlOfRow(row);
    auto it = known.constFind(url);
    if (it == known.cend()) {
        // Tested before the block is added, so the hash can pass the limit by about a block:
        // 49,999 known URLs and 64 new ones make 50,063.
        if (known.size() >= HistoryCache::kMaxKnown) {
            known.clear();
        }
        // Blocks start at multiples of kBlockRows: row 130 gives first = 128, and with 150 rows
        // last = 150 instead of 192.
        const int first = row - row % HistoryCache::kBlockRows;
        const int last = std::min(rowCount, first + HistoryCache::kBlockRows);
        QStringList wanted;
        wanted.reserve(last - first);
        for (int r = first; r < last; ++r) {
            QString other = urlOfRow(r);
            if (!known.contains(other)) {
                wanted.append(std::move(other));
            }
        }
        // With a `row` at or past `rowCount` the loop does not reach its URL; it is added here
        // because the lookup at the end relies on finding it.
        if (!wanted.contains(url)) {
            wanted.append(url);
        }
        lookedUp += wanted.size();
        const QHash<QString, Value> found = lookUp(wanted);
        // A URL the store has nothing of is kept as an empty value, so that painting its row again
        // costs no further query.
        for (const QString& each : std::as_const(wanted)) {
            const auto value = found.constFind(each);
            known.insert(each, value != found.cend() ? std::optional(*value) : std::nullopt);
        }
        // The inserts, and the clear before them, invalidate the earlier iterator, so the URL is
        // looked up again.
        it = known.constFind(url);
    }
    // The pointer leads into the hash itself: use it at once, as a later miss, forget() or clear()
    // may end its life.
    return it->has_value() ? &**it : nullptr;
}

}  // namespace

const UrlHistory* HistoryCache::find(int row, int rowCount,
                                     const std::function<QString(int)>& urlOfRow) {
    // The same test FindInBlock() makes, and it has to come first: afterwards m_known is already
    // small again, and m_archived would keep copies of URLs no longer known.
    if (m_known.size() >= kMaxKnown && !m_known.contains(urlOfRow(row))) {
        m_archived.clear();  // FindInBlock starts m_known again
    }
    // A block's archived copies come with its summaries.
    return FindInBlock(m_known, row, rowCount, urlOfRow, m_lookedUp,
                       [this](const QStringList& urls) {
                           m_archived.insert(m_store->archivedCopies(urls));
                           return m_store->summaries(urls);
                       });
}

const LinkMetadata* HistoryCache::findMetadata(int row, int rowCount,
                                               const std::function<QString(int)>& urlOfRow) {
    return FindInBlock(m_metadataKnown, row, rowCount, urlOfRow, m_lookedUp,
                       [this](const QStringList& urls) { return m_store->metadata(urls); });
}

const ArchivedCopy* HistoryCache::archivedCopy(const QString& url) const {
    // A miss does not query the store, so null can also mean that find() has not yet reached this
    // URL.
    const auto found = m_archived.constFind(url);
    return found == m_archived.cend() ? nullptr : &*found;
}

QHash<QString, ArchivedCopy> HistoryCache::archivedCopies(const QStringList& urls) {
    return m_store->archivedCopies(urls);
}

void HistoryCache::noteArchivedCopy(const ArchivedCopy& copy) {
    m_archived.insert(copy.url, copy);
}

QList<CheckRecord> HistoryCache::lastChecks(const QString& url, int count) {
    return m_store->checks(url, count);
}

QHash<QString, UrlHistory> HistoryCache::summaries(const QStringList& urls) {
    // Counts the URLs as given, repeated ones included; the result is not kept in m_known.
    m_lookedUp += urls.size();
    return m_store->summaries(urls);
}

QHash<QString, UrlHistory> HistoryCache::summariesWhere(const QString& reasonText,
                                                        const QStringList& kinds) {
    return m_store->summariesWhere(reasonText, kinds);
}

QHash<QString, NotBrokenMark> HistoryCache::notBrokenMarks() {
    return m_store->notBrokenMarks();
}

QHash<QString, QString> HistoryCache::formerAddresses() {
    return m_store->formerAddresses();
}

// All three hashes drop the URL together. If the rest of its block is still known, the next find()
// asks the store for this one URL alone.
void HistoryCache::forget(const QStringList& urls) {
    for (const QString& url : urls) {
        m_known.remove(url);
        m_metadataKnown.remove(url);
        m_archived.remove(url);
    }
}

void HistoryCache::clear() {
    m_known.clear();
    m_metadataKnown.clear();
    m_archived.clear();
}

QString ChecksToolTip(const QList<CheckRecord>& checks) {
    // The dates and reasons in the language the window speaks, as the column's own text.
    const QLocale shown = ShownLocale();
    QStringList lines;
    lines.reserve(checks.size());
    for (const CheckRecord& check : checks) {
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(check.checkedAt).toLocalTime();
        QString found = ShownReason(check.reason);
        // A check without a reason text still gets a word, chosen by its status: Good gives "OK",
        // any other status "failed".
        if (found.isEmpty()) {
            found = check.status == Good ? QCoreApplication::translate("HistoryTexts", "OK")
                                         : QCoreApplication::translate("HistoryTexts", "failed");
        }
        lines.append(
            shown.toString(when, QCoreApplication::translate("HistoryTexts", "d MMM yyyy HH:mm")) +
            QStringLiteral("  ") + PrintableText(found));
    }
    // Joining puts breaks only between lines, so one check gives no trailing break and an empty
    // list an empty text.
    return lines.join(u'\n');
}

}  // namespace tarnwick
