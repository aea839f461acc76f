#include "check_run.h"

#include <algorithm>

namespace tarnwick {

CheckRun::CheckRun(QList<RunItem> range, RunOptions options, UrlProber& prober, CheckSink& sink,
                   const std::atomic<bool>& cancel, const std::atomic<bool>* stop,
                   Batching batching, const std::atomic<bool>* hurry)
    : m_range(std::move(range)),
      m_options(options),
      m_prober(prober),
      m_sink(sink),
      m_cancel(cancel),
      m_stop(stop),
      m_hurry(hurry),
      m_parallel(std::max(1, options.parallel)),
      m_reports(sink, batching),
      m_queue(options.perHost) {}

bool CheckRun::stopped() const {
    return m_stop && m_stop->load();
}

// The entries of probes given up count as not started; a retry given up leaves its entries
// their first verdict.
void CheckRun::dropUnderWay() {
    m_cancelled = true;
    for (const Job& job : std::as_const(m_inFlight)) {
        Group& g = m_groups[static_cast<size_t>(job.group)];
        if (g.attempts > 1) {
            finalize(job.group, g.result, false);
        } else {
            g.started = false;
        }
    }
    m_inFlight.clear();
}

bool CheckRun::somethingLeft() const {
    return m_cursor < m_range.size() || m_queue.queued() > 0;
}

// Counts the entries to probe per host:port, so that each probe can tell the prober whether
// its host has more to come.
void CheckRun::countHosts() {
    qsizetype probed = 0;
    for (const RunItem& item : std::as_const(m_range)) {
        if (m_options.SingleLink == 0 && item.selected == 0) {
            continue;
        }
        ++probed;
        if (!RefuseUnlessWeb(item.url)) {
            ++m_entriesAhead[HostKey(item.url)];
        }
    }
    // At most one group for each: grown by doubling, the groups would need up to twice that.
    m_groups.reserve(static_cast<size_t>(probed));
    m_groupOfUrl.reserve(probed);
}

void CheckRun::exec() {
    countHosts();
    RunLimits limits;
    limits.parallel = m_parallel;
    limits.perHost = std::max(1, m_options.perHost);
    limits.workers = std::max(0, m_options.workers);
    m_prober.runStarted(limits);
    bool idle = false;  // the last wake-up brought nothing
    for (;;) {
        if (stopped()) {
            m_prober.runEnded();
            return;
        }
        if (m_hurry && m_hurry->load() && m_cancel.load()) {
            dropUnderWay();
            break;
        }
        const int started = fill();
        const bool reported = m_reports.flushIfDue();
        if (idle && started == 0 && !reported) {
            ++m_idleWakeups;
        }
        if (m_inFlight.isEmpty() && (m_cancelled || !somethingLeft())) {
            break;
        }
        const std::vector<ProbeDone> done = m_prober.poll(nextTimeoutMs());
        idle = done.empty();
        for (const ProbeDone& d : done) {
            onDone(d);
        }
    }
    m_prober.runEnded();

    // Entries waiting for a retry when the run was cancelled keep their first verdict.
    for (int group : m_queue.drain()) {
        Group& g = m_groups[static_cast<size_t>(group)];
        if (g.attempts > 0) {
            finalize(group, g.result, false);
        } else {
            g.started = false;
        }
    }

    std::int64_t notStarted = m_range.size() - m_cursor;
    for (const Group& g : m_groups) {
        if (g.started) {
            m_checked += g.members();
        } else {
            notStarted += g.members();
        }
    }
    m_reports.dropProgress();
    m_reports.flush();
    if (m_cancelled) {
        m_sink.finished(CancelText(notStarted), false, true);
    } else {
        m_sink.finished(CompletionText(m_checked, m_bad), m_checked == 0, false);
    }
}

// Starts whatever may start now, earliest due first, then entries in list order; answers
// how many probes began.
int CheckRun::fill() {
    int started = 0;
    while (hasRoom()) {
        if (stopped() || !somethingLeft()) {
            break;
        }
        if (m_cancel.load()) {
            m_cancelled = true;
            break;
        }
        if (const std::optional<int> group = m_queue.take(Clock::now())) {
            startProbe(*group);
            ++started;
        } else if (m_cursor < m_range.size()) {
            takeEntry(m_cursor++);
        } else {
            break;
        }
    }
    return started;
}

void CheckRun::takeEntry(int position) {
    const RunItem& item = m_range.at(position);
    if (m_options.SingleLink == 0 && item.selected == 0) {
        return;
    }
    QString host;
    if (!RefuseUnlessWeb(item.url)) {
        host = HostKey(item.url);
        if (const auto ahead = m_entriesAhead.find(host); ahead != m_entriesAhead.end()) {
            host = ahead.key();  // shared, not one more copy per group
            --ahead.value();
        }
    }
    if (auto found = m_groupOfUrl.constFind(item.url); found != m_groupOfUrl.constEnd()) {
        Group& g = m_groups[static_cast<size_t>(*found)];
        g.more.push_back(position);
        if (g.done) {
            finalize(*found, g.result, g.good);
        }
        return;
    }
    const int index = static_cast<int>(m_groups.size());
    Group& g = m_groups.emplace_back();
    g.url = item.url;
    g.first = position;
    m_groupOfUrl.insert(item.url, index);
    if (auto refused = RefuseUnlessWeb(item.url)) {
        g.started = true;
        m_reports.setProgress(ProgressText(item.url));
        finalize(index, *refused, false);
        return;
    }
    g.host = host;
    m_queue.push(g.host, index, Clock::now());
}

void CheckRun::startProbe(int group) {
    Group& g = m_groups[static_cast<size_t>(group)];
    g.started = true;
    ++g.attempts;
    ProbeJob job;
    job.url = g.url;
    job.host = g.host;
    job.moreOfHost = m_entriesAhead.value(g.host) > 0 || m_queue.hasQueued(g.host);
    beginJob(group, job);
    m_reports.setProgress(ProgressText(g.url));
}

void CheckRun::beginJob(int group, ProbeJob job) {
    job.token = ++m_nextToken;
    job.waitMs = m_options.waitMs;
    m_inFlight.insert(job.token, Job{group, job.kind});
    m_prober.begin(job);
}

void CheckRun::onDone(const ProbeDone& done) {
    const auto found = m_inFlight.constFind(done.token);
    if (found == m_inFlight.constEnd()) {
        return;
    }
    const Job job = *found;
    m_inFlight.erase(found);
    Group& g = m_groups[static_cast<size_t>(job.group)];
    if (job.kind == ProbeJob::Kind::Http) {
        g.result = done.result;
        keepCompact(g.result, g.url);
        if (done.result.answer == 1) {
            m_queue.release(g.host);
            finalize(job.group, g.result, true);
        } else if (const std::optional<SiteRoot> root = SiteRootOf(g.url)) {
            // The site-root test takes over the probe's place, under the same limits.
            ProbeJob reach;
            reach.kind = ProbeJob::Kind::Reach;
            reach.host = root->host;
            reach.port = root->port;
            beginJob(job.group, reach);
        } else {
            m_queue.release(g.host);
            afterFailure(job.group);
        }
        return;
    }
    m_queue.release(g.host);
    if (done.result.answer == 1) {
        ProbeResult verdict = g.result;
        verdict.reason +=
            QStringLiteral("; site answers on port %1").arg(SiteRootOf(g.url).value().port);
        verdict.elapsedMs += done.result.elapsedMs;
        finalize(job.group, verdict, true);
    } else {
        afterFailure(job.group);
    }
}

void CheckRun::afterFailure(int group) {
    Group& g = m_groups[static_cast<size_t>(group)];
    if (!g.result.transient || g.attempts > 1) {
        finalize(group, g.result, false);
        return;
    }
    std::int64_t delayMs = 0;
    if (g.result.retryAfterSeconds > 0) {
        delayMs = std::int64_t{g.result.retryAfterSeconds} * 1000;
        // A retry that could not start within the wait is not waited for.
        if (delayMs > m_options.waitMs) {
            ProbeResult verdict = g.result;
            verdict.reason = RateLimitedText(g.result.retryAfterSeconds);
            finalize(group, verdict, false);
            return;
        }
    }
    m_queue.push(g.host, group, Clock::now() + std::chrono::milliseconds(delayMs));
}

void CheckRun::finalize(int group, const ProbeResult& verdict, bool good) {
    Group& g = m_groups[static_cast<size_t>(group)];
    const bool first = !g.done;
    g.done = true;
    g.good = good;
    if (&verdict != &g.result) {
        g.result = verdict;
    }
    const auto report = [this, &g](int position) {
        const RunItem& item = m_range.at(position);
        const ProbeResult& v = g.result;
        LinkResult r;
        r.id = item.id;
        r.url = item.url;
        r.status = g.good ? Good : Bad;
        r.httpStatus = v.httpStatus;
        r.hresult = g.good ? 0 : v.hresult;
        r.reason = v.reason;
        r.elapsedMs = v.elapsedMs;
        r.finalUrl = v.finalUrl;
        r.redirects = v.redirects;
        if (!g.good) {
            ++m_bad;
        }
        m_reports.add(std::move(r));
    };
    // A group already done is finalized again only for an entry that joined it late.
    if (!first) {
        report(g.lastMember());
        return;
    }
    report(g.first);
    for (int position : g.more) {
        report(position);
    }
}

// What a group keeps of a probe's outcome shares its strings where it can: the final URL
// is mostly the URL itself, and most reasons ("HTTP 200") are the same for many links.
void CheckRun::keepCompact(ProbeResult& result, const QString& url) {
    if (result.finalUrl == url) {
        result.finalUrl = url;
    }
    if (const auto known = m_reasons.constFind(result.reason); known != m_reasons.constEnd()) {
        result.reason = *known;
    } else {
        m_reasons.insert(result.reason, result.reason);
    }
}

// Probes that wait for a name lookup do not count against the limit (a lookup that hangs
// holds no one back), but at most three times the limit are under way in all.
bool CheckRun::hasRoom() const {
    const int waiting = std::clamp(m_prober.waitingForNames(), 0, 3 * m_parallel);
    return m_inFlight.size() < m_parallel + waiting;
}

// Sleeps until the next report or queued probe is due (a queued probe only while there is
// room for it), at most a second.
int CheckRun::nextTimeoutMs() const {
    const auto now = Clock::now();
    auto until = now + std::chrono::seconds(1);
    if (const auto due = m_reports.nextDue()) {
        until = std::min(until, *due);
    }
    if (!m_cancelled && hasRoom()) {
        if (const auto due = m_queue.nextDue()) {
            until = std::min(until, *due);
        }
    }
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
    return static_cast<int>(std::max<std::int64_t>(0, ms));
}

}  // namespace tarnwick
