#pragma once

#include "file_stamp.h"
#include "link_entry.h"
#include "list_file.h"
#include "list_open.h"

#include <QList>
#include <QString>

#include <functional>

namespace tarnwick {

// A list file read for the window, sorted as the window shows it: what LoadList takes in.
struct ListRead {
    RestoreOutcome outcome = RestoreOutcome::NoFile;
    QList<LinkEntry> entries;
    bool binary = false;  // read although it did not look like text
    int sortColumn = 0;   // the order `entries` are in
    int sortDirection = 0;
    // The file as it was before the reading: a write during it shows as a change afterwards.
    FileStamp stamp;
};

// A file opened as a list, sorted by `sortColumn` and `sortDirection`. A file that is no list
// (HTML, a browser's store) gives no entries: it is never the window's list.
ListRead ListReadOf(OpenedList opened, int sortColumn, int sortDirection);
// Opens `fileName` and sorts it. Runs on any thread; `stopped` is asked after each piece
// read, and once it answers true the outcome is Stopped and nothing else is read.
ListRead ReadList(const QString& fileName, int sortColumn, int sortDirection,
                  const std::function<bool()>& stopped = {});

}  // namespace tarnwick
