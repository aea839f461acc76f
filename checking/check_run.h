#pragma once

#include "check_types.h"
#include "site_root.h"
#include "url_prober.h"

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tarnwick {

// The status texts of a run.
QString ProgressText(const QString& url);
QString CompletionText(std::int64_t linksChecked, std::int64_t badLinks);
QString CancelText(std::int64_t notStarted);

// Receives what a run reports, on the run's thread.
class CheckSink {
public:
    virtual ~CheckSink() = default;
    virtual void progress(const QString& text) = 0;
    virtual void results(const QList<LinkResult>& batch) = 0;
    // Once, after the last results.
    virtual void finished(const QString& text, bool beep, bool cancelled) = 0;
};

// How results and progress are gathered before they reach the sink: at most every
// `intervalMs` (0: each at once) or as soon as `maxResults` are waiting.
struct Batching {
    int intervalMs = 30;
    int maxResults = 256;
};

// One check run over a snapshot of a range of the list. Entries are started in list order,
// at most `parallel` probes at once and `perHost` to one host; identical URLs are probed
// once; a transient failure is retried once at the end, one probe at a time per host.
class CheckRun {
public:
    // `cancel`: nothing new starts once it is set, what is under way finishes and reports.
    // `stop`: the run ends at once, dropping what is under way, and reports nothing more.
    // `hurry`: with `cancel`, what is under way is dropped too; its entries count as not
    // started, and the run ends with the cancel text.
    CheckRun(QList<RunItem> range, RunOptions options, UrlProber& prober, CheckSink& sink,
             const std::atomic<bool>& cancel, const std::atomic<bool>* stop = nullptr,
             Batching batching = {}, const std::atomic<bool>* hurry = nullptr);

    // Carries out the run on the calling thread and returns when it has ended.
    void exec();

    std::int64_t linksChecked() const { return m_checked; }
    std::int64_t badLinks() const { return m_bad; }
    bool cancelled() const { return m_cancelled; }

private:
    using Clock = std::chrono::steady_clock;

    // The entries of one URL, probed together.
    struct Group {
        QString url;
        QString host;
        std::optional<SiteRoot> root;
        std::vector<int> members;  // positions in the range
        bool started = false;
        bool done = false;
        bool good = false;
        int attempts = 0;
        ProbeResult last;     // the latest probe's outcome
        ProbeResult verdict;  // what the entries are told once done
        Clock::time_point notBefore;
    };
    struct Job {
        int group = 0;
        ProbeJob::Kind kind = ProbeJob::Kind::Http;
    };

    bool stopped() const;
    void dropUnderWay();
    bool somethingLeft() const;
    void fill();
    void takeEntry(int position);
    void startWaiting();
    bool startRetry();
    void startProbe(int group);
    void beginJob(int group, ProbeJob job);
    void onDone(const ProbeDone& done);
    void release(int group);
    void afterFailure(int group);
    void finalize(int group, const ProbeResult& verdict, bool good);
    void updateReady(const QString& host);
    int nextTimeoutMs() const;
    void setProgress(const QString& text);
    void flushIfDue();
    void flush();

    QList<RunItem> m_range;
    RunOptions m_options;
    UrlProber& m_prober;
    CheckSink& m_sink;
    const std::atomic<bool>& m_cancel;
    const std::atomic<bool>* m_stop;
    const std::atomic<bool>* m_hurry;
    Batching m_batching;
    int m_parallel = 1;
    int m_perHost = 1;

    std::vector<Group> m_groups;
    QHash<QString, int> m_groupOfUrl;
    QHash<QString, int> m_hostBusy;             // jobs under way per host
    QHash<QString, std::deque<int>> m_waiting;  // groups held back because their host was busy
    int m_waitingCount = 0;
    std::set<std::pair<int, QString>>
        m_ready;                       // hosts with room and waiting groups, by first group
    QHash<QString, int> m_readyFront;  // host -> its group in m_ready
    std::vector<int> m_retries;        // groups due for their second probe
    QHash<std::uint64_t, Job> m_inFlight;
    std::uint64_t m_nextToken = 0;
    int m_cursor = 0;
    bool m_cancelled = false;
    std::int64_t m_checked = 0;
    std::int64_t m_bad = 0;

    QList<LinkResult> m_batch;
    QString m_progress;
    bool m_hasProgress = false;
    Clock::time_point m_lastFlush;
};

}  // namespace tarnwick
