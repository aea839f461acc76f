/*
 * Stands in for a network prober: it answers from a script after a set delay and records what it
 * was asked. begin() works out the result at once and queues it with a due time; poll() sleeps
 * until something is due, the timeout passes or wake() is called, then hands over what is ready.
 * The recorded counts are read under the same mutex, so a test can query them from its own thread.
 */
#include "fake_prober.h"

#include "host_key.h"

#include <algorithm>

namespace tarnwick::testing {

using Clock = std::chrono::steady_clock;

// Needs at least one answer, and takes no lock, so the script belongs before the run.
void FakeProber::script(const QString& url, std::vector<FakeAnswer> answers) {
    m_script.insert(url, std::move(answers));
}

void FakeProber::reachable(const QString& hostPort) {
    m_reachable.insert(hostPort, true);
}

void FakeProber::runStarted(const RunOptions&) {}

void FakeProber::runEnded() {
    std::lock_guard lock(m_mutex);
    // Probes begun but not yet handed out by poll() count as dropped. The sum carries on over
    // several runs.
    m_dropped += static_cast<int>(m_pending.size());
    m_pending.clear();
}

void FakeProber::begin(const ProbeJob& job) {
    // One instant for the recorded begin and the due time, so a probe lasts its full delay
    // as the test measures it.
    const Clock::time_point started = Clock::now();
    Pending p;
    p.done.token = job.token;
    int number = 0;
    if (job.kind == ProbeJob::Kind::Reach) {
        // This must match the text given to reachable() exactly, as in "a.test:80"; a key not
        // found there gives the answer 0.
        const QString key = job.host + u':' + QString::number(job.port);
        p.host = HostKey::Of(job.host, job.port).text();
        p.done.result.answer = m_reachable.value(key) ? 1 : 0;
        p.due = started + std::chrono::milliseconds(1);
        std::lock_guard lock(m_mutex);
        m_begun.append(QStringLiteral("reach ") + key);
        m_beginTimes.push_back(started);
        number = static_cast<int>(m_begun.size());
    } else {
        const QString& url = job.url.text();
        const int attempt = m_attempts[url]++;
        // A URL without a script gets one default answer.
        const auto& answers = m_script.value(url, {FakeAnswer{}});
        // The last answer repeats once the script is used up: with two answers, attempts 0, 1 and
        // 2 get answers 0, 1 and 1.
        const FakeAnswer a = answers[std::min<size_t>(attempt, answers.size() - 1)];
        ProbeResult& r = p.done.result;
        r.httpStatus = a.status;
        r.answer = a.status == 200 ? 1 : 0;
        r.reason = a.status ? QStringLiteral("HTTP %1").arg(a.status) : a.reason;
        r.transient = a.transient;
        r.retryAfterSeconds = a.retryAfterSeconds;
        r.finding = a.finding;
        r.elapsedMs = a.delayMs;
        p.host = job.url.key().text();
        p.due = started + std::chrono::milliseconds(a.delayMs);
        std::lock_guard lock(m_mutex);
        m_waits.insert(url, job.waitMs);
        m_begun.append(url);
        m_beginTimes.push_back(started);
        number = static_cast<int>(m_begun.size());
    }
    {
        std::lock_guard lock(m_mutex);
        ++m_inFlight;
        // The count includes the probe just begun, so the first on an idle host records 1.
        const int onHost = ++m_hostBusy[p.host];
        m_maxInFlight = std::max(m_maxInFlight, m_inFlight);
        m_maxPerHost = std::max(m_maxPerHost, onHost);
        m_onHostAtBegins.push_back(onHost);
    }
    m_pending.push_back(std::move(p));
    // Called with the mutex released, so the callback can use methods that lock it. The number
    // counts begins from 1.
    if (m_onBegin) {
        m_onBegin(number);
    }
}

std::vector<ProbeDone> FakeProber::poll(int timeoutMs) {
    std::unique_lock lock(m_mutex);
    const auto limit = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto now = Clock::now();
        std::vector<ProbeDone> done;
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->due <= now) {
                done.push_back(it->done);
                --m_inFlight;
                --m_hostBusy[it->host];
                it = m_pending.erase(it);
            } else {
                ++it;
            }
        }
        // A timeout of 0 makes a single pass. The wake flag is used up by whichever return comes
        // first, even one that carries results.
        if (!done.empty() || m_woken || now >= limit) {
            m_woken = false;
            return done;
        }
        // Sleeps no longer than the earliest due time: with a 300 ms timeout and probes due in 40
        // and 90 ms, it looks again after 40. An early wake-up does no harm, as the loop checks
        // everything anew.
        auto until = limit;
        for (const Pending& p : m_pending) {
            until = std::min(until, p.due);
        }
        m_changed.wait_until(lock, until);
    }
}

void FakeProber::wake() {
    std::lock_guard lock(m_mutex);
    // The flag stays set until a poll() returns, so a wake-up that comes before the poll is not
    // lost.
    m_woken = true;
    m_changed.notify_all();
}

// Gives the wait of the latest begin for this URL, or 0 if it was never begun.
int FakeProber::waitOf(const QString& url) const {
    std::lock_guard lock(m_mutex);
    return m_waits.value(url, 0);
}

// A deep copy: the caller's thread shares no string with the run's.
QStringList FakeProber::begun() const {
    std::lock_guard lock(m_mutex);
    QStringList copy;
    for (const QString& s : m_begun) {
        copy.append(QString(s.constData(), s.size()));
    }
    return copy;
}

int FakeProber::begins(const QString& url) const {
    // Reach probes are logged with a "reach " prefix, so they don't add to a URL's count.
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_begun.count(url));
}

int FakeProber::maxInFlight() const {
    std::lock_guard lock(m_mutex);
    return m_maxInFlight;
}

int FakeProber::maxPerHost() const {
    std::lock_guard lock(m_mutex);
    return m_maxPerHost;
}

int FakeProber::droppedAtEnd() const {
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

std::vector<Clock::time_point> FakeProber::beginTimes() const {
    std::lock_guard lock(m_mutex);
    return m_beginTimes;
}

}  // namespace tarnwick::testing

namespace tarnwick::testing {

// One entry per begin, in the same order as beginTimes().
std::vector<int> FakeProber::onHostAtBegins() const {
    std::lock_guard lock(m_mutex);
    return m_onHostAtBegins;
}

}  // namespace tarnwick::testing
