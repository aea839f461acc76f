#include "curl_prober.h"
#include "reason_texts.h"

#include "open_files.h"
#include "probe_transfer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <limits>

namespace tarnwick {

namespace {

// Kept back: a socket and a lookup's pair of descriptors for each transfer (and for the
// lookups that may wait beside them), the list, the terminal, the wake-up pipes.
constexpr std::uint64_t kFilesKeptBack = 64;
constexpr std::uint64_t kFilesPerProbe = 8;
constexpr std::uint64_t kLeastConnections = 16;

}  // namespace

int ConnectionBudget(int parallel) {
    const std::uint64_t limit = OpenFileLimit();
    const std::uint64_t spare =
        kFilesKeptBack + kFilesPerProbe * static_cast<std::uint64_t>(std::max(1, parallel));
    const std::uint64_t room = limit > spare ? limit - spare : 0;
    return static_cast<int>(std::clamp<std::uint64_t>(room, kLeastConnections, 65536));
}

int MostProbesForOpenFiles() {
    const std::uint64_t limit = OpenFileLimit();
    const std::uint64_t fixed = kFilesKeptBack + kLeastConnections;
    const std::uint64_t most = limit > fixed ? (limit - fixed) / kFilesPerProbe : 0;
    return static_cast<int>(std::clamp<std::uint64_t>(most, 1, std::numeric_limits<int>::max()));
}

namespace {

// A pipe whose ends do not block and are not inherited: the wake-up of a poll.
bool MakeWakePipe(int& readEnd, int& writeEnd) {
    int ends[2];
    if (pipe(ends) != 0) {
        return false;
    }
    for (const int end : ends) {
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
        fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    readEnd = ends[0];
    writeEnd = ends[1];
    return true;
}

// The verdict when a transfer was made but the multi handle would not take it.
ProbeResult NotStarted(CURLMcode code) {
    ProbeResult r;
    r.reason = EnglishReason(reason_pattern::kRequestNotStarted)
                   .arg(QString::fromUtf8(curl_multi_strerror(code)));
    return r;
}

}  // namespace

CURL* CurlProber::Transfer::handle() const {
    return probe ? probe->handle() : reach->handle();
}

bool CurlProber::Transfer::waitingForName() const {
    return probe ? probe->waitingForName() : reach->waitingForName();
}

CurlProber::CurlProber(std::optional<ProbeSetup> setup, int connections)
    : m_fixedSetup(std::move(setup)), m_fixedConnections(connections) {}

CurlProber::~CurlProber() {
    runEnded();
}

void CurlProber::runStarted(const RunOptions& options) {
    runEnded();
    EnsureCurlInitialised();
    m_setup = ForRun(m_fixedSetup.value_or(ProbeSetup{TrustFromEnvironment(), DefaultIdentity()}),
                     options);
    // A share and a store handed in (by the workers' owner) are used as they are.
    if (!m_setup.share) {
        m_share = std::make_unique<CurlShare>();
        m_setup.share = m_share->handle();
    }
    if (!m_setup.store) {
        m_store = std::make_unique<TrustStore>(m_setup.trust);
        m_setup.store = m_store.get();
    }
    if (!m_setup.issuers) {
        m_issuerCache = std::make_unique<IssuerCache>();
        m_setup.issuers = m_issuerCache.get();
    }
    m_handles = std::make_unique<EasyHandles>();
    m_setup.handles = m_handles.get();
    m_options = options;
    m_connections =
        m_fixedConnections > 0 ? m_fixedConnections : ConnectionBudget(options.parallel);
    m_multi = curl_multi_init();
    if (m_multi) {
        // The run's per-host cap, which the run already keeps to: curl opens no more
        // connections to a host than the probes it is given for it, a site's own cap included.
        const int mostPerHost =
            std::max({1, options.perHost, options.sites ? options.sites->mostParallel() : 0});
        curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(mostPerHost));
        curl_multi_setopt(m_multi, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlProber::OnSocket);
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlProber::OnTimer);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
        sizeConnectionCache();
        // Without the pipe a poll still returns at curl's times, and at least every 10 ms
        // to take the jobs handed over.
        if (MakeWakePipe(m_wakeRead, m_wakeWrite)) {
            m_watched.push_back({m_wakeRead, POLLIN, 0});
        }
    }
    std::lock_guard lock(m_wakeMutex);
    m_wakeTarget = m_multi;
    m_woken = false;
}

