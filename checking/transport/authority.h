#pragma once

#include <QString>
#include <QStringView>

namespace tarnwick {

// The host and port of a URL's authority, as the per-host limit and the site-root fallback
// read it.
struct Authority {
    QString host;   // without brackets for an IPv6 literal
    int port = -1;  // -1: none given
    bool valid = true;
};

// "user:pass@host:port", "[::1]:8080", "Example.COM": user info dropped, "[v6]" literals
// and ":port" honoured; a port out of range or text after "]" makes it invalid.
Authority SplitAuthority(QStringView authority);

}  // namespace tarnwick
