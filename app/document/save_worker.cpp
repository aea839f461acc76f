#include "save_worker.h"

#include "list_save.h"

#include <QMutexLocker>

#include <utility>

namespace tarnwick {

SaveWorker::SaveWorker(QObject* parent) : QObject(parent) {
    // One thread: saves of the list never overlap and land in the order they were started.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
}

SaveWorker::~SaveWorker() {
    m_pool.waitForDone();
    // What the save thread left behind is let go of under the lock it was left under.
    const QMutexLocker lock(&m_mutex);
    m_written = {};
    m_outcome.reset();
    m_job.reset();
}

void SaveWorker::start(SaveJob job) {
    Q_ASSERT(!m_busy);
    m_busy = true;
    {
        const QMutexLocker lock(&m_mutex);
        m_job = std::move(job);
    }
    m_pool.start([this] { writeJob(); });
}

// On the save thread: writes the job start() handed over and hands its outcome back.
void SaveWorker::writeJob() {
    SaveJob taken;
    {
        const QMutexLocker lock(&m_mutex);
        taken = std::move(*m_job);
        m_job.reset();
    }
    SaveOutcome outcome = write(taken);
    {
        const QMutexLocker lock(&m_mutex);
        m_outcome = std::move(outcome);
        // Given back, not dropped here: the window's thread lets go of the snapshot when
        // it takes the outcome, so the list it changes next is never the one read here.
        m_written = std::move(taken.entries);
    }
    QMetaObject::invokeMethod(this, &SaveWorker::deliver, Qt::QueuedConnection);
}

std::optional<SaveOutcome> SaveWorker::waitForOutcome() {
    if (!m_busy) {
        return std::nullopt;
    }
    m_pool.waitForDone();
    return take();
}

void SaveWorker::deliver() {
    // Nothing when waitForOutcome() took the outcome first.
    if (std::optional<SaveOutcome> outcome = take()) {
        Q_EMIT finished(*outcome);
    }
}

std::optional<SaveOutcome> SaveWorker::take() {
    std::optional<SaveOutcome> outcome;
    QList<LinkEntry> written;
    {
        const QMutexLocker lock(&m_mutex);
        outcome.swap(m_outcome);
        written.swap(m_written);
    }
    if (outcome) {
        m_busy = false;
    }
    return outcome;
}

SaveOutcome SaveWorker::write(const SaveJob& job) {
    SaveOutcome outcome;
    outcome.path = job.path;
    outcome.changes = job.changes;
    if (job.path.isEmpty()) {
        outcome.result = SaveResult::failure(tr("no list file is set"));
        return outcome;
    }
    const ListSaved saved = SaveListOver(
        job.path, job.entries, SaveGuard{job.expected, job.checkOriginal, job.keepOriginal});
    outcome.result = saved.result;
    outcome.vouched = saved.vouched;
    outcome.changedOnDisk = saved.changedOnDisk;
    outcome.stamp = saved.stamp;
    return outcome;
}

}  // namespace tarnwick
