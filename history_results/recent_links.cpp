/*
 * Lets a run pass over links that were found Good a short while ago. ParseMaxAge turns the age
 * setting into milliseconds, and TakeRecentLinks tries each item with IsRecentlyGood, moving those
 * that pass out of the run's range and into ready-made results. The caller supplies `now`, so one
 * moment serves both the decision and the "ago" text.
 */
#include "recent_links.h"

#include "result_kind.h"

#include <QString>

#include <algorithm>

namespace tarnwick {

namespace {

constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kHourMs = 60 * kMinuteMs;
constexpr qint64 kDayMs = 24 * kHourMs;
// Ten years: far more than any run wants, and far from overflowing a time in ms.
constexpr qint64 kLongestMaxAgeMs = 3650 * kDayMs;

// "40 min", "5 h", "3 d": how long ago a check was, as the reason of a recent link says it.
QString AgoText(qint64 ms) {
    ms = std::max<qint64>(ms, 0);
    // The unit changes at two of the next one, rounding down: 119 minutes is "119 min", 120 is "2
    // h", 47 hours is "47 h" and 48 is "2 d".
    if (ms < 2 * kHourMs) {
        return QString::number(ms / kMinuteMs) + QStringLiteral(" min");
    }
    if (ms < 2 * kDayMs) {
        return QString::number(ms / kHourMs) + QStringLiteral(" h");
    }
    return QString::number(ms / kDayMs) + QStringLiteral(" d");
}

}  // namespace

std::optional<qint64> ParseMaxAge(QStringView text) {
    if (text.size() < 2) {
        return std::nullopt;
    }
    qint64 unit = 0;
    switch (text.back().unicode()) {
        case u'm':
            unit = kMinuteMs;
            break;
        case u'h':
            unit = kHourMs;
            break;
        case u'd':
            unit = kDayMs;
            break;
        default:
            return std::nullopt;
    }
    const QStringView digits = text.chopped(1);
    // Checked by hand because toLongLong would also take a sign.
    if (!std::all_of(digits.begin(), digits.end(),
                     [](QChar c) { return c >= u'0' && c <= u'9'; }) ||
        digits.size() > 9) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 count = digits.toLongLong(&ok);
    // Dividing the limit instead of multiplying the count keeps the test itself from overflowing:
    // "3650d" passes and "3651d" does not.
    if (!ok || count < 1 || count > kLongestMaxAgeMs / unit) {
        return std::nullopt;
    }
    return count * unit;
}

bool IsRecentlyGood(std::int32_t status, const UrlHistory* history, qint64 now, qint64 maxAgeMs) {
    if (status != Good || !history || maxAgeMs <= 0) {
        return false;
    }
    // The last check was Good when nothing failed since the last Good one.
    const bool lastWasGood = history->lastGood > 0 && history->failuresInARow == 0 &&
                             history->lastGood >= history->lastChecked;
    // The age limit is exclusive: at 30 minutes, a check 1799999 ms old spares the link and one
    // 1800000 ms old does not. A Good check dated after `now` spares nothing.
    return lastWasGood && now - history->lastGood < maxAgeMs && history->lastGood <= now;
}

QList<LinkResult> TakeRecentLinks(
    QList<RunItem>& range, int singleLink, qint64 now, qint64 maxAgeMs,
    const std::function<std::int32_t(EntryId)>& statusOf,
    const std::function<std::optional<UrlHistory>(const QString&)>& historyOf) {
    QList<LinkResult> recent;
    if (maxAgeMs <= 0) {
        return recent;
    }
    // Both the test and the producer of results: each item it accepts is also appended to
    // `recent`. That works because remove_if calls it exactly once per item.
    const auto spared = [&](const RunItem& item) {
        if (item.url.isEmpty() || !IsProbed(item.selected, singleLink)) {
            return false;
        }
        const std::optional<UrlHistory> history = historyOf(item.url);
        if (!IsRecentlyGood(statusOf(item.id), history ? &*history : nullptr, now, maxAgeMs)) {
            return false;
        }
        LinkResult r;
        r.id = item.id;
        r.url = item.url;
        r.status = Good;
        r.answer = 1;
        r.kind = ResultKind::Recent;
        // `history` holds a value from here on, since IsRecentlyGood turns down a null one.
        r.httpStatus = history->last.httpStatus;
        r.finalUrl = history->last.finalUrl.isEmpty() ? item.url : history->last.finalUrl;
        r.redirects = history->last.redirects;
        r.reason =
            QStringLiteral("Good ") + AgoText(now - history->lastGood) + QStringLiteral(" ago");
        recent.append(std::move(r));
        return true;
    };
    range.erase(std::remove_if(range.begin(), range.end(), spared), range.end());
    return recent;
}

}  // namespace tarnwick
