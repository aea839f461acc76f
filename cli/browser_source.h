#pragma once

#include "bookmarks_source.h"
#include "browser_profiles.h"
#include "check_types.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwick {

// The bookmarks of the browsers' own stores as the source of a check run: every web link of
// each profile read, in the profiles' order; the browsers' files are only read (through a
// copy where the browser may hold them), never written.
class BrowserSource : public LinkSource {
public:
    // Whether `name` is a browser --browser takes: one of BrowserNames(), or "all".
    static bool knowsBrowser(const QString& name);

    // Reads every profile of `browser` ("all": of every browser) under `home`, or only the
    // one named `profile` (its name or its folder's) when that is not empty. A profile that
    // cannot be read adds its message to `problems` and the others are still read. Returns
    // why nothing could be checked (no such profile), or nothing.
    QString load(const BrowserHome& home, const QString& browser, const QString& profile,
                 QStringList& problems);

    QList<RunItem> runItems() const override { return m_links.runItems(); }
    qsizetype probedCount() const override { return linkCount(); }
    qsizetype linkCount() const { return m_links.linkCount(); }
    qsizetype profileCount() const { return m_profiles.size(); }
    // The browser and profile, the title and folders of the item's bookmark.
    void describe(EntryId id, ResultRecord& record) const override;
    QList<ExportLink> exportLinks(const QSet<EntryId>& bad) const override {
        return m_links.exportLinks(bad);
    }
    // Some profile could not be read.
    bool incomplete() const override { return m_incomplete; }

private:
    bool m_incomplete = false;
    BookmarksSource m_links;
    QList<BrowserProfile> m_profiles;  // those read
    QList<qsizetype> m_profileOfLink;  // index in m_profiles, per link of m_links
};

// --list-browsers: the profiles found with their number of web bookmarks, one a line, or a
// JSON array of {browser, profile, folder, bookmarks, in_use, error}. A profile that cannot be
// read is listed with its message. `unreadable` counts those.
QString BrowserListText(const BrowserHome& home, bool json, qsizetype& unreadable);

}  // namespace tarnwick
