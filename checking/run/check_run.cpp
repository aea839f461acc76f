#include "check_run.h"

#include "probe_verdict.h"
#include "retry_policy.h"
#include "run_texts.h"
#include "site_root.h"

#include <QRandomGenerator>

#include <algorithm>

namespace tarnwick {

CheckRun::CheckRun(QList<RunItem> range, RunOptions options, UrlProber& prober, CheckSink& sink,
                   const std::atomic<StopMode>& stop, Batching batching)
    : m_range(std::move(range)),
      m_options(options),
      m_prober(prober),
      m_sink(sink),
      m_stop(stop),
      m_reports(sink, batching),
      m_queue(options.perHost, options.parallel) {
    // The prober is told the queue's limits, so that curl's own per-host cap is the same.
    m_options.parallel = m_queue.parallel();
    m_options.perHost = m_queue.perHost();
    m_options.workers = std::max(0, options.workers);
}

// The entries of probes given up count as not started; a retry given up leaves its entries
// their first verdict.
void CheckRun::dropUnderWay() {
    m_cancelled = true;
    for (const Job& job : std::as_const(m_inFlight)) {
        Group& g = m_groups[static_cast<size_t>(job.group)];
        if (g.attempts > 1) {
            finalize(job.group, resultOf(g), false);
        } else {
            g.started = false;
        }
    }
    m_inFlight.clear();
}

bool CheckRun::somethingLeft() const {
    return m_cursor < m_range.size() || m_queue.queued() > 0;
}

// Makes the run's groups, one for each URL to probe, before the first probe: so each probe
// can tell the prober whether its host has more to come, and each group knows how many
// entries it will tell.
void CheckRun::makeGroups() {
    qsizetype probed = 0;
    for (const RunItem& item : std::as_const(m_range)) {
        probed += IsProbed(item.selected, m_options.SingleLink) ? 1 : 0;
    }
    m_groups.reserve(static_cast<size_t>(probed));
    m_groupOfUrl.reserve(probed);
    for (qsizetype position = 0; position < m_range.size(); ++position) {
        const RunItem& item = m_range.at(position);
        if (!IsProbed(item.selected, m_options.SingleLink)) {
            continue;
        }
        if (const auto found = m_groupOfUrl.constFind(item.url); found != m_groupOfUrl.constEnd()) {
            ++m_groups[static_cast<size_t>(*found)].entries;
            continue;
        }
        m_groupOfUrl.insert(item.url, static_cast<int>(m_groups.size()));
        Group& g = m_groups.emplace_back();
        g.first = static_cast<int>(position);
        g.entries = 1;
        // A group without a host is answered at once, with nothing requested.
        if (!RefuseUnlessWeb(item.url)) {
            const RequestUrl url = RequestUrl::Of(item.url);
            g.host = url.key();
            const auto ahead = m_groupsAhead.find(g.host);
            if (ahead == m_groupsAhead.end()) {
                m_groupsAhead.insert(g.host, 1);
                noteSite(url);
            } else {
                g.host = ahead.key();  // shared, not one more copy per group
                ++ahead.value();
            }
        }
    }
}

// A host whose site has options of its own gets its cap and its rate in the queue, and its
// section is kept for its wait, the answers it accepts and whether it is skipped.
void CheckRun::noteSite(const RequestUrl& url) {
    const SiteSection* site =
        m_options.sites ? m_options.sites->forHost(url.host(), url.port()) : nullptr;
    if (!site) {
        return;
    }
    m_siteOfHost.insert(url.key(), site);
    if (site->parallel == 0 && site->rateCount == 0) {
        return;
    }
    HostQueue::HostLimits limits;
    limits.perHost = site->parallel;
    if (site->rateCount > 0) {
        limits.interval =
            std::chrono::duration_cast<Clock::duration>(site->ratePeriod) / site->rateCount;
    }
    m_queue.limit(url.key(), limits);
}

const SiteSection* CheckRun::siteOf(const HostKey& host) const {
    return m_siteOfHost.value(host, nullptr);
}

void CheckRun::exec() {
    makeGroups();
    m_prober.runStarted(m_options);
    bool idle = false;  // the last wake-up brought nothing
    for (;;) {
        if (m_stop.load() == StopMode::DropUnderWay) {
            dropUnderWay();
            break;
        }
        m_queue.setWaitingForNames(m_prober.waitingForNames());
        const int started = fill();
        m_prober.handOver();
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
            finalize(group, resultOf(g), false);
        } else {
            g.started = false;
        }
    }

    std::int64_t notStarted = m_range.size() - m_cursor;
    for (const Group& g : m_groups) {
        if (g.started) {
            m_checked += g.joined;
        } else {
            notStarted += g.joined;
        }
    }
    m_checked -= m_skipped;  // told, but never requested
    m_reports.dropProgress();
    m_reports.flush();
    if (m_cancelled) {
        m_sink.finished(CancelText(notStarted), false, true);
    } else {
        m_sink.finished(CompletionText(m_checked, m_bad, m_skipped), m_checked == 0, false);
    }
}

