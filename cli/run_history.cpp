#include "run_history.h"

#include "history_recorder.h"
#include "record_of.h"

#include <QCoreApplication>

#include <algorithm>

namespace tarnwick {

namespace {

// URLs asked for at once when the run's start reads what the history knows.
constexpr qsizetype kSummariesAtOnce = 5000;

}  // namespace

RunHistory::RunHistory() = default;

RunHistory::~RunHistory() = default;

void RunHistory::expect(const QList<RunItem>& range) {
    m_known.reserve(range.size());
    for (const RunItem& item : range) {
        if (!item.url.isEmpty()) {
            m_known.emplace(item.url);  // every value starts empty
        }
    }
}

bool RunHistory::open(const QString& path) {
    std::unique_ptr<HistoryStore> store = HistoryStore::Open(path, &m_offReason);
    if (!store) {
        return false;
    }
    QStringList urls;
    urls.reserve(std::min(kSummariesAtOnce, m_known.size()));
    const auto readKnown = [&] {
        const QHash<QString, UrlHistory> found = store->summaries(urls);
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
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
    readKnown();
    if (!store->lastError().isEmpty()) {
        m_offReason =
            QCoreApplication::translate("History", "history is off: %1").arg(store->lastError());
        return false;
    }
    m_recorder = HistoryRecorder::Start(std::move(store), QStringLiteral("cli"), &m_offReason);
    if (!m_recorder) {
        return false;
    }
    m_recorder->beginRun();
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
    const CheckRecord check = RecordOf(result, checkedAt);
    const auto it = m_recorder ? m_known.find(result.url) : m_known.end();
    if (it == m_known.end()) {
        // History off, or a URL not from the range (never so today): told as a first check,
        // and not written.
        UrlHistory history = Advanced(UrlHistory{}, check);
        history.url = result.url;
        return history;
    }
    Known& known = *it;
    if (m_recorder->record(result.id, result.url, check)) {
        const UrlHistory history = Advanced(HistoryOf(known), check);
        known.firstSeen = history.firstSeen;
        known.lastChecked = history.lastChecked;
        known.lastGood = history.lastGood;
        known.failingSince = history.failingSince;
        known.failuresInARow = history.failuresInARow;
    }
    UrlHistory history = HistoryOf(known);
    history.url = result.url;
    history.last = check;
    return history;
}

void RunHistory::readArchivedCopies(
    QStringList urls, std::function<void(const QHash<QString, ArchivedCopy>&)> answer) {
    if (!m_recorder) {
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
    return m_recorder ? m_recorder->finish() : QString();
}

}  // namespace tarnwick
