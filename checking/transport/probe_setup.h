#pragma once

#include "check_types.h"
#include "request_headers.h"
#include "request_identity.h"
#include "site_options.h"
#include "trust_store.h"

#include <curl/curl.h>

#include <memory>

namespace tarnwick {

class EasyHandles;
class IssuerCache;

// What every probe of a run is set up with.
struct ProbeSetup {
    TrustSettings trust;
    RequestIdentity identity;
    CURLSH* share = nullptr;
    const TrustStore* store = nullptr;  // the run's parsed trust; null: each loads `trust`
    // What the run fetched from issuers' addresses; null: no chain is completed from them.
    IssuerCache* issuers = nullptr;
    // Headers, logins and cookies by host; null: none.
    std::shared_ptr<const SiteOptions> sites = nullptr;
    // The run's easy handles, kept between probes; null: each probe makes its own.
    EasyHandles* handles = nullptr;
    // The header lists built for the run from `identity` and `sites`; null: each probe builds
    // its own.
    std::shared_ptr<const RequestHeaders> headers = nullptr;
};

// `setup` as a run with `options` uses it: the User-Agent the user named in place of the
// built-in one, the run's per-site options, and the header lists built from them once.
ProbeSetup ForRun(ProbeSetup setup, const RunOptions& options);

// Sets a transfer up to verify peers as `setup` says; `tie` stays where it is while the
// transfer runs.
void ApplyTrust(CURL* easy, const ProbeSetup& setup, TrustTie& tie);

// What every transfer of a run shares: no signals, no waiting for a hung lookup when the
// transfer is given up, the run's share handle.
void CommonOptions(CURL* easy, const ProbeSetup& setup);

}  // namespace tarnwick
