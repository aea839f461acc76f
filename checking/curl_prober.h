#pragma once

#include "url_prober.h"

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tarnwick {

class ProbeTransfer;

// The real prober: one curl multi handle driven by the run's thread, every probe a transfer
// on it, the job's token in CURLOPT_PRIVATE. Site-root tests run on short-lived threads of
// their own, since name resolution blocks.
class CurlProber final : public UrlProber {
public:
    CurlProber();
    ~CurlProber() override;

    void runStarted() override;
    void runEnded() override;
    void begin(const ProbeJob& job) override;
    std::vector<ProbeDone> poll(int timeoutMs) override;
    void wake() override;

private:
    struct ReachTest {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void collect(std::vector<ProbeDone>& done);
    void joinFinishedReachTests(bool all);

    std::mutex m_multiMutex;
    CURLM* m_multi = nullptr;  // guarded by m_multiMutex for wake(); used by the run's thread
    std::unordered_map<std::uint64_t, std::unique_ptr<ProbeTransfer>> m_transfers;
    std::vector<std::unique_ptr<ReachTest>> m_reachTests;
    std::mutex m_reachMutex;
    std::vector<ProbeDone> m_reachDone;  // guarded by m_reachMutex
};

}  // namespace tarnwick
