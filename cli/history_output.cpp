/*
 * Builds the report of one URL's stored summary and its check records, either as lines of text or
 * as one JSON object. Both forms start from the same optional summary and list of checks and keep
 * the checks in the order given. They part over a missing summary: the text ends after one line
 * and leaves the checks out, while the JSON keeps its whole shape, filled from a default summary.
 */
#include "history_output.h"

#include "history_texts.h"
#include "printable_text.h"

#include <QDateTime>

namespace tarnwick {

namespace {

// Whole seconds in UTC: 1500 gives 1970-01-01T00:00:01Z.
QString IsoTime(qint64 msSinceEpoch) {
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC).toString(Qt::ISODate);
}

// A time of 0 stands for something that has not happened, so it must not be shown as a date in
// 1970.
QString TextTime(qint64 msSinceEpoch) {
    return msSinceEpoch == 0 ? QStringLiteral("never") : IsoTime(msSinceEpoch);
}

QList<JsonField> CheckFields(const CheckRecord& check) {
    return {
        {QLatin1StringView("checked_at"), JsonTime(check.checkedAt)},
        {QLatin1StringView("status"),
         check.status == Good ? QStringLiteral("Good") : QStringLiteral("Bad")},
        {QLatin1StringView("http"), qint64{check.httpStatus}},
        {QLatin1StringView("reason"), check.reason},
        {QLatin1StringView("kind"), check.kind},
        {QLatin1StringView("final_url"), check.finalUrl},
        {QLatin1StringView("redirects"), qint64{check.redirects}},
        {QLatin1StringView("ms"), check.elapsedMs},
        {QLatin1StringView("run"), check.runId},
    };
}

}  // namespace

QString UrlHistoryText(const QString& url, const std::optional<UrlHistory>& summary,
                       const QList<CheckRecord>& checks) {
    if (!summary) {
        return url + QStringLiteral(": no checks in the history\n");
    }
    QString text = PrintableText(url) + u'\n';
    text += QStringLiteral("  first seen %1, last checked %2, last Good %3\n")
                .arg(TextTime(summary->firstSeen), TextTime(summary->lastChecked),
                     TextTime(summary->lastGood));
    // A count of 0 leaves the line out, and failingSince is then not looked at.
    if (summary->failuresInARow > 0) {
        text += QStringLiteral("  failing since %1, %2 checks in a row\n")
                    .arg(TextTime(summary->failingSince))
                    .arg(summary->failuresInARow);
    }
    for (const CheckRecord& check : checks) {
        // Three dashes are as wide as a status such as 200, and "Bad " is padded to the width of
        // "Good", so the columns line up.
        const QString http =
            check.httpStatus ? QString::number(check.httpStatus) : QStringLiteral("---");
        text += QStringLiteral("%1  %2 %3  %4")
                    .arg(TextTime(check.checkedAt),
                         check.status == Good ? QStringLiteral("Good") : QStringLiteral("Bad "),
                         http, PrintableText(check.reason));
        if (check.redirects > 0) {
            // The final URL goes in with the last arg() call, which fills its markers in one pass:
            // an escape such as %20 in the URL is not taken for a marker.
            text += QStringLiteral("  (%1 %2 to %3)")
                        .arg(check.redirects)
                        .arg(check.redirects == 1 ? QStringLiteral("redirect")
                                                  : QStringLiteral("redirects"),
                             PrintableText(check.finalUrl));
        }
        text += u'\n';
    }
    return text;
}

QString UrlHistoryJson(const QString& url, const std::optional<UrlHistory>& summary,
                       const QList<CheckRecord>& checks) {
    QString out;
    // The sink holds a reference to `out`, which therefore has to be declared before the writer
    // and outlive it.
    JsonWriter writer([&out](QStringView piece) { out += piece; });
    const UrlHistory known = summary.value_or(UrlHistory{});
    writer.beginObject();
    // "checks" comes first in key order.
    writer.beginArray(QLatin1StringView("checks"));
    for (const CheckRecord& check : checks) {
        writer.object(CheckFields(check));
    }
    writer.endArray();
    // The URL comes from the argument, since `known` holds only defaults when there is no summary.
    writer.members({
        {QLatin1StringView("url"), url},
        {QLatin1StringView("first_seen"), JsonTime(known.firstSeen)},
        {QLatin1StringView("last_checked"), JsonTime(known.lastChecked)},
        {QLatin1StringView("last_good"), JsonTime(known.lastGood)},
        {QLatin1StringView("failing_since"), JsonTime(known.failingSince)},
        {QLatin1StringView("failures_in_a_row"), qint64{known.failuresInARow}},
    });
    writer.endObject();
    return out;
}

}  // namespace tarnwick
