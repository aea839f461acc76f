#pragma once

#include "archived_copy.h"
#include "check_types.h"
#include "link_entry.h"
#include "link_list.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QStringList>

#include <array>
#include <cstdint>
#include <utility>

namespace tarnwick {

// The last check's verdict on an entry, kept beside the list (never in its file): what the
// status cell's tooltip says and what Select Blocked and Select Moved Home go by.
struct LastCheck {
    QString reason;
    ResultKind kind = ResultKind::Other;
};

class HistoryCache;

// The window's link list and the list view's picture of it: one row per entry, the check box
// and status image in the first column, the URL in the second, and in the third what the
// history knows of the URL (its last check, how long it has failed; the last five checks as
// its tooltip). The model owns the list and is
// its only writer, so every change reaches the view. The check box is a view of the entry's
// Selected: ticking it, by mouse or key, sets Selected at once.
class LinkTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { StatusColumn, UrlColumn, ResultColumn, ColumnCount };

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
    // failed, by the history; the rows changed, with their old values.
    QList<RowValue> SelectBadInARow(std::int32_t checks);

Q_SIGNALS:
    // A check box was ticked or cleared in the view.
    void ticked();

private:
    // The tooltip of a Result cell lists this many of the URL's checks.
    static constexpr int kToolTipChecks = 5;

    // The Result cell of `row`.
    QVariant resultData(int row, int role) const;
    // Entries changed in place; one update covers the span of `rows`.
    void rowsChanged(const QList<int>& rows);
    // Shows the rows of the values' span anew; answers the values.
    QList<RowValue> changed(QList<RowValue> values);
    // A change of order or membership, shown as one model reset.
    template <typename Change>
    auto reset(Change change);

    LinkList m_list;
    std::array<QPixmap, 4> m_images;
    QHash<EntryId, LastCheck> m_lastChecks;
    HistoryCache* m_history = nullptr;
};

}  // namespace tarnwick
