#include "history_cache.h"

#include "printable_text.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace tarnwick {

HistoryCache::HistoryCache(std::unique_ptr<HistoryStore> store) : m_store(std::move(store)) {}

const UrlHistory* HistoryCache::find(int row, int rowCount,
                                     const std::function<QString(int)>& urlOfRow) {
    const QString url = urlOfRow(row);
    auto known = m_known.constFind(url);
    if (known == m_known.cend()) {
        if (m_known.size() >= kMaxKnown) {
            m_known.clear();
            m_archived.clear();
        }
        const int first = row - row % kBlockRows;
        const int last = std::min(rowCount, first + kBlockRows);
        QStringList wanted;
        wanted.reserve(last - first);
        for (int r = first; r < last; ++r) {
            QString other = urlOfRow(r);
            if (!m_known.contains(other)) {
                wanted.append(std::move(other));
            }
        }
        if (!wanted.contains(url)) {
            wanted.append(url);
        }
        m_lookedUp += wanted.size();
        const QHash<QString, UrlHistory> found = m_store->summaries(wanted);
        for (const QString& each : std::as_const(wanted)) {
            const auto it = found.constFind(each);
            m_known.insert(each, it != found.cend() ? std::optional(*it) : std::nullopt);
        }
        m_archived.insert(m_store->archivedCopies(wanted));
        known = m_known.constFind(url);
    }
    return known->has_value() ? &**known : nullptr;
}

const ArchivedCopy* HistoryCache::archivedCopy(const QString& url) const {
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
    m_lookedUp += urls.size();
    return m_store->summaries(urls);
}

void HistoryCache::forget(const QStringList& urls) {
    for (const QString& url : urls) {
        m_known.remove(url);
        m_archived.remove(url);
    }
}

void HistoryCache::clear() {
    m_known.clear();
    m_archived.clear();
}

QString ChecksToolTip(const QList<CheckRecord>& checks) {
    // English month names whatever the user's locale, as the column's own text has them.
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    QStringList lines;
    lines.reserve(checks.size());
    for (const CheckRecord& check : checks) {
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(check.checkedAt).toLocalTime();
        QString found = check.reason;
        if (found.isEmpty()) {
            found = check.status == Good ? QCoreApplication::translate("HistoryTexts", "OK")
                                         : QCoreApplication::translate("HistoryTexts", "failed");
        }
        lines.append(english.toString(when, QStringLiteral("d MMM yyyy HH:mm")) +
                     QStringLiteral("  ") + PrintableText(found));
    }
    return lines.join(u'\n');
}

}  // namespace tarnwick
