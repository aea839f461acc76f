#pragma once

#include <QByteArray>
#include <QLocale>

namespace tarnwick {

// "de-CH,de;q=0.9,en;q=0.8" for a Swiss German locale; "en" for C, POSIX and English.
QByteArray AcceptLanguageFor(const QLocale& locale);

// The request headers every probe sends, built once.
struct RequestIdentity {
    QByteArray userAgent;       // "Mozilla/5.0 (compatible; Tarnwick/1.21)"
    QByteArray acceptLanguage;  // from the user's locale
};
RequestIdentity DefaultIdentity();

}  // namespace tarnwick
