#include "tls_test_server.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace tarnwick::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Gives an unsigned certificate without an issuer, which the caller owns. Callers set the issuer
// and extensions first and sign last, because the signature covers all of it.
X509* NewCertificate(EVP_PKEY* key, long serial, const char* commonName) {
    X509* cert = X509_new();
    // The version field counts from zero, so 2 means X.509 version 3, the one that allows
    // extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Starting an hour in the past keeps a certificate from counting as not yet valid in the
    // moment it is made.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 365);
    X509_set_pubkey(cert, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    return cert;
}

// Adds one extension written in OpenSSL's configuration syntax. The issuer is needed for the
// authority key identifier, which is copied from the issuer's subject key identifier, so the
// issuer must have that one already. A value OpenSSL cannot turn into an extension adds nothing.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
        // The certificate takes a copy, placed at the end (-1), so the extension is still ours to
        // free.
        X509_add_ext(cert, ext, -1);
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
    // The pointer leads into the BIO's own memory, so the text is copied before the BIO is freed.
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
        // The key size is read from a variable argument list as a size_t; a plain int there would
        // have the wrong width.
        return EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(768));
    }
    return EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
}

// A root: it is its own issuer and is signed with its own key. Its subject key identifier is what
// the certificates below it point back to.
X509* NewCa(EVP_PKEY* key, const char* name) {
    X509* ca = NewCertificate(key, 1, name);
    X509_set_issuer_name(ca, X509_get_subject_name(ca));
    AddExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(ca, ca, NID_subject_key_identifier, "hash");
    X509_sign(ca, key, EVP_sha256());
    return ca;
}

// A certificate for `key` named `name` that `issuer` signs with `issuerKey`: an
// intermediate CA, or (`ca` false) a certificate that claims no CA's rights.
X509* NewIntermediate(EVP_PKEY* key, const char* name, X509* issuer, EVP_PKEY* issuerKey, bool ca) {
    // Serial 3 differs from the CA's 1 and the leaf's 2, since issuer and serial together identify
    // a certificate.
    X509* cert = NewCertificate(key, 3, name);
    X509_set_issuer_name(cert, X509_get_subject_name(issuer));
    AddExtension(cert, issuer, NID_basic_constraints,
                 ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
    // The right to sign certificates goes only with CA:TRUE; without it, a chain through this
    // certificate must be refused even though its signature is correct.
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
    // Clients that connect to an IP address look for an IP entry in this extension; a DNS entry
    // with the same text would not match.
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
    // A failed encoding returns zero or less and leaves the pointer null. The result is then an
    // empty string, and freeing null does nothing.
    std::string der = n > 0
                          ? std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(n))
                          : std::string();
    OPENSSL_free(data);
    return der;
}

std::string Der(X509* cert) {
    // It must start as null: only then does i2d allocate the buffer itself, which Encoded later
    // frees.
    unsigned char* data = nullptr;
    const int n = i2d_X509(cert, &data);
    return Encoded(n, data);
}

// A PKCS#7 certificates-only bundle of `cert`, as a CA serves a ".p7c".
PKCS7* Bundle(X509* cert) {
    // The signed type is used without any signer, merely as a container. Adding the certificate
    // takes a reference of its own, so the caller keeps his and frees only the bundle.
    PKCS7* p7 = PKCS7_new();
    PKCS7_set_type(p7, NID_pkcs7_signed);
    PKCS7_content_new(p7, NID_pkcs7_data);
    PKCS7_add_certificate(p7, cert);
    return p7;
}

}  // namespace

TestPki::TestPki(Intermediate intermediate) {
    m_rootKey = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    m_strangerKey = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    m_intermediateKey = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    m_root = NewCa(m_rootKey, "Tarnwick Test Root");
    m_stranger = NewCa(m_strangerKey, "Stranger Root");
    // The stranger's root never gets into m_rootPem, so a client trusting that PEM cannot build a
    // chain through an intermediate the stranger signed.
    const bool stranger = intermediate == Intermediate::OfAStranger;
    // Name and key are the same in each variant; only the signer or the CA flag changes. NotACa is
    // still signed by the proper root, so only the flag stands in its way.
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
    // The key is thrown away after signing because only the certificate is wanted. Each call
    // therefore gives a different one.
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* cert = NewLeaf(key, m_intermediate, m_intermediateKey, infoAccess);
    std::string der = Der(cert);
    X509_free(cert);
    EVP_PKEY_free(key);
    return der;
}

