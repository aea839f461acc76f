/*
 * Turns a failed attempt into a final verdict or a delay before the next try, and reads the
 * Retry-After value such a delay may rest on. The decision takes its cases in order: give up,
 * retry at once, wait as asked, back off. No state is kept here, so the caller counts the attempts
 * and supplies the jitter.
 */
#include "retry_policy.h"

#include "run_texts.h"

#include <QByteArray>

#include <curl/curl.h>

#include <algorithm>
#include <cmath>

namespace tarnwick {

namespace {

// No wait is read as longer than a year.
constexpr qint64 kLongestRetryAfter = 365 * 24 * 3600;

}  // namespace

bool IsRateLimit(int status) {
    return status == 429;
}

bool AsksToComeBack(int status) {
    return IsRateLimit(status) || status == 503;
}

RetryDecision DecideRetry(const ProbeResult& failure, int attempts, const RetryPolicy& policy,
                          double jitter) {
    RetryDecision d;
    const bool rateLimited = AsksToComeBack(failure.httpStatus);
    const int tries = rateLimited ? kRateLimitedTries : 2;
    if ((!rateLimited && !failure.transient) || failure.finding == Finding::BotWall ||
        attempts >= tries) {
        d.verdict = failure;
        return d;
    }
    if (!rateLimited) {
        return d;  // at once
    }
    // Zero counts as a named wait; only a negative value falls through to the back-off.
    if (failure.retryAfterSeconds >= 0) {
        const std::chrono::milliseconds asked = std::chrono::seconds(failure.retryAfterSeconds);
        // A retry the run would wait too long for is not waited for.
        if (asked > policy.maxWait) {
            d.verdict = failure;
            d.verdict->reason = RateLimitedText(failure.retryAfterSeconds);
            d.verdict->finding = Finding::RateLimited;
        } else {
            d.delay = asked;
        }
        return d;
    }
    // With a first back-off of 1 s, a third failed attempt gives 1 << 2, so 4 s, and a jitter of
    // 0.5 stretches that by an eighth to 4.5 s.
    const double stretch = 1.0 + std::clamp(jitter, 0.0, 1.0) / 4.0;
    const auto nominal = policy.firstBackoff * (1 << std::clamp(attempts - 1, 0, 16));
    d.delay =
        std::chrono::milliseconds(std::llround(static_cast<double>(nominal.count()) * stretch));
    return d;
}

int RetryAfterSeconds(QByteArrayView value, qint64 nowSecs) {
    const QByteArray text = value.trimmed().toByteArray();
    if (text.isEmpty()) {
        return -1;
    }
    // Leading digits: delta seconds, and the "1s" or "2.5" some servers send for them.
    qsizetype digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    if (digits > 0) {
        qint64 seconds = 0;
        // Stopping once the cap is passed keeps a long row of digits from overflowing; the cap
        // itself is applied below. "2.5" ends at the dot and reads as 2.
        for (qsizetype i = 0; i < digits && seconds <= kLongestRetryAfter; ++i) {
            seconds = seconds * 10 + (text[i] - '0');
        }
        return static_cast<int>(std::min(seconds, kLongestRetryAfter));
    }
    const time_t at = curl_getdate(text.constData(), nullptr);
    if (at < 0) {
        return -1;
    }
    return static_cast<int>(
        std::clamp<qint64>(static_cast<qint64>(at) - nowSecs, 0, kLongestRetryAfter));
}

}  // namespace tarnwick