void CurlProber::runEnded() {
    {
        std::lock_guard lock(m_wakeMutex);
        m_wakeTarget = nullptr;
    }
    m_ready.clear();
    if (m_multi) {
        for (auto& [token, transfer] : m_transfers) {
            curl_multi_remove_handle(m_multi, transfer.handle());
        }
        for (auto& [easy, fetch] : m_fetches) {
            curl_multi_remove_handle(m_multi, easy);
        }
    }
    // The easy handles go first: the share cannot be cleaned up while one still uses it. A
    // lookup still under way is left to finish on its own thread.
    m_transfers.clear();
    m_fetches.clear();
    m_awaiting.clear();
    m_hostUse.clear();
    m_maxConnects = 0;
    m_waitingForNames = 0;
    if (m_multi) {
        curl_multi_cleanup(m_multi);
        m_multi = nullptr;
    }
    m_watched.clear();
    m_slotOf.clear();
    m_timerDue.reset();
    {
        std::lock_guard lock(m_wakeMutex);
        for (int* end : {&m_wakeRead, &m_wakeWrite}) {
            if (*end >= 0) {
                close(*end);
                *end = -1;
            }
        }
    }
    m_handles.reset();
    m_share.reset();
    m_store.reset();
    m_issuerCache.reset();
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
        if (auto refused = RefuseUnlessWeb(job.url.text())) {
            m_ready.push_back({job.token, *refused});
            return;
        }
        transfer.probe = std::make_unique<ProbeTransfer>(job.url, job.waitMs, m_setup);
        if (!transfer.probe->handle() || !m_multi) {
            m_ready.push_back({job.token, NoClientVerdict()});
            return;
        }
        transfer.host = job.hostKey;
    }
    add(job.token, std::move(transfer), job.moreOfHost);
}

// The cache keeps every connection of the hosts still in use: closing the oldest, as curl
// does beyond the cache's size, would close the connection of a host whose turn comes next
// when many hosts take turns. Never smaller than enough for the transfers at once, never
// beyond what the open-file limit leaves.
void CurlProber::sizeConnectionCache() {
    const long floor = std::max(16L, 2L * m_options.parallel);
    const long hosts = static_cast<long>(m_hostUse.size());
    const long wanted = std::max(floor, hosts * std::max(1, m_options.perHost));
    const long size = std::min(wanted, std::max(floor, static_cast<long>(m_connections)));
    if (m_multi && size != m_maxConnects) {
        curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, size);
        m_maxConnects = size;
    }
}

void CurlProber::finished(const Transfer& transfer) {
    if (transfer.host.isEmpty()) {
        return;
    }
    const auto use = m_hostUse.find(transfer.host);
    if (use == m_hostUse.end()) {
        return;
    }
    if (--use->underWay <= 0 && !use->more) {
        m_hostUse.erase(use);
        sizeConnectionCache();
    }
}

void CurlProber::add(std::uint64_t token, Transfer transfer, bool moreOfHost) {
    CURL* easy = transfer.handle();
    curl_easy_setopt(easy, CURLOPT_PRIVATE,
                     reinterpret_cast<char*>(static_cast<std::uintptr_t>(token)));
    if (const CURLMcode code = m_multi ? curl_multi_add_handle(m_multi, easy) : CURLM_BAD_HANDLE;
        code != CURLM_OK) {
        ProbeResult r =
            transfer.reach ? transfer.reach->finish(CURLE_FAILED_INIT) : NotStarted(code);
        m_ready.push_back({token, std::move(r)});
        return;
    }
    if (!transfer.host.isEmpty()) {
        HostUse& use = m_hostUse[transfer.host];
        const bool known = use.underWay > 0 || use.more;
        ++use.underWay;
        use.more = moreOfHost;
        if (!known) {
            sizeConnectionCache();
        }
    }
    m_transfers.emplace(token, std::move(transfer));
}

