#include "run_texts.h"
#include "reason_texts.h"

#include "number_text.h"
#include "probe_verdict.h"

#include <QCoreApplication>

namespace tarnwick {

QString ProgressText(const QString& url) {
    // A URL too long to be requested is shown only as far as the longest one that is: a
    // broken list line may be a gigabyte long.
    QString text = QCoreApplication::translate("RunTexts", "  Validating Link:  ");
    text += QStringView(url).left(kMaxUrlBytes);
    return text;
}

QString CompletionText(std::int64_t linksChecked, std::int64_t badLinks, std::int64_t skipped) {
    QString text = QCoreApplication::translate(
                       "RunTexts", "  Link check completed.    Links Checked: %1    Bad URLs: %2")
                       .arg(NumberText(linksChecked), NumberText(badLinks));
    if (skipped > 0) {
        text += QCoreApplication::translate("RunTexts", "    Skipped: %1").arg(NumberText(skipped));
    }
    return text;
}

QString TakenFromHistoryText(std::int64_t links) {
    return QCoreApplication::translate("RunTexts", "    Taken from the history: %1")
        .arg(NumberText(links));
}

QString CancelText(std::int64_t notStarted) {
    return QCoreApplication::translate("RunTexts",
                                       "  Link checking cancelled!   %1 threads not checked.")
        .arg(NumberText(notStarted));
}

QString RateLimitedText(int retryAfterSeconds) {
    // A reason, as "HTTP 404" is: English where it is kept, in the user's language where shown.
    return EnglishReason(reason_pattern::kRateLimited).arg(retryAfterSeconds);
}

}  // namespace tarnwick
