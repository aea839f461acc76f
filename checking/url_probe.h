#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace tarnwick {

// Windows error codes the probe reports its failures in, as the HTTP component would.
inline constexpr std::int32_t ERROR_TIMEOUT = 1460;
inline constexpr std::uint32_t E_NOINTERFACE = 0x80004002;

// A Win32 error code as an HRESULT: 0 or less unchanged, else the failure bit and
// facility 7 on the low 16 bits of the code.
std::int32_t HRESULT_FROM_WIN32(std::int32_t code);

// The outcome of one probe of one URL.
struct ProbeResult {
    int answer = 0;              // 1 only when the final response's status is exactly 200
    int httpStatus = 0;          // final HTTP status, 0 when no response came
    std::uint32_t hresult = 0;   // failure reason code, 0 when a response came
    QString reason;              // "HTTP 404", "timed out after 5 s", "connection refused" ...
    bool transient = false;      // worth one retry: timed out, connection reset, HTTP 429 or 503
    int retryAfterSeconds = -1;  // the final response's Retry-After in seconds, -1 when none
    std::int64_t elapsedMs = 0;
    QString finalUrl;   // the address last requested, after redirects
    int redirects = 0;  // redirects followed
};

// Does `url` answer a GET with status 200 within `waitMs`? Blocks the calling thread.
// Only http and https URLs are requested; redirects (at most 10) are followed to http and
// https only; the body of the final response is never read.
ProbeResult AfxUrlExists(const QString& url, int waitMs);

// The answer for a URL that is not requested at all (not http or https), or none.
std::optional<ProbeResult> RefuseUnlessWeb(QStringView url);

}  // namespace tarnwick
