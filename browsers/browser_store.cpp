#include "browser_store.h"

namespace tarnwick {

void AppendBookmarks(BookmarkScan& scan, BookmarkScan more) {
    const qsizetype offset = scan.folders.size();
    scan.folders.reserve(offset + more.folders.size());
    for (BookmarkFolder& folder : more.folders) {
        if (folder.parent != kTopLevel) {
            folder.parent += offset;
        }
        scan.folders.append(std::move(folder));
    }
    scan.links.reserve(scan.links.size() + more.links.size());
    for (Bookmark& link : more.links) {
        if (link.folder != kTopLevel) {
            link.folder += offset;
        }
        scan.links.append(std::move(link));
    }
    scan.skipped += more.skipped;
}

void ScanBuilder::enter(const QString& name) {
    m_open.append(Open{name.simplified(), kTopLevel});
}

void ScanBuilder::leave() {
    if (!m_open.isEmpty()) {
        m_open.removeLast();
    }
}

// The folder at `depth` of the open ones, added to the scan (with its parents) the first
// time a link needs it. Walked without recursion: a corrupt store may nest folders
// without end.
qsizetype ScanBuilder::folderIndex(qsizetype depth) {
    qsizetype first = depth;  // becomes the innermost open folder already in the scan
    while (first >= 0 && m_open[first].index == kTopLevel) {
        --first;
    }
    for (qsizetype d = first + 1; d <= depth; ++d) {
        m_open[d].index = m_scan.folders.size();
        m_scan.folders.append(
            BookmarkFolder{m_open[d].name, d > 0 ? m_open[d - 1].index : kTopLevel});
    }
    return depth < 0 ? kTopLevel : m_open[depth].index;
}

void ScanBuilder::add(const QString& url, const QString& title) {
    const QString clean = CleanBookmarkUrl(url);
    if (!IsWebBookmark(clean)) {
        ++m_scan.skipped;
        return;
    }
    m_scan.links.append(Bookmark{clean, title.simplified(), folderIndex(m_open.size() - 1)});
}

}  // namespace tarnwick
