#pragma once

#include "probe_result.h"
#include "request_url.h"

#include <QString>

#include <optional>

namespace tarnwick {

// Where the site-root fallback connects: a host name or address literal and a TCP port.
struct SiteRoot {
    QString host;  // without brackets for an IPv6 literal
    int port = 80;
};

// The fallback's decision: a web URL that ends in the "/" right after its host is a site
// root and is tried by a TCP connection, to the host and port its request talks to, when its
// probe fails. Other URLs (no final "/" there, other schemes) give none.
std::optional<SiteRoot> SiteRootOf(const RequestUrl& url);

// Where the site-root fallback connects after the probe of `url` ended `failed`, or none:
// a bare connection says nothing about a certificate that was refused, so such a failure
// stands whatever the URL's form.
std::optional<SiteRoot> FallbackFor(const RequestUrl& url, const ProbeResult& failed);

// The verdict on a site root whose probe `failed` but whose `root` accepted the connection
// test `reached`: Good, with the probe's reason and the port that answered.
ProbeResult SiteAnswersVerdict(ProbeResult failed, const SiteRoot& root,
                               const ProbeResult& reached);

}  // namespace tarnwick
