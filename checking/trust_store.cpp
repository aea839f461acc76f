#include "trust_store.h"

#include <QtGlobal>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstring>

namespace tarnwick {

TrustSettings TrustFromEnvironment(const std::function<QByteArray(const char*)>& variable) {
    TrustSettings t;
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
    const QByteArray file = trust.caFile.isEmpty() ? defaults.file : trust.caFile;
    const QByteArray dir = trust.caDir.isEmpty() ? defaults.dir : trust.caDir;
    m_store = X509_STORE_new();
    if (!m_store) {
        return;
    }
    if (!file.isEmpty() && X509_STORE_load_file(m_store, file.constData()) != 1) {
        // libcurl fails such a connection as a bad certificates file; so does this store.
        m_fileBroken = true;
        ERR_clear_error();
    }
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

CURLcode TrustStore::Install(CURL*, void* sslContext, void* self) {
    const auto* store = static_cast<const TrustStore*>(self);
    if (store->m_fileBroken) {
        return CURLE_SSL_CACERT_BADFILE;
    }
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslContext), store->m_store);
    return CURLE_OK;
}

}  // namespace tarnwick
