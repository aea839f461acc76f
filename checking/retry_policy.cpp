#include "retry_policy.h"

#include "run_texts.h"

namespace tarnwick {

RetryDecision DecideRetry(const ProbeResult& failure, int attempts, int waitMs) {
    RetryDecision d;
    if (!failure.transient || attempts > 1) {
        d.verdict = failure;
        return d;
    }
    if (failure.retryAfterSeconds > 0) {
        d.delay = std::chrono::seconds(failure.retryAfterSeconds);
        // A retry that could not start within the wait is not waited for.
        if (d.delay > std::chrono::milliseconds(waitMs)) {
            d.verdict = failure;
            d.verdict->reason = RateLimitedText(failure.retryAfterSeconds);
        }
    }
    return d;
}

}  // namespace tarnwick
