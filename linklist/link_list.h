#pragma once

#include "link_entry.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace tarnwick {

// The address New Link puts at the top of the list, for the user to edit.
inline constexpr char16_t kSampleUrl[] = u"https://example.com/";

// Counts of the status summary: every entry in `total`, the others by their status.
// Entries whose status is none of the three count in the total only.
struct StatusCounts {
    std::int64_t total = 0;
    std::int64_t unknown = 0;
    std::int64_t bad = 0;
    std::int64_t good = 0;
};

// One field of an entry, as the commands that change many rows at once address it.
enum class EntryField { Status, Selected };

// An entry's field before or after a change, by row.
struct RowValue {
    int row = 0;
    std::int32_t value = 0;
};

// An entry taken out of the list, with the row it had.
struct TakenEntry {
    int row = 0;
    LinkEntry entry;
};

// The ordered list of links the window shows, positions 0..size()-1 (row r shows the
// entry at index r). Every entry gets a fresh stable id when it enters the list, so that a
// check run can address it after sorts and removals. Each change answers what it changed, so
// that an undo step can go back; none of them copies the whole list.
class LinkList {
public:
    int size() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const LinkEntry& at(int index) const { return m_entries.at(index); }
    const QList<LinkEntry>& entries() const { return m_entries; }

    // Index of the entry with this id, -1 when it is no longer in the list.
    int indexOfId(EntryId id) const;

    void setUrl(int index, const QString& url);
    void setStatus(int index, std::int32_t status);
    void setSelected(int index, std::int32_t selected);
    // Sets `field` to each value on its row; rows outside the list are passed over.
    void setField(EntryField field, const QList<RowValue>& values);
    // Sets `field` to `value` on every entry for which `holds` is true, in list order, and
    // answers those rows with the values they had.
    QList<RowValue> setWhere(EntryField field, std::int32_t value,
                             const std::function<bool(const LinkEntry&)>& holds);

    // Replaces the whole list (a file load); every entry gets a new id.
    void replaceAll(QList<LinkEntry> entries);
    void clear();
    // Empties the list and answers its entries, ids and all (a list read aside hands them over).
    QList<LinkEntry> takeAll();

    // Puts `entries` in before `row` (clamped to the list). Entries without an id get a new
    // one; entries taken from this list keep theirs.
    void insertEntries(int row, QList<LinkEntry> entries);
    // Takes `count` entries from `row` out of the list and answers them.
    QList<LinkEntry> takeEntries(int row, int count);
    // Takes the entries of `rows` (ascending) out of the list; the others keep their order.
    QList<TakenEntry> takeRows(const QList<int>& rows);
    // Puts entries taken by takeRows back at the rows they had, with their ids.
    void putBack(QList<TakenEntry> taken);

    // New Link: an unselected Unknown entry with the sample address at the top.
    EntryId AddNewLink();

    // Sorts by `sortColumn` (1 status, 2 URL; any other value sorts nothing) in
    // `sortDirection` (0 ascending, any other value descending). URLs compare after
    // lower-casing, code unit by code unit, a prefix first. Equal entries keep their order.
    // Returns false when the list is empty (nothing sorted, header arrows left alone).
    bool SortData(int sortColumn, int sortDirection);
    // Puts the entries in the order of `order`, ids of exactly the entries of the list; any
    // other set of ids changes nothing and answers false.
    bool reorder(const QList<EntryId>& order);

    // Select All (1) and UnSelect All (0): the rows whose selection changed, as they were.
    QList<RowValue> SelectAll(std::int32_t selected);
    // Adds the entries of `status` to the selection; answers the rows it changed.
    QList<RowValue> SelectOnStatus(std::int32_t status);
    // Gives every selected entry `status`; answers all of their rows with their old status.
    QList<RowValue> MarkSelected(std::int32_t status);
    // Takes the selected entries out.
    QList<TakenEntry> RemoveSelected();
    // Keeps the first entry of each group of URLs equal after lower-casing, in order; answers
    // the others, taken out.
    QList<TakenEntry> RemoveDuplicates();

    StatusCounts counts() const;
    // How many entries are selected (ticked): Selected not 0.
    int selectedCount() const;

private:
    EntryId nextId() { return ++m_lastId; }
    void invalidateIndex() { m_indexValid = false; }
    void rebuildIndex() const;

    QList<LinkEntry> m_entries;
    EntryId m_lastId = 0;
    // Lazily rebuilt lookup from id to index; invalidated whenever order or membership
    // changes. The ids of a list come from one counter, so they mostly lie close together: then
    // the lookup is a table indexed by id - m_firstIndexedId (-1 where no entry has that id),
    // built in a few milliseconds even for a million entries. Ids spread far apart (many
    // appends and removals after a load) fall back to a hash.
    mutable std::vector<int> m_indexOfIdTable;
    mutable QHash<EntryId, int> m_indexOfIdHash;
    mutable EntryId m_firstIndexedId = 0;
    mutable bool m_indexValid = false;
};

}  // namespace tarnwick
