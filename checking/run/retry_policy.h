#pragma once

#include "probe_result.h"

#include <QByteArrayView>

#include <chrono>
#include <optional>

namespace tarnwick {

// How a run retries: the longest Retry-After it waits for, and the back-off of a rate-limited
// link whose answer names no wait (1 s, 2 s, 4 s ... from `firstBackoff`).
struct RetryPolicy {
    std::chrono::milliseconds maxWait{std::chrono::seconds(60)};
    std::chrono::milliseconds firstBackoff{std::chrono::seconds(1)};
};

// Tries in all of a link answered 429 or 503.
inline constexpr int kRateLimitedTries = 4;

// Whether an answer with `status` is a site's rate limit: 429 (too many requests).
bool IsRateLimit(int status);
// Whether an answer with `status` asks to be asked again later, and so is retried after a
// wait: a rate limit, or 503 (unavailable for now).
bool AsksToComeBack(int status);

// What follows a failed attempt at a URL: its verdict, or one more try after a delay.
struct RetryDecision {
    std::optional<ProbeResult> verdict;  // the final verdict; none: try again
    std::chrono::milliseconds delay{0};  // before the retry
};

// The retry rule. An answer of 429 or 503 is tried up to kRateLimitedTries times in all, each
// retry after its Retry-After or else after the back-off, stretched by up to a quarter by
// `jitter` (in [0, 1)) so that links of one site do not come back all at once; a Retry-After
// beyond the policy's longest wait ends the link at once as rate limited. A connection
// dropped before any answer is tried once more at once. Nothing else is retried: a timeout
// would cost the whole wait again, a bot wall answers the same each time. `attempts` counts
// the tries made, the failed one included.
RetryDecision DecideRetry(const ProbeResult& failure, int attempts, const RetryPolicy& policy,
                          double jitter);

// A Retry-After value in seconds from `nowSecs` (seconds since the epoch): delta seconds,
// an HTTP date (0 once it has passed) or the leading digits of a value some servers send
// ("1s", "2.5"); -1 when none of these can be read.
int RetryAfterSeconds(QByteArrayView value, qint64 nowSecs);

}  // namespace tarnwick
