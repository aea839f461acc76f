/*
 * Decides whether a failed probe gets a connection test of its site root, and words the result
 * when that test got through.
 */
#include "site_root.h"

namespace tarnwick {

std::optional<SiteRoot> SiteRootOf(const RequestUrl& url) {
    if (url.isEmpty() || !url.siteRoot()) {
        return std::nullopt;
    }
    return SiteRoot{url.host(), url.port()};
}

std::optional<SiteRoot> FallbackFor(const RequestUrl& url, const ProbeResult& failed) {
    if (failed.certificateRejected) {
        return std::nullopt;
    }
    return SiteRootOf(url);
}

ProbeResult SiteAnswersVerdict(ProbeResult failed, const SiteRoot& root,
                               const ProbeResult& reached) {
    failed.reason += QStringLiteral("; site answers on port %1").arg(root.port);
    // Both attempts count: 5000 ms for the probe and 40 for the connection make 5040.
    failed.elapsedMs += reached.elapsedMs;
    return failed;
}

}  // namespace tarnwick
