#pragma once

#include "archived_copy.h"
#include "check_types.h"
#include "icons.h"
#include "link_entry.h"
#include "link_list.h"
#include "link_metadata.h"
#include "new_address.h"
#include "not_broken.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

namespace tarnwick {

// The last check's verdict on an entry, kept beside the list (never in its file): what the
// status cell's tooltip says and what Select Blocked and Select Moved Home go by.
struct LastCheck {
    LastCheck(QString why = {}, ResultKind what = ResultKind::Other, QString endedOn = {})
        : reason(std::move(why)), kind(what), finalUrl(std::move(endedOn)) {}

    QString reason;
    ResultKind kind = ResultKind::Other;
    QString finalUrl;  // where its redirects ended; empty when not known
};

class HistoryCache;

// Which links the filter bar's choice shows: all, Bad, Good links that ask to be looked at
// (the yellow shield), Bad ones the site held back (the grey one), Good, Unknown, ticked.
enum class FilterChoice { All, Bad, Suspicious, Blocked, Good, Unknown, Ticked };

// The window's link list and the list view's picture of it: one row per entry, the check box
// and status image in the first column, the URL in the second, and in the third what the
// history knows of the URL (its last check, how long it has failed; the last five checks as
// its tooltip). The model owns the list and is
// its only writer, so every change reaches the view. The check box is a view of the entry's
// Selected: ticking it, by mouse or key, sets Selected at once.
class LinkTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Title and Folder show what an import from a browser or a bookmarks file kept.
    enum Column { StatusColumn, UrlColumn, ResultColumn, TitleColumn, FolderColumn, ColumnCount };

    explicit LinkTableModel(QObject* parent = nullptr);

