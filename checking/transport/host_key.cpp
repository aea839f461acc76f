/*
 * Builds the host:port text of a key and hashes it.
 */
#include "host_key.h"

namespace tarnwick {

HostKey HostKey::Of(const QString& host, int port) {
    return HostKey(host.toLower() + u':' + QString::number(port));
}

std::uint64_t StableHash(const HostKey& key) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : key.text().toUtf8()) {
        // Unsigned first: a negative char would sign-extend and change the hash.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

}  // namespace tarnwick
