/*
 * Decides whether a link's final address may replace its URL. The tests run in a fixed order and
 * the first that applies gives the answer, so an address with several obstacles reports only the
 * earliest.
 */
#include "new_address.h"

#include "link_entry.h"
#include "moved_home.h"
#include "probe_verdict.h"
#include "request_url.h"
#include "web_url.h"

namespace tarnwick {

NewAddressOffer OfferOfNewAddress(const QString& url, const QString& finalUrl, std::int32_t status,
                                  ResultKind kind,
                                  const std::function<bool(const QString&)>& listed) {
    if (status != Good || kind != ResultKind::Moved || finalUrl.isEmpty() || finalUrl == url) {
        return NewAddressOffer::NotMoved;
    }
    if (!IsWebUrl(finalUrl)) {
        return NewAddressOffer::NotWeb;
    }
    // As long as the longest URL requested: a list line gone wrong rather than an address.
    if (finalUrl.toUtf8().size() >= kMaxUrlBytes) {
        return NewAddressOffer::TooLong;
    }
    if (EndsOnAnotherSitesHome(RequestUrl::Of(url), RequestUrl::Of(finalUrl))) {
        return NewAddressOffer::AnotherSitesHome;
    }
    // `listed` may be an empty function, which skips this test; it is called only for an address
    // that passed the others.
    if (listed && listed(finalUrl)) {
        return NewAddressOffer::Listed;
    }
    return NewAddressOffer::Offered;
}

}  // namespace tarnwick
