#pragma once

#include <QString>

#include <cstdint>

namespace tarnwick {

// The status texts of a check run.
QString ProgressText(const QString& url);
QString CompletionText(std::int64_t linksChecked, std::int64_t badLinks, std::int64_t skipped = 0);
// What the completion text adds when a run took Good links from the history in place of
// requesting them.
QString TakenFromHistoryText(std::int64_t links);
QString CancelText(std::int64_t notStarted);
// The reason of a link whose retry would have to wait past the run's wait.
QString RateLimitedText(int retryAfterSeconds);

}  // namespace tarnwick
