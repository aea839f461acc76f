#pragma once

#include "check_types.h"
#include "history_output.h"
#include "result_record.h"

#include <QList>
#include <QString>

#include <utility>

namespace tarnwick {

// A checked link as the reports tell it, with what the history says of its URL.
ResultRecord RecordOfResult(const LinkResult& result, const HistoryFields& history);

// --report FILE.html: the run's results, kept as they come, and the page written from them
// and the history's runs once the run is over.
class RunReport {
public:
    void add(const LinkResult& result, const HistoryFields& history);
    // Writes the page to `path` (atomically), the links in list order; `historyPath` empty
    // when the history is off. False when it could not, having said why on standard error.
    bool write(const QString& path, const QString& listName, const QString& historyPath);

private:
    QList<std::pair<EntryId, ResultRecord>> m_records;
};

}  // namespace tarnwick
