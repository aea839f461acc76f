#pragma once

#include "link_entry.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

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

// The ordered list of links the window shows, positions 0..size()-1 (row r shows the
// entry at index r). Every entry gets a fresh stable id when it enters the list, so that a
// check run can address it after sorts and removals.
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

    // Replaces the whole list (a file load); every entry gets a new id.
    void replaceAll(QList<LinkEntry> entries);
    // Replaces the whole list with entries that were taken from it, keeping their ids (an
    // undone change puts back the entries it took away).
    void restoreEntries(QList<LinkEntry> entries);
    void clear();

    // Appends at the end, unsorted, with no duplicate test; returns the new entry's id.
    EntryId append(LinkEntry entry);
    void appendAll(QList<LinkEntry> entries);

    // New Link: an unselected Unknown entry with the sample address at the top.
    EntryId AddNewLink();

    // Sorts by `sortColumn` (1 status, 2 URL; any other value sorts nothing) in
    // `sortDirection` (0 ascending, any other value descending). URLs compare after
    // lower-casing, code unit by code unit, a prefix first. Equal entries keep their order.
    // Returns false when the list is empty (nothing sorted, header arrows left alone).
    bool SortData(int sortColumn, int sortDirection);

    void SelectAll(std::int32_t selected);
    void SelectOnStatus(std::int32_t status);
    void MarkSelected(std::int32_t status);
    void RemoveSelected();
    // Keeps the first entry of each group of URLs equal after lower-casing, in order.
    void RemoveDuplicates();

    StatusCounts counts() const;

private:
    EntryId nextId() { return ++m_lastId; }
    void invalidateIndex() { m_indexValid = false; }

    QList<LinkEntry> m_entries;
    EntryId m_lastId = 0;
    // Lazily rebuilt map from id to index; invalidated whenever order or membership changes.
    mutable QHash<EntryId, int> m_indexOfId;
    mutable bool m_indexValid = false;
};

}  // namespace tarnwick
