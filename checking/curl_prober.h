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
// their own, since name resolution blocks; a run's end does not wait for them.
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
    // What the site-root tests' threads share with the run's thread; it outlives both.
    struct Shared {
        std::mutex mutex;
        CURLM* multi = nullptr;  // woken when a test is done
        std::uint64_t run = 0;   // a test begun in an earlier run reports nothing
        std::vector<ProbeDone> reachDone;
    };
    struct ReachTest {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void collect(std::vector<ProbeDone>& done);
    void joinFinishedReachTests();

    CURLM* m_multi = nullptr;  // the run's thread's; also in m_shared for wake()
    std::unordered_map<std::uint64_t, std::unique_ptr<ProbeTransfer>> m_transfers;
    std::vector<std::shared_ptr<ReachTest>> m_reachTests;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

}  // namespace tarnwick
