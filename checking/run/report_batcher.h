#pragma once

#include "check_types.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace tarnwick {

class CheckSink;

// How results and progress are gathered before they reach the sink: at most every
// `intervalMs` (0: each at once) or as soon as `maxResults` are waiting.
struct Batching {
    int intervalMs = 30;
    int maxResults = 256;
};

// Gathers a run's verdicts and its latest progress text and hands them to the sink in
// batches, so that a receiver applies many at once and a fast run does not flood it.
class ReportBatcher {
public:
    using Clock = std::chrono::steady_clock;

    ReportBatcher(CheckSink& sink, Batching batching);

    void add(LinkResult result);
    // Only the latest text is shown; earlier ones not yet handed on are dropped.
    void setProgress(const QString& text);
    void dropProgress() { m_hasProgress = false; }
    // Hands on what waits when its time has come; true when something was handed on.
    bool flushIfDue();
    void flush();
    // When what waits is to be handed on; none when nothing waits.
    std::optional<Clock::time_point> nextDue() const;

private:
    CheckSink& m_sink;
    Batching m_batching;
    QList<LinkResult> m_batch;
    QString m_progress;
    bool m_hasProgress = false;
    Clock::time_point m_lastFlush;
};

}  // namespace tarnwick
