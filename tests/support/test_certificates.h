#pragma once

#include <string>

using X509 = struct x509_st;
using EVP_PKEY = struct evp_pkey_st;

namespace tarnwick::testing {

// What an HTTPS test server shows as its certificate: one for 127.0.0.1 that the private
// root signs (Valid), or one that fails verification in one way.
enum class TestCertificate {
    Valid,
    Expired,     // valid from 2019-01-01 to 2020-01-02
    OtherHost,   // for other.test
    SelfSigned,  // signed by its own key, not by the root
    // signed by an intermediate (sent with it) of a root no client is told to trust
    UnknownIssuer,
    WeakKey,  // a 768-bit RSA key
};

// A server's certificate and key in PEM, with what a client needs to trust it.
struct ServerCertificate {
    std::string certificatePem;
    std::string certificateDer;
    std::string keyPem;
    // Certificates sent after the server's own, in PEM; empty when it is sent alone.
    std::string chainPem;
    // The root a client is told to trust, in PEM, and OpenSSL's hashed file name for it in a
    // certificates folder ("1a2b3c4d.0").
    std::string caPem;
    std::string caHashName;
    // A key too weak for OpenSSL's default security level: the server has to allow it.
    bool weakKey = false;
};

// The suite's one certificate maker: a private root that clients trust and an intermediate,
// as a public CA has them (and a stranger's root nobody trusts), and the certificates for
// 127.0.0.1 they sign.
class TestPki {
public:
    enum class Intermediate {
        OfTheRoot,    // signed by the trusted root
        OfAStranger,  // signed by another root, which no client trusts
        NotACa,       // signed by the trusted root, but not a CA certificate
    };
    explicit TestPki(Intermediate intermediate = Intermediate::OfTheRoot);
    ~TestPki();
    TestPki(const TestPki&) = delete;
    TestPki& operator=(const TestPki&) = delete;

    // The trusted root in PEM.
    const std::string& rootPem() const { return m_rootPem; }
    // The intermediate as a CA serves it: DER, PEM, or a PKCS#7 certificates-only bundle in
    // DER or PEM.
    std::string intermediateDer() const;
    std::string intermediatePem() const;
    std::string intermediatePkcs7Der() const;
    std::string intermediatePkcs7Pem() const;
    // A certificate for 127.0.0.1 the intermediate signs, in DER, with `infoAccess` as its
    // Authority Information Access in OpenSSL's configuration form
    // ("caIssuers;URI:http://ca.test/i.cer,OCSP;URI:http://ocsp.test"), none when empty.
    std::string certificateDer(const std::string& infoAccess) const;

    // A server's certificate of `kind`; all but SelfSigned and UnknownIssuer are signed by
    // the root itself.
    ServerCertificate serverCertificate(TestCertificate kind) const;
    // A server's certificate the intermediate signs, sent without it, naming `issuerAddress`
    // (none when empty) as where its issuer's certificate is.
    ServerCertificate servedByIntermediate(const std::string& issuerAddress) const;

private:
    ServerCertificate served(X509* cert, EVP_PKEY* key, X509* chain) const;

    EVP_PKEY* m_rootKey = nullptr;
    EVP_PKEY* m_strangerKey = nullptr;
    EVP_PKEY* m_intermediateKey = nullptr;
    X509* m_root = nullptr;
    X509* m_stranger = nullptr;
    X509* m_intermediate = nullptr;
    std::string m_rootPem;
};

// A server's certificate of `kind` from a private root of its own.
ServerCertificate MakeServerCertificate(TestCertificate kind = TestCertificate::Valid);

}  // namespace tarnwick::testing
