/*
 * Makes X.509 certificates in memory with OpenSSL, for servers and CAs in tests. Each starts as an
 * unsigned shell, gets its issuer's name and its extensions, and is signed last, because the
 * signature covers what was set before it. TestPki's constructor makes the roots and the
 * intermediate once, and its const methods sign with them or encode them. Results leave as
 * strings, so a method frees the OpenSSL objects it made before it returns; the destructor frees
 * those kept as members.
 */
#include "test_certificates.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace tarnwick::testing {

namespace {

// The caller owns the result and still has to set the issuer, add extensions and sign. Serial 1 is
// a root, 2 a server's certificate and 3 an intermediate, so a root and what it signs in one chain
// differ.
X509* NewCertificate(EVP_PKEY* key, long serial, const char* commonName) {
    X509* cert = X509_new();
    // The field counts from zero: 2 means X.509 version 3, the version that has extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Starting an hour back keeps a new certificate valid for a clock that runs slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 365);
    X509_set_pubkey(cert, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    return cert;
}

// `value` is in OpenSSL's configuration syntax. "hash" is worked out from the key of `cert`, and
// "keyid" copies the subject key identifier of `issuer`, so those must be in place before the
// call. A value OpenSSL cannot parse adds nothing.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
        X509_add_ext(cert, ext, -1);
        // X509_add_ext added a copy, so this one is still ours to free.
        X509_EXTENSION_free(ext);
    }
}

// `object` in PEM, as `write` (one of OpenSSL's PEM_write_bio_ functions) puts it.
template <typename T>
std::string PemOf(int (*write)(BIO*, const T*), const T* object) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio, object);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    // The bytes belong to the BIO, so they are copied before it is freed.
    std::string pem(data, static_cast<size_t>(n));
    BIO_free(bio);
    return pem;
}

std::string Pem(X509* cert) {
    return PemOf(&PEM_write_bio_X509, cert);
}

// The server's key: a 768-bit RSA key for a weak one (the server itself then allows it).
EVP_PKEY* ServerKey(TestCertificate certificate) {
    if (certificate == TestCertificate::WeakKey) {
        // The function is variadic and reads the RSA size as a size_t; a plain int would not
        // match, hence the cast.
        return EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(768));
    }
    return EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
}

X509* NewCa(EVP_PKEY* key, const char* name) {
    X509* ca = NewCertificate(key, 1, name);
    // A root is its own issuer, so its name goes in both places.
    X509_set_issuer_name(ca, X509_get_subject_name(ca));
    AddExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Certificates this CA signs copy this identifier through "keyid".
    AddExtension(ca, ca, NID_subject_key_identifier, "hash");
    X509_sign(ca, key, EVP_sha256());
    return ca;
}

