#pragma once

#include "json_writer.h"
#include "result_sink.h"
#include "result_tally.h"

namespace tarnwick {

// --format jsonl: one JSON object a line per checked link at each of its places, written as
// each result comes (the members of --format json's objects), then one line
// {"summary": {...}} with the counts. What --from-results reads back.
class JsonLinesSink : public ResultSink {
public:
    explicit JsonLinesSink(TextOut out);

    void add(const ResultRecord& record) override;
    void finish(const ResultSummary& summary) override;

private:
    TextOut m_out;
    JsonWriter m_writer;  // a line per object
    ResultTally m_tally;
};

}  // namespace tarnwick