// Starts whatever may start now, earliest due first, then entries in list order; answers
// how many probes began.
int CheckRun::fill() {
    int started = 0;
    while (!m_queue.full() && somethingLeft()) {
        if (m_stop.load() != StopMode::None) {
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
    if (!IsProbed(item.selected, m_options.SingleLink)) {
        return;
    }
    const int index = m_groupOfUrl.value(item.url, -1);
    if (index < 0) {
        return;
    }
    Group& g = m_groups[static_cast<size_t>(index)];
    if (++g.joined > 1) {
        if (!g.done) {
            m_waitingEntries[index].push_back(position);
            return;
        }
        report(g, position);
        if (g.joined == g.entries) {
            g.result.reset();
        }
        return;
    }
    if (g.host.isEmpty()) {
        g.started = true;
        m_reports.setProgress(ProgressText(item.url));
        finalize(index, RefuseUnlessWeb(item.url).value_or(ProbeResult{}), false);
        return;
    }
    if (const auto ahead = m_groupsAhead.find(g.host); ahead != m_groupsAhead.end()) {
        --ahead.value();
    }
    if (const SiteSection* site = siteOf(g.host); site && site->skip) {
        g.started = true;
        finalize(index, SkippedVerdict(), false);
        return;
    }
    m_queue.push(g.host, index, Clock::now());
}

ProbeResult& CheckRun::resultOf(Group& group) {
    if (!group.result) {
        group.result = std::make_unique<ProbeResult>();
    }
    return *group.result;
}

void CheckRun::startProbe(int group) {
    Group& g = m_groups[static_cast<size_t>(group)];
    g.started = true;
    ++g.attempts;
    const QString& url = m_range.at(g.first).url;
    ProbeJob job;
    job.url = RequestUrl::Of(url);
    job.hostKey = g.host;
    job.moreOfHost = m_groupsAhead.value(g.host) > 0 || m_queue.hasQueued(g.host);
    RequestUrl parsed = job.url;
    beginJob(group, std::move(job), std::move(parsed));
    m_reports.setProgress(ProgressText(url));
}

void CheckRun::beginJob(int group, ProbeJob job, RequestUrl url) {
    job.token = ++m_nextToken;
    const SiteSection* site = siteOf(m_groups[static_cast<size_t>(group)].host);
    job.waitMs =
        site && site->wait.count() > 0 ? static_cast<int>(site->wait.count()) : m_options.waitMs;
    m_inFlight.insert(job.token, Job{group, job.kind, std::move(url)});
    m_prober.begin(job);
}

void CheckRun::onDone(const ProbeDone& done) {
    const auto found = m_inFlight.constFind(done.token);
    if (found == m_inFlight.constEnd()) {
        return;
    }
    Job job = *found;
    m_inFlight.erase(found);
    Group& g = m_groups[static_cast<size_t>(job.group)];
    if (job.kind == ProbeJob::Kind::Http) {
        ProbeResult& result = resultOf(g);
        result = done.result;
        m_strings.share(result, m_range.at(g.first).url);
        const SiteSection* site = siteOf(g.host);
        if (done.result.answer != 1 && site && site->accepts(result.httpStatus)) {
            // The site's rules count this answer Good; its reason stays as it came.
            result.finding = Finding::Accepted;
            m_queue.release(g.host);
            finalize(job.group, result, true);
        } else if (done.result.answer == 1) {
            m_queue.release(g.host);
            finalize(job.group, result, true);
        } else if (const std::optional<SiteRoot> root = FallbackFor(job.url, result)) {
            // The site-root test takes over the probe's place, under the same limits.
            ProbeJob reach;
            reach.kind = ProbeJob::Kind::Reach;
            reach.host = root->host;
            reach.port = root->port;
            reach.hostKey = job.url.key();  // the probe's own host and port
            beginJob(job.group, std::move(reach), std::move(job.url));
        } else {
            m_queue.release(g.host);
            afterFailure(job.group);
        }
        return;
    }
    m_queue.release(g.host);
    if (done.result.answer == 1) {
        finalize(job.group,
                 SiteAnswersVerdict(resultOf(g), SiteRootOf(job.url).value(), done.result), true);
    } else {
        afterFailure(job.group);
    }
}

void CheckRun::afterFailure(int group) {
    Group& g = m_groups[static_cast<size_t>(group)];
    RetryDecision next = DecideRetry(resultOf(g), g.attempts, m_options.retry,
                                     QRandomGenerator::global()->generateDouble());
    if (next.verdict) {
        finalize(group, *next.verdict, false);
        return;
    }
    m_queue.push(g.host, group, Clock::now() + next.delay);
}

void CheckRun::finalize(int group, const ProbeResult& verdict, bool good) {
    Group& g = m_groups[static_cast<size_t>(group)];
    g.done = true;
    g.good = good;
    if (g.result.get() != &verdict) {
        resultOf(g) = verdict;
    }
    g.result->kind = DecideKind(*g.result, good);
    report(g, g.first);
    if (const auto waiting = m_waitingEntries.find(group); waiting != m_waitingEntries.end()) {
        for (int position : waiting.value()) {
            report(g, position);
        }
        m_waitingEntries.erase(waiting);
    }
    // Every entry told: no later one needs the verdict.
    if (g.joined == g.entries) {
        g.result.reset();
    }
}

void CheckRun::report(const Group& g, int position) {
    const RunItem& item = m_range.at(position);
    LinkResult r;
    static_cast<ProbeResult&>(r) = *g.result;
    r.id = item.id;
    r.url = item.url;
    r.status = g.good ? Good : (r.kind == ResultKind::Skipped ? Unknown : Bad);
    switch (TallyOf(r)) {
        case Tally::Bad:
            ++m_bad;
            break;
        case Tally::Skipped:
            ++m_skipped;
            break;
        case Tally::Good:
            break;
    }
    m_reports.add(std::move(r));
}

// Sleeps until the next report or queued probe is due (the queue answers a probe only while
// it has room for it), at most a second.
int CheckRun::nextTimeoutMs() const {
    const auto now = Clock::now();
    auto until = now + std::chrono::seconds(1);
    if (const auto due = m_reports.nextDue()) {
        until = std::min(until, *due);
    }
    if (!m_cancelled) {
        if (const auto due = m_queue.nextDue()) {
            until = std::min(until, *due);
        }
    }
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
    return static_cast<int>(std::max<std::int64_t>(0, ms));
}

}  // namespace tarnwick
