#include "parallel_prober.h"
#include "reason_texts.h"

#include "curl_prober.h"
#include "probe_transfer.h"

#include <QHash>

#include <algorithm>
#include <chrono>
#include <system_error>

namespace tarnwick {

ParallelProber::ParallelProber(std::optional<ProbeSetup> setup) : m_fixedSetup(std::move(setup)) {}

ParallelProber::~ParallelProber() {
    runEnded();
}

int ParallelProber::WorkersFor(const RunOptions& options) {
    if (options.workers > 0) {
        return options.workers;
    }
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(std::min(cores, options.parallel / 8), 1, 8);
}

void ParallelProber::runStarted(const RunOptions& options) {
    runEnded();
    EnsureCurlInitialised();
    ProbeSetup setup = m_fixedSetup.value_or(ProbeSetup{TrustFromEnvironment(), DefaultIdentity()});
    // Connections stay with each worker's multi handle: libcurl does not share them between
    // threads. Lookups and TLS sessions are shared.
    m_share = std::make_unique<CurlShare>(false);
    m_store = std::make_unique<TrustStore>(setup.trust);
    m_issuers = std::make_unique<IssuerCache>();
    setup.share = m_share->handle();
    setup.store = m_store.get();
    // Each issuer's address is fetched once for the whole run, whichever worker needs it.
    setup.issuers = m_issuers.get();
    {
        std::lock_guard lock(m_mutex);
        m_done.clear();
        m_woken = false;
    }
    m_workerWakeUps = 0;
    const int count = WorkersFor(options);
    RunOptions each = options;
    each.parallel = std::max(1, (options.parallel + count - 1) / count);
    // The open-file limit is the process's: the workers share it.
    const int connections = std::max(1, ConnectionBudget(options.parallel) / count);
    for (int i = 0; i < count; ++i) {
        auto worker = std::make_unique<Worker>();
        worker->prober = std::make_unique<CurlProber>(setup, connections);
        try {
            worker->thread = std::thread([this, w = worker.get(), each] { drive(*w, each); });
        } catch (const std::system_error&) {
            // Fewer workers than asked for; with none, the jobs are answered as not started.
            break;
        }
        m_workers.push_back(std::move(worker));
    }
}

void ParallelProber::runEnded() {
    for (auto& w : m_workers) {
        {
            std::lock_guard lock(w->mutex);
            w->stop = true;
        }
        w->prober->wake();
    }
    for (auto& w : m_workers) {
        w->thread.join();
    }
    m_workers.clear();
    m_issuers.reset();
    m_store.reset();
    m_share.reset();
    std::lock_guard lock(m_mutex);
    m_done.clear();
}

void ParallelProber::drive(Worker& w, RunOptions options) {
    w.prober->runStarted(options);
    std::vector<ProbeJob> jobs;
    for (;;) {
        {
            std::lock_guard lock(w.mutex);
            if (w.stop) {
                break;
            }
            jobs.swap(w.inbox);
        }
        for (const ProbeJob& job : jobs) {
            w.prober->begin(job);
        }
        jobs.clear();
        // Returns when a transfer finished, a job was handed over or the run ends.
        std::vector<ProbeDone> done = w.prober->poll(1000);
        if (!done.empty()) {
            deliver(std::move(done));
        }
    }
    w.prober->runEnded();
}

void ParallelProber::deliver(std::vector<ProbeDone> done) {
    {
        std::lock_guard lock(m_mutex);
        for (ProbeDone& d : done) {
            m_done.push_back(std::move(d));
        }
    }
    m_changed.notify_all();
}

void ParallelProber::begin(const ProbeJob& job) {
    if (m_workers.empty()) {
        ProbeDone d{job.token, NoClientVerdict()};
        d.result.reason =
            EnglishReason(QT_TRANSLATE_NOOP("Reason", "no thread for the check could be made"));
        deliver({std::move(d)});
        return;
    }
    // Every job of one host:port, a site root's connection test too, goes to one worker.
    Worker& w = *m_workers[qHash(job.hostKey) % m_workers.size()];
    {
        std::lock_guard lock(w.mutex);
        w.inbox.push_back(job);
    }
    w.held = true;
}

void ParallelProber::handOver() {
    for (auto& w : m_workers) {
        if (w->held) {
            w->held = false;
            ++m_workerWakeUps;
            w->prober->wake();
        }
    }
}

std::vector<ProbeDone> ParallelProber::poll(int timeoutMs) {
    handOver();
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                       [this] { return !m_done.empty() || m_woken; });
    m_woken = false;
    std::vector<ProbeDone> done;
    done.swap(m_done);
    return done;
}

int ParallelProber::waitingForNames() const {
    int waiting = 0;
    for (const auto& w : m_workers) {
        waiting += w->prober->waitingForNames();
    }
    return waiting;
}

void ParallelProber::wake() {
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_changed.notify_all();
}

}  // namespace tarnwick
