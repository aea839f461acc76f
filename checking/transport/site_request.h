#pragma once

#include "request_headers.h"
#include "request_identity.h"
#include "request_url.h"
#include "site_options.h"

#include <QByteArray>

#include <curl/curl.h>

#include <memory>

namespace tarnwick {

struct ProbeSetup;

// The headers and the login one request of a probe carries: a browser's navigation headers,
// and what sites.ini gives the site the probe starts at. Set again for every hop of a
// redirect: the section's headers, login and cookies go along only while each hop stays on
// the section's hosts, on the scheme and the port the probe started with; the first hop that
// leaves them carries none, nor does any after it. Lives as long as its handle.
class SiteRequest {
public:
    explicit SiteRequest(const ProbeSetup& setup);
    ~SiteRequest();
    SiteRequest(const SiteRequest&) = delete;
    SiteRequest& operator=(const SiteRequest&) = delete;

    // Sets `easy` up for its next request, to `hop`.
    void apply(CURL* easy, const RequestUrl& hop);

private:
    // Whether `hop` stays where the secrets of the section the probe started in may go.
    bool staysWithSite(const RequestUrl& hop) const;

    RequestIdentity m_identity;
    std::shared_ptr<const SiteOptions> m_sites;
    std::shared_ptr<const RequestHeaders> m_headers;  // the run's, or the probe's own
    bool m_started = false;                           // the first hop has been set up
    // The section of the first hop, and that hop's scheme and port; null once a hop has left
    // them, or when the probe started outside every section.
    const SiteSection* m_site = nullptr;
    bool m_https = false;
    int m_port = 0;
    bool m_cookiesLoaded = false;  // the section's cookies are in the handle's cookie engine
};

}  // namespace tarnwick
