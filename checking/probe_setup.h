#pragma once

#include "request_identity.h"
#include "trust_store.h"

#include <curl/curl.h>

namespace tarnwick {

// What every probe of a run is set up with.
struct ProbeSetup {
    TrustSettings trust;
    RequestIdentity identity;
    CURLSH* share = nullptr;
    const TrustStore* store = nullptr;  // the run's parsed trust; null: each loads `trust`
};

// Sets a transfer up to verify peers as `setup` says; `tie` stays where it is while the
// transfer runs.
void ApplyTrust(CURL* easy, const ProbeSetup& setup, TrustTie& tie);

}  // namespace tarnwick
