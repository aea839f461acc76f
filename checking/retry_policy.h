#pragma once

#include "probe_result.h"

#include <chrono>
#include <optional>

namespace tarnwick {

// What follows a failed attempt at a URL: its verdict, or one more try after a delay.
struct RetryDecision {
    std::optional<ProbeResult> verdict;  // the final verdict; none: try again
    std::chrono::milliseconds delay{0};  // before the retry
};

// A transient failure (timed out, connection reset, HTTP 429 or 503) is tried once more, as
// soon as its Retry-After allows; one whose Retry-After lies beyond the run's wait `waitMs`
// is not waited for and is Bad as rate limited. `attempts` counts the failed one.
RetryDecision DecideRetry(const ProbeResult& failure, int attempts, int waitMs);

}  // namespace tarnwick
