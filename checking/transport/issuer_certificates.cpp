/*
 * Turns bytes into OpenSSL certificates and picks those that can complete a chain.
 * IssuerAddresses() reads from a certificate where its issuer can be fetched, Parse() reads what
 * came back, and IssuersOf() keeps the certificates that fit. Each pointer in a set holds one
 * reference, dropped by the destructor, so a certificate in two sets is referenced twice. All
 * three functions leave the thread's OpenSSL error queue empty.
 */
#include "issuer_certificates.h"

#include "request_url.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstring>

namespace tarnwick {

namespace {

constexpr int kMostAddresses = 4;

const unsigned char* Bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// The certificates of a PKCS#7 bundle, up-referenced into `out`; false when it is not a
// signed-data bundle (the form a certificates-only ".p7c" file takes).
bool TakeBundle(PKCS7* bundle, std::vector<X509*>& out) {
    if (!bundle || OBJ_obj2nid(bundle->type) != NID_pkcs7_signed || !bundle->d.sign) {
        return false;
    }
    STACK_OF(X509)* certificates = bundle->d.sign->cert;
    // A bundle without certificates has a null stack, whose count is -1, so the loop does not run.
    for (int i = 0; i < sk_X509_num(certificates); ++i) {
        X509* c = sk_X509_value(certificates, i);
        // The caller frees the bundle and its references with it, so each certificate kept needs
        // one of its own.
        if (X509_up_ref(c) == 1) {
            out.push_back(c);
        }
    }
    return true;
}

// DER: one certificate or one bundle, with nothing after it.
bool ParseDer(const QByteArray& body, std::vector<X509*>& out) {
    const unsigned char* p = Bytes(body);
    if (X509* c = d2i_X509(nullptr, &p, body.size())) {
        // d2i_X509 moves `p` past what it read: short of the end, bytes follow the certificate and
        // the whole body is refused.
        if (p == Bytes(body) + body.size()) {
            out.push_back(c);
            return true;
        }
        X509_free(c);
        return false;
    }
    p = Bytes(body);
    PKCS7* bundle = d2i_PKCS7(nullptr, &p, body.size());
    const bool ok = bundle && p == Bytes(body) + body.size() && TakeBundle(bundle, out);
    PKCS7_free(bundle);
    return ok;
}

// PEM: every CERTIFICATE and PKCS7 block, in order; any other block is passed over.
bool ParsePem(const QByteArray& body, std::vector<X509*>& out) {
    BIO* bio = BIO_new_mem_buf(body.constData(), static_cast<int>(body.size()));
    if (!bio) {
        return false;
    }
    char* name = nullptr;
    char* header = nullptr;
    unsigned char* data = nullptr;
    long length = 0;
    // Each successful read allocates all three buffers anew, hence the frees at the end of every
    // round. The loop stops at the end of the input or at a malformed block, keeping what came
    // before.
    while (PEM_read_bio(bio, &name, &header, &data, &length) == 1) {
        const unsigned char* p = data;
        if (std::strcmp(name, PEM_STRING_X509) == 0 ||
            std::strcmp(name, PEM_STRING_X509_OLD) == 0) {
            // A block that does not decode is skipped; the others still count.
            if (X509* c = d2i_X509(nullptr, &p, length)) {
                out.push_back(c);
            }
        } else if (std::strcmp(name, PEM_STRING_PKCS7) == 0) {
            PKCS7* bundle = d2i_PKCS7(nullptr, &p, length);
            TakeBundle(bundle, out);
            PKCS7_free(bundle);
        }
        OPENSSL_free(name);
        OPENSSL_free(header);
        OPENSSL_free(data);
    }
    BIO_free(bio);
    return !out.empty();
}

// The certificate `der`, null when it is none.
X509* Certificate(const QByteArray& der) {
    const unsigned char* p = Bytes(der);
    return d2i_X509(nullptr, &p, der.size());
}

}  // namespace

IssuerCertificates::~IssuerCertificates() {
    for (X509* c : m_certificates) {
        X509_free(c);
    }
}

std::shared_ptr<const IssuerCertificates> IssuerCertificates::Parse(const QByteArray& body) {
    auto set = std::make_shared<IssuerCertificates>();
    // The marker may stand anywhere, so text ahead of the first PEM block does no harm.
    const bool pem = body.contains("-----BEGIN ");
    const bool ok = pem ? ParsePem(body, set->m_certificates) : ParseDer(body, set->m_certificates);
    // What OpenSSL noted on the way is no concern of the next connection's.
    ERR_clear_error();
    if (!ok || set->m_certificates.empty()) {
        return nullptr;
    }
    return set;
}

std::shared_ptr<const IssuerCertificates> IssuerCertificates::IssuersOf(
    const QByteArray& der, const std::vector<std::shared_ptr<const IssuerCertificates>>& fetched) {
    X509* subject = Certificate(der);
    if (!subject) {
        ERR_clear_error();
        return nullptr;
    }
    auto issuers = std::make_shared<IssuerCertificates>();
    for (const auto& set : fetched) {
        if (!set) {
            continue;
        }
        for (X509* c : set->m_certificates) {
            // X509_check_ca gives 0 for a certificate that is no CA. X509_check_issued compares
            // names and key identifiers but does not verify the signature; that is left to the
            // verification. The reference is taken last, so none is leaked when an earlier test
            // fails.
            if (X509_check_ca(c) >= 1 && X509_check_issued(c, subject) == X509_V_OK &&
                !issuers->contains(c) && X509_up_ref(c) == 1) {
                issuers->m_certificates.push_back(c);
            }
        }
    }
    X509_free(subject);
    ERR_clear_error();
    if (issuers->m_certificates.empty()) {
        return nullptr;
    }
    return issuers;
}

bool IssuerCertificates::contains(const X509* certificate) const {
    return std::any_of(m_certificates.begin(), m_certificates.end(),
                       [certificate](const X509* c) { return X509_cmp(c, certificate) == 0; });
}

QList<QByteArray> IssuerAddresses(const QByteArray& der) {
    QList<QByteArray> addresses;
    X509* certificate = Certificate(der);
    if (!certificate) {
        ERR_clear_error();
        return addresses;
    }
    // Null when the certificate lacks the extension: the loop then does not run and the free does
    // nothing.
    auto* access = static_cast<AUTHORITY_INFO_ACCESS*>(
        X509_get_ext_d2i(certificate, NID_info_access, nullptr, nullptr));
    for (int i = 0; i < sk_ACCESS_DESCRIPTION_num(access); ++i) {
        const ACCESS_DESCRIPTION* d = sk_ACCESS_DESCRIPTION_value(access, i);
        // The location is a union, so its type must be known to be a URI before that member is
        // read.
        if (OBJ_obj2nid(d->method) != NID_ad_ca_issuers || d->location->type != GEN_URI) {
            continue;
        }
        const ASN1_IA5STRING* uri = d->location->d.uniformResourceIdentifier;
        // Copied by its stated length, not up to a terminator, so that a NUL inside the address
        // survives to be caught below. Passed on as a C string, such an address would be cut short
        // there.
        const QByteArray address(reinterpret_cast<const char*>(ASN1_STRING_get0_data(uri)),
                                 ASN1_STRING_length(uri));
        // Fetched over plain http alone, as browsers fetch them.
        const RequestUrl url = RequestUrl::Of(QString::fromLatin1(address));
        if (!url.isEmpty() && !url.https() && !url.host().isEmpty() && !address.contains('\0') &&
            !addresses.contains(address)) {
            addresses.append(address);
            // Only accepted addresses count: after two ldap entries and one repeat, four different
            // http ones are still taken.
            if (addresses.size() == kMostAddresses) {
                break;
            }
        }
    }
    AUTHORITY_INFO_ACCESS_free(access);
    X509_free(certificate);
    ERR_clear_error();
    return addresses;
}

}  // namespace tarnwick
