#include "host_key.h"

namespace tarnwick {

HostKey HostKey::Of(const QString& host, int port) {
    return HostKey(host.toLower() + u':' + QString::number(port));
}

}  // namespace tarnwick
