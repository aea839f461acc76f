#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using SSL_CTX = struct ssl_ctx_st;
using X509 = struct x509_st;
using EVP_PKEY = struct evp_pkey_st;

namespace tarnwick::testing {

// What an HTTPS test server shows as its certificate: one for 127.0.0.1 signed by the
// server's own CA (Valid), or one that fails verification in one way.
enum class TestCertificate {
    Valid,
    Expired,     // valid from 2019-01-01 to 2020-01-02
    OtherHost,   // for other.test
    SelfSigned,  // signed by its own key, not by the CA
    // signed by an intermediate (sent with it) of a CA no client is told to trust
    UnknownIssuer,
    WeakKey,  // a 768-bit RSA key
};

// A private root that clients trust and an intermediate, as a public CA has them, for
// servers that send their certificate without the intermediate.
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

private:
    friend class TlsTestServer;
    EVP_PKEY* m_rootKey = nullptr;
    EVP_PKEY* m_strangerKey = nullptr;
    EVP_PKEY* m_intermediateKey = nullptr;
    X509* m_root = nullptr;
    X509* m_stranger = nullptr;
    X509* m_intermediate = nullptr;
    std::string m_rootPem;
};

// A private certificate authority and an HTTPS server on 127.0.0.1 whose certificate it
// signs, as a company's own CA would. Each connection is served on its own thread and kept
// open for further requests (or closed after one answer, `keepOpen` false); every request
// gets 200 with a short body. It stops when destroyed, or by itself once `lifetime` has
// passed.
class TlsTestServer {
public:
    explicit TlsTestServer(bool keepOpen = true,
                           std::chrono::milliseconds lifetime = std::chrono::seconds(30),
                           TestCertificate certificate = TestCertificate::Valid);
    ~TlsTestServer();
    // A server whose certificate for 127.0.0.1 the intermediate of `pki` signs, sent alone;
    // the certificate names `issuerAddress` (none when empty) as where its issuer's
    // certificate is. caPem() is the root of `pki`.
    TlsTestServer(const TestPki& pki, const std::string& issuerAddress,
                  std::chrono::milliseconds lifetime = std::chrono::seconds(30));
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    bool listening() const { return m_listenFd >= 0 && m_ctx; }
    // "https://127.0.0.1:PORT" + path
    std::string url(const std::string& path) const;
    // The CA certificate in PEM, to be trusted by a client.
    const std::string& caPem() const { return m_caPem; }
    // OpenSSL's hashed file name for the CA certificate in a certificate folder ("1a2b3c4d.0").
    const std::string& caHashName() const { return m_caHashName; }
    // The server's certificate and private key in PEM, for another server of the same CA.
    const std::string& certificatePem() const { return m_certificatePem; }
    const std::string& keyPem() const { return m_keyPem; }
    // The server's certificate in DER.
    const std::string& certificateDer() const { return m_certificateDer; }

    int connections() const { return m_connections.load(); }
    int handshakes() const { return m_handshakes.load(); }
    // Handshakes that resumed an earlier session.
    int resumed() const { return m_resumed.load(); }
    int requests() const { return m_requests.load(); }

private:
    // Serves `cert` with `key` (and `chain` after it, when set); the certificates stay the
    // caller's.
    void start(X509* cert, EVP_PKEY* key, X509* chain, bool weak);
    void acceptLoop();
    void serve(int fd);

    bool m_keepOpen = true;
    SSL_CTX* m_ctx = nullptr;
    std::string m_caPem;
    std::string m_caHashName;
    std::string m_certificatePem;
    std::string m_keyPem;
    std::string m_certificateDer;
    int m_listenFd = -1;
    int m_port = 0;
    std::chrono::steady_clock::time_point m_deadline;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_handshakes{0};
    std::atomic<int> m_resumed{0};
    std::atomic<int> m_requests{0};
    std::mutex m_mutex;
    std::vector<int> m_fds;              // guarded by m_mutex
    std::vector<std::thread> m_workers;  // guarded by m_mutex
    std::thread m_acceptor;
};

}  // namespace tarnwick::testing
