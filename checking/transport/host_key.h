#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace tarnwick {

// The host and port a probe talks to, "example.com:443", the host lower-cased: the unit of
// the limit on probes at once to one host, of the worker that carries a host's probes and
// of the connections kept open for it. Empty for a URL that is not requested. A URL's key is
// its RequestUrl's.
class HostKey {
public:
    HostKey() = default;
    // The key of `host` (without brackets for an IPv6 literal) and `port`.
    static HostKey Of(const QString& host, int port);

    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    friend bool operator==(const HostKey& a, const HostKey& b) { return a.m_text == b.m_text; }

private:
    explicit HostKey(QString text) : m_text(std::move(text)) {}

    QString m_text;
};

// A hash of the key's text that is the same on every machine, in every build and every run
// (64-bit FNV-1a of its UTF-8 bytes), unlike qHash: what splits a list across machines by host.
std::uint64_t StableHash(const HostKey& key);

inline size_t qHash(const HostKey& key, size_t seed = 0) {
    return qHash(key.text(), seed);
}

}  // namespace tarnwick
