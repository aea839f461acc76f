#include "run_texts.h"

#include "number_text.h"
#include "probe_verdict.h"

namespace tarnwick {

QString ProgressText(const QString& url) {
    // A URL too long to be requested is shown only as far as the longest one that is: a
    // broken list line may be a gigabyte long.
    QString text = QStringLiteral("  Validating Link:  ");
    text += QStringView(url).left(kMaxUrlBytes);
    return text;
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
