/*
 * Ties a run to the history through two connections: a recorder that takes the new checks and a
 * reader that tells what was known before them. The run's entries go to expect before any result
 * is noted, so that URLs with several entries are known; after open, each batch goes through
 * lookUp and then note, result by result. A null m_recorder means the history is off, and the
 * methods then still answer, with less. A failed read in a batch turns it off for the rest of the
 * run. finish comes last, since it drops the reader that note may need.
 */
#include "run_history.h"

#include "history_recorder.h"
#include "record_of.h"
#include "result_kind.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tarnwick {

RunHistory::RunHistory() = default;

RunHistory::~RunHistory() = default;

void RunHistory::expect(const QList<RunItem>& range) {
    // The entries sorted by a hash of their URL, 8 bytes each for the moment this takes:
    // entries of the same URL end up side by side.
    std::vector<std::uint64_t> order;
    order.reserve(static_cast<std::size_t>(range.size()));
    for (qsizetype i = 0; i < range.size(); ++i) {
        if (!range.at(i).url.isEmpty()) {
            const auto hash = static_cast<std::uint32_t>(qHash(range.at(i).url));
            // The hash fills the upper 32 bits and the index the lower: hash 5 at index 2 becomes
            // 0x0000000500000002. Sorting thus groups by hash, and the index is masked out again
            // below.
            order.push_back(std::uint64_t{hash} << 32 | static_cast<std::uint32_t>(i));
        }
    }
    std::sort(order.begin(), order.end());
    const auto entry = [&](std::size_t k) -> const QString& {
        return range.at(static_cast<qsizetype>(order[k] & 0xffffffffU)).url;
    };
    for (std::size_t start = 0; start < order.size();) {
        std::size_t end = start + 1;
        while (end < order.size() && order[end] >> 32 == order[start] >> 32) {
            ++end;
        }
        // The same hash: the same URL, or one of the rare others that share it.
        for (std::size_t a = start; a + 1 < end; ++a) {
            for (std::size_t b = a + 1; b < end; ++b) {
                if (entry(a) == entry(b)) {
                    // Empty means that the URL is repeated but no history has been worked out for
                    // it yet; note fills it in. Three entries of one URL insert it twice, which
                    // changes nothing.
                    m_repeated.insert(entry(a), std::nullopt);
                    break;
                }
            }
        }
        start = end;
    }
}

bool RunHistory::open(const QString& path) {
    std::unique_ptr<HistoryStore> store = HistoryStore::Open(path, &m_offReason);
    if (!store) {
        return false;
    }
    // The writer's connection made the file, or brought it up to date: this one only reads.
    m_reader = HistoryStore::Open(path, &m_offReason, true);
    if (!m_reader) {
        return false;
    }
    m_recorder = HistoryRecorder::Start(std::move(store), QStringLiteral("cli"), &m_offReason);
    if (!m_recorder) {
        // The other methods take m_recorder as the sign that the history is on, so no reader is
        // left behind without one.
        m_reader.reset();
        return false;
    }
    m_recorder->beginRun();
    // Read once for the whole run: a mark made later is not seen by holdingMark.
    m_marks = m_reader->notBrokenMarks();
    return true;
}

// Needs a live recorder. An error from finishing it takes precedence over `why`, and finish()
// hands out the one kept. m_marks stays, so marks still hold after the history has stopped.
void RunHistory::stop(const QString& why) {
    const QString failed = m_recorder->finish();
    m_stopped = failed.isEmpty() ? why : failed;
    m_recorder.reset();
    m_reader.reset();
    m_repeated.clear();
    m_lookedUp.clear();
}

void RunHistory::lookUp(const QList<LinkResult>& results) {
    // Only the current batch is held; what must outlast it, the history of a repeated URL, is in
    // m_repeated.
    m_lookedUp.clear();
    QStringList urls;
    urls.reserve(results.size());
    for (const LinkResult& result : results) {
        if (needsLookUp(result.url)) {
            urls.append(result.url);
        }
    }
    read(urls);
}

// A URL of several entries is read once, before its first check is noted.
bool RunHistory::needsLookUp(const QString& url) const {
    if (!m_recorder || url.isEmpty() || m_lookedUp.contains(url)) {
        return false;
    }
    // A URL with a single entry is not in m_repeated and needs reading; a repeated one does only
    // until its history is filled in.
    const auto repeated = m_repeated.constFind(url);
    return repeated == m_repeated.cend() || !repeated->has_value();
}

