#pragma once

#include "bookmarks_file.h"
#include "link_entry.h"
#include "link_list.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

namespace tarnwick {

// A bookmarks file (or any HTML) as the source of a check run: every web link in it is
// checked, in the file's order; the file itself is only read, never written.
class BookmarksSource {
public:
    // Fills `list` with one ticked, Unknown entry per web link of `scan`.
    void load(LinkList& list, const BookmarkScan& scan);

    qsizetype linkCount() const { return m_byId.size(); }
    qsizetype skipped() const { return m_skipped; }
    // "title" and "folder" (an array of names, outermost first) of the entry's bookmark
    // into `object`; nothing for an id it does not know.
    void addFields(EntryId id, QJsonObject& object) const;

private:
    QHash<EntryId, Bookmark> m_byId;
    qsizetype m_skipped = 0;
};

}  // namespace tarnwick
