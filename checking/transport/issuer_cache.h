#pragma once

#include "issuer_certificates.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tarnwick {

// What one check run fetched from issuers' addresses, by address, shared by every probe of
// the run on any thread: each address is fetched once per run, however many links (or
// workers) need it. It also keeps the sites whose chain had to be completed, so that a link
// served over a connection (or a resumed session) of such a site says so as well.
class IssuerCache {
public:
    enum class Claim {
        Fetch,  // nobody fetched it yet: the caller fetches it and settles it
        Wait,   // a fetch is under way: `wake` is called once it has settled
        Ready,  // settled: settled() answers
    };
    Claim claim(const QByteArray& address, std::function<void()> wake);
    // Ends the fetch of `address`; `certificates` null when it failed.
    void settle(const QByteArray& address, std::shared_ptr<const IssuerCertificates> certificates);
    // What `address` gave, null when its fetch failed; none while it is under way or never
    // claimed.
    std::optional<std::shared_ptr<const IssuerCertificates>> settled(
        const QByteArray& address) const;

    // `site` (a HostKey's text, "host:port") sends a chain that is completed from its
    // issuer's address.
    void markCompleted(const QString& site);
    bool completed(const QString& site) const;

private:
    struct Entry {
        bool settled = false;
        std::shared_ptr<const IssuerCertificates> certificates;
        std::vector<std::function<void()>> waiting;
    };
    mutable std::mutex m_mutex;
    QHash<QByteArray, Entry> m_entries;  // guarded by m_mutex
    QSet<QString> m_completed;           // guarded by m_mutex
};

}  // namespace tarnwick
