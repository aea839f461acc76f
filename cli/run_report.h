#pragma once

#include "report_page.h"
#include "result_record.h"

#include <QString>

namespace tarnwick {

// --report FILE.html: the checked links, taken in as they come, and the page written from
// them and the history's runs once they are all in.
class RunReport {
public:
    void add(ResultRecord record) { m_input.add(std::move(record)); }
    // Writes the page to `path` (atomically); `listName` is the file the links were read
    // from, if any; `historyPath` is empty when the history is off. False when it could not,
    // having said why on standard error.
    bool write(const QString& path, const QString& listName, const QString& historyPath);

private:
    ReportPageInput m_input;
};

}  // namespace tarnwick
