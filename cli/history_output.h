#pragma once

#include "history_store.h"
#include "json_writer.h"

#include <QList>
#include <QString>

namespace tarnwick {

// A time of the history as the checker's JSON gives it: ISO 8601 in UTC, or null for 0.
JsonValue JsonTime(qint64 msSinceEpoch);
// What the JSON output tells of a checked link's history, kept until the output is written.
struct HistoryFields {
    qint64 checkedAt = 0, lastGood = 0, failingSince = 0;
    int failuresInARow = 0;
    bool markedNotBroken = false;
};
HistoryFields FieldsOf(const UrlHistory& history);
// checked_at, last_good, failing_since (ISO 8601 in UTC, or null), failures_in_a_row and
// marked_not_broken.
void AddHistoryFields(QList<JsonField>& fields, const HistoryFields& history);
// What the text output adds to a Bad link's line: "  since 3 Dec (4)"; empty for a Good one.
QString FailingSuffix(const UrlHistory& history);
// --history URL: what is known of the URL and its checks (newest first), as text or JSON.
QString UrlHistoryText(const QString& url, const std::optional<UrlHistory>& summary,
                       const QList<CheckRecord>& checks);
QString UrlHistoryJson(const QString& url, const std::optional<UrlHistory>& summary,
                       const QList<CheckRecord>& checks);

}  // namespace tarnwick
