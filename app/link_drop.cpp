/*
 * Sorts what arrives from outside the list into entries to append, bookmarks to import and
 * problems to report. A drop is copied by TakeDropContent, then ReadDropContent tries its URLs,
 * its HTML and its text in that order and stops at the first that yields something. Local files,
 * whether dropped or chosen, go through ReadFile, which judges them by content before name.
 * Results gather in one IncomingLinks, so several files add up.
 */
#include "link_drop.h"

#include "browser_profiles.h"
#include "browser_store.h"
#include "clipboard_text.h"
#include "compact_list_file.h"
#include "file_kind.h"
#include "list_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <optional>

namespace tarnwick {

namespace {

// The flag is set even when the scan holds no links, so a bookmarks file without any still counts
// as read and ReadDropContent does not go on to the drop's text.
void AddBookmarks(IncomingLinks& incoming, BookmarkScan scan) {
    incoming.hasBookmarks = true;
    // With its folders, so that each link keeps the folder it sat in.
    AppendBookmarks(incoming.bookmarks, std::move(scan));
}

// The file's bytes, read a piece at a time, asking `stopped` after each; nothing once it
// answers true.
std::optional<QByteArray> ReadBytes(QFile& file, const std::function<bool()>& stopped) {
    if (!stopped) {
        return file.readAll();
    }
    QByteArray bytes;
    bytes.reserve(file.size());
    for (;;) {
        const QByteArray piece = file.read(kListPieceBytes);
        // Asked before the piece is looked at, so a stop during the last read also gives nothing
        // rather than the whole bytes.
        if (stopped()) {
            return std::nullopt;
        }
        if (piece.isEmpty()) {
            return bytes;
        }
        bytes += piece;
    }
}

// A file as dropped: HTML is imported, anything else read as a list file and appended.
void ReadFile(IncomingLinks& incoming, const QString& path, const std::function<bool()>& stopped) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!QFileInfo::exists(path)) {
        incoming.problems.append(
            QCoreApplication::translate("LinkDrop", "%1: not a file").arg(name));
        return;
    }
    if (const QString why = NotAFile(path); !why.isEmpty()) {
        incoming.problems.append(name + QStringLiteral(": ") + why);
        return;
    }
    // Checked before the file is opened, so that a huge one is not read into memory. The limit
    // holds for list files as well as for HTML.
    if (file.size() > kMaxHtmlBytes) {
        incoming.problems.append(
            QCoreApplication::translate("LinkDrop", "%1: too big for a list").arg(name));
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        incoming.problems.append(name + QStringLiteral(": ") + file.errorString());
        return;
    }
    const std::optional<QByteArray> read = ReadBytes(file, stopped);
    // Stopped: nothing is added, not even a problem, since the caller drops the result.
    if (!read) {
        return;
    }
    const QByteArray& bytes = *read;
    const FileKind kind = ClassifyFile(bytes);
    if (IsHtml(kind)) {
        AddBookmarks(incoming, ReadBookmarks(bytes, stopped));
    } else if (IsBrowserStore(kind)) {
        // A browser's own bookmarks: read through a copy, never taken for a list.
        StoreRead read = ReadBrowserStore(path, kind);
        if (read.ok()) {
            AddBookmarks(incoming, std::move(read.scan));
        } else {
            incoming.problems.append(read.error);
        }
    } else if (HasHtmlName(path)) {
        // The content was neither HTML nor a browser's store, so the name does not fit it; read as
        // a list, its lines would be appended as links.
        incoming.problems.append(
            QCoreApplication::translate("LinkDrop", "%1: not an HTML file").arg(name));
    } else if (kind == FileKind::Binary) {
        // A picture or a program dropped by mistake would become lines of noise.
        incoming.problems.append(
            QCoreApplication::translate("LinkDrop", "%1: not a text file").arg(name));
    } else {
        incoming.entries.append(DecodeListFile(bytes));
    }
}

