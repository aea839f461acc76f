#pragma once

#include "atomic_save.h"
#include "link_metadata.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace tarnwick {

// One link as it goes into an exported bookmarks file.
struct ExportLink {
    QString url;
    QString title;       // empty: the URL stands as the title
    QStringList folder;  // the folders it sits in, outermost first; empty: the top level
    bool bad = false;    // the last check found it Bad
};

// A list's entries (`urls` and `statuses`, in list order) as exported bookmarks, Bad as their
// status is now, each in the folders and with the title its import kept (`kept`, by URL); a
// URL `kept` knows nothing of goes at the top level with itself as title. The window and
// tarnwick-check both export a list through it.
QList<ExportLink> ListExportLinks(const QStringList& urls, const QList<std::int32_t>& statuses,
                                  const QHash<QString, LinkMetadata>& kept);

// What goes into the file besides the links.
struct ExportOptions {
    bool withoutBad = false;  // leave the Bad links out, rather than gather them in a folder
    QDate checked;            // the day of the check, named in the Bad links' folder
};

// The name of the folder the Bad links are gathered in: "Broken links (checked 2026-12-25)".
QString BrokenLinksFolder(const QDate& checked);

// The bytes of a bookmarks file in the form every browser imports (NETSCAPE-Bookmark-file-1,
// UTF-8): each link in its folders, folders and links in the order they first come, and the
// Bad links, with their folders, inside one folder at the end of the top level. Only web
// links (http and https) are written: a browser would keep a javascript:, data: or file:
// entry as a bookmark it runs or opens.
QByteArray BookmarksHtml(const QList<ExportLink>& links, const ExportOptions& options);

// Why an export may not be written to `path`, naming it; empty when it may: nothing is there
// yet, or a bookmarks file is. Anything else (a list, a browser's own store, any other file, a
// pipe, a device) stays as it is, so that an export never goes over it by a slip of the name.
// Asked without waiting on what is there, and before a check so that it refuses at once.
QString ExportTargetRefusal(const QString& path);

// What an export did: whether the file was written, and how many entries it left out for
// not being web links.
struct ExportResult : SaveResult {
    qsizetype notWeb = 0;
};

// Writes that file to `path` atomically: a failed write leaves an old file whole. A file
// already at `path` is replaced only when ExportTargetRefusal allows it.
ExportResult ExportBookmarks(const QString& path, const QList<ExportLink>& links,
                             const ExportOptions& options);

// "3 entries that are not web links were not exported"; empty when `notWeb` is 0.
QString NotWebLinksNote(qsizetype notWeb);

}  // namespace tarnwick
