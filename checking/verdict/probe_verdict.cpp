#include "probe_verdict.h"

#include "reason_texts.h"
#include "web_url.h"

#include <openssl/x509_vfy.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace tarnwick {

namespace {

// The plain cases: one curl code, one reason.
struct Row {
    CURLcode code;
    const char* reason;
    bool transient;
    Finding finding;
};

constexpr Row kTable[] = {
    {CURLE_COULDNT_RESOLVE_HOST, QT_TRANSLATE_NOOP("Reason", "could not resolve host"), false,
     Finding::NoSuchHost},
    {CURLE_COULDNT_RESOLVE_PROXY, QT_TRANSLATE_NOOP("Reason", "could not resolve proxy"), false,
     Finding::None},
    {CURLE_TOO_MANY_REDIRECTS, QT_TRANSLATE_NOOP("Reason", "too many redirects"), false,
     Finding::None},
    {CURLE_URL_MALFORMAT, QT_TRANSLATE_NOOP("Reason", "malformed URL"), false, Finding::None},
    // The server closed a connection (often one kept open) before it answered: may pass.
    {CURLE_GOT_NOTHING, QT_TRANSLATE_NOOP("Reason", "connection closed with no answer"), true,
     Finding::None},
    {CURLE_WEIRD_SERVER_REPLY, QT_TRANSLATE_NOOP("Reason", "invalid response"), false,
     Finding::None},
};

// Handshakes that failed for a reason other than the peer's certificate.
constexpr CURLcode kHandshakeFailures[] = {
    CURLE_SSL_CONNECT_ERROR,        CURLE_SSL_CERTPROBLEM,       CURLE_SSL_CIPHER,
    CURLE_SSL_ENGINE_NOTFOUND,      CURLE_SSL_ENGINE_SETFAILED,  CURLE_SSL_ENGINE_INITFAILED,
    CURLE_SSL_SHUTDOWN_FAILED,      CURLE_SSL_CRL_BADFILE,       CURLE_SSL_ISSUER_ERROR,
    CURLE_SSL_PINNEDPUBKEYNOTMATCH, CURLE_SSL_INVALIDCERTSTATUS, CURLE_SSL_CLIENTCERT,
};

// Why OpenSSL refused the peer's certificate, in the user's words.
QString CertificateReason(const TransferFailure& f) {
    // The chain verified and curl's own check of the name the certificate is for failed.
    if (std::strstr(f.error, "target host name")) {
        return EnglishReason(QT_TRANSLATE_NOOP("Reason", "certificate is for another host"));
    }
    switch (f.verifyResult) {
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return EnglishReason(QT_TRANSLATE_NOOP("Reason", "certificate is for another host"));
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return f.expiredOn.isEmpty()
                       ? EnglishReason(QT_TRANSLATE_NOOP("Reason", "certificate expired"))
                       : EnglishReason(reason_pattern::kCertificateExpiredOn).arg(f.expiredOn);
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return EnglishReason(QT_TRANSLATE_NOOP("Reason", "certificate not yet valid"));
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
            return EnglishReason(QT_TRANSLATE_NOOP("Reason", "self-signed certificate"));
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
            // A chain that stops at the server's own certificate is short of an
            // intermediate; one that stops higher up ends at a CA nobody trusts.
            return f.leafIssuerMissing
                       ? EnglishReason(QT_TRANSLATE_NOOP("Reason", "certificate chain incomplete"))
                       : EnglishReason(QT_TRANSLATE_NOOP("Reason", "certificate issuer unknown"));
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
            return EnglishReason(QT_TRANSLATE_NOOP("Reason", "certificate chain incomplete"));
        case X509_V_ERR_EE_KEY_TOO_SMALL:
        case X509_V_ERR_CA_KEY_TOO_SMALL:
        case X509_V_ERR_CA_MD_TOO_WEAK:
            return EnglishReason(QT_TRANSLATE_NOOP("Reason", "key or signature too weak"));
        default:
            return EnglishReason(reason_pattern::kCertificateProblem)
                .arg(QString::fromUtf8(X509_verify_cert_error_string(f.verifyResult)));
    }
}

ProbeResult CertificateRejected(QString reason) {
    ProbeResult r;
    r.reason = std::move(reason);
    r.certificateRejected = true;
    return r;
}

ProbeResult Result(QString reason, bool transient, Finding finding = Finding::None) {
    ProbeResult r;
    r.reason = std::move(reason);
    r.transient = transient;
    r.finding = finding;
    return r;
}

ProbeResult ProxyAuthentication() {
    ProbeResult r;
    r.httpStatus = 407;
    r.reason = EnglishReason(QT_TRANSLATE_NOOP("Reason", "proxy authentication required"));
    return r;
}

// The length of `url` in UTF-8, counted without making the bytes (a broken list line may be
// a gigabyte long); a lone surrogate counts as the "?" QString::toUtf8 writes for it.
qsizetype Utf8Length(QStringView url) {
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < url.size(); ++i) {
        const char16_t c = url[i].unicode();
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < url.size() &&
                   QChar::isLowSurrogate(url[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else if (QChar::isSurrogate(c)) {
            bytes += 1;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

}  // namespace

QString TimedOutText(int waitMs) {
    return EnglishReason(reason_pattern::kTimedOutAfter).arg(QString::number(waitMs / 1000.0));
}

ProbeResult TimedOutVerdict(int waitMs) {
    return Result(TimedOutText(waitMs), false, Finding::TimedOut);
}

ProbeResult AnswerVerdict(int status, int retryAfterSeconds) {
    if (status == 407) {
        return ProxyAuthentication();
    }
    ProbeResult r;
    r.httpStatus = status;
    r.answer = status == 200 ? 1 : 0;
    r.reason = EnglishReason(reason_pattern::kHttpStatus).arg(status);
    r.retryAfterSeconds = retryAfterSeconds;
    return r;
}

std::optional<ProbeResult> RefuseUnlessWeb(QStringView url) {
    // Nothing is requested, so nothing local (file:) or of another service is touched.
    ProbeResult r;
    if (!IsWebUrl(url)) {
        r.reason = url.isEmpty()
                       ? EnglishReason(QT_TRANSLATE_NOOP("Reason", "empty address"))
                       : EnglishReason(QT_TRANSLATE_NOOP("Reason", "not an http or https address"));
        return r;
    }
    // Every UTF-16 unit is at least one byte: only a URL that may be too long is counted.
    if (url.size() > kMaxUrlBytes / 3) {
        if (const qsizetype bytes = Utf8Length(url); bytes > kMaxUrlBytes) {
            r.reason = EnglishReason(reason_pattern::kUrlTooLong).arg(bytes);
            return r;
        }
    }
    return std::nullopt;
}

ProbeResult SkippedVerdict() {
    ProbeResult r;
    r.reason = QStringLiteral("skipped: Skip=yes in sites.ini");
    r.finding = Finding::Skipped;
    return r;
}

ProbeResult NoClientVerdict() {
    ProbeResult r;
    r.reason = EnglishReason(QT_TRANSLATE_NOOP("Reason", "no HTTP client could be made"));
    return r;
}

ProbeResult FailureVerdict(const TransferFailure& f) {
    if (f.proxyStatus == 407) {
        return ProxyAuthentication();
    }
    // curl's resolver could not start the thread a lookup runs on: the name itself may be
    // fine, and a thread may be free again by the retry.
    if (f.code == CURLE_COULDNT_RESOLVE_HOST &&
        std::strstr(f.error, "getaddrinfo() thread failed to start")) {
        return Result(EnglishReason(QT_TRANSLATE_NOOP(
                          "Reason", "no thread for the name lookup could be made")),
                      true);
    }
    if (f.code == CURLE_PEER_FAILED_VERIFICATION) {
        return CertificateRejected(CertificateReason(f));
    }
    if (f.code == CURLE_SSL_CACERT_BADFILE) {
        // Nothing can be verified, so nothing is vouched for.
        return CertificateRejected(f.trustFile.isEmpty()
                                       ? EnglishReason(QT_TRANSLATE_NOOP(
                                             "Reason", "trusted certificates file cannot be read"))
                                       : EnglishReason(reason_pattern::kTrustFileUnreadable)
                                             .arg(QString::fromLocal8Bit(f.trustFile)));
    }
    if (std::find(std::begin(kHandshakeFailures), std::end(kHandshakeFailures), f.code) !=
        std::end(kHandshakeFailures)) {
        return Result(f.error[0]
                          ? EnglishReason(reason_pattern::kHandshakeFailedWith)
                                .arg(QString::fromUtf8(f.error))
                          : EnglishReason(QT_TRANSLATE_NOOP("Reason", "TLS handshake failed")),
                      false);
    }
    for (const Row& row : kTable) {
        if (row.code == f.code) {
            return Result(QString::fromLatin1(row.reason), row.transient, row.finding);
        }
    }
    switch (f.code) {
        case CURLE_OPERATION_TIMEDOUT:
            // Not retried: a retry would cost the whole wait again. A lookup that never
            // answers costs its own link only.
            if (std::strncmp(f.error, "Resolving timed out", 19) == 0) {
                return Result(EnglishReason(QT_TRANSLATE_NOOP("Reason", "name lookup timed out")),
                              false, Finding::TimedOut);
            }
            return TimedOutVerdict(f.waitMs);
        case CURLE_COULDNT_CONNECT:
            if (f.proxyStatus != 0) {
                return Result(EnglishReason(reason_pattern::kProxyRefusedTunnel).arg(f.proxyStatus),
                              false);
            }
            if (f.osErrno == ECONNREFUSED) {
                return Result(EnglishReason(QT_TRANSLATE_NOOP("Reason", "connection refused")),
                              false, Finding::Refused);
            }
            return Result(f.osErrno == ENETUNREACH
                              ? EnglishReason(QT_TRANSLATE_NOOP("Reason", "network unreachable"))
                          : f.osErrno == EHOSTUNREACH
                              ? EnglishReason(QT_TRANSLATE_NOOP("Reason", "host unreachable"))
                              : EnglishReason(QT_TRANSLATE_NOOP("Reason", "could not connect")),
                          false);
        case CURLE_UNSUPPORTED_PROTOCOL:
            // Only http and https are requested, so curl says this of an answer without an
            // HTTP status line (taken for HTTP/0.9).
            if (std::strstr(f.error, "HTTP/0.9")) {
                return Result(EnglishReason(QT_TRANSLATE_NOOP("Reason", "not an HTTP answer")),
                              false);
            }
            return Result(EnglishReason(QT_TRANSLATE_NOOP("Reason", "unsupported protocol")),
                          false);
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return Result(f.osErrno == ECONNRESET
                              ? EnglishReason(QT_TRANSLATE_NOOP("Reason", "connection reset"))
                              : EnglishReason(QT_TRANSLATE_NOOP("Reason", "connection error")),
                          true);
        case CURLE_OUT_OF_MEMORY:
            // After a status line: curl's answer to a header line longer than it takes.
            if (f.status != 0) {
                return Result(
                    EnglishReason(QT_TRANSLATE_NOOP("Reason", "response header too large")), false);
            }
            return Result(EnglishReason(QT_TRANSLATE_NOOP("Reason", "out of memory")), false);
        case CURLE_FAILED_INIT:
            return NoClientVerdict();
        default:
            return Result(f.error[0] ? QString::fromUtf8(f.error)
                                     : QString::fromUtf8(curl_easy_strerror(f.code)),
                          false);
    }
}

}  // namespace tarnwick
