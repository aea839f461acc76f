/*
 * Prepares the curl header lists of a run up front and hands out the one that fits a request. The
 * constructor builds a list of navigation headers alone, then a merged one for each section that
 * has headers, kept at that section's index. forSite turns a section pointer back into that index,
 * so the pointer has to come from the options held in m_sites. The lists are freed with the
 * object.
 */
#include "request_headers.h"

#include <algorithm>

namespace tarnwick {

namespace {

QByteArray HeaderName(const QByteArray& header) {
    // "Accept-Language: de" gives "accept-language", so names match whatever their case.
    return header.left(header.indexOf(':')).trimmed().toLower();
}

// A site's header takes the place of the navigation header of the same name.
curl_slist* HeaderList(const RequestIdentity& identity, const SiteSection* site) {
    curl_slist* headers = nullptr;
    for (const QByteArray& header : NavigationHeaders(identity)) {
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
    return headers;
}

}  // namespace

RequestHeaders::RequestHeaders(const RequestIdentity& identity,
                               std::shared_ptr<const SiteOptions> sites)
    : m_acceptLanguage(identity.acceptLanguage),
      m_sites(std::move(sites)),
      m_navigation(HeaderList(identity, nullptr)) {
    if (!m_sites) {
        return;
    }
    for (const SiteSection& section : m_sites->sections()) {
        // The null holds the section's place: index n here has to stay section n for forSite.
        m_bySection.push_back(section.headers.isEmpty() ? nullptr : HeaderList(identity, &section));
    }
}

RequestHeaders::~RequestHeaders() {
    curl_slist_free_all(m_navigation);
    for (curl_slist* list : m_bySection) {
        curl_slist_free_all(list);
    }
}

bool RequestHeaders::madeFor(const RequestIdentity& identity, const SiteOptions* sites) const {
    // The options are compared by address, not content; the User-Agent is left out because no list
    // contains it.
    return identity.acceptLanguage == m_acceptLanguage && sites == m_sites.get();
}

curl_slist* RequestHeaders::forSite(const SiteSection* site) const {
    if (site == nullptr || !m_sites) {
        return m_navigation;
    }
    const QList<SiteSection>& sections = m_sites->sections();
    const auto at = static_cast<size_t>(site - sections.constData());
    // The third section is at distance 2 and takes m_bySection[2], or the navigation list if that
    // entry is null.
    return at < m_bySection.size() && m_bySection[at] != nullptr ? m_bySection[at] : m_navigation;
}

}  // namespace tarnwick
