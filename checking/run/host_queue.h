#pragma once

#include "host_key.h"

#include <QHash>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace tarnwick {

// The one admission rule of a check run, for first tries and retries alike: a queued probe
// starts once it is due, its host (host:port) has fewer than `perHost` probes under way and
// fewer than `parallel` probes are under way in all; probes that wait for a name lookup do
// not count against `parallel` (a lookup that hangs holds no one back), but at most three
// times `parallel` are under way in all. A host given limits of its own has its own cap in
// place of `perHost`, and a rate: a probe of it starts no sooner than the interval after the
// one before. Of several that may start, the one due first (queued first, for the same time)
// goes first. Knows nothing of curl: the loop that drives
// the transfers asks it "what may start now" and "when is the next thing due", and sleeps
// until then; curl's own limit of connections to one host is set to the same `perHost`.
class HostQueue {
public:
    using Clock = std::chrono::steady_clock;

    explicit HostQueue(int perHost, int parallel = 1 << 30);

    // A host's own limits, from the options of its site.
    struct HostLimits {
        int perHost = 0;              // probes at once to it; 0: the queue's
        Clock::duration interval{0};  // the least time from one start to the next; 0: none
    };
    // Gives `host` its own limits, from here on.
    void limit(const HostKey& host, HostLimits limits);

    int perHost() const { return m_perHost; }
    int parallel() const { return m_parallel; }

    // Queues `item` for `host`, to start no earlier than `due`.
    void push(const HostKey& host, int item, Clock::time_point due);
    // An item that may start at `now`, counted as under way on its host from here on.
    std::optional<int> take(Clock::time_point now);
    // One item of `host` is no longer under way.
    void release(const HostKey& host);
    // How many of the items under way wait for a name lookup, as the prober last saw.
    void setWaitingForNames(int waiting);
    // Whether the items under way leave no room for one more, whatever its host.
    bool full() const;
    // When the first queued item whose host has room falls due; none when no host with
    // room has anything queued, or when full. Items of busy hosts wait for a release, not
    // for a time.
    std::optional<Clock::time_point> nextDue() const;
    // Items queued and not taken.
    int queued() const { return m_queued; }
    // Whether `host` has items queued and not taken.
    bool hasQueued(const HostKey& host) const;
    // Empties the queue, answering what was in it.
    std::vector<int> drain();

private:
    // (due, order of queueing, item)
    using Entry = std::tuple<Clock::time_point, std::uint64_t, int>;
    struct Host {
        int busy = 0;
        int cap = 0;  // 0: m_perHost
        Clock::duration interval{0};
        Clock::time_point nextStart{};  // with a rate, the earliest its next probe may start
        std::set<Entry> queue;
        std::optional<Entry> indexed;  // its front as m_startable has it
    };
    Host& hostOf(const HostKey& host);
    void reindex(int host);

    int m_perHost = 1;
    int m_parallel = 1;
    int m_underWay = 0;
    int m_waitingForNames = 0;
    std::uint64_t m_order = 0;
    int m_queued = 0;
    QHash<HostKey, int> m_hostIndex;
    std::vector<Host> m_hosts;
    // The front of each host that has room and something queued: (due, order, host).
    std::set<std::tuple<Clock::time_point, std::uint64_t, int>> m_startable;
};

}  // namespace tarnwick