std::vector<ProbeDone> CurlProber::poll(int timeoutMs) {
    std::vector<ProbeDone> done;
    collect(done);
    if (!done.empty()) {
        return done;
    }
    if (m_multi) {
        drive(timeoutMs);
        collect(done);
        return done;
    }
    // Without a multi handle nothing finishes by itself: sleep until a job is handed over
    // (which wakes this) or the time is up, rather than return at once to a caller that
    // would call again at once.
    std::unique_lock lock(m_wakeMutex);
    m_wakeSignal.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                          [this] { return m_woken; });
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
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        if (const auto fetch = m_fetches.find(message->easy_handle); fetch != m_fetches.end()) {
            const CURLcode code = message->data.result;
            curl_multi_remove_handle(m_multi, fetch->first);
            // Settling wakes the probes of every worker that wait for this address.
            m_setup.issuers->settle(fetch->second->address(), fetch->second->finish(code));
            m_fetches.erase(fetch);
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
        Transfer& t = it->second;
        if (t.reach) {
            done.push_back({token, t.reach->finish(code)});
            m_transfers.erase(it);
            continue;
        }
        if (t.probe->followRedirect(code)) {
            if (const CURLMcode added = curl_multi_add_handle(m_multi, easy); added == CURLM_OK) {
                continue;
            } else {
                done.push_back({token, NotStarted(added)});
            }
        } else if (QList<QByteArray> addresses = t.probe->issuerAddresses(code);
                   !addresses.isEmpty()) {
            awaitIssuers(token, t, std::move(addresses), code);
            continue;
        } else {
            done.push_back({token, t.probe->finish(code)});
        }
        finished(t);
        m_transfers.erase(it);
    }
    resumeAwaiting(done);
    int waiting = 0;
    for (const auto& [token, transfer] : m_transfers) {
        waiting += transfer.waitingForName() ? 1 : 0;
    }
    m_waitingForNames = waiting;
}

// The addresses not fetched yet in this run are fetched beside the probes; those another
// probe (of any worker) is fetching are waited for.
void CurlProber::awaitIssuers(std::uint64_t token, Transfer& transfer, QList<QByteArray> addresses,
                              CURLcode code) {
    for (const QByteArray& address : addresses) {
        if (m_setup.issuers->claim(address, [this] { wake(); }) != IssuerCache::Claim::Fetch) {
            continue;
        }
        auto fetch = std::make_unique<IssuerFetch>(address, transfer.probe->waitLeftMs(), m_setup);
        CURL* easy = fetch->handle();
        if (!easy || curl_multi_add_handle(m_multi, easy) != CURLM_OK) {
            m_setup.issuers->settle(address, nullptr);
            continue;
        }
        m_fetches.emplace(easy, std::move(fetch));
    }
    m_awaiting.push_back({token, std::move(addresses), code});
}

void CurlProber::resumeAwaiting(std::vector<ProbeDone>& done) {
    for (auto a = m_awaiting.begin(); a != m_awaiting.end();) {
        std::vector<std::shared_ptr<const IssuerCertificates>> fetched;
        bool all = true;
        for (const QByteArray& address : a->addresses) {
            auto settled = m_setup.issuers->settled(address);
            all = all && settled.has_value();
            if (settled) {
                fetched.push_back(std::move(*settled));
            }
        }
        if (!all) {
            ++a;
            continue;
        }
        const auto it = m_transfers.find(a->token);
        if (it != m_transfers.end()) {
            Transfer& t = it->second;
            if (!t.probe->retryWithIssuers(fetched)) {
                endProbe(a->token, t.probe->finish(a->code), done);
            } else if (const CURLMcode added = curl_multi_add_handle(m_multi, t.handle());
                       added != CURLM_OK) {
                endProbe(a->token, NotStarted(added), done);
            }
        }
        a = m_awaiting.erase(a);
    }
}

