#include "site_request.h"

#include "probe_setup.h"

#include <algorithm>

namespace tarnwick {

namespace {

QByteArray HeaderName(const QByteArray& header) {
    return header.left(header.indexOf(':')).trimmed().toLower();
}

}  // namespace

SiteRequest::SiteRequest(const ProbeSetup& setup)
    : m_identity(setup.identity), m_sites(setup.sites) {}

SiteRequest::~SiteRequest() {
    curl_slist_free_all(m_headers);
}

void SiteRequest::apply(CURL* easy, const RequestUrl& hop) {
    const SiteSection* site = m_sites ? m_sites->forHost(hop.host()) : nullptr;
    if (!hop.https() && m_wentOverHttps) {
        // A redirect down to plain http carries no secret: nor the cookies of a site's file,
        // which curl reads again for every request and would send where they are not marked
        // secure. The handle forgets its files, and its cookie engine starts empty.
        site = nullptr;
        if (!m_cookiesLoaded.isEmpty()) {
            curl_easy_setopt(easy, CURLOPT_COOKIEFILE, nullptr);
            curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
            m_cookiesLoaded.clear();
        }
    }
    m_wentOverHttps = m_wentOverHttps || hop.https();

    // A site's header takes the place of the navigation header of the same name.
    curl_slist* headers = nullptr;
    for (const QByteArray& header : NavigationHeaders(m_identity)) {
        const QByteArray name = HeaderName(header);
        if (site && std::any_of(site->headers.cbegin(), site->headers.cend(),
                                [&name](const QByteArray& h) { return HeaderName(h) == name; })) {
            continue;
        }
        headers = curl_slist_append(headers, header.constData());
    }
    if (site) {
        for (const QByteArray& header : site->headers) {
            headers = curl_slist_append(headers, header.constData());
        }
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_slist_free_all(m_headers);
    m_headers = headers;
    curl_easy_setopt(easy, CURLOPT_USERAGENT, m_identity.userAgent.constData());

    if (site && !site->user.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<unsigned long>(CURLAUTH_BASIC));
        curl_easy_setopt(easy, CURLOPT_USERNAME, site->user.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, site->password.constData());
    } else {
        curl_easy_setopt(easy, CURLOPT_USERNAME, nullptr);
        curl_easy_setopt(easy, CURLOPT_PASSWORD, nullptr);
    }
    // Read into the probe's cookie engine when its request starts; from there on curl sends
    // each cookie only to the hosts its own domain names.
    if (site && !site->cookies.isEmpty() && !m_cookiesLoaded.contains(site->cookies)) {
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, site->cookies.toLocal8Bit().constData());
        m_cookiesLoaded.append(site->cookies);
    }
}

}  // namespace tarnwick
