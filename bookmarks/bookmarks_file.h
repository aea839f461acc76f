#pragma once

#include "file_kind.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwick {

// One link read from a browser's bookmarks export (or from any HTML).
struct Bookmark {
    QString url;         // the address, without line breaks and tabs, "|" written as %7C
    QString title;       // the link's text, blanks collapsed
    QStringList folder;  // the folders it sits in, outermost first; empty at the top
};

// What an HTML text holds in links.
struct BookmarkScan {
    QList<Bookmark> links;  // the http and https links, in the file's order
    qsizetype skipped = 0;  // links of any other kind (javascript:, place:, ftp:, relative)
};

// The links of an HTML file's bytes. The bytes decode as the file itself says (its <META>
// charset, or the byte-order mark of UTF-16); without either as UTF-8, falling back to
// Latin-1 when they are not.
// Folders are the <H3> headings before each nested <DL>, to any depth. A file cut short
// gives the links it holds. Files above kMaxHtmlBytes give nothing (see HtmlTooBig).
BookmarkScan ReadBookmarks(QByteArrayView bytes);
// The links of HTML text already decoded (the clipboard's text/html); a <META> in it is
// ignored, since the text is no longer in that encoding.
BookmarkScan ReadHtmlLinks(const QString& html);

// The parser takes a length in an int; anything near that is not a bookmarks file.
inline constexpr qsizetype kMaxHtmlBytes = qsizetype{1} << 30;
inline bool HtmlTooBig(QByteArrayView bytes) {
    return bytes.size() > kMaxHtmlBytes;
}

}  // namespace tarnwick