void CurlProber::endProbe(std::uint64_t token, ProbeResult result, std::vector<ProbeDone>& done) {
    const auto it = m_transfers.find(token);
    if (it == m_transfers.end()) {
        return;
    }
    done.push_back({token, std::move(result)});
    finished(it->second);
    m_transfers.erase(it);
}

int CurlProber::OnSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* data) {
    (void)easy;
    (void)data;
    static_cast<CurlProber*>(self)->watch(socket, what);
    return 0;
}

int CurlProber::OnTimer(CURLM* multi, long timeoutMs, void* self) {
    (void)multi;
    auto& prober = *static_cast<CurlProber*>(self);
    if (timeoutMs < 0) {
        prober.m_timerDue.reset();
    } else {
        prober.m_timerDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    }
    return 0;
}

void CurlProber::watch(curl_socket_t socket, int what) {
    if (what == CURL_POLL_REMOVE) {
        const auto found = m_slotOf.find(socket);
        if (found == m_slotOf.end()) {
            return;
        }
        const size_t slot = found->second;
        m_slotOf.erase(found);
        if (slot + 1 != m_watched.size()) {
            m_watched[slot] = m_watched.back();
            m_slotOf[m_watched[slot].fd] = slot;
        }
        m_watched.pop_back();
        return;
    }
    const short events = static_cast<short>(((what & CURL_POLL_IN) ? POLLIN : 0) |
                                            ((what & CURL_POLL_OUT) ? POLLOUT : 0));
    const auto [found, added] = m_slotOf.try_emplace(socket, m_watched.size());
    if (added) {
        m_watched.push_back({socket, events, 0});
    } else {
        m_watched[found->second].events = events;
    }
}

void CurlProber::drive(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    std::int64_t wait = std::max(0, timeoutMs);
    if (m_wakeRead < 0) {
        wait = std::min<std::int64_t>(wait, 10);
    }
    if (m_timerDue) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*m_timerDue - Clock::now());
        wait = std::clamp<std::int64_t>(left.count(), 0, wait);
    }
    const int ready =
        ::poll(m_watched.data(), static_cast<nfds_t>(m_watched.size()), static_cast<int>(wait));
    if (ready < 0 && errno != EINTR) {
        return;
    }
    int running = 0;
    if (ready > 0) {
        // What each socket is ready for is taken before acting on any: curl changes the
        // watched sockets as it goes.
        m_readySockets.clear();
        for (const pollfd& p : m_watched) {
            if (p.revents == 0) {
                continue;
            }
            if (p.fd == m_wakeRead) {
                char drained[64];
                while (read(m_wakeRead, drained, sizeof drained) > 0) {
                }
                continue;
            }
            int bits = 0;
            bits |= (p.revents & (POLLIN | POLLHUP)) ? CURL_CSELECT_IN : 0;
            bits |= (p.revents & POLLOUT) ? CURL_CSELECT_OUT : 0;
            bits |= (p.revents & (POLLERR | POLLNVAL)) ? CURL_CSELECT_ERR : 0;
            m_readySockets.emplace_back(p.fd, (p.revents & POLLNVAL) ? -1 : bits);
        }
        for (const auto& [socket, bits] : m_readySockets) {
            if (bits < 0) {
                // Closed without curl saying so: watching it would only spin.
                watch(socket, CURL_POLL_REMOVE);
                continue;
            }
            curl_multi_socket_action(m_multi, socket, bits, &running);
        }
    }
    if (m_timerDue && Clock::now() >= *m_timerDue) {
        m_timerDue.reset();
        curl_multi_socket_action(m_multi, CURL_SOCKET_TIMEOUT, 0, &running);
    }
}

void CurlProber::wake() {
    std::lock_guard lock(m_wakeMutex);
    if (m_wakeTarget) {
        // One byte is enough: the poll that sees it reads whatever is there.
        const char byte = 1;
        if (m_wakeWrite >= 0 && write(m_wakeWrite, &byte, 1) < 0) {
            // A full pipe: a wake-up is already waiting.
        }
    } else {
        m_woken = true;
        m_wakeSignal.notify_all();
    }
}

}  // namespace tarnwick
