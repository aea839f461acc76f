/*
 * Builds the User-Agent and Accept-Language values for requests, the latter from the system locale
 * with English as the last choice.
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
    // The weights fall in steps: "en_US" gives "en-US,en;q=0.9", while a bare "eo" skips the
    // middle entry and gives "eo,en;q=0.9".
    QByteArray value = tag;
    double q = 0.9;
    if (language != tag) {
        value += ",";
        value += language;
        value += ";q=0.9";
        q = 0.8;
    }
    if (language != "en") {
        value += ",en;q=";
        value += QByteArray::number(q, 'f', 1);
    }
    return value;
}

RequestIdentity DefaultIdentity() {
    RequestIdentity id;
    // TARNWICK_VERSION must be a string literal, since it is joined to its neighbours at compile
    // time.
    id.userAgent = QByteArrayLiteral("Mozilla/5.0 (compatible; Tarnwick/" TARNWICK_VERSION ")");
    id.acceptLanguage = AcceptLanguageFor(QLocale::system());
    return id;
}

}  // namespace tarnwick
