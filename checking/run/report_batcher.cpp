/*
 * Holds verdicts and the latest progress text until enough results wait or the interval has
 * passed. No timer runs here: add() and setProgress() check the limits themselves, but otherwise
 * the caller must call flushIfDue() when nextDue() comes, and flush() at the end, or what waits
 * stays unsent.
 */
#include "report_batcher.h"

#include "check_run.h"

namespace tarnwick {

// Sets the last flush one interval back, so the first report goes out without waiting.
ReportBatcher::ReportBatcher(CheckSink& sink, Batching batching)
    : m_sink(sink),
      m_batching(batching),
      m_lastFlush(Clock::now() - std::chrono::milliseconds(batching.intervalMs)) {}

void ReportBatcher::add(LinkResult result) {
    m_batch.append(std::move(result));
    flushIfDue();
}

void ReportBatcher::setProgress(const QString& text) {
    m_progress = text;
    m_hasProgress = true;
    flushIfDue();
}

bool ReportBatcher::flushIfDue() {
    if (!m_hasProgress && m_batch.isEmpty()) {
        return false;
    }
    if (m_batching.intervalMs <= 0 || m_batch.size() >= m_batching.maxResults ||
        Clock::now() - m_lastFlush >= std::chrono::milliseconds(m_batching.intervalMs)) {
        flush();
        return true;
    }
    return false;
}

void ReportBatcher::flush() {
    if (m_hasProgress) {
        m_hasProgress = false;
        m_sink.progress(m_progress);
    }
    if (!m_batch.isEmpty()) {
        m_sink.results(m_batch);
        m_batch.clear();
    }
    m_lastFlush = Clock::now();
}

std::optional<ReportBatcher::Clock::time_point> ReportBatcher::nextDue() const {
    if (!m_hasProgress && m_batch.isEmpty()) {
        return std::nullopt;
    }
    return m_lastFlush + std::chrono::milliseconds(m_batching.intervalMs);
}

}  // namespace tarnwick
