/*
 * Keeps an ordered queue per host and, in m_startable, one entry for each host with both room and
 * something queued, so take() and nextDue() need only its first element. push(), take(), release()
 * and limit() each call reindex() after their change to keep that entry true. Each item taken must
 * be given back through release() with its host, or its slot stays occupied.
 */
#include "host_queue.h"

#include <algorithm>

namespace tarnwick {

HostQueue::HostQueue(int perHost, int parallel)
    : m_perHost(std::max(1, perHost)), m_parallel(std::max(1, parallel)) {}

// Adds the host on first use. The reference holds only until another host is added, as m_hosts may
// then move its elements; indexes stay valid because hosts are never removed.
HostQueue::Host& HostQueue::hostOf(const HostKey& host) {
    auto found = m_hostIndex.constFind(host);
    if (found == m_hostIndex.constEnd()) {
        found = m_hostIndex.insert(host, static_cast<int>(m_hosts.size()));
        m_hosts.emplace_back();
    }
    return m_hosts[static_cast<size_t>(*found)];
}

void HostQueue::reindex(int index) {
    Host& h = m_hosts[static_cast<size_t>(index)];
    if (h.indexed) {
        // The old entry is found by its saved copy, since the queue's front may have changed by
        // now.
        const auto& [due, order, item] = *h.indexed;
        m_startable.erase({due, order, index});
        h.indexed.reset();
    }
    if (h.busy < (h.cap > 0 ? h.cap : m_perHost) && !h.queue.empty()) {
        const auto& [due, order, item] = *h.queue.begin();
        // With a front due at 100 ms and nextStart at 250 ms, the host is indexed at 250 ms.
        h.indexed = Entry{std::max(due, h.nextStart), order, item};
        m_startable.insert({std::get<0>(*h.indexed), order, index});
    }
}

void HostQueue::limit(const HostKey& host, HostLimits limits) {
    Host& h = hostOf(host);
    h.cap = std::max(0, limits.perHost);
    h.interval = std::max(Clock::duration::zero(), limits.interval);
    reindex(m_hostIndex.value(host));
}

void HostQueue::push(const HostKey& host, int item, Clock::time_point due) {
    Host& h = hostOf(host);
    // The rising m_order puts equal due times in queueing order and keeps a repeated item distinct
    // in the set.
    h.queue.insert({due, ++m_order, item});
    ++m_queued;
    reindex(m_hostIndex.value(host));
}

void HostQueue::setWaitingForNames(int waiting) {
    m_waitingForNames = std::clamp(waiting, 0, 3 * m_parallel);
}

bool HostQueue::full() const {
    return m_underWay >= m_parallel + m_waitingForNames;
}

std::optional<int> HostQueue::take(Clock::time_point now) {
    if (full() || m_startable.empty() || std::get<0>(*m_startable.begin()) > now) {
        return std::nullopt;
    }
    const int index = std::get<2>(*m_startable.begin());
    Host& h = m_hosts[static_cast<size_t>(index)];
    const int item = std::get<2>(*h.queue.begin());
    h.queue.erase(h.queue.begin());
    --m_queued;
    ++h.busy;
    ++m_underWay;
    if (h.interval > Clock::duration::zero()) {
        h.nextStart = now + h.interval;
    }
    reindex(index);
    return item;
}

void HostQueue::release(const HostKey& host) {
    Host& h = hostOf(host);
    if (h.busy > 0) {
        --h.busy;
        --m_underWay;
    }
    reindex(m_hostIndex.value(host));
}

bool HostQueue::hasQueued(const HostKey& host) const {
    const auto found = m_hostIndex.constFind(host);
    return found != m_hostIndex.constEnd() && !m_hosts[static_cast<size_t>(*found)].queue.empty();
}

std::optional<HostQueue::Clock::time_point> HostQueue::nextDue() const {
    if (full() || m_startable.empty()) {
        return std::nullopt;
    }
    return std::get<0>(*m_startable.begin());
}

std::vector<int> HostQueue::drain() {
    std::vector<int> items;
    items.reserve(static_cast<size_t>(m_queued));
    // Busy counts are left alone: items under way still need their release().
    for (Host& h : m_hosts) {
        for (const Entry& e : h.queue) {
            items.push_back(std::get<2>(e));
        }
        h.queue.clear();
        h.indexed.reset();
    }
    m_startable.clear();
    m_queued = 0;
    return items;
}

}  // namespace tarnwick
