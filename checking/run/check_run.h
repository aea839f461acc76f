#pragma once

#include "check_types.h"
#include "host_queue.h"
#include "report_batcher.h"
#include "result_strings.h"
#include "stop_mode.h"
#include "url_prober.h"

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tarnwick {

// Receives what a run reports, on the run's thread.
class CheckSink {
public:
    virtual ~CheckSink() = default;
    virtual void progress(const QString& text) = 0;
    virtual void results(const QList<LinkResult>& batch) = 0;
    // Once, after the last results.
    virtual void finished(const QString& text, bool beep, bool cancelled) = 0;
};

// One check run over a snapshot of a range of the list. Entries are started in list order
// as the host queue admits them (at most `parallel` probes at once and `perHost` to one
// host:port); identical URLs are probed once; a failure is retried as the retry policy
// says, under the same limits as first tries; a site root whose probe fails is tried by a
// connection. The run only asks the queue what may start now and when the next thing is
// due, and sleeps in the prober until then.
class CheckRun {
public:
    // `stop` is read throughout: once it is anything but None nothing new starts, and the
    // run ends as it says, with the cancel text.
    CheckRun(QList<RunItem> range, RunOptions options, UrlProber& prober, CheckSink& sink,
             const std::atomic<StopMode>& stop, Batching batching = {});

    // Carries out the run on the calling thread and returns when it has ended.
    void exec();

    std::int64_t linksChecked() const { return m_checked; }
    std::int64_t badLinks() const { return m_bad; }
    std::int64_t skippedLinks() const { return m_skipped; }
    bool cancelled() const { return m_cancelled; }
    // Times the run woke and found nothing finished, nothing to start and nothing to report:
    // a measure of waste, since the run should sleep until something is due.
    std::int64_t idleWakeups() const { return m_idleWakeups; }

private:
    using Clock = std::chrono::steady_clock;

    // The entries of one URL, probed together. Kept small: a run over a big list holds one
    // for every URL it probes.
    struct Group {
        HostKey host;  // empty for a URL that is not requested
        // The latest probe's outcome; once done, what its entries are told. Dropped once
        // every entry of the URL has been told.
        std::unique_ptr<ProbeResult> result;
        int first = 0;    // the position in the range of its first entry
        int entries = 0;  // entries with this URL in the range
        int joined = 0;   // of them, those the cursor has reached
        int attempts = 0;
        bool started = false;
        bool done = false;
        bool good = false;
    };
    // A probe or site-root test under way, and the URL it is for.
    struct Job {
        int group = 0;
        ProbeJob::Kind kind = ProbeJob::Kind::Http;
        RequestUrl url;
    };

    void dropUnderWay();
    bool somethingLeft() const;
    int fill();
    void takeEntry(int position);
    void startProbe(int group);
    void beginJob(int group, ProbeJob job, RequestUrl url);
    void onDone(const ProbeDone& done);
    void afterFailure(int group);
    void finalize(int group, const ProbeResult& verdict, bool good);
    void report(const Group& group, int position);
    ProbeResult& resultOf(Group& group);
    int nextTimeoutMs() const;
    void makeGroups();
    void noteSite(const RequestUrl& url);
    const SiteSection* siteOf(const HostKey& host) const;

    QList<RunItem> m_range;
    RunOptions m_options;
    UrlProber& m_prober;
    CheckSink& m_sink;
    const std::atomic<StopMode>& m_stop;

    ReportBatcher m_reports;
    HostQueue m_queue;
    std::vector<Group> m_groups;
    QHash<QString, int> m_groupOfUrl;
    // Per host:port, the groups whose first entry the cursor has not reached yet. Its keys
    // are the one copy of each host's key that the run's groups share.
    QHash<HostKey, int> m_groupsAhead;
    // The sites.ini section of each host:port that has one.
    QHash<HostKey, const SiteSection*> m_siteOfHost;
    // Later entries of a URL that joined before its verdict came.
    QHash<int, std::vector<int>> m_waitingEntries;
    ResultStrings m_strings;  // what the groups' outcomes share
    QHash<std::uint64_t, Job> m_inFlight;
    std::uint64_t m_nextToken = 0;
    int m_cursor = 0;
    bool m_cancelled = false;
    std::int64_t m_checked = 0;
    std::int64_t m_bad = 0;
    std::int64_t m_skipped = 0;
    std::int64_t m_idleWakeups = 0;
};

}  // namespace tarnwick
