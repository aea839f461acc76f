#pragma once

#include "url_prober.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace tarnwick::testing {

// What the fake answers for one URL, attempt after attempt (the last one repeats).
struct FakeAnswer {
    int status = 200;  // 0: no response, with `reason`
    int delayMs = 2;
    bool transient = false;  // no answer that may pass by itself
    int retryAfterSeconds = -1;
    QString reason;
    Finding finding = Finding::None;
};

// A prober without network: answers after a delay from a script, and measures what the run
// asks of it (jobs at once, per host, order of starting).
class FakeProber final : public UrlProber {
public:
    void script(const QString& url, std::vector<FakeAnswer> answers);
    // Site roots that accept a connection ("host:port").
    void reachable(const QString& hostPort);
    // Called on the run's thread after the n-th job (from 1) has begun.
    void onBegin(std::function<void(int)> hook) { m_onBegin = std::move(hook); }

    void runStarted(const RunOptions& options) override;
    void runEnded() override;
    void begin(const ProbeJob& job) override;
    std::vector<ProbeDone> poll(int timeoutMs) override;
    void wake() override;

    // Read once the run has ended.
    QStringList begun() const;  // URLs of HTTP jobs, "reach host:port" for site-root tests
    int begins(const QString& url) const;
    // The wait the run gave the last HTTP job for `url`; 0 when none began.
    int waitOf(const QString& url) const;
    int maxInFlight() const;
    int maxPerHost() const;
    int droppedAtEnd() const;  // jobs still under way when the run ended
    std::vector<std::chrono::steady_clock::time_point> beginTimes() const;
    // For each begun job, the jobs then under way on its host, itself included.
    std::vector<int> onHostAtBegins() const;

private:
    struct Pending {
        ProbeDone done;
        QString host;
        std::chrono::steady_clock::time_point due;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_woken = false;                              // guarded by m_mutex
    QHash<QString, std::vector<FakeAnswer>> m_script;  // set before the run
    QHash<QString, bool> m_reachable;                  // set before the run
    std::function<void(int)> m_onBegin;
    std::vector<Pending> m_pending;  // run thread only
    QHash<QString, int> m_attempts;
    QHash<QString, int> m_hostBusy;
    int m_inFlight = 0;
    int m_maxInFlight = 0;                                            // guarded by m_mutex
    int m_maxPerHost = 0;                                             // guarded by m_mutex
    int m_dropped = 0;                                                // guarded by m_mutex
    QStringList m_begun;                                              // guarded by m_mutex
    QHash<QString, int> m_waits;                                      // guarded by m_mutex
    std::vector<std::chrono::steady_clock::time_point> m_beginTimes;  // guarded by m_mutex
    std::vector<int> m_onHostAtBegins;                                // guarded by m_mutex
};

}  // namespace tarnwick::testing
