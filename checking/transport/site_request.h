#pragma once

#include "request_identity.h"
#include "request_url.h"
#include "site_options.h"

#include <QByteArray>
#include <QStringList>

#include <curl/curl.h>

#include <memory>

namespace tarnwick {

struct ProbeSetup;

// The headers and the login one request of a probe carries: a browser's navigation headers,
// and what sites.ini gives the host the request goes to. Set again for every hop of a
// redirect, so that a site's headers, password and cookies go to that site alone, and never
// over plain http once the probe has gone over https. Lives as long as its handle.
class SiteRequest {
public:
    explicit SiteRequest(const ProbeSetup& setup);
    ~SiteRequest();
    SiteRequest(const SiteRequest&) = delete;
    SiteRequest& operator=(const SiteRequest&) = delete;

    // Sets `easy` up for its next request, to `hop`.
    void apply(CURL* easy, const RequestUrl& hop);

private:
    RequestIdentity m_identity;
    std::shared_ptr<const SiteOptions> m_sites;
    curl_slist* m_headers = nullptr;  // what the handle sends now
    QStringList m_cookiesLoaded;      // cookies files handed to the handle's cookie engine
    bool m_wentOverHttps = false;
};

}  // namespace tarnwick
