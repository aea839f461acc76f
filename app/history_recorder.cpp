/*
 * Writes check results and metadata to the history store on a background thread and reports back
 * on the thread this object lives on. Public calls queue a Job; enqueue starts drain when none is
 * running, drain takes whatever waits, writeJobs works through it in order, and deliver emits the
 * signals and calls the answers. m_mutex guards the queue, m_draining and the transaction count,
 * while the store, m_runId and m_off are left to the writing thread. Once a failure sets m_off,
 * later jobs still pass through but store nothing.
 */
#include "history_recorder.h"

#include "history_store.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QPair>

#include <utility>

namespace tarnwick {

HistoryRecorder::HistoryRecorder(std::unique_ptr<HistoryStore> store, QObject* parent)
    : QObject(parent), m_store(std::move(store)) {
    // One thread: the connection is never used from two at once and batches land in order.
    m_pool.setMaxThreadCount(1);
    // A negative expiry keeps the thread alive between batches, so the store is used from the same
    // thread each time.
    m_pool.setExpiryTimeout(-1);
}

HistoryRecorder::~HistoryRecorder() {
    // drain returns when the queue is empty, so jobs still waiting are written before the store
    // goes. Outcomes not yet delivered are dropped with this object.
    m_pool.waitForDone();
    // What the writing thread last touched is let go of under the lock it last held.
    const QMutexLocker lock(&m_mutex);
    m_jobs = {};
    m_store.reset();
}

void HistoryRecorder::beginRun() {
    enqueue({.kind = Job::Kind::BeginRun,
             .results = {},
             .checkedAt = 0,
             .metadata = {},
             .urls = {},
             .answer = {}});
}

void HistoryRecorder::record(const QList<LinkResult>& results) {
    if (!results.isEmpty()) {
        enqueue({.kind = Job::Kind::Record,
                 .results = results,
                 .checkedAt = QDateTime::currentMSecsSinceEpoch(),
                 .metadata = {},
                 .urls = {},
                 .answer = {}});
    }
}

void HistoryRecorder::forgetAll() {
    enqueue({.kind = Job::Kind::Forget,
             .results = {},
             .checkedAt = 0,
             .metadata = {},
             .urls = {},
             .answer = {}});
}

void HistoryRecorder::keepMetadata(QList<LinkMetadata> links) {
    if (!links.isEmpty()) {
        Job job;
        job.kind = Job::Kind::KeepMetadata;
        job.metadata = std::move(links);
        enqueue(std::move(job));
    }
}

// Goes through the same queue as the writes, so the answer includes metadata handed over before
// it. With the history off it gets an empty hash.
void HistoryRecorder::readMetadata(QStringList urls, MetadataAnswer answer) {
    Job job;
    job.kind = Job::Kind::ReadMetadata;
    job.urls = std::move(urls);
    job.answer = std::move(answer);
    enqueue(std::move(job));
}

int HistoryRecorder::transactions() const {
    const QMutexLocker lock(&m_mutex);
    return m_transactions;
}

void HistoryRecorder::enqueue(Job job) {
    bool start = false;
    {
        const QMutexLocker lock(&m_mutex);
        m_jobs.append(std::move(job));
        // exchange gives the old value: false means this call must start drain, true that a
        // running drain will take the job.
        start = !std::exchange(m_draining, true);
    }
    if (start) {
        m_pool.start([this] { drain(); });
    }
}

// On the writing thread: writes what waits until nothing does.
void HistoryRecorder::drain() {
    for (;;) {
        QList<Job> jobs;
        {
            const QMutexLocker lock(&m_mutex);
            // The test and the reset share one lock. Otherwise a job added between them would see
            // m_draining still true and be left with no drain to write it.
            if (m_jobs.isEmpty()) {
                m_draining = false;
                return;
            }
            // Takes the whole queue, so callers are not held up by the writing, and three record
            // calls that waited together become one transaction.
            jobs = std::exchange(m_jobs, {});
        }
        Outcome outcome = writeJobs(std::move(jobs));
        QMetaObject::invokeMethod(
            this, [this, outcome = std::move(outcome)] { deliver(outcome); }, Qt::QueuedConnection);
    }
}

HistoryRecorder::Outcome HistoryRecorder::writeJobs(QList<Job> jobs) {
    Outcome outcome;
    QList<QPair<QString, CheckRecord>> checks;
    // Checks gathered since the last run start or Clear History go in as one transaction.
    const auto flush = [&] {
        // With the history off the gathered checks are thrown away, so they do not pile up.
        if (checks.isEmpty() || m_off) {
            checks.clear();
            return;
        }
        if (m_store->record(m_runId, checks)) {
            const QMutexLocker lock(&m_mutex);
            ++m_transactions;
        } else {
            m_off = true;
            outcome.failure = tr("history is off: %1").arg(m_store->lastError());
            outcome.ids.clear();
            outcome.urls.clear();
        }
        checks.clear();
    };
    for (Job& job : jobs) {
        switch (job.kind) {
            case Job::Kind::BeginRun:
                // Checks gathered so far belong to the run before and must be written before
                // m_runId changes.
                flush();
                if (!m_off) {
                    m_runId = m_store->beginRun(u"window");
                    if (m_runId == 0) {
                        m_off = true;
                        outcome.failure = tr("history is off: %1").arg(m_store->lastError());
                    }
                }
                break;
            case Job::Kind::Record:
                for (const LinkResult& result : std::as_const(job.results)) {
                    checks.append({result.url, RecordOf(result, job.checkedAt, m_runId)});
                    // Noted before the checks are written; a failed write clears the lists again,
                    // so written does not announce them.
                    if (!m_off) {
                        outcome.ids.append(result.id);
                        outcome.urls.append(result.url);
                    }
                }
                break;
            case Job::Kind::Forget:
                // Earlier checks are written first so that they are forgotten too; written
                // afterwards, they would survive. A failed forget is reported by itself and leaves
                // the history on.
                flush();
                outcome.forgot = true;
                if (m_off) {
                    outcome.forgetError = tr("history is off");
                } else if (!m_store->forgetAll()) {
                    outcome.forgetError = m_store->lastError();
                }
                break;
            case Job::Kind::KeepMetadata:
                flush();
                if (!m_off && !m_store->keepMetadata(job.metadata)) {
                    m_off = true;
                    outcome.failure = tr("history is off: %1").arg(m_store->lastError());
                }
                break;
            case Job::Kind::ReadMetadata:
                // Writes the gathered checks first, keeping the store in step with the order of
                // the jobs.
                flush();
                outcome.answers.append({std::move(job.answer), m_off
                                                                   ? QHash<QString, LinkMetadata>{}
                                                                   : m_store->metadata(job.urls)});
                break;
        }
    }
    flush();
    // A run start or metadata write can also switch the history off after ids were gathered, so
    // they are cleared here for the whole batch.
    if (m_off) {
        outcome.ids.clear();
        outcome.urls.clear();
    }
    return outcome;
}

// Signals come in this fixed order, whatever the order of the jobs in the batch, and the answers
// last. Each answer is called unchecked, so readMetadata needs a callable one.
void HistoryRecorder::deliver(const Outcome& outcome) {
    if (!outcome.ids.isEmpty()) {
        Q_EMIT written(outcome.ids, outcome.urls);
    }
    if (outcome.forgot) {
        Q_EMIT forgotten(outcome.forgetError);
    }
    if (!outcome.failure.isEmpty()) {
        Q_EMIT failed(outcome.failure);
    }
    for (const auto& [answer, found] : outcome.answers) {
        answer(found);
    }
}

}  // namespace tarnwick
