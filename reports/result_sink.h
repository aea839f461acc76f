#pragma once

#include "result_record.h"

#include <QString>
#include <QStringView>

#include <functional>

namespace tarnwick {

// Where an output's text goes, in pieces, in order: standard output or a file.
using TextOut = std::function<void(QStringView)>;

// What is known of a run once it is over, for the outputs that end with it.
struct ResultSummary {
    QString finalLine;  // the line the text output ends with
    bool cancelled = false;
};

// One output of a run (text, JSON, JSON lines, CSV, ...): takes the checked links as their
// results come and completes the output when the run is over. Each format is one sink; a run
// may feed several at once.
class ResultSink {
public:
    virtual ~ResultSink() = default;
    // One checked link, told at each of its places, in the order the results come.
    virtual void add(const ResultRecord& record) = 0;
    // The run is over: writes what the output still holds and its end.
    virtual void finish(const ResultSummary& summary) = 0;
};

}  // namespace tarnwick
