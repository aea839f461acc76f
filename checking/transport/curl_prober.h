#pragma once

#include "curl_share.h"
#include "easy_handles.h"
#include "issuer_cache.h"
#include "issuer_fetch.h"
#include "probe_setup.h"
#include "trust_store.h"
#include "url_prober.h"

#include <QHash>
#include <QString>

#include <curl/curl.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tarnwick {

class ProbeTransfer;
class ReachTransfer;

// The connections a run may keep open at once, as the process's open-file limit allows
// beside the sockets of `parallel` transfers and their name lookups.
int ConnectionBudget(int parallel);

// The most probes at once the process's open-file limit leaves room for, each with the
// descriptors ConnectionBudget keeps back for it and the smallest connection cache beside.
int MostProbesForOpenFiles();

// The real prober: one curl multi handle driven by the run's thread, every probe and every
// site-root test a transfer on it, the job's token in CURLOPT_PRIVATE. curl says which
// sockets to watch and when it next wants the time; one poll() watches them all, and only
// the transfers whose socket is ready, or whose time has come, are run. The probes of a run
// share name lookups, TLS sessions and kept-open connections (HTTP/1.1 keep-alive, HTTP/2
// streams), at most the run's per-host cap of connections to one host:port, and the trusted
// certificates, parsed once per run.
class CurlProber final : public UrlProber {
public:
    // `setup` null: the environment's trust settings and the default request identity.
    // `connections`: the most it keeps open; 0: as the open-file limit allows.
    explicit CurlProber(std::optional<ProbeSetup> setup = std::nullopt, int connections = 0);
    ~CurlProber() override;

    void runStarted(const RunOptions& options) override;
    void runEnded() override;
    void begin(const ProbeJob& job) override;
    std::vector<ProbeDone> poll(int timeoutMs) override;
    void wake() override;
    int waitingForNames() const override { return m_waitingForNames.load(); }

private:
    struct Transfer {
        std::unique_ptr<ProbeTransfer> probe;
        std::unique_ptr<ReachTransfer> reach;
        HostKey host;  // a probe's host:port
        CURL* handle() const;
        bool waitingForName() const;
    };
    // A host:port whose connections are worth keeping: probes of it under way, or more of
    // its links to come.
    struct HostUse {
        int underWay = 0;
        bool more = false;
    };
    // A probe whose certificate's issuer is missing, waiting for what its addresses give.
    struct AwaitingIssuers {
        std::uint64_t token = 0;
        QList<QByteArray> addresses;
        CURLcode code = CURLE_OK;  // how its request ended
    };
    void add(std::uint64_t token, Transfer transfer, bool moreOfHost);
    void collect(std::vector<ProbeDone>& done);
    void awaitIssuers(std::uint64_t token, Transfer& transfer, QList<QByteArray> addresses,
                      CURLcode code);
    void resumeAwaiting(std::vector<ProbeDone>& done);
    void endProbe(std::uint64_t token, ProbeResult result, std::vector<ProbeDone>& done);
    void finished(const Transfer& transfer);
    void sizeConnectionCache();
    static int OnSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* data);
    static int OnTimer(CURLM* multi, long timeoutMs, void* self);
    void watch(curl_socket_t socket, int what);
    // Waits up to `timeoutMs` for a watched socket, the wake-up or curl's time, and runs
    // the transfers they concern.
    void drive(int timeoutMs);

    std::optional<ProbeSetup> m_fixedSetup;
    ProbeSetup m_setup;  // of the run under way
    std::unique_ptr<CurlShare> m_share;
    std::unique_ptr<TrustStore> m_store;
    std::unique_ptr<IssuerCache> m_issuerCache;
    std::unique_ptr<EasyHandles> m_handles;  // the probes' handles between probes
    CURLM* m_multi = nullptr;
    std::unordered_map<CURL*, std::unique_ptr<IssuerFetch>> m_fetches;
    std::vector<AwaitingIssuers> m_awaiting;
    std::unordered_map<std::uint64_t, Transfer> m_transfers;
    std::vector<ProbeDone> m_ready;  // answered without a transfer
    int m_fixedConnections = 0;
    RunOptions m_options;               // of the run under way
    int m_connections = 0;              // the most kept open in the run under way
    QHash<HostKey, HostUse> m_hostUse;  // hosts whose connections are worth keeping
    long m_maxConnects = 0;             // the multi handle's connection cache, as last set
    // Read by the workers' owner on another thread.
    std::atomic<int> m_waitingForNames{0};
    // The sockets watched in the run under way: first the wake-up pipe's reading end, then
    // curl's, each with the events curl wants.
    std::vector<pollfd> m_watched;
    std::unordered_map<curl_socket_t, size_t> m_slotOf;  // a curl socket's place in m_watched
    std::vector<std::pair<curl_socket_t, int>> m_readySockets;        // of one poll, reused
    std::optional<std::chrono::steady_clock::time_point> m_timerDue;  // when curl wants it
    int m_wakeRead = -1;
    int m_wakeWrite = -1;  // written by wake(), under m_wakeMutex
    std::mutex m_wakeMutex;
    CURLM* m_wakeTarget = nullptr;  // guarded by m_wakeMutex
    // Without a multi handle a poll sleeps on this until woken.
    std::condition_variable m_wakeSignal;
    bool m_woken = false;  // guarded by m_wakeMutex
};

}  // namespace tarnwick
