/*
 * Works out how requests present their client: language preferences taken from a locale, and a
 * User-Agent, held together in a RequestIdentity. DefaultIdentity fills one from the system
 * locale, and NavigationHeaders puts its language among otherwise fixed header lines. The
 * User-Agent is not among those lines, so it has to be sent separately.
 */
#include "request_identity.h"

namespace tarnwick {

QByteArray AcceptLanguageFor(const QLocale& locale) {
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) {
        return QByteArrayLiteral("en");
    }
    // "de_CH" -> "de-CH", then the bare language, then English.
    const QByteArray tag = locale.name().toLatin1().replace('_', '-');
    const qsizetype dash = tag.indexOf('-');
    const QByteArray language = dash < 0 ? tag : tag.left(dash);
    if (language.isEmpty()) {
        return QByteArrayLiteral("en");
    }
    QByteArray value = tag;
    // The weight English gets if it is added below: 0.9 straight after a bare tag ("de,en;q=0.9"),
    // 0.8 once the bare language has taken 0.9. "en-GB" ends as "en-GB,en;q=0.9", without naming
    // English twice.
    double q = 0.9;
    if (language != tag) {
        value += ",";
        value += language;
        value += ";q=0.9";
        q = 0.8;
    }
    if (language != "en") {
        value += ",en;q=";
        // QByteArray::number ignores the locale, so the decimal mark is a dot even where users
        // write a comma.
        value += QByteArray::number(q, 'f', 1);
    }
    return value;
}

QByteArray BuiltInUserAgent() {
    return QByteArrayLiteral(
               "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like "
               "Gecko; compatible; Tarnwick/" TARNWICK_VERSION ") Chrome/") +
           QByteArray::number(kChromeMajor) + QByteArrayLiteral(".0.0.0 Safari/537.36");
}

RequestIdentity DefaultIdentity() {
    RequestIdentity id;
    id.userAgent = BuiltInUserAgent();
    id.acceptLanguage = AcceptLanguageFor(QLocale::system());
    return id;
}

QList<QByteArray> NavigationHeaders(const RequestIdentity& identity) {
    QList<QByteArray> headers{QByteArrayLiteral(
        "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8")};
    // Without a language the line is left out rather than sent with no value.
    if (!identity.acceptLanguage.isEmpty()) {
        headers.append("Accept-Language: " + identity.acceptLanguage);
    }
    headers.append(QByteArrayLiteral("Upgrade-Insecure-Requests: 1"));
    headers.append(QByteArrayLiteral("Sec-Fetch-Dest: document"));
    headers.append(QByteArrayLiteral("Sec-Fetch-Mode: navigate"));
    headers.append(QByteArrayLiteral("Sec-Fetch-Site: none"));
    headers.append(QByteArrayLiteral("Sec-Fetch-User: ?1"));
    return headers;
}

}  // namespace tarnwick