    const LinkList& list() const { return m_list; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // LoadList: every row shown anew from the entries (as each change below that moves rows
    // does).
    void LoadList();
    // A load: `entries` become the list, each with a new id.
    void replaceAll(QList<LinkEntry> entries);
    // SortData on the list, every row shown anew; false when the list is empty.
    bool SortData(int sortColumn, int sortDirection);
    // The entries in the order of these ids (see LinkList::reorder), every row shown anew.
    bool reorder(const QList<EntryId>& order);
    // Append: `entries` (new, without ids) at the end, every row shown anew; answers the row
    // of the first one.
    int appendEntries(QList<LinkEntry> entries);
    // New Link: the sample entry at the top, as one inserted row.
    EntryId addNewLink();
    // Puts entries taken from this list back at `row`, with their ids, as inserted rows.
    void insertEntries(int row, QList<LinkEntry> entries);
    // Takes `count` rows from `row` out of the list and answers their entries.
    QList<LinkEntry> takeEntries(int row, int count);
    // Remove and Remove Duplicates: the entries taken out; every row is shown anew even when
    // none went.
    QList<TakenEntry> RemoveSelected();
    QList<TakenEntry> RemoveDuplicates();
    // A removal's redo and undo: the entries of `rows` (ascending) taken out, and put back at
    // the rows they had; every row shown anew.
    QList<TakenEntry> takeRows(const QList<int>& rows);
    void putBack(QList<TakenEntry> taken);

    // The select commands and the status marks: the rows changed, with their old values.
    QList<RowValue> SelectAll(std::int32_t selected);
    QList<RowValue> SelectOnStatus(std::int32_t status);
    // Ticks the entries whose last check had one of `kinds` (a set of KindBit).
    QList<RowValue> SelectOnKind(std::int32_t kinds);
    QList<RowValue> MarkSelected(std::int32_t status);
    void setStatuses(const QList<RowValue>& statuses);
    void setSelections(const QList<RowValue>& selections);
    void setUrl(int row, const QString& url);
    // A check run's verdicts, each on the entry it was taken from; answers the rows changed.
    QList<int> applyResults(const QList<LinkResult>& results);

    // The last check's verdict on an entry, shown as the status cell's tooltip.
    void setLastCheck(EntryId id, const LastCheck& check);
    // A status set by hand: the last check's verdict no longer explains it.
    void dropLastCheck(EntryId id);
    // Empty reason: none kept.
    LastCheck lastCheck(EntryId id) const { return m_lastChecks.value(id); }
    // A status in words: "Good", "Bad" or "Unknown" (any other value).
    static QString StatusName(std::int32_t status);

    // What this session's imports kept of their links (title, folders), shown at once in the
    // Title and Folder columns; other links show what the history kept of earlier imports.
    void keepImported(const QList<LinkMetadata>& links);

    // The history the Result column shows; nullptr shows nothing there. Not owned.
    void setHistory(HistoryCache* history);
    HistoryCache* history() const { return m_history; }
    // The history of these entries' URLs has new checks: their Result cells are read again.
    void historyWritten(const QList<EntryId>& ids, const QStringList& urls);
    // The history was emptied or replaced: every Result cell is read again.
    void historyChanged();
    // A web archive answered for `copy.url`: its Result cells show it.
    void archivedCopyFound(const ArchivedCopy& copy);
    // Select Bad in N Checks in a Row: ticks the links whose last `checks` checks or more all
    // failed, by the history; the rows changed, with their old values. Neither it nor Select
    // Bad ticks a link marked as not broken.
    QList<RowValue> SelectBadInARow(std::int32_t checks);
    // The filter bar: the rows, ascending, of the links of `choice` whose URL or last check's
    // reason holds `text` (in any case; empty: every link of the choice).
    QList<int> rowsPassing(FilterChoice choice, const QString& text) const;

    // The entry's mark as not broken when it still holds for the entry's status and its last
    // check's kind; else null.
    const NotBrokenMark* holdingMark(const LinkEntry& entry) const;
    // The mark `entry` would be given now: its URL, now, Bad, its last check's kind.
    NotBrokenMark markFor(const LinkEntry& entry, qint64 now) const;
    // Mark as Not Broken and its undo: the marks shown from now on, by URL; those of `urls`
    // no longer.
    void keepMarks(const QList<NotBrokenMark>& marks);
    void dropMarks(const QStringList& urls);
    // Bad entries whose mark holds: what the summary counts apart from the Bad ones.
    qsizetype notBrokenCount() const;

    // The new address the entry in `row` is offered by its last check (in this session, else
    // in the history), or why not (OfferOfNewAddress); `listed` as there.
    NewAddressOffer newAddressOf(int row, const std::function<bool(const QString&)>& listed,
                                 QString& address) const;
    // Use New Address and its undo: the former address of each new one (new, former), shown
    // in the Result column; those of `urls` no longer.
    void keepFormer(const QList<QPair<QString, QString>>& moves);
    void dropFormer(const QStringList& urls);

Q_SIGNALS:
    // A check box was ticked or cleared in the view.
    void ticked();

private:
    // The tooltip of a Result cell lists this many of the URL's checks.
    static constexpr int kToolTipChecks = 5;

    // The Result cell of `row`.
    QVariant resultData(int row, int role) const;
    // The Title or Folder cell of `row`.
    QVariant importedData(int row, int column, int role) const;
    // The status cell's image of `row`.
    QVariant statusImage(int row) const;
    // The last check that explains the status of `row`: this session's, else the history's
    // last one when it gave the status the entry still has (a status set by hand since is
    // not explained by it).
    std::optional<LastCheck> shownCheck(int row) const;
    // Entries changed in place; one update covers the span of `rows`.
    void rowsChanged(const QList<int>& rows);
    // Shows the rows of the values' span anew; answers the values.
    QList<RowValue> changed(QList<RowValue> values);
    // A change of order or membership, shown as one model reset.
    template <typename Change>
    auto reset(Change change);

    // The rows of these URLs are shown anew.
    void urlsChanged(const QStringList& urls);

    LinkList m_list;
    std::array<QPixmap, 4> m_images;
    KindImages m_kindImages;
    QPixmap m_notBrokenImage;
    QHash<QString, NotBrokenMark> m_notBroken;  // the marks as not broken, by URL
    QHash<QString, QString> m_former;           // the former address of a new one
    QHash<EntryId, LastCheck> m_lastChecks;
    QHash<QString, LinkMetadata> m_imported;  // by URL
    HistoryCache* m_history = nullptr;
};

}  // namespace tarnwick
