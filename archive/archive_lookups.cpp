/*
 * Runs archive questions one at a time on a worker thread and reports through the object's own
 * event loop. start() launches loop(), which waits out the pause, does a lookup and queues its
 * answer; stop() raises a flag that ends the wait and is also handed to the lookup. The running
 * state is cleared by a queued call too, so without an event loop no further start() succeeds.
 */
#include "archive_lookups.h"

#include <QDateTime>

#include <system_error>

namespace tarnwick {

ArchiveLookups::ArchiveLookups(Wayback archive, int waitMs, ProbeSetup setup,
                               std::chrono::milliseconds pause, QObject* parent)
    : QObject(parent), m_lookup(std::move(archive), waitMs, std::move(setup)), m_pause(pause) {
    qRegisterMetaType<ArchivedCopy>();
}

ArchiveLookups::~ArchiveLookups() {
    stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool ArchiveLookups::start(QList<ArchiveQuestion> questions) {
    if (m_running.load()) {
        return false;
    }
    // A thread that has ended stays joinable, and assigning over a joinable std::thread terminates
    // the program.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_stop = false;
    m_running = true;
    try {
        m_thread = std::thread(
            [this, questions = std::move(questions)]() mutable { loop(std::move(questions)); });
    } catch (const std::system_error&) {
        m_running = false;
        return false;
    }
    return true;
}

void ArchiveLookups::stop() {
    {
        // The flag is atomic, yet set under the mutex: otherwise the notify could fall between the
        // worker's check and its sleep, and be lost.
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
}

std::chrono::milliseconds ArchiveLookups::pause() const {
    const std::lock_guard lock(m_mutex);
    return m_pause;
}

void ArchiveLookups::loop(QList<ArchiveQuestion> questions) {
    for (const ArchiveQuestion& question : std::as_const(questions)) {
        {
            std::unique_lock lock(m_mutex);
            if (m_lastStart) {
                m_wake.wait_until(lock, *m_lastStart + m_pause, [this] { return m_stop.load(); });
            }
            if (m_stop.load()) {
                break;
            }
        }
        m_lastStart = Clock::now();
        const ArchiveAnswer answer =
            m_lookup.lookUp(question, m_stop, QDateTime::currentMSecsSinceEpoch());
        m_requests += answer.requests;
        if (answer.rateLimited) {
            const std::lock_guard lock(m_mutex);
            // From 4 s the pause goes 8, 16, ... 1024, then 1800 s; the inner max keeps a pause
            // that began above the cap from shrinking.
            m_pause = std::min(m_pause * 2, std::max(kLongestPause, m_pause));
        }
        if (answer.stopped) {
            break;
        }
        QMetaObject::invokeMethod(
            this, [this, copy = answer.copy] { Q_EMIT answered(copy); }, Qt::QueuedConnection);
    }
    const bool stopped = m_stop.load();
    QMetaObject::invokeMethod(
        this,
        [this, stopped] {
            // Cleared before the signal, so that a receiver can call start() again from its slot.
            m_running = false;
            // The last thing done here: a receiver may delete this object.
            Q_EMIT finished(stopped);
        },
        Qt::QueuedConnection);
}

}  // namespace tarnwick
