#include "curl_prober.h"

#include "probe_transfer.h"
#include "site_root.h"

#include <chrono>
#include <cstdint>

namespace tarnwick {

CurlProber::CurlProber() = default;

CurlProber::~CurlProber() {
    runEnded();
}

void CurlProber::runStarted() {
    runEnded();
    EnsureCurlInitialised();
    m_multi = curl_multi_init();
    std::lock_guard lock(m_shared->mutex);
    m_shared->multi = m_multi;
}

void CurlProber::runEnded() {
    {
        std::lock_guard lock(m_shared->mutex);
        ++m_shared->run;
        m_shared->reachDone.clear();
        m_shared->multi = nullptr;
    }
    // Tests still under way finish on their own and report to no one.
    for (auto& test : m_reachTests) {
        if (test->done) {
            test->thread.join();
        } else {
            test->thread.detach();
        }
    }
    m_reachTests.clear();
    if (!m_multi) {
        m_transfers.clear();
        return;
    }
    for (auto& [token, transfer] : m_transfers) {
        curl_multi_remove_handle(m_multi, transfer->handle());
    }
    m_transfers.clear();
    curl_multi_cleanup(m_multi);
    m_multi = nullptr;
}

void CurlProber::begin(const ProbeJob& job) {
    if (job.kind == ProbeJob::Kind::Reach) {
        auto test = std::make_shared<ReachTest>();
        std::uint64_t run = 0;
        {
            std::lock_guard lock(m_shared->mutex);
            run = m_shared->run;
        }
        // The host is copied deeply: the test's thread shares no string with this one.
        QString host(job.host.constData(), job.host.size());
        test->thread = std::thread([shared = m_shared, test, run, host = std::move(host),
                                    token = job.token, port = job.port, waitMs = job.waitMs] {
            const auto started = std::chrono::steady_clock::now();
            ProbeDone d{token, {}};
            d.result.answer = HostIsReachable(host, port, waitMs);
            d.result.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - started)
                                     .count();
            std::lock_guard lock(shared->mutex);
            if (shared->run == run) {
                shared->reachDone.push_back(std::move(d));
                if (shared->multi) {
                    curl_multi_wakeup(shared->multi);
                }
            }
            test->done = true;
        });
        m_reachTests.push_back(std::move(test));
        return;
    }
    if (auto refused = RefuseUnlessWeb(job.url)) {
        std::lock_guard lock(m_shared->mutex);
        m_shared->reachDone.push_back({job.token, *refused});
        return;
    }
    auto transfer = std::make_unique<ProbeTransfer>(job.url, job.waitMs);
    if (!transfer->handle() || !m_multi) {
        std::lock_guard lock(m_shared->mutex);
        m_shared->reachDone.push_back({job.token, ProbeTransfer::noClient()});
        return;
    }
    curl_easy_setopt(transfer->handle(), CURLOPT_PRIVATE,
                     reinterpret_cast<char*>(static_cast<std::uintptr_t>(job.token)));
    curl_multi_add_handle(m_multi, transfer->handle());
    m_transfers.emplace(job.token, std::move(transfer));
}

std::vector<ProbeDone> CurlProber::poll(int timeoutMs) {
    std::vector<ProbeDone> done;
    joinFinishedReachTests();
    collect(done);
    if (done.empty() && m_multi) {
        curl_multi_poll(m_multi, nullptr, 0, timeoutMs < 0 ? 0 : timeoutMs, nullptr);
        collect(done);
    }
    return done;
}

void CurlProber::collect(std::vector<ProbeDone>& done) {
    {
        std::lock_guard lock(m_shared->mutex);
        for (auto& d : m_shared->reachDone) {
            done.push_back(std::move(d));
        }
        m_shared->reachDone.clear();
    }
    if (!m_multi) {
        return;
    }
    int running = 0;
    curl_multi_perform(m_multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        char* priv = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &priv);
        const auto token = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(priv));
        const CURLcode code = message->data.result;
        auto it = m_transfers.find(token);
        if (it == m_transfers.end()) {
            continue;
        }
        CURL* easy = message->easy_handle;
        curl_multi_remove_handle(m_multi, easy);
        if (it->second->followRedirect(code)) {
            curl_multi_add_handle(m_multi, easy);
            continue;
        }
        done.push_back({token, it->second->finish(code)});
        m_transfers.erase(it);
    }
}

void CurlProber::wake() {
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->multi) {
        curl_multi_wakeup(m_shared->multi);
    }
}

void CurlProber::joinFinishedReachTests() {
    for (auto it = m_reachTests.begin(); it != m_reachTests.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            it = m_reachTests.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tarnwick
