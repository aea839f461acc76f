/*
 * Turns one link at one place into JSON members and reads such an object back into a record.
 * RecordFields() makes the list, which JsonWriter can write directly or JsonObjectOf() can turn
 * into a QJsonObject; RecordFromJson() takes the same members apart and refuses the whole object
 * when one it reads has the wrong type. An optional member left out stands for an empty or zero
 * value, so both directions must change together. A read record has exactly one place: a link
 * written at three places comes back as three records.
 */
#include "record_fields.h"

#include <QDateTime>
#include <QJsonArray>

#include <limits>

namespace tarnwick {

namespace {

constexpr QLatin1StringView kGood("Good");
constexpr QLatin1StringView kBad("Bad");
constexpr QLatin1StringView kUnknown("Unknown");

// A time JsonTime wrote, back in ms since the epoch; 0 for null; nothing when it is neither.
std::optional<qint64> TimeOf(const QJsonValue& value) {
    if (value.isNull() || value.isUndefined()) {
        return 0;
    }
    // A value that is no string gives an empty text here, which is no valid time, so a number is
    // refused too.
    const QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODate);
    if (!time.isValid()) {
        return std::nullopt;
    }
    return time.toMSecsSinceEpoch();
}

// A whole number of the object, 0 when absent; nothing when it is there and is not one.
std::optional<qint64> NumberOf(const QJsonObject& object, QStringView key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) {
        return 0;
    }
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // The cast cuts off the fraction: 2.5 becomes 2 and differs, so it is refused, while 3.0
    // passes as 3.
    if (number != static_cast<double>(static_cast<qint64>(number))) {
        return std::nullopt;
    }
    return static_cast<qint64>(number);
}

// A text of the object, empty when absent; nothing when it is there and is not text.
std::optional<QString> TextOf(const QJsonObject& object, QStringView key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) {
        return QString();
    }
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString();
}

}  // namespace

// Zero stands for no time and becomes null. ISODate has whole seconds, so 1500 is written as
// 1970-01-01T00:00:01Z and TimeOf() gives back 1000.
JsonValue JsonTime(qint64 msSinceEpoch) {
    if (msSinceEpoch == 0) {
        return nullptr;
    }
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC).toString(Qt::ISODate);
}

QList<JsonField> RecordFields(const ResultRecord& r, const ResultPosition& position) {
    // The order here is free, as JsonWriter::members() sorts by key. Counts are widened to qint64,
    // the only number type JsonValue holds. For the status, skipped wins over good.
    QList<JsonField> fields{
        {QLatin1StringView("url"), r.url},
        {QLatin1StringView("status"), r.skipped ? QString(kUnknown)
                                      : r.good  ? QString(kGood)
                                                : QString(kBad)},
        {QLatin1StringView("http"), qint64{r.http}},
        {QLatin1StringView("reason"), r.reason},
        {QLatin1StringView("kind"), r.kind},
        {QLatin1StringView("ms"), r.ms},
        {QLatin1StringView("final_url"), r.finalUrl},
        {QLatin1StringView("redirects"), qint64{r.redirects}},
        {QLatin1StringView("checked_at"), JsonTime(r.checkedAt)},
        {QLatin1StringView("last_good"), JsonTime(r.lastGood)},
        {QLatin1StringView("failing_since"), JsonTime(r.failingSince)},
        {QLatin1StringView("failures_in_a_row"), qint64{r.failuresInARow}},
        {QLatin1StringView("marked_not_broken"), r.markedNotBroken},
    };
    if (!r.browser.isEmpty()) {
        fields.append({QLatin1StringView("browser"), r.browser});
        fields.append({QLatin1StringView("profile"), r.profile});
    }
    // Written even when the title or the folders are empty: their presence is what tells
    // RecordFromJson() that the link was a bookmark.
    if (r.bookmark) {
        fields.append({QLatin1StringView("title"), r.title});
        fields.append({QLatin1StringView("folder"), position.folders});
    }
    // An answer that found no copy is told as null.
    if (r.archiveAnswered || !r.archivedUrl.isEmpty()) {
        fields.append({QLatin1StringView("archived_url"),
                       r.archivedUrl.isEmpty() ? JsonValue(nullptr) : JsonValue(r.archivedUrl)});
        fields.append({QLatin1StringView("archived_at"), JsonTime(r.archivedAt)});
    }
    // An empty file, a line of 0 and a column of 0 mean unknown and are left out; reading fills
    // the same values back in.
    if (!position.file.isEmpty()) {
        fields.append({QLatin1StringView("file"), position.file});
    }
    if (position.line > 0) {
        fields.append({QLatin1StringView("line"), qint64{position.line}});
    }
    if (position.column > 0) {
        fields.append({QLatin1StringView("column"), qint64{position.column}});
    }
    return fields;
}

