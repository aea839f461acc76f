#pragma once

#include "curl_share.h"
#include "issuer_cache.h"
#include "probe_setup.h"
#include "trust_store.h"
#include "url_prober.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tarnwick {

class CurlProber;

// Spreads a run's probes over several threads, each driving a curl multi handle of its own,
// so that TLS handshakes and the transfers' work use the machine's cores. Every job of one
// host:port goes to the same worker, which keeps that host's connections; name lookups, TLS
// sessions and the parsed trust store are shared by all. What may start and when stays with
// the run (its per-host cap, one request per URL, retries, cancelling): workers only carry
// out the jobs they are given and hand back what finished.
class ParallelProber final : public UrlProber {
public:
    // `setup` null: the environment's trust settings and the default request identity.
    explicit ParallelProber(std::optional<ProbeSetup> setup = std::nullopt);
    ~ParallelProber() override;

    // The workers a run gets: RunOptions::workers when set, else as many as the machine has
    // cores, at most one per 8 probes at once and at most 8.
    static int WorkersFor(const RunOptions& options);

    void runStarted(const RunOptions& options) override;
    void runEnded() override;
    void begin(const ProbeJob& job) override;
    void handOver() override;
    std::vector<ProbeDone> poll(int timeoutMs) override;
    void wake() override;
    int waitingForNames() const override;
    // How many times this run's jobs woke a worker: once a hand-over for each worker given
    // jobs in it, however many.
    std::int64_t workerWakeUps() const { return m_workerWakeUps; }

private:
    struct Worker {
        std::unique_ptr<CurlProber> prober;
        std::thread thread;
        std::mutex mutex;
        std::vector<ProbeJob> inbox;  // guarded by mutex
        bool stop = false;            // guarded by mutex
        bool held = false;            // jobs in the inbox not handed over yet; run's thread
    };
    void drive(Worker& worker, RunOptions options);
    void deliver(std::vector<ProbeDone> done);

    std::optional<ProbeSetup> m_fixedSetup;
    std::unique_ptr<CurlShare> m_share;
    std::unique_ptr<TrustStore> m_store;
    std::unique_ptr<IssuerCache> m_issuers;
    std::vector<std::unique_ptr<Worker>> m_workers;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<ProbeDone> m_done;  // guarded by m_mutex
    bool m_woken = false;           // guarded by m_mutex
    std::int64_t m_workerWakeUps = 0;
};

}  // namespace tarnwick
