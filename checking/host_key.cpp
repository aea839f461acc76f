/*
 * Reduces a URL to a lower-cased "host:port" text.
 */
#include "host_key.h"

#include "authority.h"

namespace tarnwick {

HostKey HostKey::OfUrl(QStringView url) {
    qsizetype start = url.indexOf(u"//");
    start = start < 0 ? 0 : start + 2;
    qsizetype end = start;
    while (end < url.size() && url[end] != u'/' && url[end] != u'?' && url[end] != u'#') {
        ++end;
    }
    const Authority a = SplitAuthority(url.mid(start, end - start));
    return Of(a.host, a.port >= 0 ? a.port : DefaultPort(url));
}

HostKey HostKey::Of(const QString& host, int port) {
    return HostKey(host.toLower() + u':' + QString::number(port));
}

}  // namespace tarnwick