// The lines of text/uri-list as they were sent, so that an address keeps its own encoding.
QStringList UriListLines(const QMimeData& data) {
    // Lines of this format end in CR LF, and trimming takes off the CR that splitting at LF
    // leaves. Lines that start with # are its comments.
    QStringList lines;
    const QByteArray raw = data.data(QStringLiteral("text/uri-list"));
    for (const QByteArray& line : raw.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith('#')) {
            lines.append(QString::fromUtf8(trimmed));
        }
    }
    return lines;
}

}  // namespace

bool CanReceive(const QMimeData& data) {
    return data.hasUrls() || data.hasText() || data.hasHtml();
}

DropContent TakeDropContent(const QMimeData& data) {
    DropContent content;
    content.hasUrls = data.hasUrls();
    if (content.hasUrls) {
        content.uriLines = UriListLines(data);
    }
    content.hasHtml = data.hasHtml();
    if (content.hasHtml) {
        content.html = data.html();
    }
    content.text = data.text();
    return content;
}

QStringList DroppedFiles(const DropContent& content) {
    QStringList files;
    for (const QString& line : content.uriLines) {
        if (const QUrl url(line); url.isLocalFile()) {
            files.append(url.toLocalFile());
        }
    }
    return files;
}

IncomingLinks ReadDropContent(const DropContent& content, const std::function<bool()>& stopped) {
    IncomingLinks incoming;
    if (content.hasUrls) {
        QStringList files;
        // Files and addresses are handled in the order sent, so the entries keep that order across
        // both.
        for (const QString& line : content.uriLines) {
            const QUrl url(line);
            if (url.isLocalFile()) {
                files.append(url.toLocalFile());
                ReadFile(incoming, url.toLocalFile(), stopped);
            } else {
                incoming.entries.append(ParseAppendText(line));
            }
        }
        incoming.source = files.size() == 1
                              ? QFileInfo(files.first()).fileName()
                              : QCoreApplication::translate("LinkDrop", "the dropped files");
        // A problem counts as an answer too: a file that could not be read is reported, and the
        // drop's text is not appended in its place.
        if (!incoming.entries.isEmpty() || incoming.hasBookmarks || !incoming.problems.isEmpty()) {
            return incoming;
        }
    }
    if (content.hasHtml) {
        BookmarkScan scan = ReadHtmlLinks(content.html);
        if (!scan.links.isEmpty()) {
            for (Bookmark& link : scan.links) {
                // Only the address is taken from the scan; the link starts as Unknown.
                incoming.entries.append(LinkEntry{std::move(link.url), LinkStatus::Unknown, 0, 0});
            }
            return incoming;
        }
    }
    incoming.entries = ParseAppendText(content.text);
    return incoming;
}

IncomingLinks ReadMimeData(const QMimeData& data) {
    return ReadDropContent(TakeDropContent(data));
}

bool IsBookmarksChoice(const QString& path) {
    // An HTML name settles it without opening the file. With any other name, a file that cannot be
    // opened answers false.
    if (HasHtmlName(path)) {
        return true;
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) &&
           IsHtml(ClassifyFile(file.read(kHtmlSniffBytes), false));
}

IncomingLinks ReadLinkFiles(const QStringList& paths, const std::function<bool()>& stopped) {
    IncomingLinks incoming;
    for (const QString& path : paths) {
        ReadFile(incoming, path, stopped);
    }
    incoming.source = paths.size() == 1
                          ? QFileInfo(paths.first()).fileName()
                          : QCoreApplication::translate("LinkDrop", "the dropped files");
    return incoming;
}

// A path that is missing or names a folder adds nothing; one listed twice is counted twice.
qint64 BytesToRead(const QStringList& paths) {
    qint64 bytes = 0;
    for (const QString& path : paths) {
        if (const QFileInfo info(path); info.isFile()) {
            bytes += info.size();
        }
    }
    return bytes;
}

}  // namespace tarnwick
