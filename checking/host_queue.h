#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace tarnwick {

// The one admission rule of a check run, for first tries and retries alike: a queued probe
// starts once it is due and its host (host:port) has fewer than `perHost` probes under way;
// of several that may start, the one due first (queued first, for the same time) goes
// first. Knows nothing of curl: the loop that drives the transfers asks it "what may start
// now" and "when is the next thing due", and sleeps until then.
class HostQueue {
public:
    using Clock = std::chrono::steady_clock;

    explicit HostQueue(int perHost);

    // Queues `item` for `host`, to start no earlier than `due`.
    void push(const QString& host, int item, Clock::time_point due);
    // An item that may start at `now`, counted as under way on its host from here on.
    std::optional<int> take(Clock::time_point now);
    // One item of `host` is no longer under way.
    void release(const QString& host);
    // When the first queued item whose host has room falls due; none when no host with
    // room has anything queued. Items of busy hosts wait for a release, not for a time.
    std::optional<Clock::time_point> nextDue() const;
    // Items queued and not taken.
    int queued() const { return m_queued; }
    // Whether `host` has items queued and not taken.
    bool hasQueued(const QString& host) const;
    // Empties the queue, answering what was in it.
    std::vector<int> drain();

private:
    // (due, order of queueing, item)
    using Entry = std::tuple<Clock::time_point, std::uint64_t, int>;
    struct Host {
        int busy = 0;
        std::set<Entry> queue;
        std::optional<Entry> indexed;  // its front in m_startable
    };
    Host& hostOf(const QString& host);
    void reindex(int host);

    int m_perHost = 1;
    std::uint64_t m_order = 0;
    int m_queued = 0;
    QHash<QString, int> m_hostIndex;
    std::vector<Host> m_hosts;
    // The front of each host that has room and something queued: (due, order, host).
    std::set<std::tuple<Clock::time_point, std::uint64_t, int>> m_startable;
};

}  // namespace tarnwick
