/*
 * Tells from two addresses alone, with no look at the page, whether a link's redirects ended on a
 * login page. LandsOnLogin first rules out unusable or unchanged addresses and links that asked
 * for a login page, then accepts a final address whose path is a login page's or whose query
 * carries the requested address in a return field. The helpers bring both addresses to one
 * spelling before they are compared.
 */
#include "login_page.h"
#include "reason_texts.h"

#include "moved_home.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <iterator>

namespace tarnwick {

namespace {

// The last segment of a login page's path, without case and without a file extension.
constexpr const char16_t* kLoginSegments[] = {
    u"login", u"log-in", u"signin", u"sign-in", u"sign_in", u"sso", u"auth",
};

// Query fields in which a login page carries the address to go back to once signed in.
constexpr const char16_t* kReturnFields[] = {
    u"returnto", u"return_to", u"next", u"redirect", u"redirect_to",
};

bool IsLoginPath(const QString& path) {
    QStringView p(path);
    while (p.endsWith(u'/')) {
        p.chop(1);
    }
    // Without a slash lastIndexOf gives -1, so the whole path is the segment.
    // "/account/Login.php/" has lost its end slash by now, then loses its extension, and "Login"
    // matches; a dot at the very start is kept.
    QStringView last = p.sliced(p.lastIndexOf(u'/') + 1);
    if (const qsizetype dot = last.indexOf(u'.'); dot > 0) {
        last = last.first(dot);
    }
    return std::any_of(std::begin(kLoginSegments), std::end(kLoginSegments),
                       [last](const char16_t* s) {
                           return last.compare(QStringView(s), Qt::CaseInsensitive) == 0;
                       });
}

// One spelling for equal addresses: "/docs/" and "/docs" both give "/docs", and an empty path
// gives "/", as the root does.
QString PathAndQuery(const QUrl& url) {
    QString path = url.path(QUrl::FullyEncoded);
    while (path.size() > 1 && path.endsWith(u'/')) {
        path.chop(1);
    }
    if (path.isEmpty()) {
        path = QStringLiteral("/");
    }
    return url.hasQuery() ? path + u'?' + url.query(QUrl::FullyEncoded) : path;
}

// Whether `value`, read against `final` ("/docs/x", "https://host/docs/x"), is the address
// of `requested` (a "www." and the scheme aside).
bool NamesAddress(const QString& value, const QUrl& final, const QUrl& requested) {
    const QUrl named = final.resolved(QUrl(value));
    return named.isValid() &&
           SiteHost(named.host(QUrl::FullyEncoded)) ==
               SiteHost(requested.host(QUrl::FullyEncoded)) &&
           PathAndQuery(named) == PathAndQuery(requested);
}

bool QueryNames(const QUrl& final, const QUrl& requested) {
    const QUrlQuery query(final);
    const auto items = query.queryItems(QUrl::FullyDecoded);
    return std::any_of(items.begin(), items.end(), [&](const QPair<QString, QString>& item) {
        const bool field = std::any_of(
            std::begin(kReturnFields), std::end(kReturnFields), [&item](const char16_t* f) {
                return item.first.compare(QStringView(f), Qt::CaseInsensitive) == 0;
            });
        // An empty value would resolve to the final address itself, so it counts as naming
        // nothing.
        return field && !item.second.isEmpty() && NamesAddress(item.second, final, requested);
    });
}

}  // namespace

bool LandsOnLogin(const QString& requested, const QString& final) {
    const QUrl from(requested);
    const QUrl to(final);
    // A fragment is never sent to the server, so addresses that differ only there are no redirect.
    if (!from.isValid() || !to.isValid() || to.host().isEmpty() ||
        from.adjusted(QUrl::RemoveFragment) == to.adjusted(QUrl::RemoveFragment) ||
        IsLoginPath(from.path())) {
        return false;
    }
    return IsLoginPath(to.path()) || QueryNames(to, from);
}

QString LoginText() {
    return EnglishReason(
        QT_TRANSLATE_NOOP("Reason", "redirected to a login page: the page may need signing in"));
}

}  // namespace tarnwick
