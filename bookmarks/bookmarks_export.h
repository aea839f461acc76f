#pragma once

#include "atomic_save.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwick {

// One link as it goes into an exported bookmarks file.
struct ExportLink {
    QString url;
    QString title;       // empty: the URL stands as the title
    QStringList folder;  // the folders it sits in, outermost first; empty: the top level
    bool bad = false;    // the last check found it Bad
};

// What goes into the file besides the links.
struct ExportOptions {
    bool withoutBad = false;  // leave the Bad links out, rather than gather them in a folder
    QDate checked;            // the day of the check, named in the Bad links' folder
};

// The name of the folder the Bad links are gathered in: "Broken links (checked 2026-12-25)".
QString BrokenLinksFolder(const QDate& checked);

// The bytes of a bookmarks file in the form every browser imports (NETSCAPE-Bookmark-file-1,
// UTF-8): each link in its folders, folders and links in the order they first come, and the
// Bad links, with their folders, inside one folder at the end of the top level.
QByteArray BookmarksHtml(const QList<ExportLink>& links, const ExportOptions& options);

// Writes that file to `path` atomically: a failed write leaves an old file whole. A file
// already at `path` is replaced only when it is a bookmarks file itself, so that an export
// never goes over a list, a browser's own store or any other file by a slip of the name.
SaveResult ExportBookmarks(const QString& path, const QList<ExportLink>& links,
                           const ExportOptions& options);

}  // namespace tarnwick
