#include "bookmarks_source.h"

namespace tarnwick {

void BookmarksSource::load(BookmarkScan scan) {
    m_scan = std::move(scan);
}

QList<RunItem> BookmarksSource::runItems() const {
    QList<RunItem> items;
    items.reserve(m_scan.links.size());
    for (qsizetype i = 0; i < m_scan.links.size(); ++i) {
        // The final 1 is the selected value, so a bookmark passes for a chosen entry of a list.
        items.append(RunItem{static_cast<EntryId>(i + 1), m_scan.links[i].url, 1});
    }
    return items;
}

void BookmarksSource::describe(EntryId id, ResultRecord& record) const {
    if (id < 1 || id > static_cast<EntryId>(m_scan.links.size())) {
        return;
    }
    const Bookmark& b = m_scan.links[static_cast<qsizetype>(id - 1)];
    record.bookmark = true;
    record.title = b.title;
    ResultPosition position;
    position.file = m_fileName;
    position.line = b.line;
    position.folders = m_scan.folderPath(b);
    record.positions.append(std::move(position));
}

QList<ExportLink> BookmarksSource::exportLinks(const QSet<EntryId>& bad) const {
    QList<ExportLink> links;
    links.reserve(m_scan.links.size());
    for (qsizetype i = 0; i < m_scan.links.size(); ++i) {
        const Bookmark& b = m_scan.links[i];
        links.append(ExportLink{b.url, b.title, m_scan.folderPath(b),
                                bad.contains(static_cast<EntryId>(i + 1))});
    }
    return links;
}

}  // namespace tarnwick
