#include "site_root.h"

#include <QUrl>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace tarnwick {

namespace {

struct Authority {
    QString host;
    int port = -1;  // -1: none given
    bool valid = true;
};

// "user:pass@host:port", "[::1]:8080", "Example.COM".
Authority SplitAuthority(QStringView authority) {
    Authority a;
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) {
        authority = authority.mid(at + 1);
    }
    QStringView portText;
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0) {
            a.valid = false;
            return a;
        }
        a.host = authority.mid(1, close - 1).toString();
        QStringView rest = authority.mid(close + 1);
        if (rest.startsWith(u':')) {
            portText = rest.mid(1);
        } else if (!rest.isEmpty()) {
            a.valid = false;
        }
    } else {
        const qsizetype colon = authority.lastIndexOf(u':');
        if (colon >= 0) {
            a.host = authority.left(colon).toString();
            portText = authority.mid(colon + 1);
        } else {
            a.host = authority.toString();
        }
    }
    if (!portText.isEmpty()) {
        bool ok = false;
        const int port = portText.toInt(&ok);
        if (!ok || port < 0 || port > 65535) {
            a.valid = false;
        } else {
            a.port = port;
        }
    }
    return a;
}

int DefaultPort(QStringView url) {
    return url.startsWith(u"https:", Qt::CaseInsensitive) ? 443 : 80;
}

bool IsWeb(QStringView url) {
    return url.startsWith(u"http://", Qt::CaseInsensitive) ||
           url.startsWith(u"https://", Qt::CaseInsensitive);
}

using Clock = std::chrono::steady_clock;

// One non-blocking connect to one address, bounded by `deadline`.
bool ConnectsBefore(const addrinfo& ai, Clock::time_point deadline) {
    const int fd =
        ::socket(ai.ai_family, ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.ai_protocol);
    if (fd < 0) {
        return false;
    }
    bool connected = ::connect(fd, ai.ai_addr, ai.ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count();
            if (left <= 0) {
                break;
            }
            pollfd p{fd, POLLOUT, 0};
            const int n = ::poll(&p, 1, static_cast<int>(left));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n > 0) {
                int error = 0;
                socklen_t length = sizeof error;
                connected =
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
            }
            break;
        }
    }
    ::close(fd);
    return connected;
}

}  // namespace

std::optional<SiteRoot> SiteRootOf(QStringView url) {
    if (!IsWeb(url)) {
        return std::nullopt;
    }
    // p: the first "//"; q: the first "/" after it. Only a URL ending right at q qualifies.
    const qsizetype p = url.indexOf(u"//");
    const qsizetype q = url.indexOf(u'/', p + 2);
    if (q < 0 || q != url.size() - 1) {
        return std::nullopt;
    }
    // A "/" after a query or fragment ("http://example.com?x/") is not the one right after
    // the host, so such a URL is no site root.
    const QStringView authority = url.mid(p + 2, q - p - 2);
    if (authority.contains(u'?') || authority.contains(u'#')) {
        return std::nullopt;
    }
    const Authority a = SplitAuthority(authority);
    if (!a.valid) {
        return std::nullopt;
    }
    return SiteRoot{a.host, a.port >= 0 ? a.port : DefaultPort(url)};
}

QString HostKey(QStringView url) {
    qsizetype start = url.indexOf(u"//");
    start = start < 0 ? 0 : start + 2;
    qsizetype end = start;
    while (end < url.size() && url[end] != u'/' && url[end] != u'?' && url[end] != u'#') {
        ++end;
    }
    return SplitAuthority(url.mid(start, end - start)).host.toLower();
}

int HostIsReachable(const QString& host, int port, int timeoutMs) {
    if (host.isEmpty() || port <= 0 || port > 65535) {
        return 0;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    QByteArray name = host.contains(u':') ? QByteArray() : QUrl::toAce(host);
    if (name.isEmpty()) {
        name = host.toUtf8();
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.constData(), QByteArray::number(port).constData(), &hints, &found) !=
        0) {
        return 0;
    }
    bool reachable = false;
    for (const addrinfo* ai = found; ai && !reachable && Clock::now() < deadline;
         ai = ai->ai_next) {
        reachable = ConnectsBefore(*ai, deadline);
    }
    ::freeaddrinfo(found);
    return reachable ? 1 : 0;
}

}  // namespace tarnwick
