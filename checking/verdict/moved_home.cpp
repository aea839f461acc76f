/*
 * Judges whether a redirect chain ended on a home page, of the link's own site or of another, from
 * the requested and the final address only. Both tests share one idea of a root path, which may
 * hold a language segment, and one of a site, made of host and port; they differ in whether the
 * sites must match. SiteHost is also the host comparison for other code.
 */
#include "moved_home.h"
#include "reason_texts.h"

#include <QUrl>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace tarnwick {

namespace {

// The two-letter language codes (ISO 639-1), sorted: a site's language roots ("/en/") use
// them, and most other two-letter paths ("/ok", "/go") are pages.
constexpr std::string_view kLanguages[] = {
    "aa", "ab", "ae", "af", "ak", "am", "an", "ar", "as", "av", "ay", "az", "ba", "be", "bg", "bi",
    "bm", "bn", "bo", "br", "bs", "ca", "ce", "ch", "co", "cr", "cs", "cu", "cv", "cy", "da", "de",
    "dv", "dz", "ee", "el", "en", "eo", "es", "et", "eu", "fa", "ff", "fi", "fj", "fo", "fr", "fy",
    "ga", "gd", "gl", "gn", "gu", "gv", "ha", "he", "hi", "ho", "hr", "ht", "hu", "hy", "hz", "ia",
    "id", "ie", "ig", "ii", "ik", "io", "is", "it", "iu", "ja", "jv", "ka", "kg", "ki", "kj", "kk",
    "kl", "km", "kn", "ko", "kr", "ks", "ku", "kv", "kw", "ky", "la", "lb", "lg", "li", "ln", "lo",
    "lt", "lu", "lv", "mg", "mh", "mi", "mk", "ml", "mn", "mr", "ms", "mt", "my", "na", "nb", "nd",
    "ne", "ng", "nl", "nn", "no", "nr", "nv", "ny", "oc", "oj", "om", "or", "os", "pa", "pi", "pl",
    "ps", "pt", "qu", "rm", "rn", "ro", "ru", "rw", "sa", "sc", "sd", "se", "sg", "si", "sk", "sl",
    "sm", "sn", "so", "sq", "sr", "ss", "st", "su", "sv", "sw", "ta", "te", "tg", "th", "ti", "tk",
    "tl", "tn", "to", "tr", "ts", "tt", "tw", "ty", "ug", "uk", "ur", "uz", "ve", "vi", "vo", "wa",
    "wo", "xh", "yi", "yo", "za", "zh", "zu"};

// "en", "de-DE", "pt_br", "zh-Hans", "es-419": a language, maybe with a region or script.
bool IsLanguageSegment(QStringView segment) {
    if (segment.size() < 2) {
        return false;
    }
    const char code[] = {static_cast<char>(segment[0].toLower().unicode()),
                         static_cast<char>(segment[1].toLower().unicode())};
    // The binary search needs kLanguages kept in sorted order: a code added out of place may be
    // missed. The length is given because `code` has no terminating null.
    if (!std::binary_search(std::begin(kLanguages), std::end(kLanguages),
                            std::string_view(code, 2))) {
        return false;
    }
    if (segment.size() == 2) {
        return true;
    }
    // At least three characters are left here, so sliced(3) stays in range. "es-419" leaves "419"
    // and passes; "en-" leaves nothing and "english" has no separator, so both fail.
    const QStringView rest = segment.sliced(3);
    return (segment[2] == u'-' || segment[2] == u'_') && rest.size() >= 2 && rest.size() <= 8 &&
           std::all_of(rest.begin(), rest.end(), [](QChar c) {
               return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'z');
           });
}

// A path without its first and last "/".
QStringView Trimmed(const QString& path) {
    // The result is a view into `path`, which must outlive it. A lone "/" is used up by the first
    // test and leaves an empty view.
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
    // A deeper path such as "/en/docs" is no root: its third character, once trimmed, is a slash
    // and not a separator.
    return p.isEmpty() || IsLanguageSegment(p);
}

// The same host ("www." aside) on the same port, or each on its scheme's own port.
bool SameSite(const RequestUrl& a, const RequestUrl& b) {
    // From http on port 80 to https on port 443 the ports differ, yet each is the default, so the
    // site is the same; from http on 8080 to https on 443 it is not.
    return SiteHost(a.host()) == SiteHost(b.host()) &&
           (a.port() == b.port() || (a.onDefaultPort() && b.onDefaultPort()));
}

}  // namespace

QString SiteHost(QStringView host) {
    QString site = host.toString().toLower();
    if (site.startsWith(QStringLiteral("www."))) {
        site.remove(0, 4);
    }
    return site;
}

bool MovedHome(const RequestUrl& requested, const RequestUrl& final) {
    const QUrl from(requested.text());
    const QUrl to(final.text());
    if (requested.isEmpty() || final.isEmpty() || !from.isValid() || !to.isValid() ||
        from.host().isEmpty()) {
        return false;
    }
    // Only the requested path counts as going beyond the root: "/?p=5" is a root already and
    // cannot move home, while "/docs/x" ending on "/en/" does.
    return !IsRootPath(from.path()) && IsRootPath(to.path()) && !to.hasQuery() &&
           SameSite(requested, final);
}

bool EndsOnAnotherSitesHome(const RequestUrl& requested, const RequestUrl& final) {
    const QUrl to(final.text());
    if (requested.isEmpty() || final.isEmpty() || !to.isValid()) {
        return false;
    }
    // Unlike in MovedHome, the requested path plays no part: a link to one site's root that ends
    // on another's counts as well.
    return IsRootPath(to.path()) && !to.hasQuery() && !SameSite(requested, final);
}

QString MovedHomeText() {
    return EnglishReason(QT_TRANSLATE_NOOP(
        "Reason", "redirected to the site's home page: the page itself may be gone"));
}

}  // namespace tarnwick
