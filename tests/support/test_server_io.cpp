/*
 * Moves bytes for non-blocking sockets, plain or over TLS, and builds the TLS context from PEM
 * text. Both kinds of connection answer in the same terms, so a caller's loop need not tell them
 * apart.
 */
#include "test_server_io.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace tarnwick::testing {

ssize_t TlsOutcome(SSL* ssl, int n, short& wants) {
    wants = 0;
    if (n > 0) {
        return n;
    }
    // Has to come straight after the failed call on the same thread, since it also reads OpenSSL's
    // error queue.
    const int error = SSL_get_error(ssl, n);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
        // Either direction can come up for a read or a write, as TLS may need to exchange
        // handshake messages first.
        wants = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
        return 0;
    }
    return -1;
}

ssize_t Receive(int fd, SSL* ssl, char* buffer, size_t size, short& wants) {
    if (ssl) {
        return TlsOutcome(ssl, SSL_read(ssl, buffer, static_cast<int>(size)), wants);
    }
    wants = 0;
    const ssize_t n = ::recv(fd, buffer, size, 0);
    if (n > 0) {
        return n;
    }
    // A recv of 0 means the peer closed, so it becomes -1; 0 is kept for "nothing yet".
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
}

ssize_t Transmit(int fd, SSL* ssl, const char* data, size_t size, short& wants) {
    if (ssl) {
        return TlsOutcome(ssl, SSL_write(ssl, data, static_cast<int>(size)), wants);
    }
    wants = 0;
    // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and by default end
    // the process.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n >= 0) {
        return n;
    }
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
}

SSL_CTX* ServerContext(const ServerCertificate& certificate) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) {
        return nullptr;
    }
    if (certificate.weakKey) {
        // Must precede loading the certificate, which the default level would refuse.
        SSL_CTX_set_security_level(ctx, 0);
    }
    const auto bioOf = [](const std::string& pem) {
        // The BIO reads the string in place, so `pem` has to outlive it.
        return BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    };
    BIO* certBio = bioOf(certificate.certificatePem);
    BIO* keyBio = bioOf(certificate.keyPem);
    X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    bool ok = cert && key && SSL_CTX_use_certificate(ctx, cert) == 1 &&
              SSL_CTX_use_PrivateKey(ctx, key) == 1;
    // The context holds its own references, so these are released whether or not loading worked.
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(certBio);
    BIO_free(keyBio);
    if (ok && !certificate.chainPem.empty()) {
        BIO* chainBio = bioOf(certificate.chainPem);
        // Reads one certificate per turn until none is left; add1 takes its own reference, so each
        // is freed here.
        while (X509* chain = PEM_read_bio_X509(chainBio, nullptr, nullptr, nullptr)) {
            ok = ok && SSL_CTX_add1_chain_cert(ctx, chain) == 1;
            X509_free(chain);
        }
        BIO_free(chainBio);
    }
    if (!ok) {
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

}  // namespace tarnwick::testing
