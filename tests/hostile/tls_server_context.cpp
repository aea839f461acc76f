/*
 * Builds a self-signed server certificate in memory and loads it with its key into a TLS context.
 * The context is kept only if every checked step succeeds; otherwise get() returns null, which
 * callers must test for.
 */
#include "tls_server_context.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace tarnwick::testing {

TlsServerContext::TlsServerContext(std::chrono::hours notBefore, std::chrono::hours notAfter) {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* cert = X509_new();
    if (!key || !cert) {
        EVP_PKEY_free(key);
        X509_free(cert);
        return;
    }
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Offsets are in seconds from now: -1h becomes -3600, an hour ago.
    X509_gmtime_adj(X509_getm_notBefore(cert),
                    std::chrono::duration_cast<std::chrono::seconds>(notBefore).count());
    X509_gmtime_adj(X509_getm_notAfter(cert),
                    std::chrono::duration_cast<std::chrono::seconds>(notAfter).count());
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    // Signed last, because the signature covers the fields set above.
    if (X509_sign(cert, key, EVP_sha256()) > 0) {
        m_ctx = SSL_CTX_new(TLS_server_method());
        if (m_ctx && (SSL_CTX_use_certificate(m_ctx, cert) != 1 ||
                      SSL_CTX_use_PrivateKey(m_ctx, key) != 1)) {
            SSL_CTX_free(m_ctx);
            m_ctx = nullptr;
        }
    }
    // The context holds its own references to both, so the local ones are released on success and
    // failure alike.
    X509_free(cert);
    EVP_PKEY_free(key);
}

TlsServerContext::~TlsServerContext() {
    SSL_CTX_free(m_ctx);
}

}  // namespace tarnwick::testing
