#include "link_drop.h"

#include "browser_profiles.h"
#include "clipboard_text.h"
#include "file_kind.h"
#include "list_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace tarnwick {

namespace {

void AddBookmarks(IncomingLinks& incoming, BookmarkScan scan) {
    incoming.hasBookmarks = true;
    incoming.bookmarks.links.append(std::move(scan.links));
    incoming.bookmarks.skipped += scan.skipped;
}

// A file as dropped: HTML is imported, anything else read as a list file and appended.
void ReadFile(IncomingLinks& incoming, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        incoming.problems.append(
            QCoreApplication::translate("LinkDrop", "%1: not a file").arg(name));
        return;
    }
    if (file.size() > kMaxHtmlBytes) {
        incoming.problems.append(
            QCoreApplication::translate("LinkDrop", "%1: too big for a list").arg(name));
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        incoming.problems.append(name + QStringLiteral(": ") + file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    const FileKind kind = ClassifyFile(bytes);
    if (IsHtml(kind)) {
        AddBookmarks(incoming, ReadBookmarks(bytes));
    } else if (IsBrowserStore(kind)) {
        // A browser's own bookmarks: read through a copy, never taken for a list.
        StoreRead read = ReadBrowserStore(path, kind);
        if (read.ok()) {
            AddBookmarks(incoming, std::move(read.scan));
        } else {
            incoming.problems.append(read.error);
        }
    } else if (HasHtmlName(path)) {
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

IncomingLinks ReadMimeData(const QMimeData& data) {
    IncomingLinks incoming;
    if (data.hasUrls()) {
        QStringList files;
        for (const QString& line : UriListLines(data)) {
            const QUrl url(line);
            if (url.isLocalFile()) {
                files.append(url.toLocalFile());
                ReadFile(incoming, url.toLocalFile());
            } else {
                incoming.entries.append(ParseAppendText(line));
            }
        }
        incoming.source = files.size() == 1
                              ? QFileInfo(files.first()).fileName()
                              : QCoreApplication::translate("LinkDrop", "the dropped files");
        if (!incoming.entries.isEmpty() || incoming.hasBookmarks || !incoming.problems.isEmpty()) {
            return incoming;
        }
    }
    if (data.hasHtml()) {
        BookmarkScan scan = ReadHtmlLinks(data.html());
        if (!scan.links.isEmpty()) {
            for (Bookmark& link : scan.links) {
                incoming.entries.append(LinkEntry{std::move(link.url), LinkStatus::Unknown, 0, 0});
            }
            return incoming;
        }
    }
    incoming.entries = ParseAppendText(data.text());
    return incoming;
}

bool IsBookmarksChoice(const QString& path) {
    if (HasHtmlName(path)) {
        return true;
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) &&
           IsHtml(ClassifyFile(file.read(kHtmlSniffBytes), false));
}

IncomingLinks ReadLinkFiles(const QStringList& paths) {
    IncomingLinks incoming;
    for (const QString& path : paths) {
        ReadFile(incoming, path);
    }
    incoming.source = paths.size() == 1
                          ? QFileInfo(paths.first()).fileName()
                          : QCoreApplication::translate("LinkDrop", "the dropped files");
    return incoming;
}

}  // namespace tarnwick
