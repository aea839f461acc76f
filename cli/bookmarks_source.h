#pragma once

#include "bookmarks_export.h"
#include "bookmarks_file.h"
#include "check_types.h"
#include "link_entry.h"
#include "link_source.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <utility>

namespace tarnwick {

// A bookmarks file (or any HTML), or a browser's store, as the source of a check run: every
// web link in it is checked, in the file's order; the file itself is only read, never written.
class BookmarksSource : public LinkSource {
public:
    explicit BookmarksSource(QString fileName = {}) : m_fileName(std::move(fileName)) {}
    void load(BookmarkScan scan);

    // One item per web link, ids 1, 2, ... in the file's order, all to be checked.
    QList<RunItem> runItems() const override;
    qsizetype probedCount() const override { return linkCount(); }
    QString fileName() const override { return m_fileName; }
    qsizetype linkCount() const { return m_scan.links.size(); }
    qsizetype skipped() const { return m_scan.skipped; }
    // The title, the line of the <A> and the folders of the item's bookmark; nothing for an
    // id it does not know.
    void describe(EntryId id, ResultRecord& record) const override;
    QList<ExportLink> exportLinks(const QSet<EntryId>& bad) const override;

private:
    QString m_fileName;
    BookmarkScan m_scan;  // item id i is m_scan.links[i - 1]
};

}  // namespace tarnwick
