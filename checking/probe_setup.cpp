#include "probe_setup.h"

#include <cstdlib>

namespace tarnwick {

TrustSettings TrustFromEnvironment(const std::function<QByteArray(const char*)>& variable) {
    TrustSettings t;
    if (const QByteArray bundle = variable("CURL_CA_BUNDLE"); !bundle.isEmpty()) {
        t.caFile = bundle;
        t.keepDefaultDir = true;
        return t;
    }
    t.caFile = variable("SSL_CERT_FILE");
    t.caDir = variable("SSL_CERT_DIR");
    t.keepDefaultDir = !t.caFile.isEmpty() && t.caDir.isEmpty();
    return t;
}

TrustSettings TrustFromEnvironment() {
    return TrustFromEnvironment([](const char* name) { return qgetenv(name); });
}

void ApplyTrust(CURL* easy, const TrustSettings& trust) {
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!trust.caFile.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, trust.caFile.constData());
    }
    if (!trust.caDir.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_CAPATH, trust.caDir.constData());
    } else if (!trust.keepDefaultDir) {
        // libcurl keeps no parsed store across connections while a folder is set; without
        // one the store is parsed once and kept by the multi handle.
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 24L * 3600L);
}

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
    id.userAgent = QByteArrayLiteral("Mozilla/5.0 (compatible; Tarnwick/" TARNWICK_VERSION ")");
    id.acceptLanguage = AcceptLanguageFor(QLocale::system());
    return id;
}

CurlShare::CurlShare() {
    m_share = curl_share_init();
    if (!m_share) {
        return;
    }
    curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &CurlShare::Lock);
    curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &CurlShare::Unlock);
    curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
    for (const curl_lock_data data :
         {CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_CONNECT}) {
        curl_share_setopt(m_share, CURLSHOPT_SHARE, data);
    }
}

CurlShare::~CurlShare() {
    if (m_share) {
        curl_share_cleanup(m_share);
    }
}

void CurlShare::Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<CurlShare*>(self)->m_locks[static_cast<size_t>(data)].lock();
}

void CurlShare::Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<CurlShare*>(self)->m_locks[static_cast<size_t>(data)].unlock();
}

}  // namespace tarnwick
