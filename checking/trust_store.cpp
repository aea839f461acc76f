/*
 * Chooses which certificates to trust, loads them once into an OpenSSL store and shares that store
 * with libcurl transfers. Environment settings, with libcurl's defaults filling the gaps, feed the
 * constructor; apply() then registers Install, which libcurl runs for a new TLS context, before
 * the handshake. Install also attaches the transfer's findings to that context, where Verified
 * picks them up to record an expired certificate's last day.
 */
#include "trust_store.h"

#include <QtGlobal>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstring>
#include <ctime>

namespace tarnwick {

TrustSettings TrustFromEnvironment(const std::function<QByteArray(const char*)>& variable) {
    TrustSettings t;
    // CURL_CA_BUNDLE wins outright: SSL_CERT_DIR is then not read either, so the folder stays
    // empty and the constructor falls back to libcurl's default one.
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
            // Assigning to a QByteArray copies the text, so it outlives the handle cleaned up
            // below.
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

// The slot of a TLS context that holds its transfer's findings (a PeerFindings shared
// pointer, let go of with the context).
void FreeFindings(void*, void* findings, CRYPTO_EX_DATA*, int, long, void*) {
    delete static_cast<std::shared_ptr<PeerFindings>*>(findings);
}

int FindingsSlot() {
    // The index is reserved once per process, so Install and Verified use the same slot on every
    // context.
    static const int slot = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, &FreeFindings);
    return slot;
}

QString DayOf(const ASN1_TIME* time) {
    std::tm day{};
    if (!time || ASN1_TIME_to_tm(time, &day) != 1) {
        return {};
    }
    // tm_year counts from 1900 and tm_mon from 0, so 124, 0 and 5 give "2024-01-05".
    return QStringLiteral("%1-%2-%3")
        .arg(day.tm_year + 1900, 4, 10, QLatin1Char('0'))
        .arg(day.tm_mon + 1, 2, 10, QLatin1Char('0'))
        .arg(day.tm_mday, 2, 10, QLatin1Char('0'));
}

bool CurlUsesOpenSsl() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info && info->ssl_version && std::strncmp(info->ssl_version, "OpenSSL/", 8) == 0;
}

}  // namespace

TrustStore::TrustStore(const TrustSettings& trust) {
    // Leaves m_store null, which makes usable() false; Install's cast to SSL_CTX only holds with
    // an OpenSSL backend.
    if (!CurlUsesOpenSsl()) {
        return;
    }
    const DefaultTrust defaults = LibcurlDefaults();
    const QByteArray file = trust.caFile.isEmpty() ? defaults.file : trust.caFile;
    const QByteArray dir = trust.caDir.isEmpty() ? defaults.dir : trust.caDir;
    m_file = file;
    m_store = X509_STORE_new();
    if (!m_store) {
        return;
    }
    if (!file.isEmpty() && X509_STORE_load_file(m_store, file.constData()) != 1) {
        // libcurl fails such a connection as a bad certificates file; so does this store.
        m_fileBroken = true;
        // OpenSSL's error queue belongs to the thread; an entry left here could be taken for the
        // failure of a later TLS call.
        ERR_clear_error();
    }
    // Unlike the file, a folder that fails to load does not fail connections.
    if (!dir.isEmpty() && X509_STORE_load_path(m_store, dir.constData()) != 1) {
        ERR_clear_error();
    }
    // The flags libcurl sets on its own store.
    X509_STORE_set_flags(m_store, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
}

TrustStore::~TrustStore() {
    // Drops only this object's reference; contexts that took the store in Install hold their own.
    X509_STORE_free(m_store);
}

// libcurl keeps the bare `tie` pointer, so the tie, and the store it points to, must outlive any
// handshake of this transfer.
void TrustStore::apply(CURL* easy, TrustTie* tie) const {
    // Nothing for libcurl to load itself: the store comes in through the context callback.
    curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &TrustStore::Install);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, tie);
}

CURLcode TrustStore::Install(CURL*, void* sslContext, void* tie) {
    const auto* t = static_cast<const TrustTie*>(tie);
    if (t->store->m_fileBroken) {
        return CURLE_SSL_CACERT_BADFILE;
    }
    auto* context = static_cast<SSL_CTX*>(sslContext);
    SSL_CTX_set1_cert_store(context, t->store->m_store);
    // Only looks on where libcurl set no callback of its own, which it would rely on.
    if (t->findings && !SSL_CTX_get_verify_callback(context)) {
        // Overwriting a slot does not run FreeFindings, so an earlier pointer is deleted first;
        // for an empty slot this deletes null, which does nothing.
        delete static_cast<std::shared_ptr<PeerFindings>*>(
            SSL_CTX_get_ex_data(context, FindingsSlot()));
        SSL_CTX_set_ex_data(context, FindingsSlot(),
                            new std::shared_ptr<PeerFindings>(t->findings));
        // The mode libcurl chose stays; the callback only looks on.
        SSL_CTX_set_verify(context, SSL_CTX_get_verify_mode(context), &TrustStore::Verified);
    }
    return CURLE_OK;
}

// Returns `ok` unchanged on every path, so recording the date never alters the verdict.
int TrustStore::Verified(int ok, X509_STORE_CTX* context) {
    if (ok || X509_STORE_CTX_get_error(context) != X509_V_ERR_CERT_HAS_EXPIRED) {
        return ok;
    }
    // OpenSSL stores the connection's SSL in the verification context; from it the path leads to
    // the SSL_CTX and its findings slot.
    const auto* ssl = static_cast<const SSL*>(
        X509_STORE_CTX_get_ex_data(context, SSL_get_ex_data_X509_STORE_CTX_idx()));
    const auto* findings = ssl ? static_cast<const std::shared_ptr<PeerFindings>*>(
                                     SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), FindingsSlot()))
                               : nullptr;
    if (findings && *findings) {
        (*findings)->expiredOn =
            DayOf(X509_get0_notAfter(X509_STORE_CTX_get_current_cert(context)));
    }
    return ok;
}

}  // namespace tarnwick
