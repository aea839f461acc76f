#include "site_request.h"

#include "probe_setup.h"

namespace tarnwick {

SiteRequest::SiteRequest(const ProbeSetup& setup)
    : m_identity(setup.identity),
      m_sites(setup.sites),
      m_headers(setup.headers && setup.headers->madeFor(setup.identity, setup.sites.get())
                    ? setup.headers
                    : std::make_shared<const RequestHeaders>(setup.identity, m_sites)) {}

SiteRequest::~SiteRequest() = default;

bool SiteRequest::staysWithSite(const RequestUrl& hop) const {
    return m_sites && m_sites->forHost(hop.host(), hop.port()) == m_site &&
           hop.https() == m_https && hop.port() == m_port;
}

void SiteRequest::apply(CURL* easy, const RequestUrl& hop) {
    if (!m_started) {
        m_started = true;
        m_site = m_sites ? m_sites->forHost(hop.host(), hop.port()) : nullptr;
        m_https = hop.https();
        m_port = hop.port();
    } else if (m_site && !staysWithSite(hop)) {
        // Another host, another port or another scheme (a downgrade to plain http above all)
        // gets none of the section's secrets, and nor does any hop after it: the cookie engine
        // forgets the section's cookies and what its hosts set since.
        m_site = nullptr;
        if (m_cookiesLoaded) {
            curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
            m_cookiesLoaded = false;
        }
    }
    const SiteSection* site = m_site;

    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_headers->forSite(site));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, m_identity.userAgent.constData());

    if (site && !site->user.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<unsigned long>(CURLAUTH_BASIC));
        curl_easy_setopt(easy, CURLOPT_USERNAME, site->user.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, site->password.constData());
    } else {
        curl_easy_setopt(easy, CURLOPT_USERNAME, nullptr);
        curl_easy_setopt(easy, CURLOPT_PASSWORD, nullptr);
    }
    // Into the probe's own cookie engine when its first request starts; curl sends each one
    // only to the hosts its domain names, all of them the section's.
    if (site && !m_cookiesLoaded) {
        for (const QByteArray& line : site->cookies) {
            curl_easy_setopt(easy, CURLOPT_COOKIELIST, line.constData());
        }
        m_cookiesLoaded = !site->cookies.isEmpty();
    }
}

}  // namespace tarnwick
