#pragma once

#include "bookmarks_file.h"
#include "link_entry.h"
#include "list_open.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QMimeData;

namespace tarnwick {

// Links that arrive from outside the list: dropped, pasted, or chosen as a bookmarks file.
struct IncomingLinks {
    QList<LinkEntry> entries;   // appended as Append does: those the list does not hold yet
    bool hasBookmarks = false;  // `bookmarks` came from bookmarks files or other HTML files
    BookmarkScan bookmarks;     // imported: only the web links the list does not hold yet
    QString source;             // names the origin in the status line
    QStringList problems;       // "name: why it was not read", one per file left out
};

// Whether a drag carries anything the list can take (URLs, text, HTML).
bool CanReceive(const QMimeData& data);

// What a drop or a paste carries, copied off its QMimeData on the window's thread so that
// the files it names can be read on another.
struct DropContent {
    bool hasUrls = false;
    QStringList uriLines;  // the text/uri-list lines, as they were sent
    bool hasHtml = false;
    QString html;
    QString text;
};
DropContent TakeDropContent(const QMimeData& data);
// The local files a drop names.
QStringList DroppedFiles(const DropContent& content);

// A drop or a paste: local files (link-list files are appended, bookmarks and other HTML
// files imported), other URLs as bare links, else the links of HTML (a browser's copied
// selection), else the text as Append reads it. Runs on any thread; `stopped` is asked while
// files are read, and once it answers true what was read is incomplete and to be dropped.
IncomingLinks ReadDropContent(const DropContent& content,
                              const std::function<bool()>& stopped = {});
IncomingLinks ReadMimeData(const QMimeData& data);

// Files, each read as a dropped one is (the start-up file passes the one it names when that
// is imported).
IncomingLinks ReadLinkFiles(const QStringList& paths, const std::function<bool()>& stopped = {});
// What a file already opened brings as a drop would: Open passes one that is not a list.
IncomingLinks IncomingFromFile(const QString& path, OpenedList opened);
// How many bytes reading `paths` reads: the sizes of those that are regular files.
qint64 BytesToRead(const QStringList& paths);

}  // namespace tarnwick
