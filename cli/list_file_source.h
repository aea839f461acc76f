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

// How a run treats the file it reads.
enum class ListUse {
    WriteBack,  // a list: its statuses are written back
    DryRun,     // a list whose statuses are not written back
    // plain addresses, not yet a list: every address is checked and the file only read
    OnlyRead,
};

// A list file as the source of a run: its selected entries (or all) are checked, and their
// statuses written back through the save that refuses to write over a file another program
// changed meanwhile. A big list is held compactly: one buffer for every URL.
class ListFileSource : public LinkSource {
public:
    // `opened` read in the compact form. `singleLink` 1 checks every entry. The export takes
    // titles and folders from the history at `historyPath` when `useHistory`.
    ListFileSource(QString fileName, OpenedList opened, int singleLink, QString historyPath,
                   bool useHistory, ListUse use);

    QList<RunItem> runItems() const override;
    qsizetype probedCount() const override;
    // The entries of the list, probed or not.
    qsizetype entryCount() const { return m_list.size(); }
    QString fileName() const override { return m_fileName; }
    bool wentBad(const LinkResult& result) const override;
    // Each entry is the line of its number.
    void describe(EntryId id, ResultRecord& record) const override;
    void takeResults(const QList<LinkResult>& results) override;
    QList<ExportLink> exportLinks(const QSet<EntryId>& bad) const override;
    bool writeBack() override;

private:
    // Whether the run probes the entry at `index`.
    bool probes(qsizetype index) const;

    QString m_fileName;
    CompactLinkList m_list;
    // The file as it was read: the statuses are written over nothing newer.
    FileStamp m_stamp;
    // The file did not look like text: its bytes are kept in NAME.bak before it is written.
    bool m_keepOriginal = false;
    // The file's bytes, as of m_stamp, are Tarnwick's own: they need no backup.
    bool m_ownBytes = false;
    int m_singleLink = 0;
    QString m_historyPath;
    bool m_useHistory = true;
    ListUse m_use = ListUse::WriteBack;
    // The entries the run changed, by index, with the status each had when it was read.
    QList<std::pair<qsizetype, std::int32_t>> m_changed;
};

}  // namespace tarnwick
