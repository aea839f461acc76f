#pragma once

#include "probe_result.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <curl/curl.h>

#include <optional>

namespace tarnwick {

// "timed out after 5 s"
QString TimedOutText(int waitMs);

// The verdict on a probe that had no answer within its wait `waitMs`: not worth a retry,
// which would cost the whole wait again.
ProbeResult TimedOutVerdict(int waitMs);

// The verdict on an answer with `status`: 1 only for 200, a proxy's 407 said as such. Which
// answers are tried again is the retry policy's to say.
ProbeResult AnswerVerdict(int status, int retryAfterSeconds);

// How a transfer that got no usable answer ended, as curl tells it.
struct TransferFailure {
    CURLcode code = CURLE_OK;
    long osErrno = 0;
    long proxyStatus = 0;    // the proxy's answer to CONNECT, 0 when none
    int status = 0;          // the status line seen before the failure, 0 when none
    const char* error = "";  // curl's error text
    int waitMs = 0;
    long verifyResult = 0;  // OpenSSL's verify result for the peer's certificate
    QString expiredOn;      // when a certificate that expired ran out ("2026-12-24"), or empty
    QByteArray trustFile;   // the trusted certificates file in use, empty when none is named
    // The server's certificate's issuer was neither sent, nor trusted, nor fetched.
    bool leafIssuerMissing = false;
};

// The reason and retry hint for a failed transfer.
ProbeResult FailureVerdict(const TransferFailure& failure);

// The longest URL requested, in UTF-8 bytes: no server takes more (most stop at 8 KiB), and
// a longer one is a list line gone wrong, not a link.
inline constexpr qsizetype kMaxUrlBytes = 64 * 1024;

// The answer for a URL that is not requested at all (not a web URL, or longer than
// kMaxUrlBytes), or none.
std::optional<ProbeResult> RefuseUnlessWeb(QStringView url);

// The answer for a link its site's rules skip: nothing is requested.
ProbeResult SkippedVerdict();

// The verdict when no request could be made or started.
ProbeResult NoClientVerdict();

}  // namespace tarnwick