QJsonObject JsonObjectOf(const QList<JsonField>& fields) {
    QJsonObject object;
    for (const JsonField& field : fields) {
        const QString key(field.key);
        if (const auto* text = std::get_if<QString>(&field.value)) {
            object.insert(key, *text);
        } else if (const auto* number = std::get_if<qint64>(&field.value)) {
            object.insert(key, *number);
        } else if (const auto* truth = std::get_if<bool>(&field.value)) {
            object.insert(key, *truth);
        } else if (const auto* names = std::get_if<QStringList>(&field.value)) {
            object.insert(key, QJsonArray::fromStringList(*names));
        } else {
            // Takes the one alternative left, null; a type added to JsonValue would land here
            // unless it gets a branch of its own.
            object.insert(key, QJsonValue::Null);
        }
    }
    return object;
}

// Members it does not know are passed over. url, status and kind must be there and not empty, and
// status must be one of the three words RecordFields() writes; the others may be missing.
std::optional<ResultRecord> RecordFromJson(const QJsonObject& o) {
    ResultRecord r;
    const std::optional<QString> url = TextOf(o, u"url");
    const std::optional<QString> status = TextOf(o, u"status");
    const std::optional<QString> kind = TextOf(o, u"kind");
    if (!url || url->isEmpty() || !status ||
        (*status != kGood && *status != kBad && *status != kUnknown) || !kind || kind->isEmpty()) {
        return std::nullopt;
    }
    r.url = *url;
    r.good = *status == kGood;
    r.skipped = *status == kUnknown;
    r.kind = *kind;
    // The assignments below go by index, so a text, number or time added to these arrays must keep
    // the order or change those too.
    const std::optional<QString> texts[] = {TextOf(o, u"reason"),  TextOf(o, u"final_url"),
                                            TextOf(o, u"title"),   TextOf(o, u"browser"),
                                            TextOf(o, u"profile"), TextOf(o, u"file")};
    const std::optional<qint64> numbers[] = {
        NumberOf(o, u"http"),      NumberOf(o, u"ms"),
        NumberOf(o, u"redirects"), NumberOf(o, u"failures_in_a_row"),
        NumberOf(o, u"line"),      NumberOf(o, u"column")};
    const std::optional<qint64> times[] = {TimeOf(o.value(u"checked_at")),
                                           TimeOf(o.value(u"last_good")),
                                           TimeOf(o.value(u"failing_since"))};
    for (const auto& t : texts) {
        if (!t) {
            return std::nullopt;
        }
    }
    for (const auto& n : numbers) {
        // The upper bound keeps the casts to int below from changing a value; it holds for ms as
        // well, so 2147483648 refuses the object.
        if (!n || *n < 0 || *n > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
    }
    for (const auto& t : times) {
        if (!t) {
            return std::nullopt;
        }
    }
    r.reason = *texts[0];
    r.finalUrl = *texts[1];
    r.title = *texts[2];
    r.browser = *texts[3];
    r.profile = *texts[4];
    r.http = static_cast<int>(*numbers[0]);
    r.ms = *numbers[1];
    r.redirects = static_cast<int>(*numbers[2]);
    r.failuresInARow = static_cast<int>(*numbers[3]);
    r.checkedAt = *times[0];
    r.lastGood = *times[1];
    r.failingSince = *times[2];
    // Absent leaves the record's default, but a null or a number refuses the object.
    if (const QJsonValue marked = o.value(u"marked_not_broken"); marked.isBool()) {
        r.markedNotBroken = marked.toBool();
    } else if (!marked.isUndefined()) {
        return std::nullopt;
    }
    // A copy kept by a web archive, when the results carry one.
    const QJsonValue archived = o.value(u"archived_url");
    // Three cases are told apart: absent means no answer, null an answer without a copy, a text
    // the copy's address. TextOf() would refuse null, so it is caught first; archiveAnswered then
    // comes out true, and RecordFields() writes null again.
    const std::optional<QString> archivedUrl =
        archived.isNull() ? std::optional<QString>(QString()) : TextOf(o, u"archived_url");
    const std::optional<qint64> archivedAt = TimeOf(o.value(u"archived_at"));
    if (!archivedUrl || !archivedAt) {
        return std::nullopt;
    }
    r.archiveAnswered = !archived.isUndefined();
    r.archivedUrl = *archivedUrl;
    r.archivedAt = *archivedAt;
    ResultPosition position;
    position.file = *texts[5];
    position.line = static_cast<int>(*numbers[4]);
    position.column = static_cast<int>(*numbers[5]);
    const QJsonValue folder = o.value(u"folder");
    r.bookmark = o.contains(u"title") || o.contains(u"folder");
    if (!folder.isUndefined()) {
        if (!folder.isArray()) {
            return std::nullopt;
        }
        // One name that is no text refuses the whole object; an empty array passes and gives a
        // bookmark with no folders.
        for (const QJsonValue& name : folder.toArray()) {
            if (!name.isString()) {
                return std::nullopt;
            }
            position.folders.append(name.toString());
        }
    }
    r.positions.append(std::move(position));
    return r;
}

}  // namespace tarnwick
