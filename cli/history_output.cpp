#include "history_output.h"

#include "history_texts.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace tarnwick {

namespace {

QString TextTime(qint64 msSinceEpoch) {
    return msSinceEpoch == 0 ? QStringLiteral("never") : JsonTime(msSinceEpoch).toString();
}

QJsonObject CheckObject(const CheckRecord& check) {
    return QJsonObject{
        {QStringLiteral("checked_at"), JsonTime(check.checkedAt)},
        {QStringLiteral("status"),
         check.status == Good ? QStringLiteral("Good") : QStringLiteral("Bad")},
        {QStringLiteral("http"), check.httpStatus},
        {QStringLiteral("reason"), check.reason},
        {QStringLiteral("kind"), check.kind},
        {QStringLiteral("final_url"), check.finalUrl},
        {QStringLiteral("redirects"), check.redirects},
        {QStringLiteral("ms"), check.elapsedMs},
        {QStringLiteral("run"), check.runId},
    };
}

}  // namespace

QJsonValue JsonTime(qint64 msSinceEpoch) {
    if (msSinceEpoch == 0) {
        return QJsonValue::Null;
    }
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC).toString(Qt::ISODate);
}

HistoryFields FieldsOf(const UrlHistory& history) {
    return {history.last.checkedAt, history.lastGood, history.failingSince, history.failuresInARow};
}

void AddHistoryFields(QList<JsonField>& fields, const HistoryFields& history) {
    const auto time = [](qint64 ms) -> decltype(JsonField::value) {
        if (ms == 0) {
            return nullptr;
        }
        return JsonTime(ms).toString();
    };
    fields.append({QLatin1StringView("checked_at"), time(history.checkedAt)});
    fields.append({QLatin1StringView("last_good"), time(history.lastGood)});
    fields.append({QLatin1StringView("failing_since"), time(history.failingSince)});
    fields.append({QLatin1StringView("failures_in_a_row"), qint64{history.failuresInARow}});
}

QString FailingSuffix(const UrlHistory& history) {
    const QString since = FailingSinceText(history);
    return since.isEmpty() ? QString() : QStringLiteral("  ") + since;
}

QString UrlHistoryText(const QString& url, const std::optional<UrlHistory>& summary,
                       const QList<CheckRecord>& checks) {
    if (!summary) {
        return url + QStringLiteral(": no checks in the history\n");
    }
    QString text = url + u'\n';
    text += QStringLiteral("  first seen %1, last checked %2, last Good %3\n")
                .arg(TextTime(summary->firstSeen), TextTime(summary->lastChecked),
                     TextTime(summary->lastGood));
    if (summary->failuresInARow > 0) {
        text += QStringLiteral("  failing since %1, %2 checks in a row\n")
                    .arg(TextTime(summary->failingSince))
                    .arg(summary->failuresInARow);
    }
    for (const CheckRecord& check : checks) {
        const QString http =
            check.httpStatus ? QString::number(check.httpStatus) : QStringLiteral("---");
        text += QStringLiteral("%1  %2 %3  %4")
                    .arg(TextTime(check.checkedAt),
                         check.status == Good ? QStringLiteral("Good") : QStringLiteral("Bad "),
                         http, check.reason);
        if (check.redirects > 0) {
            text += QStringLiteral("  (%1 %2 to %3)")
                        .arg(check.redirects)
                        .arg(check.redirects == 1 ? QStringLiteral("redirect")
                                                  : QStringLiteral("redirects"),
                             check.finalUrl);
        }
        text += u'\n';
    }
    return text;
}

QString UrlHistoryJson(const QString& url, const std::optional<UrlHistory>& summary,
                       const QList<CheckRecord>& checks) {
    QJsonObject object{{QStringLiteral("url"), url}};
    const UrlHistory known = summary.value_or(UrlHistory{});
    object.insert(QStringLiteral("first_seen"), JsonTime(known.firstSeen));
    object.insert(QStringLiteral("last_checked"), JsonTime(known.lastChecked));
    object.insert(QStringLiteral("last_good"), JsonTime(known.lastGood));
    object.insert(QStringLiteral("failing_since"), JsonTime(known.failingSince));
    object.insert(QStringLiteral("failures_in_a_row"), known.failuresInARow);
    QJsonArray array;
    for (const CheckRecord& check : checks) {
        array.append(CheckObject(check));
    }
    object.insert(QStringLiteral("checks"), array);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

}  // namespace tarnwick
