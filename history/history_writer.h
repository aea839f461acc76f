#pragma once

#include "history_store.h"

#include <QList>
#include <QPair>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace tarnwick {

// Writes a run's checks into the history on a thread of its own, so the run never waits for
// the disk: what comes in is gathered and written in one transaction once `batchSize` checks
// wait or `intervalMs` have passed since the oldest came. After a failed write nothing more
// is written, and finish() says why.
class HistoryWriter {
public:
    // Takes the store over; it is used on the writer's thread alone from here on. Throws
    // std::system_error when no thread can be made.
    HistoryWriter(std::unique_ptr<HistoryStore> store, qint64 runId, int batchSize = 500,
                  int intervalMs = 1000);
    ~HistoryWriter();
    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;

    void add(QList<QPair<QString, CheckRecord>> checks);
    // Writes what waits and ends the thread. Empty when every check was written, else why
    // the history stopped ("history is off: ...").
    QString finish();
    // Transactions written so far; read after finish().
    std::int64_t transactions() const { return m_transactions; }

private:
    void loop();

    std::unique_ptr<HistoryStore> m_store;  // used on the writer's thread only
    const qint64 m_runId;
    const int m_batchSize;
    const int m_intervalMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    QList<QPair<QString, CheckRecord>> m_pending;  // guarded by m_mutex
    bool m_finishing = false;                      // guarded by m_mutex
    QString m_failure;                             // guarded by m_mutex
    std::int64_t m_transactions = 0;               // written by the writer's thread only
    std::thread m_thread;
};

}  // namespace tarnwick
