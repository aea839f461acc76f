#pragma once

#include "request_identity.h"
#include "trust_store.h"

#include <curl/curl.h>

namespace tarnwick {

class IssuerCache;

// What every probe of a run is set up with.
struct ProbeSetup {
    TrustSettings trust;
    RequestIdentity identity;
    CURLSH* share = nullptr;
    const TrustStore* store = nullptr;  // the run's parsed trust; null: each loads `trust`
    // What the run fetched from issuers' addresses; null: no chain is completed from them.
    IssuerCache* issuers = nullptr;
};

// Sets a transfer up to verify peers as `setup` says; `tie` stays where it is while the
// transfer runs.
void ApplyTrust(CURL* easy, const ProbeSetup& setup, TrustTie& tie);

// What every transfer of a run shares: no signals, no waiting for a hung lookup when the
// transfer is given up, the run's share handle.
void CommonOptions(CURL* easy, const ProbeSetup& setup);

}  // namespace tarnwick
