/*
 * Moves the writing of the history onto one thread, fed by a queue of jobs under m_mutex. The
 * public methods append jobs; loop() takes the whole queue at once, lets writeJobs() work through
 * it without the lock, and posts the outcome back to the recorder's thread, where deliver() emits
 * the signals and calls the answers. Checks are gathered into batches, while other jobs cut the
 * gathering short. The first failed write sets m_off on the writing thread and m_failure for the
 * callers, and neither is taken back.
 */
#include "history_recorder.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

namespace tarnwick {

// The thread starts only once the recorder is fully built, since loop() uses its members from the
// first line. The raw pointer it holds stays good because the destructor joins the thread before
// the members go.
std::unique_ptr<HistoryRecorder> HistoryRecorder::Start(std::unique_ptr<HistoryStore> store,
                                                        QString source, QString* why, int batchSize,
                                                        int intervalMs, int mostWaiting) {
    std::unique_ptr<HistoryRecorder> recorder(new HistoryRecorder(
        std::move(store), std::move(source), batchSize, intervalMs, mostWaiting));
    try {
        recorder->m_thread = std::thread([r = recorder.get()] { r->loop(); });
    } catch (const std::system_error& e) {
        if (why) {
            *why = QCoreApplication::translate(
                       "History", "history is off: no thread for writing it could be made (%1)")
                       .arg(QString::fromLocal8Bit(e.what()));
        }
        return nullptr;
    }
    return recorder;
}

// The limit on waiting checks is never below a batch. With a batch of 500 and a limit of 100,
// record() would wait for room at 100 while the writer was still gathering towards 500.
HistoryRecorder::HistoryRecorder(std::unique_ptr<HistoryStore> store, QString source, int batchSize,
                                 int intervalMs, int mostWaiting)
    : m_source(std::move(source)),
      m_batchSize(batchSize),
      m_intervalMs(intervalMs),
      m_mostWaiting(std::max(mostWaiting, batchSize)),
      m_writtenSignal(QMetaMethod::fromSignal(&HistoryRecorder::written)),
      m_store(std::move(store)) {}

// Waits until the queue is written. Outcomes posted but not yet delivered are discarded by Qt with
// the object, so their signals and answers do not come.
HistoryRecorder::~HistoryRecorder() {
    finish();
}

void HistoryRecorder::beginRun() {
    m_recordedThisRun.clear();
    Job job;
    job.kind = Job::Kind::BeginRun;
    enqueue(std::move(job));
}

// Queues nothing: checks still waiting are written under this run's id, which the writer keeps
// until the next BeginRun job.
void HistoryRecorder::endRun() {
    m_recordedThisRun = {};
}

// The set's size before and after the insert tells whether the URL is new. If entries 3 and 8
// share a URL, the check of 3 is written and returns true; that of 8 returns false and only adds
// its id to those told. True means first in this run, not yet written.
bool HistoryRecorder::record(EntryId id, const QString& url, const CheckRecord& check) {
    // A link that was not requested (its site is skipped) had no check to keep.
    if (check.status != Good && check.status != Bad) {
        return false;
    }
    const qsizetype before = m_recordedThisRun.size();
    m_recordedThisRun.insert(url);
    const bool first = m_recordedThisRun.size() != before;
    // Only the window listens for what was written; the checker is spared the lists.
    const bool told = isSignalConnected(m_writtenSignal);
    if (first || told) {
        enqueueCheck(id, url, check, first, told);
    }
    return first;
}

// The URL does not enter m_recordedThisRun, so a later record() of it in the same run would count
// as first and be written again.
void HistoryRecorder::recordOnly(EntryId id, const QString& url, const CheckRecord& check) {
    enqueueCheck(id, url, check, true, isSignalConnected(m_writtenSignal));
}

// Adds the check to the Record job at the end of the queue: `first` decides whether it is written,
// `told` whether its entry is named in written().
void HistoryRecorder::enqueueCheck(EntryId id, const QString& url, const CheckRecord& check,
                                   bool first, bool told) {
    bool wake = false;
    {
        std::unique_lock lock(m_mutex);
        // Only a check to be written takes up room, so one that is merely told never waits here.
        if (first && m_waitingChecks >= m_mostWaiting && !m_heldUp && m_failure.isEmpty()) {
            // The writer is behind: the run waits until it has taken what waits.
            m_wake.notify_one();
            // The wait gives up the mutex, so the writer can take the queue meanwhile. After a
            // timeout m_heldUp lets later calls pass without waiting, so a stuck writer costs the
            // run this delay once, not once per check.
            if (!m_room.wait_for(lock, std::chrono::milliseconds(kLongestWaitMs), [this] {
                    return m_waitingChecks < m_mostWaiting || !m_failure.isEmpty();
                })) {
                m_heldUp = true;
            }
        }
        if (!m_failure.isEmpty()) {
            return;  // the history has stopped; nothing more is kept
        }
        // The thread waits for something to do, then for a full batch or its interval.
        wake = m_jobs.isEmpty();
        // Only the last job may be extended: adding to an earlier Record job would move the check
        // ahead of a job queued before it. Testing `wake` first keeps last() off an empty list.
        if (wake || m_jobs.last().kind != Job::Kind::Record) {
            Job job;
            job.kind = Job::Kind::Record;
            m_jobs.append(std::move(job));
        }
        Job& job = m_jobs.last();
        if (first) {
            job.checks.append({url, check});
            // The increment must stand left of the ||, or a check that finds the queue empty would
            // go uncounted. With a batch of 500, the first check wakes the writer, the next 498 do
            // not, and the 500th does.
            wake = ++m_waitingChecks >= m_batchSize || wake;
            m_mostWaitingSeen = std::max(m_mostWaitingSeen, m_waitingChecks);
        }
        if (told) {
            job.ids.append(id);
            job.urls.append(url);
        }
    }
    if (wake) {
        m_wake.notify_one();
    }
}

// Queued even when the history is off, since forgotten() then still answers, with an error.
void HistoryRecorder::forgetAll() {
    Job job;
    job.kind = Job::Kind::Forget;
    enqueue(std::move(job));
}

// An empty list is dropped here and in the other keeping methods, as any job queued would cut a
// batch short for nothing.
void HistoryRecorder::keepMetadata(QList<LinkMetadata> links) {
    if (!links.isEmpty()) {
        Job job;
        job.kind = Job::Kind::KeepMetadata;
        job.metadata = std::move(links);
        enqueue(std::move(job));
    }
}

void HistoryRecorder::setNotBroken(QList<NotBrokenMark> marks, bool unmark) {
    if (!marks.isEmpty()) {
        Job job;
        job.kind = unmark ? Job::Kind::Unmark : Job::Kind::Mark;
        job.marks = std::move(marks);
        enqueue(std::move(job));
    }
}

void HistoryRecorder::keepFormerAddresses(QList<FormerAddress> moves) {
    if (!moves.isEmpty()) {
        Job job;
        job.kind = Job::Kind::KeepFormer;
        job.moves = std::move(moves);
        enqueue(std::move(job));
    }
}

void HistoryRecorder::forgetFormerAddresses(QStringList urls) {
    if (!urls.isEmpty()) {
        Job job;
        job.kind = Job::Kind::ForgetFormer;
        job.urls = std::move(urls);
        enqueue(std::move(job));
    }
}

// An empty list is queued all the same, because the caller waits for an answer. `answer` must be
// callable: deliver() calls it without a test.
void HistoryRecorder::readMetadata(QStringList urls, MetadataAnswer answer) {
    Job job;
    job.kind = Job::Kind::ReadMetadata;
    job.urls = std::move(urls);
    job.answer = std::move(answer);
    enqueue(std::move(job));
}

void HistoryRecorder::keepArchivedCopies(QList<ArchivedCopy> copies) {
    if (!copies.isEmpty()) {
        Job job;
        job.kind = Job::Kind::KeepArchived;
        job.archived = std::move(copies);
        enqueue(std::move(job));
    }
}

void HistoryRecorder::readArchivedCopies(QStringList urls, ArchivedAnswer answer) {
    Job job;
    job.kind = Job::Kind::ReadArchived;
    job.urls = std::move(urls);
    job.archivedAnswer = std::move(answer);
    enqueue(std::move(job));
}

std::int64_t HistoryRecorder::transactions() const {
    const std::lock_guard lock(m_mutex);
    return m_transactions;
}

// May exceed m_mostWaiting, because checks go on piling up while the writer is held up.
qsizetype HistoryRecorder::mostWaiting() const {
    const std::lock_guard lock(m_mutex);
    return m_mostWaitingSeen;
}

// Can be called again, as the destructor does: once the thread is joined, only the reason is
// returned. Jobs queued after that stay undone, and reads among them get no answer.
QString HistoryRecorder::finish() {
    if (m_thread.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            m_finishing = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    const std::lock_guard lock(m_mutex);
    return m_failure;
}

// A job other than checks: done as soon as the checks before it are written.
void HistoryRecorder::enqueue(Job job) {
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.append(std::move(job));
        m_urgent = true;
    }
    m_wake.notify_one();
}

// On the writing thread: does what waits, in order, until finish() is called and nothing does.
void HistoryRecorder::loop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_finishing || !m_jobs.isEmpty(); });
        if (!m_finishing && !m_urgent) {
            // A batch is gathered for at most the interval from its first check.
            m_wake.wait_for(lock, std::chrono::milliseconds(m_intervalMs), [this] {
                return m_finishing || m_urgent || m_waitingChecks >= m_batchSize;
            });
        }
        // The counters and flags describe the queue, so they are reset under the same lock that
        // empties it.
        QList<Job> jobs = std::exchange(m_jobs, {});
        m_waitingChecks = 0;
        m_urgent = false;
        m_heldUp = false;
        m_room.notify_all();
        // Read together with taking the jobs. If finish() is called during the write, `last` is
        // still false and another round picks up what came meanwhile.
        const bool last = m_finishing;
        lock.unlock();
        Outcome outcome = writeJobs(std::move(jobs));
        lock.lock();
        m_transactions += outcome.transactions;
        // A record() waiting for room must be woken, as it would otherwise sit out its timeout for
        // a writer that keeps nothing more.
        if (!outcome.failure.isEmpty()) {
            m_failure = outcome.failure;
            m_room.notify_all();
        }
        if (!outcome.ids.isEmpty() || outcome.forgot || !outcome.failure.isEmpty() ||
            !outcome.answers.isEmpty() || !outcome.archivedAnswers.isEmpty()) {
            // Only posts the call, so holding the mutex here does no harm. m_failure was copied
            // before outcome is moved away.
            QMetaObject::invokeMethod(
                this, [this, outcome = std::move(outcome)] { deliver(outcome); },
                Qt::QueuedConnection);
        }
        if (last && m_jobs.isEmpty()) {
            return;
        }
    }
}

