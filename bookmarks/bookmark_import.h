#pragma once

#include "bookmarks_file.h"
#include "link_entry.h"
#include "link_list.h"

#include <QList>
#include <QString>

namespace tarnwick {

// What importing bookmarks into a list adds and leaves out.
struct BookmarkImport {
    QList<LinkEntry> entries;     // to append: not ticked, Unknown, in the file's order
    qsizetype alreadyListed = 0;  // web links the list (or an earlier bookmark) already has
    qsizetype notWebLinks = 0;    // javascript:, place: and the other schemes
};

// The web links of `scan` that are not yet in `list`, comparing URLs as Remove Duplicates
// does (lower-cased), and each only once.
BookmarkImport NewBookmarkEntries(const LinkList& list, const BookmarkScan& scan);

// The status line after `added` links came from `source` (a file name), e.g.
// "  Added 12 links from bookmarks.html;  3 already in the list,  2 not web links".
QString BookmarkImportText(const QString& source, qsizetype added, qsizetype alreadyListed,
                           qsizetype notWebLinks);

}  // namespace tarnwick
