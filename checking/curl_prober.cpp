/*
 * Runs HTTP probes and reachability tests side by side on one curl multi handle. runStarted builds
 * that handle and whichever of share and trust store the setup lacks, begin hands over a job, poll
 * drives the transfers and returns verdicts, and runEnded takes it all down. Each easy handle
 * carries its job's token, the key under which a finished transfer is found again in m_transfers.
 * Verdicts reached before a transfer is under way wait in m_ready for the next poll. wake may come
 * from another thread, so the handle it uses is a separate pointer guarded by m_wakeMutex.
 */
#include "curl_prober.h"

#include "probe_transfer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace tarnwick {

namespace {

// The verdict when a transfer was made but the multi handle would not take it.
ProbeResult NotStarted(CURLMcode code) {
    ProbeResult r;
    r.hresult = Win32Failure(ERROR_WINHTTP_INTERNAL_ERROR);
    r.reason = QStringLiteral("the request could not be started (%1)")
                   .arg(QString::fromUtf8(curl_multi_strerror(code)));
    return r;
}

}  // namespace

// Without a probe this dereferences reach, so it must not be asked of a Transfer that has neither.
CURL* CurlProber::Transfer::handle() const {
    return probe ? probe->handle() : reach->handle();
}

bool CurlProber::Transfer::waitingForName() const {
    return probe ? probe->waitingForName() : reach->waitingForName();
}

CurlProber::CurlProber(std::optional<ProbeSetup> setup) : m_fixedSetup(std::move(setup)) {}

CurlProber::~CurlProber() {
    runEnded();
}

void CurlProber::runStarted(const RunLimits& limits) {
    // Closes a run that is still open, so a second start in a row does not leak the earlier multi
    // handle.
    runEnded();
    EnsureCurlInitialised();
    m_setup = m_fixedSetup.value_or(ProbeSetup{TrustFromEnvironment(), DefaultIdentity()});
    // A share and a store handed in (by the workers' owner) are used as they are.
    if (!m_setup.share) {
        m_share = std::make_unique<CurlShare>();
        m_setup.share = m_share->handle();
    }
    if (!m_setup.store) {
        m_store = std::make_unique<TrustStore>(m_setup.trust);
        // m_setup only borrows the share and the store; m_share and m_store own them and are reset
        // together with it in runEnded.
        m_setup.store = m_store.get();
    }
    m_multi = curl_multi_init();
    if (m_multi) {
        // curl holds extra requests to a host back rather than opening more connections.
        curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS,
                          static_cast<long>(limits.perHost));
        // Size of the idle connection cache: parallel 4 gives max(16, 8) = 16, parallel 20 gives
        // 40.
        curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS,
                          static_cast<long>(std::max(16, limits.parallel * 2)));
        curl_multi_setopt(m_multi, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
    }
    std::lock_guard lock(m_wakeMutex);
    m_wakeTarget = m_multi;
    m_woken = false;
}

void CurlProber::runEnded() {
    {
        // Withdrawn under the lock before the cleanup below: a wake in progress finishes on a live
        // handle, and a later one finds null.
        std::lock_guard lock(m_wakeMutex);
        m_wakeTarget = nullptr;
    }
    m_ready.clear();
    if (m_multi) {
        for (auto& [token, transfer] : m_transfers) {
            curl_multi_remove_handle(m_multi, transfer.handle());
        }
    }
    // The easy handles go first: the share cannot be cleaned up while one still uses it. A
    // lookup still under way is left to finish on its own thread.
    m_transfers.clear();
    m_waitingForNames = 0;
    if (m_multi) {
        curl_multi_cleanup(m_multi);
        m_multi = nullptr;
    }
    m_share.reset();
    m_store.reset();
    m_setup = ProbeSetup{};
}

