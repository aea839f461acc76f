#include "site_root.h"

#include "authority.h"
#include "web_url.h"

namespace tarnwick {

std::optional<SiteRoot> SiteRootOf(QStringView url) {
    if (!IsWebUrl(url)) {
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

std::optional<SiteRoot> FallbackFor(QStringView url, const ProbeResult& failed) {
    if (failed.certificateRejected) {
        return std::nullopt;
    }
    return SiteRootOf(url);
}

ProbeResult SiteAnswersVerdict(ProbeResult failed, const SiteRoot& root,
                               const ProbeResult& reached) {
    failed.reason += QStringLiteral("; site answers on port %1").arg(root.port);
    failed.elapsedMs += reached.elapsedMs;
    return failed;
}

}  // namespace tarnwick
