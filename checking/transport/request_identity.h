#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>

namespace tarnwick {

// The major version of the Chrome whose tokens the built-in User-Agent carries, moved on
// with each release of Tarnwick.
inline constexpr int kChromeMajor = 156;

// "de-CH,de;q=0.9,en;q=0.8" for a Swiss German locale; "en" for C, POSIX and English.
QByteArray AcceptLanguageFor(const QLocale& locale);

// The built-in User-Agent: a crawler's form that names Tarnwick and carries the browser
// tokens sites that screen clients look for,
// "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko; compatible;
// Tarnwick/1.21) Chrome/143.0.0.0 Safari/537.36".
QByteArray BuiltInUserAgent();

// The request headers every probe sends, built once.
struct RequestIdentity {
    QByteArray userAgent;       // BuiltInUserAgent() unless the user named another
    QByteArray acceptLanguage;  // from the user's locale
};
RequestIdentity DefaultIdentity();

// The headers of a browser's navigation to a page typed in, beside the User-Agent:
// Accept (pages first), Accept-Language, Upgrade-Insecure-Requests and the Sec-Fetch ones.
QList<QByteArray> NavigationHeaders(const RequestIdentity& identity);

}  // namespace tarnwick
