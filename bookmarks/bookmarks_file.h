#pragma once

#include "file_kind.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarnwick {

// No folder: a link at the top of the file.
inline constexpr qsizetype kTopLevel = -1;

// One link read from a browser's bookmarks export (or from any HTML).
struct Bookmark {
    QString url;                   // the address, without line breaks and tabs, "|" as %7C
    QString title;                 // the link's text, blanks collapsed
    qsizetype folder = kTopLevel;  // the innermost named folder it sits in (BookmarkScan)
    int line = 0;                  // the file's line of its <A>, 1-based; 0 when not known
};

// A named folder of the file; its path is its parent's path and its own name.
struct BookmarkFolder {
    QString name;
    qsizetype parent = kTopLevel;  // an earlier folder of the same scan
};

// What an HTML text holds in links. Links of one folder share it, and nested folders share
// their parents, so a file of deeply nested folders takes memory in step with its size.
struct BookmarkScan {
    QList<Bookmark> links;          // the http and https links, in the file's order
    QList<BookmarkFolder> folders;  // every named folder a link sits in or under
    qsizetype skipped = 0;          // links of any other kind (javascript:, place:, ftp:, relative)

    // The names of the folders `link` sits in, outermost first; empty at the top.
    QStringList folderPath(const Bookmark& link) const;
};

// The links of an HTML file's bytes. The bytes decode as the file itself says (its <META>
// charset, or the byte-order mark of UTF-16); without either as UTF-8, where a byte that is
// not UTF-8 is kept in an address as that byte, percent-encoded ("caf%E9"), and read in a
// title or folder name as Latin-1. A NUL byte reads as U+FFFD and the file goes on.
// Folders are the <H3> headings before each nested <DL>, to any depth. A file cut short
// gives the links it holds. Files above kMaxHtmlBytes give nothing (see HtmlTooBig).
// `cancelled` is asked every few thousand elements; once it answers true the reading stops
// and gives nothing.
BookmarkScan ReadBookmarks(QByteArrayView bytes, const std::function<bool()>& cancelled = {});
// The links of HTML text already decoded (the clipboard's text/html); a <META> in it is
// ignored, since the text is no longer in that encoding.
BookmarkScan ReadHtmlLinks(const QString& html);

// The parser takes a length in an int; anything near that is not a bookmarks file.
inline constexpr qsizetype kMaxHtmlBytes = qsizetype{1} << 30;
inline bool HtmlTooBig(QByteArrayView bytes) {
    return bytes.size() > kMaxHtmlBytes;
}

// An address a browser stored, as a bookmark keeps it: no line breaks or tabs, "|" and other
// control characters percent-encoded, no blanks at its ends.
QString CleanBookmarkUrl(const QString& url);
// Whether a bookmark's address is a web link worth a row (http or https, with a host).
bool IsWebBookmark(const QString& url);

}  // namespace tarnwick
