#pragma once

#include "result_sink.h"

#include <functional>

namespace tarnwick {

// The checker's text output: a line per checked link at each of its places ("Bad  404 URL
// HTTP 404 (not found)  since 3 Dec (4)"), then the run's final line.
class TextSink : public ResultSink {
public:
    // `quiet`: only the final line. `tellsHistory` answers whether a line tells since when
    // the link fails (not without the history).
    TextSink(TextOut out, bool quiet, std::function<bool()> tellsHistory);

    void add(const ResultRecord& record) override;
    void finish(const ResultSummary& summary) override;

private:
    TextOut m_out;
    bool m_quiet;
    std::function<bool()> m_tellsHistory;
};

}  // namespace tarnwick
