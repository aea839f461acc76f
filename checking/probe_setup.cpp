/*
 * Prepares what the transfers of a run have in common: certificate trust, the headers that
 * identify the client, and a curl share. Trust settings are read from environment variables;
 * TrustStore parses them once into an OpenSSL store, and ApplyTrust points each easy handle at
 * that store or, when it is not usable, at the file and directory themselves. CurlShare lets
 * handles share lookups, TLS sessions and, if asked, connections. Both classes give curl a pointer
 * to themselves, so they must outlive the handles that use them.
 */
#include "probe_setup.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <cstring>

namespace tarnwick {

TrustSettings TrustFromEnvironment(const std::function<QByteArray(const char*)>& variable) {
    TrustSettings t;
    // This variable wins alone: when it is set the other two are not read and caDir stays empty.
    if (const QByteArray bundle = variable("CURL_CA_BUNDLE"); !bundle.isEmpty()) {
        t.caFile = bundle;
        return t;
    }
    t.caFile = variable("SSL_CERT_FILE");
    t.caDir = variable("SSL_CERT_DIR");
    return t;
}

TrustSettings TrustFromEnvironment() {
    return TrustFromEnvironment([](const char* name) { return qgetenv(name); });
}

namespace {

// libcurl's built-in trust locations.
struct DefaultTrust {
    QByteArray file;
    QByteArray dir;
};

// Asks a throwaway easy handle. The strings belong to that handle, so they are copied before it is
// cleaned up.
DefaultTrust LibcurlDefaults() {
    DefaultTrust d;
    if (CURL* easy = curl_easy_init()) {
        char* text = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &text) == CURLE_OK && text) {
            d.file = text;
        }
        text = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_CAPATH, &text) == CURLE_OK && text) {
            d.dir = text;
        }
        curl_easy_cleanup(easy);
    }
    return d;
}

// An OpenSSL store fits only into an OpenSSL context. A version string that begins otherwise, such
// as "LibreSSL/", leaves the store unmade, and libcurl then loads the trust itself.
bool CurlUsesOpenSsl() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info && info->ssl_version && std::strncmp(info->ssl_version, "OpenSSL/", 8) == 0;
}

}  // namespace

TrustStore::TrustStore(const TrustSettings& trust) {
    if (!CurlUsesOpenSsl()) {
        return;
    }
    const DefaultTrust defaults = LibcurlDefaults();
    // File and directory fall back separately: with only a file configured, libcurl's default
    // directory is still loaded beside it.
    const QByteArray file = trust.caFile.isEmpty() ? defaults.file : trust.caFile;
    const QByteArray dir = trust.caDir.isEmpty() ? defaults.dir : trust.caDir;
    m_store = X509_STORE_new();
    if (!m_store) {
        return;
    }
    if (!file.isEmpty() && X509_STORE_load_file(m_store, file.constData()) != 1) {
        // libcurl fails such a connection as a bad certificates file; so does this store.
        m_fileBroken = true;
        // Errors stay in OpenSSL's queue for this thread, where a later TLS call could take them
        // for its own.
        ERR_clear_error();
    }
    // Unlike a broken file, a directory that cannot be loaded is passed over and fails no
    // connection.
    if (!dir.isEmpty() && X509_STORE_load_path(m_store, dir.constData()) != 1) {
        ERR_clear_error();
    }
    // The flags libcurl sets on its own store.
    X509_STORE_set_flags(m_store, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
}

TrustStore::~TrustStore() {
    X509_STORE_free(m_store);
}

void TrustStore::apply(CURL* easy) const {
    // Nothing for libcurl to load itself: the store comes in through the context callback.
    curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &TrustStore::Install);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, const_cast<TrustStore*>(this));
}

// libcurl calls this while it sets up a TLS context, and any result but CURLE_OK fails the
// connection. The set1 call takes a reference of its own, so freeing the context leaves the store
// alive for the other transfers.
CURLcode TrustStore::Install(CURL*, void* sslContext, void* self) {
    const auto* store = static_cast<const TrustStore*>(self);
    if (store->m_fileBroken) {
        return CURLE_SSL_CACERT_BADFILE;
    }
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslContext), store->m_store);
    return CURLE_OK;
}

void ApplyTrust(CURL* easy, const ProbeSetup& setup) {
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (setup.store && setup.store->usable()) {
        setup.store->apply(easy);
        return;
    }
    // An empty setting is left alone, which keeps libcurl's built-in location.
    if (!setup.trust.caFile.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, setup.trust.caFile.constData());
    }
    if (!setup.trust.caDir.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_CAPATH, setup.trust.caDir.constData());
    }
}

// Builds the header value in falling preference: "de_CH" gives "de-CH,de;q=0.9,en;q=0.8" and
// "en_US" gives "en-US,en;q=0.9". English is added only when it is not already the language.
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

CurlShare::CurlShare(bool connections) {
    m_share = curl_share_init();
    if (!m_share) {
        return;
    }
    curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &CurlShare::Lock);
    curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &CurlShare::Unlock);
    // The callbacks find their mutexes through this address, so the object must not move while the
    // share exists.
    curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    if (connections) {
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    }
}

CurlShare::~CurlShare() {
    if (m_share) {
        curl_share_cleanup(m_share);
    }
}

// Each kind of shared data has its own mutex, so a DNS lookup does not hold up a TLS session. The
// access mode is ignored: readers exclude each other too.
void CurlShare::Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<CurlShare*>(self)->m_locks[static_cast<size_t>(data)].lock();
}

void CurlShare::Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<CurlShare*>(self)->m_locks[static_cast<size_t>(data)].unlock();
}

}  // namespace tarnwick