// A certificate for `key` named `name` that `issuer` signs with `issuerKey`: an
// intermediate CA, or (`ca` false) a certificate that claims no CA's rights.
X509* NewIntermediate(EVP_PKEY* key, const char* name, X509* issuer, EVP_PKEY* issuerKey, bool ca) {
    X509* cert = NewCertificate(key, 3, name);
    X509_set_issuer_name(cert, X509_get_subject_name(issuer));
    // With CA:FALSE the signatures this certificate makes still compute, but a verifier must not
    // accept it as an issuer.
    AddExtension(cert, issuer, NID_basic_constraints,
                 ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
    if (ca) {
        AddExtension(cert, issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    AddExtension(cert, issuer, NID_subject_key_identifier, "hash");
    AddExtension(cert, issuer, NID_authority_key_identifier, "keyid");
    X509_sign(cert, issuerKey, EVP_sha256());
    return cert;
}

// A server's certificate for 127.0.0.1 that `issuer` signs, with `infoAccess` (when set) as
// its Authority Information Access.
X509* NewLeaf(EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, const std::string& infoAccess) {
    X509* cert = NewCertificate(key, 2, "127.0.0.1");
    X509_set_issuer_name(cert, X509_get_subject_name(issuer));
    AddExtension(cert, issuer, NID_subject_alt_name, "IP:127.0.0.1");
    AddExtension(cert, issuer, NID_authority_key_identifier, "keyid");
    if (!infoAccess.empty()) {
        AddExtension(cert, issuer, NID_info_access, infoAccess.c_str());
    }
    X509_sign(cert, issuerKey, EVP_sha256());
    return cert;
}

// The `n` bytes an i2d_ function wrote into `data`, which is let go of.
std::string Encoded(int n, unsigned char* data) {
    // An i2d_ function answers a negative number on failure, which becomes an empty string here.
    std::string der = n > 0
                          ? std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(n))
                          : std::string();
    OPENSSL_free(data);
    return der;
}

std::string Der(X509* cert) {
    // Null asks i2d_X509 to allocate the buffer itself; Encoded frees it.
    unsigned char* data = nullptr;
    const int n = i2d_X509(cert, &data);
    return Encoded(n, data);
}

// A PKCS#7 certificates-only bundle of `cert`, as a CA serves a ".p7c".
PKCS7* Bundle(X509* cert) {
    PKCS7* p7 = PKCS7_new();
    // The type comes first, since it decides which structure the content and the certificate go
    // into. No signer is added, and the bundle takes its own reference to `cert`, which stays the
    // caller's.
    PKCS7_set_type(p7, NID_pkcs7_signed);
    PKCS7_content_new(p7, NID_pkcs7_data);
    PKCS7_add_certificate(p7, cert);
    return p7;
}

std::string KeyPem(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    // No cipher and no passphrase: the key is written unencrypted, so that a server can load it
    // without a prompt.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<size_t>(n));
    BIO_free(bio);
    return pem;
}

std::string HashName(X509* ca) {
    // Eight hex digits, ".0" and the terminator take 11 bytes. The zero padding matters: a hash of
    // 0x2b3c4d gives "002b3c4d.0".
    char hash[16];
    std::snprintf(hash, sizeof hash, "%08lx.0", X509_subject_name_hash(ca));
    return hash;
}

}  // namespace

TestPki::TestPki(Intermediate intermediate) {
    m_rootKey = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    m_strangerKey = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    m_intermediateKey = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    m_root = NewCa(m_rootKey, "Tarnwick Test Root");
    m_stranger = NewCa(m_strangerKey, "Stranger Root");
    const bool stranger = intermediate == Intermediate::OfAStranger;
    // The issuer's certificate and key must change together, or the signature would not match the
    // issuer named. OfAStranger swaps both; NotACa keeps the root as signer and only drops the CA
    // rights.
    m_intermediate = NewIntermediate(
        m_intermediateKey, "Tarnwick Test Intermediate", stranger ? m_stranger : m_root,
        stranger ? m_strangerKey : m_rootKey, intermediate != Intermediate::NotACa);
    m_rootPem = Pem(m_root);
}

TestPki::~TestPki() {
    X509_free(m_intermediate);
    X509_free(m_stranger);
    X509_free(m_root);
    EVP_PKEY_free(m_intermediateKey);
    EVP_PKEY_free(m_strangerKey);
    EVP_PKEY_free(m_rootKey);
}

std::string TestPki::intermediateDer() const {
    return Der(m_intermediate);
}

std::string TestPki::intermediatePem() const {
    return Pem(m_intermediate);
}

std::string TestPki::intermediatePkcs7Der() const {
    PKCS7* p7 = Bundle(m_intermediate);
    unsigned char* data = nullptr;
    const int n = i2d_PKCS7(p7, &data);
    // The encoded bytes are in a buffer of their own, so the bundle can go before they are copied.
    PKCS7_free(p7);
    return Encoded(n, data);
}

std::string TestPki::intermediatePkcs7Pem() const {
    PKCS7* p7 = Bundle(m_intermediate);
    std::string pem = PemOf(&PEM_write_bio_PKCS7, p7);
    PKCS7_free(p7);
    return pem;
}

std::string TestPki::certificateDer(const std::string& infoAccess) const {
    // A throwaway key: only the certificate leaves this method, so no server can present it.
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* cert = NewLeaf(key, m_intermediate, m_intermediateKey, infoAccess);
    std::string der = Der(cert);
    X509_free(cert);
    EVP_PKEY_free(key);
    return der;
}

// Borrows its arguments and copies them out as text, so the caller frees them afterwards. A null
// `chain` leaves chainPem empty. The root named is the trusted one for every kind, also when it
// did not sign `cert`.
ServerCertificate TestPki::served(X509* cert, EVP_PKEY* key, X509* chain) const {
    ServerCertificate served;
    served.certificatePem = Pem(cert);
    served.certificateDer = Der(cert);
    served.keyPem = KeyPem(key);
    if (chain) {
        served.chainPem = Pem(chain);
    }
    served.caPem = m_rootPem;
    served.caHashName = HashName(m_root);
    return served;
}

ServerCertificate TestPki::servedByIntermediate(const std::string& issuerAddress) const {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* cert = NewLeaf(key, m_intermediate, m_intermediateKey,
                         issuerAddress.empty() ? std::string() : "caIssuers;URI:" + issuerAddress);
    ServerCertificate result = served(cert, key, nullptr);
    X509_free(cert);
    EVP_PKEY_free(key);
    return result;
}

ServerCertificate TestPki::serverCertificate(TestCertificate kind) const {
    using C = TestCertificate;
    EVP_PKEY* key = ServerKey(kind);
    const bool otherHost = kind == C::OtherHost;
    X509* cert = NewCertificate(key, 2, otherHost ? "other.test" : "127.0.0.1");
    // Replaces the dates NewCertificate set; this has to happen before signing.
    if (kind == C::Expired) {
        ASN1_TIME_set_string(X509_getm_notBefore(cert), "20190101000000Z");
        ASN1_TIME_set_string(X509_getm_notAfter(cert), "20200102000000Z");
    }
    // The stranger's intermediate, sent with the certificate it signs: the chain the server
    // sends is whole, and ends at a root nobody trusts.
    EVP_PKEY* middleKey = nullptr;
    X509* middle = nullptr;
    if (kind == C::UnknownIssuer) {
        middleKey = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        middle =
            NewIntermediate(middleKey, "Stranger Intermediate", m_stranger, m_strangerKey, true);
    }
    // SelfSigned points back at the certificate and its own key, UnknownIssuer at the intermediate
    // made above, and the rest at the trusted root. Both choices must follow the same cases.
    X509* issuer = kind == C::SelfSigned ? cert : kind == C::UnknownIssuer ? middle : m_root;
    EVP_PKEY* issuerKey = kind == C::SelfSigned      ? key
                          : kind == C::UnknownIssuer ? middleKey
                                                     : m_rootKey;
    X509_set_issuer_name(cert, X509_get_subject_name(issuer));
    AddExtension(cert, issuer, NID_subject_alt_name, otherHost ? "DNS:other.test" : "IP:127.0.0.1");
    // A self-signed certificate has no subject key identifier here for "keyid" to copy.
    if (issuer != cert) {
        AddExtension(cert, issuer, NID_authority_key_identifier, "keyid");
    }
    X509_sign(cert, issuerKey, EVP_sha256());
    // `middle` is null except for UnknownIssuer, so the other kinds are sent alone. The free
    // functions below accept null.
    ServerCertificate result = served(cert, key, middle);
    result.weakKey = kind == C::WeakKey;
    X509_free(middle);
    EVP_PKEY_free(middleKey);
    X509_free(cert);
    EVP_PKEY_free(key);
    return result;
}

ServerCertificate MakeServerCertificate(TestCertificate kind) {
    // The temporary TestPki is gone after this line; the result holds only strings and a flag, so
    // it outlives it.
    return TestPki().serverCertificate(kind);
}

}  // namespace tarnwick::testing
