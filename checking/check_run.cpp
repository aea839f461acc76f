#include "check_run.h"

#include "number_text.h"

#include <algorithm>

namespace tarnwick {

QString ProgressText(const QString& url) {
    return QStringLiteral("  Validating Link:  ") + url;
}

QString CompletionText(std::int64_t linksChecked, std::int64_t badLinks) {
    return QStringLiteral("  Link check completed.    Links Checked: ") + NumberText(linksChecked) +
           QStringLiteral("    Bad URLs: ") + NumberText(badLinks);
}

QString CancelText(std::int64_t notStarted) {
    return QStringLiteral("  Link checking cancelled!   ") + NumberText(notStarted) +
           QStringLiteral(" threads not checked.");
}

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
      m_batching(batching),
      m_parallel(std::max(1, options.parallel)),
      m_perHost(std::max(1, options.perHost)) {}

bool CheckRun::stopped() const {
    return m_stop && m_stop->load();
}

// The entries of probes given up count as not started; a retry given up leaves its entries
// their first verdict.
void CheckRun::dropUnderWay() {
    m_cancelled = true;
    for (const Job& job : std::as_const(m_inFlight)) {
        Group& g = m_groups[job.group];
        if (g.attempts > 1) {
            m_retries.push_back(job.group);
        } else {
            g.started = false;
        }
    }
    m_inFlight.clear();
}

bool CheckRun::somethingLeft() const {
    return m_cursor < m_range.size() || m_waitingCount > 0 || !m_retries.empty();
}

void CheckRun::exec() {
    m_prober.runStarted();
    m_lastFlush = Clock::now() - std::chrono::milliseconds(m_batching.intervalMs);
    for (;;) {
        if (stopped()) {
            m_prober.runEnded();
            return;
        }
        if (m_hurry && m_hurry->load() && m_cancel.load()) {
            dropUnderWay();
            break;
        }
        fill();
        if (m_inFlight.isEmpty() && (m_cancelled || !somethingLeft())) {
            break;
        }
        for (const ProbeDone& done : m_prober.poll(nextTimeoutMs())) {
            onDone(done);
        }
        flushIfDue();
    }
    m_prober.runEnded();

    // Entries waiting for a retry when the run was cancelled keep their first verdict.
    for (int group : m_retries) {
        finalize(group, m_groups[group].last, false);
    }
    m_retries.clear();

    std::int64_t notStarted = m_range.size() - m_cursor;
    for (const Group& g : m_groups) {
        if (g.started) {
            m_checked += static_cast<std::int64_t>(g.members.size());
        } else {
            notStarted += static_cast<std::int64_t>(g.members.size());
        }
    }
    m_hasProgress = false;
    flush();
    if (m_cancelled) {
        m_sink.finished(CancelText(notStarted), false, true);
    } else {
        m_sink.finished(CompletionText(m_checked, m_bad), m_checked == 0, false);
    }
}

// Starts whatever may start now, earliest in the list first.
void CheckRun::fill() {
    while (m_inFlight.size() < m_parallel) {
        if (stopped() || !somethingLeft()) {
            return;
        }
        if (m_cancel.load()) {
            m_cancelled = true;
            return;
        }
        if (!m_ready.empty()) {
            startWaiting();
        } else if (m_cursor < m_range.size()) {
            takeEntry(m_cursor++);
        } else if (!startRetry()) {
            return;
        }
    }
}

void CheckRun::takeEntry(int position) {
    const RunItem& item = m_range.at(position);
    if (m_options.SingleLink == 0 && item.selected == 0) {
        return;
    }
    if (auto found = m_groupOfUrl.constFind(item.url); found != m_groupOfUrl.constEnd()) {
        Group& g = m_groups[*found];
        g.members.push_back(position);
        if (g.done) {
            finalize(*found, g.verdict, g.good);
        }
        return;
    }
    const int index = static_cast<int>(m_groups.size());
    Group& g = m_groups.emplace_back();
    g.url = item.url;
    g.members.push_back(position);
    m_groupOfUrl.insert(item.url, index);
    if (auto refused = RefuseUnlessWeb(item.url)) {
        g.started = true;
        setProgress(ProgressText(item.url));
        finalize(index, *refused, false);
        return;
    }
    g.host = HostKey(item.url);
    g.root = SiteRootOf(item.url);
    if (m_hostBusy.value(g.host) < m_perHost) {
        startProbe(index);
    } else {
        m_waiting[g.host].push_back(index);
        ++m_waitingCount;
    }
}

void CheckRun::startWaiting() {
    const auto [group, host] = *m_ready.begin();
    std::deque<int>& queue = m_waiting[host];
    queue.pop_front();
    --m_waitingCount;
    startProbe(group);
    updateReady(host);
}

bool CheckRun::startRetry() {
    if (m_cursor < m_range.size() || m_waitingCount > 0) {
        return false;
    }
    const auto now = Clock::now();
    for (auto it = m_retries.begin(); it != m_retries.end(); ++it) {
        const Group& g = m_groups[*it];
        if (m_hostBusy.value(g.host) == 0 && g.notBefore <= now) {
            const int group = *it;
            m_retries.erase(it);
            startProbe(group);
            return true;
        }
    }
    return false;
}

void CheckRun::startProbe(int group) {
    Group& g = m_groups[group];
    g.started = true;
    ++g.attempts;
    ++m_hostBusy[g.host];
    updateReady(g.host);
    ProbeJob job;
    job.url = g.url;
    beginJob(group, job);
    setProgress(ProgressText(g.url));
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
    Group& g = m_groups[job.group];
    if (job.kind == ProbeJob::Kind::Http) {
        g.last = done.result;
        if (done.result.answer == 1) {
            release(job.group);
            finalize(job.group, done.result, true);
        } else if (g.root) {
            // The site-root test takes over the probe's place, under the same limits.
            ProbeJob reach;
            reach.kind = ProbeJob::Kind::Reach;
            reach.host = g.root->host;
            reach.port = g.root->port;
            beginJob(job.group, reach);
        } else {
            release(job.group);
            afterFailure(job.group);
        }
        return;
    }
    release(job.group);
    if (done.result.answer == 1) {
        ProbeResult verdict = g.last;
        verdict.reason += QStringLiteral("; site answers on port %1").arg(g.root->port);
        verdict.elapsedMs += done.result.elapsedMs;
        finalize(job.group, verdict, true);
    } else {
        afterFailure(job.group);
    }
}

void CheckRun::release(int group) {
    const QString& host = m_groups[group].host;
    --m_hostBusy[host];
    updateReady(host);
}

void CheckRun::afterFailure(int group) {
    Group& g = m_groups[group];
    if (g.last.transient && g.attempts == 1) {
        int delayMs = 0;
        if (g.last.retryAfterSeconds > 0) {
            delayMs = static_cast<int>(std::min<std::int64_t>(
                std::int64_t{g.last.retryAfterSeconds} * 1000, m_options.waitMs));
        }
        g.notBefore = Clock::now() + std::chrono::milliseconds(delayMs);
        m_retries.push_back(group);
        return;
    }
    finalize(group, g.last, false);
}

void CheckRun::finalize(int group, const ProbeResult& verdict, bool good) {
    Group& g = m_groups[group];
    const bool first = !g.done;
    g.done = true;
    g.good = good;
    g.verdict = verdict;
    // A group already done is finalized again only for an entry that joined it late.
    const auto members = first ? g.members : std::vector<int>{g.members.back()};
    for (int position : members) {
        const RunItem& item = m_range.at(position);
        LinkResult r;
        r.id = item.id;
        r.url = item.url;
        r.status = good ? Good : Bad;
        r.httpStatus = verdict.httpStatus;
        r.hresult = good ? 0 : verdict.hresult;
        r.reason = verdict.reason;
        r.elapsedMs = verdict.elapsedMs;
        if (!good) {
            ++m_bad;
        }
        m_batch.append(std::move(r));
    }
    flushIfDue();
}

void CheckRun::updateReady(const QString& host) {
    if (auto front = m_readyFront.constFind(host); front != m_readyFront.constEnd()) {
        m_ready.erase({*front, host});
        m_readyFront.erase(front);
    }
    const auto queue = m_waiting.constFind(host);
    if (queue != m_waiting.constEnd() && !queue->empty() && m_hostBusy.value(host) < m_perHost) {
        m_ready.insert({queue->front(), host});
        m_readyFront.insert(host, queue->front());
    }
}

int CheckRun::nextTimeoutMs() const {
    const auto now = Clock::now();
    auto until = now + std::chrono::seconds(1);
    if (m_hasProgress || !m_batch.isEmpty()) {
        until = std::min(until, m_lastFlush + std::chrono::milliseconds(m_batching.intervalMs));
    }
    if (m_cursor == m_range.size() && m_waitingCount == 0) {
        for (int group : m_retries) {
            until = std::min(until, m_groups[group].notBefore);
        }
    }
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
    return static_cast<int>(std::max<std::int64_t>(0, ms));
}

void CheckRun::setProgress(const QString& text) {
    m_progress = text;
    m_hasProgress = true;
    flushIfDue();
}

void CheckRun::flushIfDue() {
    if (!m_hasProgress && m_batch.isEmpty()) {
        return;
    }
    if (m_batching.intervalMs <= 0 || m_batch.size() >= m_batching.maxResults ||
        Clock::now() - m_lastFlush >= std::chrono::milliseconds(m_batching.intervalMs)) {
        flush();
    }
}

void CheckRun::flush() {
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

}  // namespace tarnwick
