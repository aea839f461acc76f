/*
 * Gathers checks from callers and hands them in batches to HistoryStore::record on a background
 * thread. add() fills m_pending under the mutex, and loop() swaps the list out and writes it with
 * the mutex released. The first failed write sets m_failure, after which add() drops what it gets.
 * finish() lets loop() write what is left, joins it and returns m_failure.
 */
#include "history_writer.h"

#include <chrono>
#include <utility>

namespace tarnwick {

HistoryWriter::HistoryWriter(std::unique_ptr<HistoryStore> store, qint64 runId, int batchSize,
                             int intervalMs)
    : m_store(std::move(store)),
      m_runId(runId),
      m_batchSize(batchSize),
      m_intervalMs(intervalMs),
      m_thread([this] { loop(); }) {}

HistoryWriter::~HistoryWriter() {
    finish();
}

void HistoryWriter::add(QList<QPair<QString, CheckRecord>> checks) {
    bool wake = false;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_failure.isEmpty()) {
            return;  // the history has stopped; nothing more is kept
        }
        const bool first = m_pending.isEmpty();
        m_pending.append(std::move(checks));
        // The thread waits for a first check, then for a full batch or its interval.
        wake = first || m_pending.size() >= m_batchSize;
    }
    if (wake) {
        m_wake.notify_one();
    }
}

QString HistoryWriter::finish() {
    // False once joined, so the destructor may call finish() again after the caller did.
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

void HistoryWriter::loop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_finishing || !m_pending.isEmpty(); });
        if (!m_finishing) {
            // A batch is gathered for at most the interval from its first check.
            m_wake.wait_for(lock, std::chrono::milliseconds(m_intervalMs),
                            [this] { return m_finishing || m_pending.size() >= m_batchSize; });
        }
        // The whole list goes into one transaction, even past m_batchSize: 499 waiting checks plus
        // an add of 300 make 799.
        QList<QPair<QString, CheckRecord>> batch = std::exchange(m_pending, {});
        const bool last = m_finishing;
        if (!batch.isEmpty() && m_failure.isEmpty()) {
            lock.unlock();
            const bool written = m_store->record(m_runId, batch);
            ++m_transactions;
            lock.lock();
            if (!written) {
                m_failure = QStringLiteral("history is off: ") + m_store->lastError();
                m_pending.clear();
            }
        }
        // Checks may have been added while the mutex was released for the write; they get another
        // turn first.
        if (last && m_pending.isEmpty()) {
            return;
        }
    }
}

}  // namespace tarnwick
