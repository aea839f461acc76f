#include "json_sink.h"

#include "record_fields.h"

namespace tarnwick {

JsonSink::JsonSink(TextOut out, std::optional<QList<qint64>> expected)
    : m_writer(std::move(out)), m_expected(std::move(expected)) {
    m_writer.beginArray();
}

void JsonSink::add(const ResultRecord& record) {
    for (const ResultPosition& position : record.positions) {
        const QString text = JsonWriter::objectText(RecordFields(record, position), 1);
        if (!m_expected) {
            m_writer.item(text);
            continue;
        }
        m_waiting.emplace(position.order, text.toUtf8());
    }
    writeReady();
}

void JsonSink::writeReady() {
    if (!m_expected) {
        return;
    }
    while (m_next < m_expected->size()) {
        const auto found = m_waiting.find(m_expected->at(m_next));
        if (found == m_waiting.end()) {
            return;
        }
        m_writer.item(QString::fromUtf8(found->second));
        m_waiting.erase(found);
        ++m_next;
    }
}

// Places told out of the expected ones, and after a cancelled run those after a place never
// told, are written in their order at the end.
void JsonSink::finish(const ResultSummary&) {
    for (const auto& [order, text] : m_waiting) {
        m_writer.item(QString::fromUtf8(text));
    }
    m_waiting.clear();
    m_writer.endArray();
}

}  // namespace tarnwick
