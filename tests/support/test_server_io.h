#pragma once

#include "test_certificates.h"

#include <sys/types.h>

#include <cstddef>

using SSL = struct ssl_st;
using SSL_CTX = struct ssl_ctx_st;

namespace tarnwick::testing {

// The bytes of the test server's connections, plain or over TLS (non-blocking sockets).

// What an SSL_accept, SSL_read or SSL_write of `ssl` that returned `n` comes to: `n` when it
// is more than 0, 0 when it is to be tried again once `wants` (POLLIN or POLLOUT) comes, -1
// when the connection failed.
ssize_t TlsOutcome(SSL* ssl, int n, short& wants);

// Bytes read from the connection (`ssl` null: plain): more than 0, 0 when none are there
// yet, -1 when the peer is gone or the connection failed. Over TLS, `wants` learns what the
// next try waits for.
ssize_t Receive(int fd, SSL* ssl, char* buffer, std::size_t size, short& wants);

// Bytes of `data` sent, as Receive answers.
ssize_t Transmit(int fd, SSL* ssl, const char* data, std::size_t size, short& wants);

// A server context showing `certificate`, null when OpenSSL refuses it.
SSL_CTX* ServerContext(const ServerCertificate& certificate);

}  // namespace tarnwick::testing
