#include "bookmarks_source.h"

#include <QJsonArray>

namespace tarnwick {

void BookmarksSource::load(LinkList& list, const BookmarkScan& scan) {
    QList<LinkEntry> entries;
    entries.reserve(scan.links.size());
    for (const Bookmark& b : scan.links) {
        entries.append(LinkEntry{b.url, LinkStatus::Unknown, 1, 0});
    }
    list.replaceAll(std::move(entries));
    m_byId.clear();
    m_byId.reserve(scan.links.size());
    for (int i = 0; i < list.size(); ++i) {
        m_byId.insert(list.at(i).Id, scan.links[i]);
    }
    m_skipped = scan.skipped;
}

void BookmarksSource::addFields(EntryId id, QJsonObject& object) const {
    const auto it = m_byId.constFind(id);
    if (it == m_byId.constEnd()) {
        return;
    }
    object.insert(QStringLiteral("title"), it->title);
    object.insert(QStringLiteral("folder"), QJsonArray::fromStringList(it->folder));
}

}  // namespace tarnwick
