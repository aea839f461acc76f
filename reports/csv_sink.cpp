/*
 * Turns check results into CSV text and hands it to the output callback a row at a time. The
 * constructor sends the header, so it comes before whatever add() writes; add() then looks up each
 * column name among a record's fields. Header and rows walk the same name table, which keeps them
 * aligned.
 */
#include "csv_sink.h"

#include "place_text.h"
#include "record_fields.h"

namespace tarnwick {

namespace {

// Each name is also the key searched for in a record's fields, so a name that matches no key gives
// a column of empty cells.
constexpr const char* kColumns[] = {
    "url",       "status",    "http",       "reason",    "kind",          "ms",
    "final_url", "redirects", "checked_at", "last_good", "failing_since", "failures_in_a_row",
    "title",     "folder",    "browser",    "profile",   "file",          "line",
    "column",
};

// A field as RFC 4180 writes it: in double quotes, its own doubled, when it holds a comma, a
// quote or a line end.
QString Field(const QString& value) {
    // A field in quotes may hold line ends, but nothing else a terminal would act on.
    const QString text = WithoutControls(value, true);
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') &&
        !text.contains(u'\n')) {
        return text;
    }
    // Inner quotes are doubled before the outer pair is added, which must stay single: a "b"
    // becomes "a ""b""".
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString ValueText(const JsonValue& value) {
    if (const auto* text = std::get_if<QString>(&value)) {
        return *text;
    }
    if (const auto* number = std::get_if<qint64>(&value)) {
        return QString::number(*number);
    }
    if (const auto* truth = std::get_if<bool>(&value)) {
        return *truth ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (const auto* names = std::get_if<QStringList>(&value)) {
        return FolderText(*names);
    }
    return {};
}

}  // namespace

QStringList CsvSink::columns() {
    QStringList names;
    for (const char* name : kColumns) {
        names.append(QString::fromLatin1(name));
    }
    return names;
}

CsvSink::CsvSink(TextOut out) : m_out(std::move(out)) {
    m_out(columns().join(u',') + QStringLiteral("\r\n"));
}

void CsvSink::add(const ResultRecord& record) {
    for (const ResultPosition& position : record.positions) {
        const QList<JsonField> fields = RecordFields(record, position);
        QString row;
        for (const char* column : kColumns) {
            // Compares addresses, not text: only the table's first entry matches, so a row starts
            // without a comma.
            if (column != kColumns[0]) {
                row += u',';
            }
            const auto found = std::find_if(
                fields.cbegin(), fields.cend(),
                [column](const JsonField& f) { return f.key == QLatin1StringView(column); });
            // A missing field still has its comma, so later cells stay under their headers.
            if (found != fields.cend()) {
                row += Field(ValueText(found->value));
            }
        }
        m_out(row + QStringLiteral("\r\n"));
    }
}

void CsvSink::finish(const ResultSummary&) {}

}  // namespace tarnwick