// Works through the jobs in order without the mutex. Each job of another kind first flushes the
// checks gathered so far, so it sees them written and they go in under the run they belong to.
HistoryRecorder::Outcome HistoryRecorder::writeJobs(QList<Job> jobs) {
    Outcome outcome;
    QList<QPair<QString, CheckRecord>> checks;
    const auto turnOff = [&] {
        m_off = true;
        outcome.failure = tr("history is off: %1").arg(m_store->lastError());
    };
    // The checks gathered since the last job of another kind go in as one transaction.
    const auto flush = [&] {
        // Once the history is off, gathered checks are dropped instead of written.
        if (!checks.isEmpty() && !m_off) {
            ++outcome.transactions;
            if (!m_store->record(m_runId, checks)) {
                turnOff();
            }
        }
        checks.clear();
    };
    for (Job& job : jobs) {
        switch (job.kind) {
            case Job::Kind::BeginRun:
                flush();
                if (!m_off) {
                    m_runId = m_store->beginRun(m_source);
                    if (m_runId == 0) {
                        turnOff();
                    }
                }
                break;
            case Job::Kind::Record:
                checks.append(std::move(job.checks));
                outcome.ids.append(std::move(job.ids));
                outcome.urls.append(std::move(job.urls));
                break;
            case Job::Kind::Forget:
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
                    turnOff();
                }
                break;
            case Job::Kind::Mark:
            case Job::Kind::Unmark:
                flush();
                // m_off is tested for each mark, so the first failure drops the rest of the list.
                for (const NotBrokenMark& mark : std::as_const(job.marks)) {
                    if (m_off) {
                        break;
                    }
                    const bool done = job.kind == Job::Kind::Mark
                                          ? m_store->markNotBroken(mark)
                                          : m_store->unmarkNotBroken(mark.url);
                    if (!done) {
                        turnOff();
                    }
                }
                break;
            case Job::Kind::KeepFormer:
            case Job::Kind::ForgetFormer:
                flush();
                if (!m_off && !(job.kind == Job::Kind::KeepFormer
                                    ? m_store->keepFormerAddresses(job.moves)
                                    : m_store->forgetFormerAddresses(job.urls))) {
                    turnOff();
                }
                break;
            case Job::Kind::ReadMetadata:
                flush();
                // A read never turns the history off: when it fails, the answer is what the store
                // returned.
                outcome.answers.append({std::move(job.answer), m_off
                                                                   ? QHash<QString, LinkMetadata>{}
                                                                   : m_store->metadata(job.urls)});
                break;
            case Job::Kind::KeepArchived:
                flush();
                if (!m_off && !m_store->keepArchivedCopies(job.archived)) {
                    turnOff();
                }
                break;
            case Job::Kind::ReadArchived:
                flush();
                outcome.archivedAnswers.append(
                    {std::move(job.archivedAnswer),
                     m_off ? QHash<QString, ArchivedCopy>{} : m_store->archivedCopies(job.urls)});
                break;
        }
    }
    flush();
    // The ids are gathered for the whole batch, not per transaction, so a failure clears them all
    // and no entry is told of a check that was not written.
    if (m_off) {
        outcome.ids.clear();
        outcome.urls.clear();
    }
    return outcome;
}

// Runs on the recorder's own thread. Answers come last, so failed() is heard before an answer left
// empty by that same failure.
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
    for (const auto& [answer, found] : outcome.archivedAnswers) {
        answer(found);
    }
}

}  // namespace tarnwick
