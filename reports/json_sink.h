#pragma once

#include "json_writer.h"
#include "result_sink.h"

#include <QByteArray>
#include <QList>

#include <map>
#include <optional>

namespace tarnwick {

// --format json: one array of an object per checked link at each of its places, in the order
// of the places. Each object is written as soon as every place before it has been; one that
// comes early waits, as its finished text only, until then.
class JsonSink : public ResultSink {
public:
    // `expected`: the orders of the places the run will tell, ascending; without them the
    // places are taken to come in order.
    JsonSink(TextOut out, std::optional<QList<qint64>> expected);

    void add(const ResultRecord& record) override;
    void finish(const ResultSummary& summary) override;

    // Objects written early and still waiting for those before them, for the benchmarks.
    qsizetype waiting() const { return static_cast<qsizetype>(m_waiting.size()); }

private:
    void writeReady();

    JsonWriter m_writer;
    std::optional<QList<qint64>> m_expected;
    qsizetype m_next = 0;  // in m_expected: the place written next
    std::map<qint64, QByteArray> m_waiting;
};

}  // namespace tarnwick
