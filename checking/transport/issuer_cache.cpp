/*
 * Lets one caller fetch an address while later ones wait. claim() makes the entry on first sight,
 * settle() fills it and calls the waiters, and settled() reads the outcome; one mutex guards it
 * all.
 */
#include "issuer_cache.h"

namespace tarnwick {

IssuerCache::Claim IssuerCache::claim(const QByteArray& address, std::function<void()> wake) {
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(address);
    if (it == m_entries.end()) {
        // Inserted under the same lock as the lookup, so two threads cannot both get Fetch.
        // Whoever gets it must call settle(), after a failure too, or the waiters are not called.
        m_entries.insert(address, Entry{});
        return Claim::Fetch;
    }
    if (it->settled) {
        return Claim::Ready;
    }
    it->waiting.push_back(std::move(wake));
    return Claim::Wait;
}

void IssuerCache::settle(const QByteArray& address,
                         std::shared_ptr<const IssuerCertificates> certificates) {
    std::vector<std::function<void()>> waiting;
    {
        std::lock_guard lock(m_mutex);
        Entry& e = m_entries[address];
        e.settled = true;
        e.certificates = std::move(certificates);
        // Emptying the entry's list means each wake-up is called once.
        waiting.swap(e.waiting);
    }
    // Outside the lock: a waiter's wake-up may look the entry up at once.
    for (const auto& wake : waiting) {
        if (wake) {
            wake();
        }
    }
}

std::optional<std::shared_ptr<const IssuerCertificates>> IssuerCache::settled(
    const QByteArray& address) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.constFind(address);
    if (it == m_entries.cend() || !it->settled) {
        return std::nullopt;
    }
    return it->certificates;
}

void IssuerCache::markCompleted(const QString& site) {
    std::lock_guard lock(m_mutex);
    m_completed.insert(site);
}

bool IssuerCache::completed(const QString& site) const {
    std::lock_guard lock(m_mutex);
    return m_completed.contains(site);
}

}  // namespace tarnwick
