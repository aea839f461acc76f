/*
 * Keeps a small in-memory summary per URL of the run and advances it as results come in, while a
 * writer stores the checks. The order is expect(), open(), note() for each result, then finish().
 * The store is read in open() and then handed to the writer, so note() works from m_known alone.
 * With history off, note() still answers, but nothing is stored.
 */
#include "run_history.h"

#include "history_writer.h"

#include <system_error>

namespace tarnwick {

namespace {

// URLs asked for at once when the run's start reads what the history knows.
constexpr qsizetype kSummariesAtOnce = 5000;

}  // namespace

RunHistory::RunHistory() = default;

// Defined here, where HistoryWriter is a complete type, as the unique_ptr member needs to delete
// it.
RunHistory::~RunHistory() = default;

void RunHistory::expect(const QList<RunItem>& range) {
    m_known.reserve(range.size());
    for (const RunItem& item : range) {
        if (!item.url.isEmpty()) {
            // A URL listed twice gets one entry. QHash::emplace replaces the value of a key it
            // already has, so a call after open() would wipe what was read.
            m_known.emplace(item.url);  // every value starts empty
        }
    }
}

bool RunHistory::open(const QString& path) {
    m_store = HistoryStore::Open(path, &m_offReason);
    if (!m_store) {
        return false;
    }
    m_runId = m_store->beginRun(u"cli");
    if (m_runId == 0) {
        // The message is taken from the store before the store is destroyed.
        m_offReason = QStringLiteral("history is off: ") + m_store->lastError();
        m_store.reset();
        return false;
    }
    QStringList urls;
    urls.reserve(std::min(kSummariesAtOnce, m_known.size()));
    const auto readKnown = [&] {
        const QHash<QString, UrlHistory> found = m_store->summaries(urls);
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            // This may only touch keys that m_known already has: inserting one could rehash the
            // table under the iterator of the loop that calls this.
            Known& known = m_known[it.key()];
            known.firstSeen = it->firstSeen;
            known.lastChecked = it->lastChecked;
            known.lastGood = it->lastGood;
            known.failingSince = it->failingSince;
            known.failuresInARow = it->failuresInARow;
        }
        urls.clear();
    };
    for (auto it = m_known.cbegin(); it != m_known.cend(); ++it) {
        urls.append(it.key());
        if (urls.size() == kSummariesAtOnce) {
            readKnown();
        }
    }
    // Reads the last, partly filled batch: 12000 URLs go as 5000, 5000 and then 2000 here.
    readKnown();
    if (!m_store->lastError().isEmpty()) {
        m_offReason = QStringLiteral("history is off: ") + m_store->lastError();
        m_store.reset();
        return false;
    }
    m_on = true;
    return startWriting();
}

bool RunHistory::startWriting() {
    try {
        // The writer takes the store over, so m_store is not to be used after this.
        m_writer = std::make_unique<HistoryWriter>(std::move(m_store), m_runId);
    } catch (const std::system_error& e) {
        m_offReason = QStringLiteral("history is off: no thread for writing it could be made (") +
                      QString::fromLocal8Bit(e.what()) + u')';
        m_on = false;
        return false;
    }
    return true;
}

UrlHistory RunHistory::HistoryOf(const Known& known) {
    UrlHistory history;
    history.firstSeen = known.firstSeen;
    history.lastChecked = known.lastChecked;
    history.lastGood = known.lastGood;
    history.failingSince = known.failingSince;
    history.failuresInARow = known.failuresInARow;
    return history;
}

UrlHistory RunHistory::note(const LinkResult& result, qint64 checkedAt) {
    const CheckRecord check = RecordOf(result, checkedAt, m_runId);
    auto it = m_known.find(result.url);
    if (it == m_known.end()) {
        // Not from the range (never so today): told as a first check, and not written.
        UrlHistory history = Advanced(UrlHistory{}, check);
        history.url = result.url;
        return history;
    }
    Known& known = *it;
    // Only the first result for a URL advances its history, so two entries with the same URL count
    // as one check. Results must be noted after open() has returned: an earlier one would be
    // marked recorded with no writer to take it.
    if (!known.recorded) {
        UrlHistory history = Advanced(HistoryOf(known), check);
        known.recorded = true;
        known.firstSeen = history.firstSeen;
        known.lastChecked = history.lastChecked;
        known.lastGood = history.lastGood;
        known.failingSince = history.failingSince;
        known.failuresInARow = history.failuresInARow;
        if (m_writer) {
            m_writer->add({{result.url, check}});
        }
    }
    UrlHistory history = HistoryOf(known);
    history.url = result.url;
    history.last = check;
    return history;
}

QString RunHistory::finish() {
    if (!m_writer) {
        return {};
    }
    // The writer is dropped once it has finished, so a second call returns empty.
    const QString failure = m_writer->finish();
    m_writer.reset();
    return failure;
}

}  // namespace tarnwick
