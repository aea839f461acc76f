#pragma once

#include "bookmarks_file.h"
#include "compact_link_list.h"
#include "file_kind.h"
#include "file_stamp.h"
#include "link_entry.h"

#include <QList>
#include <QString>

#include <functional>

namespace tarnwick {

// Why OpenListFile read nothing.
enum class OpenProblem {
    None,
    Missing,          // nothing at that path
    NotAFile,         // a folder, a pipe, a device: `error` says which
    Unreadable,       // it could not be opened or read: `error` says why
    NotHtml,          // named .html or .htm but holding no HTML: never taken for a list
    TooBig,           // HTML above kMaxHtmlBytes
    StoreUnreadable,  // a browser's store that could not be read: `error` names it
    Stopped,          // `stopped` answered true
};

// What a list's lines are read into: the window's entries, the compact list of
// tarnwick-check, which holds a big list in a fraction of the memory, or the file's bytes as
// they are, for a save that changes some lines and keeps every other byte.
enum class ListForm { Entries, Compact, Bytes };

// A file opened by either program: what it holds and what was read of it.
struct OpenedList {
    OpenProblem problem = OpenProblem::None;
    QString error;
    FileKind kind = FileKind::List;
    // The file as it was before it was read: a write during the reading shows as a change.
    FileStamp stamp;
    // The lines of a list (List, OtherText, Binary), in the form asked for.
    QList<LinkEntry> entries;
    CompactLinkList compact;
    // Read compactly: the file's bytes, as of `stamp`, are exactly what Tarnwick writes for
    // the list they hold.
    bool ownBytes = false;
    QByteArray bytes;
    // How many of the lines at the file's start are list lines or addresses.
    ListLineCount lines;
    // The links of bookmarks, other HTML or a browser's store.
    BookmarkScan bookmarks;

    bool ok() const { return problem == OpenProblem::None; }
    // HTML and a browser's own store are only ever read: their links are added to a list,
    // and the file never becomes one that is saved to.
    bool isImport() const { return IsHtml(kind) || IsBrowserStore(kind); }
};

// How much of a file's start decides what it is: enough lines to judge by, and never the
// whole of a big list in memory twice.
inline constexpr qsizetype kClassifyBytes = 1 << 20;

// Opens `path` as the window's Open, its start-up file, a drop and tarnwick-check all do:
// turns down what is not a regular file before opening it, tells its kind from its start
// with ClassifyFile, and reads it: a list's lines in `form`, HTML's links, a browser's store
// through a copy. A file named .html or .htm is read only as HTML. `stopped` is asked while
// a big file is read; once it answers true nothing is kept and the problem is Stopped.
OpenedList OpenListFile(const QString& path, ListForm form = ListForm::Entries,
                        const std::function<bool()>& stopped = {});

// Whether the file at `path`, as OpenListFile found it, is to become a list: anything but HTML,
// a browser's store and a name ending in .html or .htm. A file not there yet becomes a new
// list, and one that cannot be read is the list's own reading's to report.
bool TakenForList(const OpenedList& opened, const QString& path);
// The same told from the file's start alone, before it is read.
bool TakenForList(const QString& path);

}  // namespace tarnwick
