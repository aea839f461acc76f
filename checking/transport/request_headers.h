#pragma once

#include "request_identity.h"
#include "site_options.h"

#include <curl/curl.h>

#include <memory>
#include <vector>

namespace tarnwick {

// The header lists the requests of a run send beside the User-Agent, each built once: a
// browser's navigation headers, and for each sites.ini section with headers of its own those
// headers too, each in place of the navigation header of the same name. Read by any number of
// transfers at once; outlives every handle it is set on.
class RequestHeaders {
public:
    RequestHeaders(const RequestIdentity& identity, std::shared_ptr<const SiteOptions> sites);
    ~RequestHeaders();
    RequestHeaders(const RequestHeaders&) = delete;
    RequestHeaders& operator=(const RequestHeaders&) = delete;

    // Whether the lists are those of `identity` with `sites`.
    bool madeFor(const RequestIdentity& identity, const SiteOptions* sites) const;
    // What a request whose secrets are those of `site` sends (null: none; a section of the
    // options given).
    curl_slist* forSite(const SiteSection* site) const;

private:
    QByteArray m_acceptLanguage;
    std::shared_ptr<const SiteOptions> m_sites;
    curl_slist* m_navigation = nullptr;
    std::vector<curl_slist*> m_bySection;  // in the sections' order; null: the navigation ones
};

}  // namespace tarnwick
