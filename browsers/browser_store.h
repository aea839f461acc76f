#pragma once

#include "bookmarks_file.h"

#include <QString>

namespace tarnwick {

// What reading a browser's own bookmark store gave: its web links in the shape an HTML
// bookmarks file gives them, or why it could not be read (the message names the file).
struct StoreRead {
    BookmarkScan scan;
    QString error;  // empty when the store was read
    bool ok() const { return error.isEmpty(); }
};

// Appends `more` to `scan`, its folders after the folders `scan` has, so that two stores of
// one profile (its own bookmarks and its account's) read as one.
void AppendBookmarks(BookmarkScan& scan, BookmarkScan more);

// Collects the links of a store's tree as BookmarkScan holds them: a folder is added only
// once a link sits in or under it, as the HTML reader adds them.
class ScanBuilder {
public:
    explicit ScanBuilder(BookmarkScan& scan) : m_scan(scan) {}
    // Goes into a folder named `name`, inside the folder entered last.
    void enter(const QString& name);
    void leave();
    // A link in the folder entered last: a web link is kept, any other is counted as skipped.
    void add(const QString& url, const QString& title);

private:
    struct Open {
        QString name;
        qsizetype index = kTopLevel;  // in m_scan.folders, once a link needed it
    };
    qsizetype folderIndex(qsizetype depth);

    BookmarkScan& m_scan;
    QList<Open> m_open;
};

}  // namespace tarnwick