void RunHistory::read(const QStringList& urls) {
    if (!m_recorder || urls.isEmpty()) {
        return;
    }
    const QHash<QString, UrlHistory> found = m_reader->summaries(urls);
    if (!m_reader->lastError().isEmpty()) {
        stop(QCoreApplication::translate("History", "history is off: %1")
                 .arg(m_reader->lastError()));
        return;
    }
    for (const QString& url : urls) {
        // A URL the history does not know is stored with a default summary, so it counts as looked
        // up and is not read again in this batch.
        m_lookedUp.insert(url, found.value(url));
    }
}

// Reads the summaries of the URLs to be probed that `mayBeSpared` accepts, at most 1000 to a
// query: 2500 URLs take queries of 1000, 1000 and 500. m_lookedUp is not touched.
QHash<QString, UrlHistory> RunHistory::knownOf(
    const QList<RunItem>& range, int singleLink,
    const std::function<bool(EntryId)>& mayBeSpared) const {
    QHash<QString, UrlHistory> known;
    if (!m_recorder || !m_reader) {
        return known;
    }
    constexpr qsizetype kAtOnce = 1000;
    QStringList urls;
    urls.reserve(kAtOnce);
    const auto readBatch = [&] {
        known.insert(m_reader->summaries(urls));
        urls.clear();
    };
    for (const RunItem& item : range) {
        if (!item.url.isEmpty() && IsProbed(item.selected, singleLink) && mayBeSpared(item.id)) {
            urls.append(item.url);
            if (urls.size() == kAtOnce) {
                readBatch();
            }
        }
    }
    if (!urls.isEmpty()) {
        readBatch();
    }
    return known;
}

UrlHistory RunHistory::note(const LinkResult& result, qint64 checkedAt) {
    if (result.kind == ResultKind::Recent) {
        // Taken from the history: no check was made, what was known is told.
        if (needsLookUp(result.url)) {
            read({result.url});
        }
        UrlHistory history = m_lookedUp.value(result.url);
        history.url = result.url;
        return history;
    }
    const CheckRecord check = RecordOf(result, checkedAt);
    if (needsLookUp(result.url)) {
        read({result.url});  // a result that came without its batch
    }
    // Tested only after the read above, which may itself have stopped the history.
    if (!m_recorder || result.url.isEmpty()) {
        // History off, or an entry without a URL (never so today): told as a first check,
        // and not written.
        UrlHistory history = Advanced(UrlHistory{}, check);
        history.url = result.url;
        return history;
    }
    UrlHistory history;
    if (const auto repeated = m_repeated.find(result.url); repeated != m_repeated.end()) {
        // When record returns true, the history advanced by this check is kept for the URL's other
        // entries; when false, the one kept earlier is told, or a blank one if there is none.
        if (m_recorder->record(result.id, result.url, check)) {
            *repeated = Advanced(m_lookedUp.value(result.url), check);
        }
        history = repeated->value_or(UrlHistory{});
    } else {
        m_recorder->recordOnly(result.id, result.url, check);
        // The summary was read before this check, so the check is added here rather than read
        // back.
        history = Advanced(m_lookedUp.value(result.url), check);
    }
    history.url = result.url;
    // An entry of a repeated URL may be given counts worked out from another entry's check, but
    // its last check is its own.
    history.last = check;
    return history;
}

// The pointer leads into m_marks and is valid only while that is unchanged; null when there is no
// mark or it does not hold for this status and kind.
const NotBrokenMark* RunHistory::holdingMark(const LinkResult& result) const {
    const auto it = m_marks.constFind(result.url);
    return it != m_marks.cend() && MarkHolds(*it, result.status, KindName(result.kind)) ? &*it
                                                                                        : nullptr;
}

void RunHistory::keepFormerAddresses(const QList<FormerAddress>& moves) {
    if (m_recorder) {
        m_recorder->keepFormerAddresses(moves);
    }
}

void RunHistory::readArchivedCopies(
    QStringList urls, std::function<void(const QHash<QString, ArchivedCopy>&)> answer) {
    if (!m_recorder) {
        // With the history off the answer still comes, empty, and from the event loop: it never
        // runs inside this call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [answer = std::move(answer)] { answer({}); },
            Qt::QueuedConnection);
        return;
    }
    m_recorder->readArchivedCopies(std::move(urls), std::move(answer));
}

void RunHistory::keepArchivedCopies(QList<ArchivedCopy> copies) {
    if (m_recorder) {
        m_recorder->keepArchivedCopies(std::move(copies));
    }
}

QString RunHistory::finish() {
    if (!m_recorder) {
        // Why the history stopped during the run; empty when it was never opened, as a failed open
        // leaves its reason in m_offReason instead.
        return m_stopped;
    }
    const QString failed = m_recorder->finish();
    m_reader.reset();
    return failed;
}

}  // namespace tarnwick