// The server sends its leaf alone (no chain is passed to start), so the client has to get the
// intermediate elsewhere. With an issuerAddress, the leaf says where; with an empty one, it
// carries no hint.
TlsTestServer::TlsTestServer(const TestPki& pki, const std::string& issuerAddress,
                             std::chrono::milliseconds lifetime)
    : m_deadline(Clock::now() + lifetime) {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* cert = NewLeaf(key, pki.m_intermediate, pki.m_intermediateKey,
                         issuerAddress.empty() ? std::string() : "caIssuers;URI:" + issuerAddress);
    m_caPem = pki.m_rootPem;
    char hash[16];
    // The name OpenSSL looks for in a certificates folder: eight hex digits of the subject's hash
    // and .0 for the first with that hash. With the closing null that is 11 characters of the 16.
    std::snprintf(hash, sizeof hash, "%08lx.0", X509_subject_name_hash(pki.m_root));
    m_caHashName = hash;
    // start() leaves ownership here: the TLS context takes its own references, so both are freed
    // right after.
    start(cert, key, nullptr, false);
    X509_free(cert);
    EVP_PKEY_free(key);
}

TlsTestServer::TlsTestServer(bool keepOpen, std::chrono::milliseconds lifetime,
                             TestCertificate certificate)
    : m_keepOpen(keepOpen), m_deadline(Clock::now() + lifetime) {
    using C = TestCertificate;
    EVP_PKEY* caKey = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    EVP_PKEY* strangerKey = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    EVP_PKEY* key = ServerKey(certificate);
    X509* ca = NewCa(caKey, "Tarnwick Test CA");
    X509* stranger = NewCa(strangerKey, "Stranger CA");
    const bool otherHost = certificate == C::OtherHost;
    X509* cert = NewCertificate(key, 2, otherHost ? "other.test" : "127.0.0.1");
    if (certificate == C::Expired) {
        // Valid from the start of 2019 to 2 January 2020. The dates must be replaced before the
        // signing below, or the signature would no longer fit.
        ASN1_TIME_set_string(X509_getm_notBefore(cert), "20190101000000Z");
        ASN1_TIME_set_string(X509_getm_notAfter(cert), "20200102000000Z");
    }
    // The stranger's intermediate, sent with the certificate it signs: the chain the server
    // sends is whole, and ends at a root nobody trusts.
    EVP_PKEY* middleKey = nullptr;
    // Stays null unless the issuer is unknown; start() then sends no chain, and the frees at the
    // end accept null.
    X509* middle = nullptr;
    if (certificate == C::UnknownIssuer) {
        middleKey = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        middle = NewIntermediate(middleKey, "Stranger Intermediate", stranger, strangerKey, true);
    }
    // The issuer and the key chosen next must belong together, or the signature would not match
    // the named issuer. A self-signed certificate names itself and uses the server's own key.
    X509* issuer = certificate == C::SelfSigned      ? cert
                   : certificate == C::UnknownIssuer ? middle
                                                     : ca;
    EVP_PKEY* issuerKey = certificate == C::SelfSigned      ? key
                          : certificate == C::UnknownIssuer ? middleKey
                                                            : caKey;
    X509_set_issuer_name(cert, X509_get_subject_name(issuer));
    AddExtension(cert, issuer, NID_subject_alt_name, otherHost ? "DNS:other.test" : "IP:127.0.0.1");
    // A self-signed certificate has no subject key identifier here that an authority key
    // identifier could refer to.
    if (issuer != cert) {
        AddExtension(cert, issuer, NID_authority_key_identifier, "keyid");
    }
    X509_sign(cert, issuerKey, EVP_sha256());
    X509_free(stranger);
    EVP_PKEY_free(strangerKey);
    // This is the test CA in every case, also when something else signed the certificate. A client
    // that trusts it must therefore still refuse the self-signed and unknown-issuer servers.
    m_caPem = Pem(ca);
    char hash[16];
    std::snprintf(hash, sizeof hash, "%08lx.0", X509_subject_name_hash(ca));
    m_caHashName = hash;
    start(cert, key, middle, certificate == C::WeakKey);
    X509_free(middle);
    EVP_PKEY_free(middleKey);
    X509_free(cert);
    X509_free(ca);
    EVP_PKEY_free(key);
    EVP_PKEY_free(caKey);
}

// Loads the certificate, then opens the port, then starts the thread. If a step fails, it returns
// with no thread running and either no context or no listening socket.
void TlsTestServer::start(X509* cert, EVP_PKEY* key, X509* chain, bool weak) {
    m_certificatePem = Pem(cert);
    m_certificateDer = Der(cert);
    if (BIO* bio = BIO_new(BIO_s_mem())) {
        PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        m_keyPem.assign(data, static_cast<size_t>(n));
        BIO_free(bio);
    }
    m_ctx = SSL_CTX_new(TLS_server_method());
    if (m_ctx && weak) {
        // OpenSSL's usual security level can refuse a 768-bit RSA key when it is loaded, so the
        // level is lowered before the certificate goes in.
        SSL_CTX_set_security_level(m_ctx, 0);
    }
    if (m_ctx &&
        (SSL_CTX_use_certificate(m_ctx, cert) != 1 || SSL_CTX_use_PrivateKey(m_ctx, key) != 1 ||
         (chain && SSL_CTX_add1_chain_cert(m_ctx, chain) != 1))) {
        SSL_CTX_free(m_ctx);
        m_ctx = nullptr;
    }
    if (!m_ctx) {
        return;
    }

    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // The port is left at zero, so the kernel picks a free one; getsockname then reads it back for
    // url().
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(m_listenFd, 128) != 0 ||
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        if (m_listenFd >= 0) {
            ::close(m_listenFd);
        }
        // Back to -1, so that the destructor does not close the same number a second time.
        m_listenFd = -1;
        return;
    }
    m_port = ntohs(a.sin_port);
    // Last, because the new thread uses the socket and the context straight away.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

