/*
 * Completes a run's setup from its options in ForRun, then puts it on single easy handles through
 * ApplyTrust and CommonOptions.
 */
#include "probe_setup.h"

namespace tarnwick {

void ApplyTrust(CURL* easy, const ProbeSetup& setup, TrustTie& tie) {
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // A usable parsed store takes the place of both paths: the return below skips caFile and
    // caDir.
    if (setup.store && setup.store->usable()) {
        tie.store = setup.store;
        setup.store->apply(easy, &tie);
        return;
    }
    // An empty path sets nothing, so the handle keeps the location it already has.
    if (!setup.trust.caFile.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, setup.trust.caFile.constData());
    }
    if (!setup.trust.caDir.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_CAPATH, setup.trust.caDir.constData());
    }
}

ProbeSetup ForRun(ProbeSetup setup, const RunOptions& options) {
    if (!options.userAgent.isEmpty()) {
        setup.identity.userAgent = options.userAgent;
    }
    setup.sites = options.sites;
    // Must come after the two assignments above, or the lists would be built from the old
    // User-Agent and sites.
    setup.headers = std::make_shared<const RequestHeaders>(setup.identity, setup.sites);
    return setup;
}

void CommonOptions(CURL* easy, const ProbeSetup& setup) {
    // Signals act on the whole process, so curl's signal-based timeouts are unsafe with transfers
    // on several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    if (setup.share) {
        curl_easy_setopt(easy, CURLOPT_SHARE, setup.share);
    }
}

}  // namespace tarnwick
