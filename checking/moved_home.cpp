/*
 * Tells whether a request for an inner page ended, after redirects, on the home page of the same
 * site. MovedHome parses both addresses and needs the first path to be more than a root, the last
 * to be a root, and the hosts and ports to agree.
 */
#include "moved_home.h"

#include <QUrl>

#include <algorithm>

namespace tarnwick {

namespace {

// "en", "de-DE", "pt_br", "zh-Hans", "es-419": a two-letter language, maybe with a region or
// script (three letters would take "/faq" and "/api" for languages).
bool IsLanguageSegment(QStringView segment) {
    const auto letter = [](QChar c) { return c.toLower() >= u'a' && c.toLower() <= u'z'; };
    if (segment.size() < 2 || !letter(segment[0]) || !letter(segment[1])) {
        return false;
    }
    if (segment.size() == 2) {
        return true;
    }
    // At least three characters are left here. "zh-Hans" leaves "Hans" and passes, "en-" leaves
    // nothing and fails, and "faq" fails for want of a separator.
    const QStringView rest = segment.sliced(3);
    return (segment[2] == u'-' || segment[2] == u'_') && rest.size() >= 2 && rest.size() <= 8 &&
           std::all_of(rest.begin(), rest.end(), [&](QChar c) { return letter(c) || c.isDigit(); });
}

// A path without its first and last "/".
QStringView Trimmed(const QString& path) {
    QStringView p(path);
    if (p.startsWith(u'/')) {
        p = p.sliced(1);
    }
    if (p.endsWith(u'/')) {
        p.chop(1);
    }
    return p;
}

// "", "/", "/en", "/en/".
bool IsRootPath(const QString& path) {
    const QStringView p = Trimmed(path);
    return p.isEmpty() || IsLanguageSegment(p);
}

QString SiteHost(const QUrl& url) {
    QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.startsWith(QStringLiteral("www."))) {
        host.remove(0, 4);
    }
    return host;
}

int DefaultPortOf(const QUrl& url) {
    return url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80;
}

bool SameSite(const QUrl& a, const QUrl& b) {
    if (SiteHost(a) != SiteHost(b)) {
        return false;
    }
    const int portA = a.port(DefaultPortOf(a));
    const int portB = b.port(DefaultPortOf(b));
    // Differing ports match when each is its scheme's default: http on 80 to https on 443 is one
    // site, http on 8080 to https on 443 is not.
    return portA == portB || (portA == DefaultPortOf(a) && portB == DefaultPortOf(b));
}

}  // namespace

bool MovedHome(const QString& requested, const QString& final) {
    const QUrl from(requested);
    const QUrl to(final);
    if (!from.isValid() || !to.isValid() || from.host().isEmpty()) {
        return false;
    }
    // A query on the final address counts as a page of its own, so "/?id=5" is no home page.
    return !IsRootPath(from.path()) && IsRootPath(to.path()) && !to.hasQuery() &&
           SameSite(from, to);
}

QString MovedHomeText() {
    return QStringLiteral("redirected to the site's home page: the page itself may be gone");
}

}  // namespace tarnwick
