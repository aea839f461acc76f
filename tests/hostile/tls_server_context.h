#pragma once

#include <chrono>
#include <memory>

using SSL_CTX = struct ssl_ctx_st;

namespace tarnwick::testing {

// A TLS server context with a fresh key and a certificate for 127.0.0.1 that signs itself,
// valid from `notBefore` to `notAfter` relative to now (both in the past: expired).
class TlsServerContext {
public:
    TlsServerContext(std::chrono::hours notBefore, std::chrono::hours notAfter);
    ~TlsServerContext();
    TlsServerContext(const TlsServerContext&) = delete;
    TlsServerContext& operator=(const TlsServerContext&) = delete;

    SSL_CTX* get() const { return m_ctx; }

private:
    SSL_CTX* m_ctx = nullptr;
};

}  // namespace tarnwick::testing
