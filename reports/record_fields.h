#pragma once

#include "json_writer.h"
#include "result_record.h"

#include <QJsonObject>
#include <QList>

#include <optional>

namespace tarnwick {

// A time as the checker's JSON gives it: ISO 8601 in UTC, or null for 0.
JsonValue JsonTime(qint64 msSinceEpoch);

// The members of a checked link's JSON object at one of its places, as --format json writes
// them and each line of JSON lines holds them: url, status, http, reason, kind, ms,
// final_url, redirects, the history's checked_at, last_good, failing_since and
// failures_in_a_row; title and folder for a bookmark, browser and profile for a browser's
// store; file, line and column where the place has them.
QList<JsonField> RecordFields(const ResultRecord& record, const ResultPosition& position);

// The same members as an object.
QJsonObject JsonObjectOf(const QList<JsonField>& fields);

// A line of saved JSON lines read back: the checked link at the one place the line tells.
// Nothing when the object is not a checked link as RecordFields writes it.
std::optional<ResultRecord> RecordFromJson(const QJsonObject& object);

}  // namespace tarnwick
