#pragma once

#include "compact_link_list.h"
#include "file_stamp.h"
#include "link_source.h"
#include "list_open.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <utility>

namespace tarnwick {

// A list file as the source of a run: its selected entries (or all) are checked, and their
// statuses written back through the save that refuses to write over a file another program
// changed meanwhile. A big list is held compactly: one buffer for every URL.
class ListFileSource : public LinkSource {
public:
    // `opened` read in the compact form. `singleLink` 1 checks every entry. The export takes
    // titles and folders from the history at `historyPath` when `useHistory`.
    ListFileSource(QString fileName, OpenedList opened, int singleLink, QString historyPath,
                   bool useHistory, bool dryRun);

    QList<RunItem> runItems() const override;
    qsizetype probedCount() const override;
    QString fileName() const override { return m_fileName; }
    bool wentBad(const LinkResult& result) const override;
    void takeResults(const QList<LinkResult>& results) override;
    QList<ExportLink> exportLinks(const QSet<EntryId>& bad) const override;
    bool writeBack() override;

private:
    QString m_fileName;
    CompactLinkList m_list;
    // The file as it was read: the statuses are written over nothing newer.
    FileStamp m_stamp;
    // The file did not look like text: its bytes are kept in NAME.bak before it is written.
    bool m_keepOriginal = false;
    int m_singleLink = 0;
    QString m_historyPath;
    bool m_useHistory = true;
    bool m_dryRun = false;
    // The entries the run changed, by index, with the status each had when it was read.
    QList<std::pair<qsizetype, std::int32_t>> m_changed;
};

}  // namespace tarnwick
