/*
 * Turns the end of an HTTP transfer into a ProbeResult: AnswerVerdict judges a status that
 * arrived, FailureVerdict a transfer that curl ended with an error. FailureVerdict tests two
 * special cases first, then scans a table of fixed rows, and only then switches on the codes whose
 * verdict may hang on errno, proxy status or curl's text. No state is kept between calls. The
 * transient flag set here is what DecideRetry reads before it grants a second try.
 */
#include "probe_verdict.h"

#include <cerrno>
#include <cstring>
#include <iterator>

namespace tarnwick {

namespace {

// The plain cases: one curl code, one reason.
struct Row {
    CURLcode code;
    // The bare Win32 number; Result() wraps it into an HRESULT.
    std::int32_t win32;
    // Read as Latin-1 by FailureVerdict, so keep the text within that character set.
    const char* reason;
    bool transient;
};

// The scan stops at the first match, so a code listed here does not reach the switch in
// FailureVerdict. A code whose verdict depends on more than itself belongs in that switch, or
// needs a test ahead of the scan.
constexpr Row kTable[] = {
    {CURLE_COULDNT_RESOLVE_HOST, ERROR_WINHTTP_NAME_NOT_RESOLVED, "could not resolve host", false},
    {CURLE_COULDNT_RESOLVE_PROXY, ERROR_WINHTTP_NAME_NOT_RESOLVED, "could not resolve proxy",
     false},
    {CURLE_TOO_MANY_REDIRECTS, ERROR_WINHTTP_REDIRECT_FAILED, "too many redirects", false},
    {CURLE_URL_MALFORMAT, ERROR_WINHTTP_INVALID_URL, "malformed URL", false},
    {CURLE_PEER_FAILED_VERIFICATION, ERROR_WINHTTP_SECURE_FAILURE, "TLS certificate problem",
     false},
    {CURLE_SSL_CONNECT_ERROR, ERROR_WINHTTP_SECURE_FAILURE, "TLS handshake failed", false},
    {CURLE_SSL_CERTPROBLEM, ERROR_WINHTTP_SECURE_FAILURE, "TLS handshake failed", false},
    {CURLE_SSL_CIPHER, ERROR_WINHTTP_SECURE_FAILURE, "TLS handshake failed", false},
    {CURLE_SSL_ENGINE_NOTFOUND, ERROR_WINHTTP_SECURE_FAILURE, "TLS handshake failed", false},
    {CURLE_SSL_ENGINE_SETFAILED, ERROR_WINHTTP_SECURE_FAILURE, "TLS handshake failed", false},
    {CURLE_SSL_ENGINE_INITFAILED, ERROR_WINHTTP_SECURE_FAILURE, "TLS handshake failed", false},
    {CURLE_SSL_CACERT_BADFILE, ERROR_WINHTTP_SECURE_FAILURE, "TLS handshake failed", false},
    {CURLE_SSL_SHUTDOWN_FAILED, ERROR_WINHTTP_SECURE_FAILURE, "TLS handshake failed", false},
    {CURLE_SSL_CRL_BADFILE, ERROR_WINHTTP_SECURE_FAILURE, "TLS handshake failed", false},
    {CURLE_SSL_ISSUER_ERROR, ERROR_WINHTTP_SECURE_FAILURE, "TLS handshake failed", false},
    {CURLE_SSL_PINNEDPUBKEYNOTMATCH, ERROR_WINHTTP_SECURE_FAILURE, "TLS handshake failed", false},
    {CURLE_SSL_INVALIDCERTSTATUS, ERROR_WINHTTP_SECURE_FAILURE, "TLS handshake failed", false},
    {CURLE_SSL_CLIENTCERT, ERROR_WINHTTP_SECURE_FAILURE, "TLS handshake failed", false},
    {CURLE_GOT_NOTHING, ERROR_WINHTTP_INVALID_SERVER_RESPONSE, "connection closed with no answer",
     false},
    {CURLE_WEIRD_SERVER_REPLY, ERROR_WINHTTP_INVALID_SERVER_RESPONSE, "invalid response", false},
};

// For failures without a usable HTTP answer: httpStatus and answer keep their defaults.
ProbeResult Result(std::int32_t win32, QString reason, bool transient) {
    ProbeResult r;
    r.hresult = Win32Failure(win32);
    r.reason = std::move(reason);
    r.transient = transient;
    return r;
}

// Shared by both verdict functions, so a 407 reads the same whether it answered a plain request or
// a CONNECT. A Retry-After sent with it is not passed on.
ProbeResult ProxyAuthentication() {
    ProbeResult r;
    r.httpStatus = 407;
    r.reason = QStringLiteral("proxy authentication required");
    return r;
}

}  // namespace

// Puts the failure bit and the Win32 facility around the code: 12007 (0x2EE7) becomes 0x80072EE7.
std::uint32_t Win32Failure(std::int32_t win32Code) {
    return static_cast<std::uint32_t>(HRESULT_FROM_WIN32(win32Code));
}

// Dividing by 1000.0 rather than 1000 keeps the fraction: 5000 gives "5", 2500 gives "2.5".
QString TimedOutText(int waitMs) {
    return QStringLiteral("timed out after %1 s").arg(QString::number(waitMs / 1000.0));
}

ProbeResult AnswerVerdict(int status, int retryAfterSeconds) {
    if (status == 407) {
        return ProxyAuthentication();
    }
    ProbeResult r;
    r.httpStatus = status;
    r.answer = status == 200 ? 1 : 0;
    r.reason = QStringLiteral("HTTP %1").arg(status);
    // DecideRetry allows one more attempt for these, delayed by retryAfterSeconds when that is
    // above 0.
    r.transient = status == 429 || status == 503;
    r.retryAfterSeconds = retryAfterSeconds;
    return r;
}

ProbeResult NoClientVerdict() {
    ProbeResult r;
    r.hresult = E_NOINTERFACE;
    r.reason = QStringLiteral("no HTTP client could be made");
    return r;
}

// f.error must point to a terminated text, empty when curl gave none: it is searched and its first
// byte read without a null check.
ProbeResult FailureVerdict(const TransferFailure& f) {
    // Tested before the curl code, because a CONNECT the proxy turned down also ends in a curl
    // failure. Under CURLE_COULDNT_CONNECT a 407 would otherwise come out as "proxy refused the
    // tunnel (HTTP 407)".
    if (f.proxyStatus == 407) {
        return ProxyAuthentication();
    }
    // curl's resolver could not start the thread a lookup runs on: the name itself may be
    // fine, and a thread may be free again by the retry.
    if (f.code == CURLE_COULDNT_RESOLVE_HOST &&
        std::strstr(f.error, "getaddrinfo() thread failed to start")) {
        // Has to be decided before the table scan, whose row for the same curl code says "could
        // not resolve host" and rules out a retry.
        return Result(ERROR_WINHTTP_INTERNAL_ERROR,
                      QStringLiteral("no thread for the name lookup could be made"), true);
    }
    for (const Row& row : kTable) {
        if (row.code == f.code) {
            return Result(row.win32, QString::fromLatin1(row.reason), row.transient);
        }
    }
    switch (f.code) {
        case CURLE_OPERATION_TIMEDOUT:
            // A lookup that never answers costs its own link only; a retry would cost the
            // wait again.
            if (std::strncmp(f.error, "Resolving timed out", 19) == 0) {
                // The 19 compared characters are exactly the prefix, so whatever curl adds after
                // it, such as the time elapsed, does not matter.
                return Result(ERROR_TIMEOUT, QStringLiteral("name lookup timed out"), false);
            }
            return Result(ERROR_TIMEOUT, TimedOutText(f.waitMs), true);
        case CURLE_COULDNT_CONNECT:
            // A status here means the proxy was reached and said no, so errno is not consulted:
            // 403 gives "proxy refused the tunnel (HTTP 403)".
            if (f.proxyStatus != 0) {
                return Result(
                    ERROR_WINHTTP_CANNOT_CONNECT,
                    QStringLiteral("proxy refused the tunnel (HTTP %1)").arg(f.proxyStatus), false);
            }
            // errno only picks the wording; 0 or any value not listed ends as "could not connect".
            return Result(ERROR_WINHTTP_CANNOT_CONNECT,
                          f.osErrno == ECONNREFUSED   ? QStringLiteral("connection refused")
                          : f.osErrno == ENETUNREACH  ? QStringLiteral("network unreachable")
                          : f.osErrno == EHOSTUNREACH ? QStringLiteral("host unreachable")
                                                      : QStringLiteral("could not connect"),
                          false);
        case CURLE_UNSUPPORTED_PROTOCOL:
            // Only http and https are requested, so curl says this of an answer without an
            // HTTP status line (taken for HTTP/0.9).
            if (std::strstr(f.error, "HTTP/0.9")) {
                return Result(ERROR_WINHTTP_INVALID_SERVER_RESPONSE,
                              QStringLiteral("not an HTTP answer"), false);
            }
            return Result(ERROR_WINHTTP_UNRECOGNIZED_SCHEME, QStringLiteral("unsupported protocol"),
                          false);
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return Result(ERROR_WINHTTP_CONNECTION_ERROR,
                          f.osErrno == ECONNRESET ? QStringLiteral("connection reset")
                                                  : QStringLiteral("connection error"),
                          true);
        case CURLE_OUT_OF_MEMORY:
            // After a status line: curl's answer to a header line longer than it takes.
            if (f.status != 0) {
                return Result(ERROR_WINHTTP_INVALID_SERVER_RESPONSE,
                              QStringLiteral("response header too large"), false);
            }
            // With no status line seen, the code is taken at its word.
            return Result(ERROR_WINHTTP_INTERNAL_ERROR, QStringLiteral("out of memory"), false);
        case CURLE_FAILED_INIT:
            return NoClientVerdict();
        default:
            // The text curl wrote for this transfer is preferred; the generic text for the code
            // fills in when that is empty.
            return Result(ERROR_WINHTTP_INTERNAL_ERROR,
                          f.error[0] ? QString::fromUtf8(f.error)
                                     : QString::fromUtf8(curl_easy_strerror(f.code)),
                          false);
    }
}

}  // namespace tarnwick
