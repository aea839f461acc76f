#pragma once

#include <QByteArray>
#include <QList>

#include <memory>
#include <vector>

using X509 = struct x509_st;

namespace tarnwick {

// Certificates fetched from the address a server's certificate gives for its issuer ("CA
// Issuers" in its Authority Information Access). They only ever go into a verification as
// untrusted intermediates, beside the chain the server sent: never into the trust store,
// where they would be taken as trust anchors.
class IssuerCertificates {
public:
    IssuerCertificates() = default;
    ~IssuerCertificates();
    IssuerCertificates(const IssuerCertificates&) = delete;
    IssuerCertificates& operator=(const IssuerCertificates&) = delete;

    // The certificates of an answer: one in DER, any number in PEM, or a PKCS#7
    // certificates-only bundle in DER or PEM. Null when it holds none, or anything that is
    // not one of these forms.
    static std::shared_ptr<const IssuerCertificates> Parse(const QByteArray& body);

    // The certificates of `fetched` that can be the issuer of the certificate `der`: CA
    // certificates whose name, key identifier and key usage fit it. Null when none does (a
    // certificate that is not a CA, or the certificate itself served as its own issuer).
    static std::shared_ptr<const IssuerCertificates> IssuersOf(
        const QByteArray& der,
        const std::vector<std::shared_ptr<const IssuerCertificates>>& fetched);

    const std::vector<X509*>& certificates() const { return m_certificates; }

private:
    // Whether `certificate` is one of these (the same certificate, not only the same name).
    bool contains(const X509* certificate) const;

    std::vector<X509*> m_certificates;  // owned
};

// The http addresses the certificate `der` names for its issuer's certificate, in its
// order, without repeats and at most four. Others (https, ldap) are not fetched, as
// browsers do not fetch them: fetching one over TLS would need the very chain it completes.
QList<QByteArray> IssuerAddresses(const QByteArray& der);

}  // namespace tarnwick
