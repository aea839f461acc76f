#include "run_texts.h"

#include "number_text.h"

namespace tarnwick {

QString ProgressText(const QString& url) {
    return QStringLiteral("  Validating Link:  ") + url;
}

QString CompletionText(std::int64_t linksChecked, std::int64_t badLinks) {
    return QStringLiteral("  Link check completed.    Links Checked: ") + NumberText(linksChecked) +
           QStringLiteral("    Bad URLs: ") + NumberText(badLinks);
}

QString CancelText(std::int64_t notStarted) {
    return QStringLiteral("  Link checking cancelled!   ") + NumberText(notStarted) +
           QStringLiteral(" threads not checked.");
}

QString RateLimitedText(int retryAfterSeconds) {
    return QStringLiteral("rate limited (Retry-After %1 s)").arg(retryAfterSeconds);
}

}  // namespace tarnwick
