/*
 * Restores the file into a local LinkList, sorts it there and hands over the entries with their
 * sort order.
 */
#include "list_read.h"

#include "file_kind.h"
#include "link_list.h"

#include <QFile>

namespace tarnwick {

ListRead ReadList(const QString& fileName, int sortColumn, int sortDirection,
                  const std::function<bool()>& stopped) {
    ListRead read;
    read.stamp = StampOf(fileName);
    LinkList list;
    read.outcome = RestoreLinks(list, fileName, stopped);
    if (read.outcome == RestoreOutcome::Loaded) {
        // If this second open fails, binary stays false and the outcome is untouched.
        QFile file(fileName);
        read.binary = file.open(QIODevice::ReadOnly) && !LooksLikeText(file.readAll());
    }
    // A stop seen here replaces even Loaded, and the result carries no entries.
    if (stopped && stopped()) {
        read.outcome = RestoreOutcome::Stopped;
        return read;
    }
    list.SortData(sortColumn, sortDirection);
    read.entries = list.takeAll();
    read.sortColumn = sortColumn;
    read.sortDirection = sortDirection;
    return read;
}

}  // namespace tarnwick
