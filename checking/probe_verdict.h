#pragma once

#include "url_probe.h"

#include <curl/curl.h>

namespace tarnwick {

// Error codes of the Windows HTTP component, reported for the matching curl failures.
constexpr std::int32_t ERROR_WINHTTP_INTERNAL_ERROR = 12004;
constexpr std::int32_t ERROR_WINHTTP_INVALID_URL = 12005;
constexpr std::int32_t ERROR_WINHTTP_UNRECOGNIZED_SCHEME = 12006;
constexpr std::int32_t ERROR_WINHTTP_NAME_NOT_RESOLVED = 12007;
constexpr std::int32_t ERROR_WINHTTP_CANNOT_CONNECT = 12029;
constexpr std::int32_t ERROR_WINHTTP_CONNECTION_ERROR = 12030;
constexpr std::int32_t ERROR_WINHTTP_INVALID_SERVER_RESPONSE = 12152;
constexpr std::int32_t ERROR_WINHTTP_REDIRECT_FAILED = 12156;
constexpr std::int32_t ERROR_WINHTTP_SECURE_FAILURE = 12175;

std::uint32_t Win32Failure(std::int32_t win32Code);
// "timed out after 5 s"
QString TimedOutText(int waitMs);

// The verdict on an answer with `status`: 1 only for 200; 429 and 503 are worth a retry,
// a proxy's 407 is not.
ProbeResult AnswerVerdict(int status, int retryAfterSeconds);

// How a transfer that got no usable answer ended, as curl tells it.
struct TransferFailure {
    CURLcode code = CURLE_OK;
    long osErrno = 0;
    long proxyStatus = 0;    // the proxy's answer to CONNECT, 0 when none
    int status = 0;          // the status line seen before the failure, 0 when none
    const char* error = "";  // curl's error text
    int waitMs = 0;
};

// The reason code, text and retry hint for a failed transfer.
ProbeResult FailureVerdict(const TransferFailure& failure);

// The verdict when no request could be made or started.
ProbeResult NoClientVerdict();

}  // namespace tarnwick
