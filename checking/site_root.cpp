#include "site_root.h"

#include "probe_transfer.h"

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
    const Authority a = SplitAuthority(url.mid(start, end - start));
    return a.host.toLower() + u':' + QString::number(a.port >= 0 ? a.port : DefaultPort(url));
}

int HostIsReachable(const QString& host, int port, int timeoutMs) {
    ReachTransfer test(host, port, timeoutMs, ProbeSetup{});
    if (!test.handle()) {
        return 0;
    }
    return test.finish(curl_easy_perform(test.handle())).answer;
}

}  // namespace tarnwick
