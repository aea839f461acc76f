/*
 * Turns a drop, a paste or named files into one IncomingLinks. What the QMimeData holds is first
 * copied into a DropContent, which can then be read on another thread. Reading tries URLs and
 * files first, then HTML, then plain text, and stops at the first that brings anything. Opened
 * files go through one sorting step that adds to the bookmarks, the entries or the problems, so
 * one unreadable file does not keep the others out.
 */
#include "link_drop.h"

#include "browser_store.h"
#include "clipboard_text.h"
#include "list_open.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace tarnwick {

namespace {

void AddBookmarks(IncomingLinks& incoming, BookmarkScan scan) {
    // Set even when the scan holds no links, so that an empty bookmarks file still counts as an
    // import and a drop does not go on to its HTML or text.
    incoming.hasBookmarks = true;
    // With its folders, so that each link keeps the folder it sat in.
    AppendBookmarks(incoming.bookmarks, std::move(scan));
}

// What a file opened for the list brings to it: HTML and browser stores are imported, a
// list's lines appended; what could not be read is named in the problems.
void AddOpened(IncomingLinks& incoming, const QString& path, OpenedList opened) {
    const QString name = QFileInfo(path).fileName();
    // Every case but None returns, so the code after the switch deals only with a file that was
    // opened.
    switch (opened.problem) {
        case OpenProblem::None:
            break;
        case OpenProblem::Missing:
            incoming.problems.append(
                QCoreApplication::translate("LinkDrop", "%1: not a file").arg(name));
            return;
        case OpenProblem::NotAFile:
        case OpenProblem::Unreadable:
            incoming.problems.append(name + QStringLiteral(": ") + opened.error);
            return;
        case OpenProblem::TooBig:
            incoming.problems.append(
                QCoreApplication::translate("LinkDrop", "%1: too big for a list").arg(name));
            return;
        case OpenProblem::StoreUnreadable:
            // Taken as it stands, with no file name put in front, unlike the other problems here.
            incoming.problems.append(opened.error);
            return;
        case OpenProblem::NotHtml:
            incoming.problems.append(
                QCoreApplication::translate("LinkDrop", "%1: not an HTML file").arg(name));
            return;
        case OpenProblem::Stopped:
            // A stopped read is no problem to report; what it had gathered is dropped.
            return;
    }
    // Asked before the file's kind, so that an import is never turned down as binary.
    if (opened.isImport()) {
        AddBookmarks(incoming, std::move(opened.bookmarks));
    } else if (opened.kind == FileKind::Binary) {
        // A picture or a program dropped by mistake would become lines of noise.
        incoming.problems.append(
            QCoreApplication::translate("LinkDrop", "%1: not a text file").arg(name));
    } else {
        incoming.entries.append(std::move(opened.entries));
    }
}

// A file as dropped: HTML and browser stores are imported, a list appended.
void ReadFile(IncomingLinks& incoming, const QString& path, const std::function<bool()>& stopped) {
    // A drop holds the whole file in memory at once.
    if (const QFileInfo info(path); info.isFile() && info.size() > kMaxHtmlBytes) {
        // Decided from the size alone, before the file is opened. A file of exactly kMaxHtmlBytes
        // is still read; folders and missing paths go on to OpenListFile, which reports them.
        incoming.problems.append(
            QCoreApplication::translate("LinkDrop", "%1: too big for a list").arg(info.fileName()));
        return;
    }
    AddOpened(incoming, path, OpenListFile(path, ListForm::Entries, stopped));
}

QString SourceName(const QStringList& files) {
    // A single file gives its own name; none or several share the general wording.
    return files.size() == 1 ? QFileInfo(files.first()).fileName()
                             : QCoreApplication::translate("LinkDrop", "the dropped files");
}

// The lines of text/uri-list as they were sent, so that an address keeps its own encoding.
QStringList UriListLines(const QMimeData& data) {
    QStringList lines;
    const QByteArray raw = data.data(QStringLiteral("text/uri-list"));
    // Lines of this format end in CR LF and those starting with # are comments. Splitting at LF
    // and trimming removes the CR, so "# note\r\nx%20y\r\n" gives the single line x%20y.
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
    // Looks only at the formats on offer, not at their content, so a drag accepted here may still
    // bring no links.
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
    // Taken whatever else is there, because it is the last resort when URLs and HTML bring
    // nothing.
    content.text = data.text();
    return content;
}

QStringList DroppedFiles(const DropContent& content) {
    QStringList files;
    for (const QString& line : content.uriLines) {
        if (const QUrl url(line); url.isLocalFile()) {
            // The path is decoded, so %20 in the line becomes a space in the file name.
            files.append(url.toLocalFile());
        }
    }
    return files;
}

IncomingLinks ReadDropContent(const DropContent& content, const std::function<bool()>& stopped) {
    IncomingLinks incoming;
    if (content.hasUrls) {
        QStringList files;
        // Files and addresses are handled in the order they were sent, so their links keep that
        // order within the entries.
        for (const QString& line : content.uriLines) {
            const QUrl url(line);
            if (url.isLocalFile()) {
                files.append(url.toLocalFile());
                ReadFile(incoming, url.toLocalFile(), stopped);
            } else {
                incoming.entries.append(ParseAppendText(line));
            }
        }
        incoming.source = SourceName(files);
        // A problem alone is enough to stop here; otherwise the text sent along with an unreadable
        // file could be appended as links in its place.
        if (!incoming.entries.isEmpty() || incoming.hasBookmarks || !incoming.problems.isEmpty()) {
            return incoming;
        }
    }
    if (content.hasHtml) {
        BookmarkScan scan = ReadHtmlLinks(content.html);
        if (!scan.links.isEmpty()) {
            for (Bookmark& link : scan.links) {
                // The links of a copied selection become plain entries, not yet checked.
                // hasBookmarks stays false, so they are appended like a list's lines, without
                // titles or folders.
                incoming.entries.append(LinkEntry{std::move(link.url), LinkStatus::Unknown, 0, 0});
            }
            return incoming;
        }
    }
    // Replaces nothing: both earlier ways return as soon as they have entries.
    incoming.entries = ParseAppendText(content.text);
    return incoming;
}

IncomingLinks ReadMimeData(const QMimeData& data) {
    // Reads on the caller's thread, and with no stop function it runs to its end.
    return ReadDropContent(TakeDropContent(data));
}

IncomingLinks ReadLinkFiles(const QStringList& paths, const std::function<bool()>& stopped) {
    IncomingLinks incoming;
    for (const QString& path : paths) {
        ReadFile(incoming, path, stopped);
    }
    incoming.source = SourceName(paths);
    return incoming;
}

IncomingLinks IncomingFromFile(const QString& path, OpenedList opened) {
    IncomingLinks incoming;
    // Uses the result the caller already has, so the file is not opened a second time.
    AddOpened(incoming, path, std::move(opened));
    incoming.source = SourceName({path});
    return incoming;
}

qint64 BytesToRead(const QStringList& paths) {
    qint64 bytes = 0;
    for (const QString& path : paths) {
        // Missing paths and folders add nothing, so the sum may be 0 although paths were given.
        if (const QFileInfo info(path); info.isFile()) {
            bytes += info.size();
        }
    }
    return bytes;
}

}  // namespace tarnwick
