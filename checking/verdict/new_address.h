#pragma once

#include "result_kind.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace tarnwick {

// Whether a link's new address is offered to take the place of its URL, and if not, why.
enum class NewAddressOffer : std::uint8_t {
    Offered,
    // Not Good through permanent redirects alone (301, 308): temporary ones (302, 303, 307),
    // a chain that ended on its site's home page or a login page, or no redirect at all.
    NotMoved,
    NotWeb,            // the new address is no http or https URL
    TooLong,           // it is longer than any URL requested
    AnotherSitesHome,  // the redirects ended on the home page of another site
    Listed,            // another entry of the list has it already
};

// The one rule for Use New Address, in the window and tarnwick-check alike: a link to `url`
// whose last check was `status` of `kind`, its redirects ending on `finalUrl`, is offered
// that address when every redirect was permanent and it ended Good (kind Moved), and the
// address is a web URL of at most kMaxUrlBytes, not another site's home page, and not one
// that `listed` says another entry has.
NewAddressOffer OfferOfNewAddress(const QString& url, const QString& finalUrl, std::int32_t status,
                                  ResultKind kind,
                                  const std::function<bool(const QString&)>& listed);

}  // namespace tarnwick
