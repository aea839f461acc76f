#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tarnwick {

// Where the site-root fallback connects: a host name or address literal and a TCP port.
struct SiteRoot {
    QString host;  // without brackets for an IPv6 literal
    int port = 80;
};

// The fallback's decision: an http or https URL that ends in the "/" right after its host
// is a site root and is tried by a TCP connection when its probe fails. The host part is
// read as an authority: user info dropped, "[v6]" literals and ":port" honoured, port 80
// for http and 443 for https otherwise. Other URLs (no final "/" there, other schemes)
// give none.
std::optional<SiteRoot> SiteRootOf(QStringView url);

// The host and port a probe of `url` talks to, "example.com:443", lower-cased, for the
// limit on probes to one host.
QString HostKey(QStringView url);

// Does `host` accept a TCP connection on `port` within `timeoutMs`, lookup included? IPv4
// and IPv6; the connection is closed at once, nothing is sent. 1 or 0. Blocks.
int HostIsReachable(const QString& host, int port, int timeoutMs);

}  // namespace tarnwick