TlsTestServer::~TlsTestServer() {
    // The order matters: once the accepting thread is joined, no worker or socket can be added.
    // Only then are the sockets shut down and the workers joined.
    m_stop = true;
    if (m_acceptor.joinable()) {
        m_acceptor.join();
    }
    {
        // The lock is let go before the joins. Each worker takes it on its way out, so joining
        // while holding it would never end.
        std::lock_guard lock(m_mutex);
        for (int fd : m_fds) {
            ::shutdown(fd, SHUT_RDWR);
        }
    }
    for (std::thread& t : m_workers) {
        t.join();
    }
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
    }
    SSL_CTX_free(m_ctx);
}

std::string TlsTestServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(m_port) + path;
}

void TlsTestServer::acceptLoop() {
    while (!m_stop && Clock::now() < m_deadline) {
        pollfd p{m_listenFd, POLLIN, 0};
        // Waits at most 50 ms at a time, so the stop flag and the deadline are noticed even when
        // nobody connects.
        if (::poll(&p, 1, 50) <= 0) {
            continue;
        }
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        ++m_connections;
        // The socket is listed before its worker starts, and the worker needs this lock to take it
        // off again, so it cannot try to remove an entry that is not there yet.
        std::lock_guard lock(m_mutex);
        m_fds.push_back(fd);
        m_workers.emplace_back([this, fd] { serve(fd); });
    }
    // At the deadline this ends the workers as well, without waiting for the destructor.
    m_stop = true;
    std::lock_guard lock(m_mutex);
    for (int fd : m_fds) {
        ::shutdown(fd, SHUT_RDWR);
    }
}

void TlsTestServer::serve(int fd) {
    // A client that hangs up after the handshake (refusing the certificate) must not end the
    // test process when the server writes to it: the write fails instead.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // Blocks the signal for this worker's thread alone; the rest of the process keeps its own
    // setting.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    // A receive timeout, so that a worker notices the end even on a quiet connection.
    timeval tick{0, 100 * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
    SSL* ssl = SSL_new(m_ctx);
    SSL_set_fd(ssl, fd);
    int accepted = 0;
    // Each 100 ms without data makes SSL_accept fail with WANT_READ, and the loop tries again.
    // Success, another error, the stop flag or the deadline ends it, and only a result of 1 counts
    // as a handshake.
    while (!m_stop && Clock::now() < m_deadline && (accepted = SSL_accept(ssl)) <= 0 &&
           SSL_get_error(ssl, accepted) == SSL_ERROR_WANT_READ) {
    }
    if (accepted == 1) {
        ++m_handshakes;
        if (SSL_session_reused(ssl)) {
            ++m_resumed;
        }
        const std::string ok = std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n") +
                               (m_keepOpen ? "" : "Connection: close\r\n") + "\r\nok";
        std::string in;
        bool open = true;
        while (open && !m_stop && Clock::now() < m_deadline) {
            char buffer[4096];
            const int n = SSL_read(ssl, buffer, sizeof buffer);
            if (n <= 0) {
                const int error = SSL_get_error(ssl, n);
                // Both forms mean that the receive timeout ran out with nothing to read, so the
                // loop goes round to look at the stop flag and the deadline. Other errors and a
                // closed connection end it.
                if (error == SSL_ERROR_WANT_READ ||
                    (error == SSL_ERROR_SYSCALL && (errno == EAGAIN || errno == EWOULDBLOCK))) {
                    continue;
                }
                break;
            }
            in.append(buffer, static_cast<size_t>(n));
            // A read may bring several requests or part of one. Each blank line found ends one
            // request, which is counted, answered and cut off; an unfinished rest stays for the
            // next read. Two whole requests in one read give two answers.
            for (size_t end; (end = in.find("\r\n\r\n")) != std::string::npos;) {
                in.erase(0, end + 4);
                ++m_requests;
                SSL_write(ssl, ok.data(), static_cast<int>(ok.size()));
                if (!m_keepOpen) {
                    // Tells the client that the TLS stream ends here on purpose, before the socket
                    // is closed.
                    SSL_shutdown(ssl);
                    open = false;
                    break;
                }
            }
        }
    }
    // This does not close the socket, as SSL_set_fd leaves that to the caller.
    SSL_free(ssl);
    // Taking the socket off the list and closing it happen under one lock. Otherwise a shutdown
    // could hit a number the kernel had already given to another connection.
    std::lock_guard lock(m_mutex);
    std::erase(m_fds, fd);
    ::close(fd);
}

}  // namespace tarnwick::testing
