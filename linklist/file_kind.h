#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace tarnwick {

// What a file holds, decided by its content alone. Open, a drop and tarnwick-check all ask
// this one question, so that they take the same file for the same thing.
enum class FileKind {
    List,       // lines of a link list: " 1 | 3 | https://..." or bare addresses
    Bookmarks,  // a browser's bookmarks export, in any encoding it declares or marks
    Html,       // other markup (a saved page, a fragment): read for its links like bookmarks
    OtherText,  // text that is not a list (notes, Markdown, a list after a heading)
    Binary,     // not text: control bytes, NUL, or bytes no text encoding the list reads gives
    // Firefox's bookmark database (places.sqlite): read, never written
    FirefoxPlaces,
    // a Chromium-family browser's Bookmarks JSON: read, never written
    ChromiumBookmarks,
};

// Whether a file of this kind is read for its links as HTML.
inline bool IsHtml(FileKind kind) {
    return kind == FileKind::Bookmarks || kind == FileKind::Html;
}

// Whether a file of this kind is a browser's own bookmark store, which is only ever read.
inline bool IsBrowserStore(FileKind kind) {
    return kind == FileKind::FirefoxPlaces || kind == FileKind::ChromiumBookmarks;
}

// The kind of a file from its bytes. `complete` false: `bytes` is only the file's start
// (kHtmlSniffBytes of it are enough), so a character cut at its end is no sign of binary.
FileKind ClassifyFile(QByteArrayView bytes, bool complete = true);
// How many of a file's non-blank lines (before an end mark) are list lines or bare addresses.
// `complete` false: a last line without its line end is not counted.
struct ListLineCount {
    qsizetype listLines = 0;
    qsizetype lines = 0;
    // Of the list lines, those that are bare addresses, with no bar.
    qsizetype addresses = 0;

    // Plain addresses, not a list in Tarnwick's own form: none of its list lines has a bar.
    bool onlyAddresses() const { return listLines > 0 && addresses == listLines; }
};
ListLineCount CountListLines(QByteArrayView bytes, bool complete = true);
// Whether a line, its blanks around it trimmed, is a bare address: one word, no bar.
bool IsBareAddress(QByteArrayView line);

// How much of a file's start ClassifyFile needs to tell HTML.
inline constexpr qsizetype kHtmlSniffBytes = 4096;
// How much it needs to tell a Firefox bookmark database: the database's first page, which
// holds its table of tables, is at most this big.
inline constexpr qsizetype kDatabaseSniffBytes = 65536;

// A name that promises HTML: .html or .htm, in any letter case. A file so named is never
// taken for a list, whatever it holds, so that a list is never saved over a web page.
bool HasHtmlName(QStringView path);

enum class HtmlKind {
    NotHtml,    // does not begin with markup
    Html,       // markup, but not a bookmarks export (a saved page, a fragment)
    Bookmarks,  // "<!DOCTYPE NETSCAPE-Bookmark-file-1>", which every browser exports
};
// Decides from the first characters after a byte-order mark and blanks, or from a later line
// that opens a document; a UTF-16 or UTF-32 file, with its byte-order mark or without, is read
// as the text it holds.
HtmlKind DetectHtml(QByteArrayView bytes);

// Whether `bytes` can be a list file: no control bytes but tabs, line ends, form feeds and the
// end mark (so no NUL), and either UTF-8 or Windows-1252 with no byte that is undefined there.
bool LooksLikeText(QByteArrayView bytes);

// Why `fileName`, which exists, cannot be read as a list or bookmarks, or nothing when it is a
// regular file ("is a folder, not a list file"). Anything else could block for ever (a FIFO
// with no writer) or never end (a device), so Open, a drop and tarnwick-check turn it down
// before they open it.
QString NotAFile(const QString& fileName);

}  // namespace tarnwick
