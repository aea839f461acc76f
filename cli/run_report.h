#pragma once

#include "result_record.h"

#include <QList>
#include <QString>

namespace tarnwick {

// --report FILE.html: the checked links, kept as they come, and the page written from them
// and the history's runs once they are all in.
class RunReport {
public:
    void add(ResultRecord record);
    // Writes the page to `path` (atomically), the links in the order of their places;
    // `listName` is the file they were read from, if any; `historyPath` is empty when the
    // history is off. False when it could not, having said why on standard error.
    bool write(const QString& path, const QString& listName, const QString& historyPath);

private:
    QList<ResultRecord> m_records;
};

}  // namespace tarnwick
