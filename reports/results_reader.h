#pragma once

#include "result_record.h"

#include <QString>

#include <functional>

namespace tarnwick {

// What reading one file of saved JSON lines came to.
struct ResultLinesRead {
    QString error;            // the file could not be read at all
    qint64 records = 0;       // the checked links read
    qint64 badLines = 0;      // lines that are no checked link nor the summary
    qint64 firstBadLine = 0;  // 1-based; 0 when there is none
};

// Reads the JSON lines --format jsonl wrote, a line at a time: each checked link is handed to
// `take` with its place ranked `order` (counted on from its value, across files); the
// summary line is passed over, as it is made again from the links. A line that is anything
// else, or a last line cut short, is counted and the reading goes on.
ResultLinesRead ReadResultLines(const QString& path,
                                const std::function<void(const ResultRecord&)>& take,
                                qint64& order);

}  // namespace tarnwick
