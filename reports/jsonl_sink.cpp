/*
 * Turns each link's places into compact JSON lines at once and keeps only a tally for the closing
 * summary line. The place lines go through the writer, which hands over what it still holds when
 * the outermost object closes; the summary goes straight to the same output, so the two never mix.
 */
#include "jsonl_sink.h"

#include "record_fields.h"

#include <QJsonDocument>

namespace tarnwick {

namespace {

// Each line goes out whole as soon as it is written: room for a usual one is enough.
constexpr qsizetype kLineRoom = 2048;

void WriteLine(const TextOut& out, const QJsonObject& object) {
    out(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + u'\n');
}

}  // namespace

// Declared before m_writer, m_out copies the function before the move gives it away.
JsonLinesSink::JsonLinesSink(TextOut out)
    : m_out(out), m_writer(std::move(out), JsonWriter::Layout::Compact, kLineRoom) {}

void JsonLinesSink::add(const ResultRecord& record) {
    m_tally.add(record);
    for (const ResultPosition& position : record.positions) {
        m_writer.object(RecordFields(record, position));
    }
}

void JsonLinesSink::finish(const ResultSummary& summary) {
    QJsonObject kinds;
    for (auto it = m_tally.kinds().cbegin(); it != m_tally.kinds().cend(); ++it) {
        kinds.insert(it.key(), it.value());
    }
    const QJsonObject counts{{QStringLiteral("checked"), m_tally.checked()},
                             {QStringLiteral("good"), m_tally.good()},
                             {QStringLiteral("bad"), m_tally.bad()},
                             {QStringLiteral("kinds"), kinds},
                             {QStringLiteral("cancelled"), summary.cancelled}};
    WriteLine(m_out, QJsonObject{{QStringLiteral("summary"), counts}});
}

}  // namespace tarnwick
