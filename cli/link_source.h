#pragma once

#include "bookmarks_export.h"
#include "check_types.h"
#include "result_record.h"

#include <QList>
#include <QSet>
#include <QString>

namespace tarnwick {

// Where the links of a tarnwick-check run come from, and what becomes of their results: a
// list file (written back), a bookmarks file or a browser's store (only read), or the
// browsers' profiles (only read).
class LinkSource {
public:
    virtual ~LinkSource() = default;

    // The run's items, in the source's order; an entry the run only steps over has no URL.
    virtual QList<RunItem> runItems() const = 0;
    // How many of them are probed.
    virtual qsizetype probedCount() const = 0;
    // The file the links were read from; empty for the browsers' profiles.
    virtual QString fileName() const { return {}; }
    // Whether `result` is a link gone bad since the last check (--notify tells of those).
    virtual bool wentBad(const LinkResult& result) const;
    // Takes a batch of results in as they come.
    virtual void takeResults(const QList<LinkResult>& results);
    // What the source knows of the item `id` into its result's record: where it stands (one
    // place), and a bookmark's title and folders, a browser store's browser and profile.
    virtual void describe(EntryId id, ResultRecord& record) const;
    // Every link with its title and folders, Bad where its id is in `bad`.
    virtual QList<ExportLink> exportLinks(const QSet<EntryId>& bad) const = 0;
    // After the run: writes back what the source keeps. False when it could not, having
    // said why on standard error.
    virtual bool writeBack();
    // Some of the source could not be read (a browser profile): the run fails.
    virtual bool incomplete() const { return false; }
};

}  // namespace tarnwick
