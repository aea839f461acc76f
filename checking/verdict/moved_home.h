#pragma once

#include "request_url.h"

#include <QString>
#include <QStringView>

namespace tarnwick {

// Whether a link to `requested`, whose redirects ended on `final`, was sent to its site's
// home page, as sites do for pages they no longer have: `requested` has a path beyond the
// root, and `final` is the root of the same site (the same host, "www." aside, and port; an
// upgrade from http to https counts as the same site) or a root with only a language segment
// ("/en/", "/de-DE"), with no query.
bool MovedHome(const RequestUrl& requested, const RequestUrl& final);

// Whether the redirects of a link to `requested` ended on the home page of another site: `final`
// is a root ("/", or a language root such as "/en/") without a query, of a site other than
// `requested`'s.
bool EndsOnAnotherSitesHome(const RequestUrl& requested, const RequestUrl& final);

// A host as the same site's links may spell it: lower-case, without a "www.".
QString SiteHost(QStringView host);

// The reason of a Good link that moved home.
QString MovedHomeText();

}  // namespace tarnwick
