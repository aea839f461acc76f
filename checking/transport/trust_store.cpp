#include "trust_store.h"

#include "issuer_certificates.h"

#include <QtGlobal>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstring>
#include <ctime>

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

// The slot of a TLS context that holds its transfer's findings (a PeerFindings shared
// pointer, let go of with the context).
void FreeFindings(void*, void* findings, CRYPTO_EX_DATA*, int, long, void*) {
    delete static_cast<std::shared_ptr<PeerFindings>*>(findings);
}

int FindingsSlot() {
    static const int slot = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, &FreeFindings);
    return slot;
}

// The slot of a TLS context that holds the fetched issuers its verification may use.
void FreeIssuers(void*, void* issuers, CRYPTO_EX_DATA*, int, long, void*) {
    delete static_cast<std::shared_ptr<const IssuerCertificates>*>(issuers);
}

int IssuersSlot() {
    static const int slot = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, &FreeIssuers);
    return slot;
}

// What the context of the connection under verification holds in `slot`, or null.
void* ContextData(X509_STORE_CTX* context, int slot) {
    const auto* ssl = static_cast<const SSL*>(
        X509_STORE_CTX_get_ex_data(context, SSL_get_ex_data_X509_STORE_CTX_idx()));
    return ssl ? SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), slot) : nullptr;
}

PeerFindings* FindingsOf(X509_STORE_CTX* context) {
    auto* findings =
        static_cast<std::shared_ptr<PeerFindings>*>(ContextData(context, FindingsSlot()));
    return findings ? findings->get() : nullptr;
}

QByteArray Der(X509* certificate) {
    unsigned char* data = nullptr;
    const int length = certificate ? i2d_X509(certificate, &data) : -1;
    QByteArray der;
    if (length > 0) {
        der = QByteArray(reinterpret_cast<const char*>(data), length);
    }
    OPENSSL_free(data);
    return der;
}

QString DayOf(const ASN1_TIME* time) {
    std::tm day{};
    if (!time || ASN1_TIME_to_tm(time, &day) != 1) {
        return {};
    }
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
    if (t->issuers) {
        delete static_cast<std::shared_ptr<const IssuerCertificates>*>(
            SSL_CTX_get_ex_data(context, IssuersSlot()));
        SSL_CTX_set_ex_data(context, IssuersSlot(),
                            new std::shared_ptr<const IssuerCertificates>(t->issuers));
        SSL_CTX_set_cert_verify_callback(context, &TrustStore::VerifyWithIssuers, nullptr);
    }
    // Only looks on where libcurl set no callback of its own, which it would rely on.
    if (t->findings && !SSL_CTX_get_verify_callback(context)) {
        delete static_cast<std::shared_ptr<PeerFindings>*>(
            SSL_CTX_get_ex_data(context, FindingsSlot()));
        SSL_CTX_set_ex_data(context, FindingsSlot(),
                            new std::shared_ptr<PeerFindings>(t->findings));
        // The mode libcurl chose stays; the callback only looks on.
        SSL_CTX_set_verify(context, SSL_CTX_get_verify_mode(context), &TrustStore::Verified);
    }
    return CURLE_OK;
}

int TrustStore::Verified(int ok, X509_STORE_CTX* context) {
    if (ok) {
        return ok;
    }
    const int error = X509_STORE_CTX_get_error(context);
    PeerFindings* findings = FindingsOf(context);
    if (!findings) {
        return ok;
    }
    if (error == X509_V_ERR_CERT_HAS_EXPIRED) {
        findings->expiredOn = DayOf(X509_get0_notAfter(X509_STORE_CTX_get_current_cert(context)));
    }
    // At depth 0 the chain stopped at the server's own certificate: its issuer is in neither
    // what the server sent nor the store.
    if ((error == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY ||
         error == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT ||
         error == X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE) &&
        X509_STORE_CTX_get_error_depth(context) == 0) {
        findings->leafIssuerMissing = true;
        findings->leafDer = Der(X509_STORE_CTX_get_current_cert(context));
    }
    return ok;
}

// The verification of a connection given fetched issuers: OpenSSL's own, with the fetched
// certificates beside the server's chain as untrusted intermediates for that verification
// alone. The store, and so what is trusted, stays as it is.
int TrustStore::VerifyWithIssuers(X509_STORE_CTX* context, void*) {
    const auto* held = static_cast<const std::shared_ptr<const IssuerCertificates>*>(
        ContextData(context, IssuersSlot()));
    STACK_OF(X509)* sent = X509_STORE_CTX_get0_untrusted(context);
    STACK_OF(X509)* both = sent ? sk_X509_dup(sent) : sk_X509_new_null();
    if (!both) {
        return X509_verify_cert(context);
    }
    if (held && *held) {
        for (X509* c : (*held)->certificates()) {
            sk_X509_push(both, c);
        }
    }
    X509_STORE_CTX_set0_untrusted(context, both);
    const int verified = X509_verify_cert(context);
    X509_STORE_CTX_set0_untrusted(context, sent);
    sk_X509_free(both);
    return verified;
}

}  // namespace tarnwick