void CurlProber::begin(const ProbeJob& job) {
    Transfer transfer;
    if (job.kind == ProbeJob::Kind::Reach) {
        transfer.reach = std::make_unique<ReachTransfer>(job.host, job.port, job.waitMs, m_setup);
        if (!transfer.reach->handle()) {
            m_ready.push_back({job.token, transfer.reach->finish(CURLE_FAILED_INIT)});
            return;
        }
    } else {
        if (auto refused = RefuseUnlessWeb(job.url)) {
            m_ready.push_back({job.token, *refused});
            return;
        }
        transfer.probe = std::make_unique<ProbeTransfer>(job.url, job.waitMs, m_setup);
        if (!transfer.probe->handle() || !m_multi) {
            m_ready.push_back({job.token, NoClientVerdict()});
            return;
        }
    }
    add(job.token, std::move(transfer));
}

void CurlProber::add(std::uint64_t token, Transfer transfer) {
    CURL* easy = transfer.handle();
    // The token itself is stored as the pointer value, so nothing is allocated or freed; collect
    // casts it back.
    curl_easy_setopt(easy, CURLOPT_PRIVATE,
                     reinterpret_cast<char*>(static_cast<std::uintptr_t>(token)));
    // A missing multi handle is given curl's bad-handle code, so both kinds of failure leave a
    // verdict for the token in m_ready.
    if (const CURLMcode code = m_multi ? curl_multi_add_handle(m_multi, easy) : CURLM_BAD_HANDLE;
        code != CURLM_OK) {
        ProbeResult r =
            transfer.reach ? transfer.reach->finish(CURLE_FAILED_INIT) : NotStarted(code);
        m_ready.push_back({token, std::move(r)});
        return;
    }
    // Moving the Transfer moves only its pointers. The probe object, whose address curl holds for
    // its callbacks, stays where it is.
    m_transfers.emplace(token, std::move(transfer));
}

// Verdicts already there are returned without waiting. Otherwise it waits once, at most timeoutMs,
// and may still return nothing.
std::vector<ProbeDone> CurlProber::poll(int timeoutMs) {
    std::vector<ProbeDone> done;
    collect(done);
    if (!done.empty()) {
        return done;
    }
    if (m_multi) {
        curl_multi_poll(m_multi, nullptr, 0, std::max(0, timeoutMs), nullptr);
        collect(done);
        return done;
    }
    // Without a multi handle nothing finishes by itself: sleep until a job is handed over
    // (which wakes this) or the time is up, rather than return at once to a caller that
    // would call again at once.
    std::unique_lock lock(m_wakeMutex);
    m_wakeSignal.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                          [this] { return m_woken; });
    // The flag keeps a wake that came before the wait began; clearing it lets one wake end only
    // one wait.
    m_woken = false;
    return done;
}

void CurlProber::collect(std::vector<ProbeDone>& done) {
    for (ProbeDone& d : m_ready) {
        done.push_back(std::move(d));
    }
    m_ready.clear();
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
        // Read before curl_multi_remove_handle, which invalidates the message.
        const CURLcode code = message->data.result;
        auto it = m_transfers.find(token);
        if (it == m_transfers.end()) {
            continue;
        }
        CURL* easy = message->easy_handle;
        // curl starts a finished easy handle again only after it has been removed and added anew,
        // as the redirect case below does.
        curl_multi_remove_handle(m_multi, easy);
        Transfer& t = it->second;
        if (t.reach) {
            done.push_back({token, t.reach->finish(code)});
            m_transfers.erase(it);
            continue;
        }
        if (t.probe->followRedirect(code)) {
            // followRedirect has already aimed the handle at the next address. The entry stays in
            // m_transfers, so the next hop reports under the same token.
            if (const CURLMcode added = curl_multi_add_handle(m_multi, easy); added == CURLM_OK) {
                continue;
            } else {
                done.push_back({token, NotStarted(added)});
            }
        } else {
            done.push_back({token, t.probe->finish(code)});
        }
        m_transfers.erase(it);
    }
    int waiting = 0;
    for (const auto& [token, transfer] : m_transfers) {
        waiting += transfer.waitingForName() ? 1 : 0;
    }
    m_waitingForNames = waiting;
}

void CurlProber::wake() {
    std::lock_guard lock(m_wakeMutex);
    if (m_wakeTarget) {
        curl_multi_wakeup(m_wakeTarget);
    } else {
        m_woken = true;
        m_wakeSignal.notify_all();
    }
}

}  // namespace tarnwick
