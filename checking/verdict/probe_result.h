#pragma once

#include "result_kind.h"

#include <QString>

#include <cstdint>

namespace tarnwick {

// The outcome of one probe of one URL, as the prober hands it to the run.
struct ProbeResult {
    int answer = 0;              // 1 only when the final response's status is exactly 200
    int httpStatus = 0;          // final HTTP status, 0 when no response came
    QString reason;              // "HTTP 404", "timed out after 5 s", "connection refused" ...
    bool transient = false;      // no answer, and that may pass by itself: a connection dropped
    int retryAfterSeconds = -1;  // the final response's Retry-After in seconds, -1 when none
    std::int64_t elapsedMs = 0;
    QString finalUrl;   // the address last requested, after redirects
    int redirects = 0;  // redirects followed
    // The peer's certificate failed verification, or could not be verified at all: no
    // connection test can vouch for such a site.
    bool certificateRejected = false;
    Finding finding = Finding::None;  // what else the engine noticed
    // The result's kind, decided once the run has its verdict (see DecideKind).
    ResultKind kind = ResultKind::Other;
};

}  // namespace tarnwick
