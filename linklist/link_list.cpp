/*
 * Keeps the links in one contiguous list and finds a row from an entry's id through a lookup that
 * is built only when asked for. Changes of order or membership mark that lookup stale, and the
 * next indexOfId rebuilds it; changes to a URL, status or selection leave it valid. The bulk
 * commands work in pairs: setWhere answers old values that setField can write back, and takeRows
 * answers entries that putBack can return to their rows. Ids come from a counter that is not reset
 * when the list is emptied.
 */
#include "link_list.h"

#include "sort_keys.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace tarnwick {

int LinkList::indexOfId(EntryId id) const {
    if (!m_indexValid) {
        rebuildIndex();
    }
    // An empty table means that the ids went into the hash, or that the list is empty; the hash
    // then answers -1. The test against the lowest id comes first because ids are unsigned and the
    // subtraction would wrap below it.
    if (!m_indexOfIdTable.empty()) {
        if (id < m_firstIndexedId || id - m_firstIndexedId >= m_indexOfIdTable.size()) {
            return -1;
        }
        return m_indexOfIdTable[static_cast<std::size_t>(id - m_firstIndexedId)];
    }
    return m_indexOfIdHash.value(id, -1);
}

void LinkList::rebuildIndex() const {
    m_indexOfIdTable.clear();
    m_indexOfIdHash.clear();
    m_indexValid = true;
    if (m_entries.isEmpty()) {
        return;
    }
    const auto [lowest, highest] =
        std::minmax_element(m_entries.cbegin(), m_entries.cend(),
                            [](const LinkEntry& a, const LinkEntry& b) { return a.Id < b.Id; });
    const EntryId span = highest->Id - lowest->Id;
    const auto count = static_cast<EntryId>(m_entries.size());
    // A table at most about twice the list's size; beyond that a hash costs less memory.
    if (span < 2 * count + 1024) {
        // Ids 10, 12 and 15 have a span of 5 and get six slots: id 12 lands in slot 2, and slots
        // 1, 3 and 4 stay -1.
        m_firstIndexedId = lowest->Id;
        m_indexOfIdTable.assign(static_cast<std::size_t>(span) + 1, -1);
        for (int i = 0; i < size(); ++i) {
            m_indexOfIdTable[static_cast<std::size_t>(m_entries.at(i).Id - m_firstIndexedId)] = i;
        }
        return;
    }
    m_indexOfIdHash.reserve(m_entries.size());
    for (int i = 0; i < size(); ++i) {
        m_indexOfIdHash.insert(m_entries.at(i).Id, i);
    }
}

// Like the two setters below, this does not check `index`, which must be a row of the list. The id
// lookup stays valid, since neither ids nor rows move.
void LinkList::setUrl(int index, const QString& url) {
    m_entries[index].Url = url;
}

void LinkList::setStatus(int index, std::int32_t status) {
    m_entries[index].Status = status;
}

void LinkList::setSelected(int index, std::int32_t selected) {
    m_entries[index].Selected = selected;
}

void LinkList::setField(EntryField field, const QList<RowValue>& values) {
    for (const RowValue& change : values) {
        if (change.row < 0 || change.row >= size())
            continue;
        LinkEntry& entry = m_entries[change.row];
        (field == EntryField::Status ? entry.Status : entry.Selected) = change.value;
    }
}

// The answer is an undo record: passed to setField with the same field, while the rows are
// unchanged, it restores the old values. `holds` sees each entry before its own change.
QList<RowValue> LinkList::setWhere(EntryField field, std::int32_t value,
                                   const std::function<bool(const LinkEntry&)>& holds) {
    QList<RowValue> before;
    for (int row = 0; row < size(); ++row) {
        if (!holds(m_entries.at(row)))
            continue;
        std::int32_t& target =
            field == EntryField::Status ? m_entries[row].Status : m_entries[row].Selected;
        before.append({row, target});
        target = value;
    }
    return before;
}

// Ids that came with the entries are overwritten. The counter carries on from its last value, so
// an id from the former contents does not find a new entry.
void LinkList::replaceAll(QList<LinkEntry> entries) {
    m_entries = std::move(entries);
    for (LinkEntry& entry : m_entries)
        entry.Id = nextId();
    invalidateIndex();
}

void LinkList::clear() {
    m_entries.clear();
    invalidateIndex();
}

QList<LinkEntry> LinkList::takeAll() {
    invalidateIndex();
    return std::exchange(m_entries, {});
}

void LinkList::insertEntries(int row, QList<LinkEntry> entries) {
    if (entries.isEmpty())
        return;
    row = std::clamp(row, 0, size());
    for (LinkEntry& entry : entries) {
        if (entry.Id == 0)
            entry.Id = nextId();
        else
            m_lastId = std::max(m_lastId, entry.Id);
    }
    if (row == size()) {
        m_entries.append(std::move(entries));
    } else {
        // Opens the gap once with blank entries and then fills it by moving, so the tail shifts a
        // single time.
        m_entries.insert(row, entries.size(), LinkEntry{});
        std::move(entries.begin(), entries.end(), m_entries.begin() + row);
    }
    invalidateIndex();
}

QList<LinkEntry> LinkList::takeEntries(int row, int count) {
    // Cuts the count to what is left: row 8 with count 5 in a list of 10 takes two entries. A row
    // at or past the end leaves nothing to take.
    count = std::min(count, size() - row);
    if (row < 0 || count <= 0)
        return {};
    QList<LinkEntry> taken;
    taken.reserve(count);
    std::move(m_entries.begin() + row, m_entries.begin() + row + count, std::back_inserter(taken));
    m_entries.remove(row, count);
    invalidateIndex();
    return taken;
}

// One pass closes the gaps as it goes. With rows 1 and 3 of a b c d e, b and d are taken, c moves
// to row 1 and e to row 2, and the list shrinks to 3. `rows` must be strictly ascending: at a
// repeated or smaller row `next` stops advancing, and the rows after it stay in the list.
QList<TakenEntry> LinkList::takeRows(const QList<int>& rows) {
    QList<TakenEntry> taken;
    taken.reserve(rows.size());
    qsizetype next = 0;
    qsizetype kept = 0;
    for (int row = 0; row < size(); ++row) {
        if (next < rows.size() && rows[next] == row) {
            taken.append({row, std::move(m_entries[row])});
            ++next;
        } else {
            if (kept != row)
                m_entries[kept] = std::move(m_entries[row]);
            ++kept;
        }
    }
    m_entries.resize(kept);
    invalidateIndex();
    return taken;
}

void LinkList::putBack(QList<TakenEntry> taken) {
    if (taken.isEmpty())
        return;
    const qsizetype oldSize = m_entries.size();
    // Rows that could not have come from takeRows on this list are brought to the nearest
    // that could, so that no entry is lost and nothing is read outside the list.
    for (qsizetype i = 0; i < taken.size(); ++i) {
        // Rows count in the refilled list, so entry i can sit no further than oldSize + i, and
        // each must lie beyond the one before. The loop below relies on both to place every taken
        // entry.
        const qsizetype lowest = i == 0 ? 0 : taken[i - 1].row + 1;
        taken[i].row = static_cast<int>(std::clamp<qsizetype>(taken[i].row, lowest, oldSize + i));
    }
    // From the end: each entry left in the list moves down by the taken ones before it.
    m_entries.resize(oldSize + taken.size());
    qsizetype from = oldSize;
    qsizetype next = taken.size();
    // Putting b (1) and d (3) back into a c e fills from row 4 down: e, d, c, b. While taken
    // entries remain, the source row is below `to`, so no entry is overwritten before it has
    // moved. Once they run out, the rest already stand in place.
    for (qsizetype to = m_entries.size() - 1; to >= 0 && next > 0; --to) {
        if (taken[next - 1].row == to) {
            m_entries[to] = std::move(taken[--next].entry);
            m_lastId = std::max(m_lastId, m_entries[to].Id);
        } else {
            m_entries[to] = std::move(m_entries[--from]);
        }
    }
    invalidateIndex();
}

EntryId LinkList::AddNewLink() {
    LinkEntry entry;
    entry.Url = QString::fromUtf16(kSampleUrl);
    entry.Status = LinkStatus::Unknown;
    entry.Selected = 0;
    entry.Id = nextId();
    m_entries.prepend(entry);
    invalidateIndex();
    return entry.Id;
}

bool LinkList::SortData(int sortColumn, int sortDirection) {
    if (m_entries.isEmpty())
        return false;
    if (sortColumn != 1 && sortColumn != 2)
        return true;

    const bool descending = sortDirection != 0;
    const auto count = static_cast<std::size_t>(m_entries.size());
    std::vector<std::uint32_t> order;
    if (sortColumn == 1) {
        // Status in the high half, position in the low half: one integer sort that keeps
        // equal statuses in list order.
        std::vector<std::uint64_t> keys(count);
        for (std::size_t i = 0; i < count; ++i) {
            auto status = static_cast<std::uint32_t>(m_entries[static_cast<qsizetype>(i)].Status);
            status ^= 0x80000000u;  // signed order as unsigned
            // Flips only the status half, so positions still ascend among equals: statuses 5, 3, 5
            // sorted descending give rows 0, 2, 1.
            if (descending)
                status = ~status;
            keys[i] = std::uint64_t{status} << 32 | i;
        }
        std::sort(keys.begin(), keys.end());
        order.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            order[i] = static_cast<std::uint32_t>(keys[i] & 0xFFFFFFFFu);
    } else {
        // Each URL is lower-cased once per sort, not once per comparison.
        order = SortKeys(m_entries).order(descending);
    }

    QList<LinkEntry> sorted;
    sorted.reserve(m_entries.size());
    // `order` holds, for each new place, the old row that goes there. Each row must occur once, as
    // its entry is moved out.
    for (const std::uint32_t from : order)
        sorted.append(std::move(m_entries[from]));
    m_entries = std::move(sorted);
    invalidateIndex();
    return true;
}

bool LinkList::reorder(const QList<EntryId>& order) {
    if (order.size() != m_entries.size())
        return false;
    // The whole order is checked before anything moves, so a refusal leaves the list intact. Equal
    // sizes, known ids and no row used twice together mean that every entry is named exactly once.
    std::vector<int> from;
    from.reserve(static_cast<std::size_t>(order.size()));
    std::vector<bool> used(static_cast<std::size_t>(order.size()), false);
    for (const EntryId id : order) {
        const int row = indexOfId(id);
        if (row < 0 || used[static_cast<std::size_t>(row)])
            return false;  // not the entries of this list: the order stays
        used[static_cast<std::size_t>(row)] = true;
        from.push_back(row);
    }
    QList<LinkEntry> sorted;
    sorted.reserve(m_entries.size());
    for (const int row : from)
        sorted.append(std::move(m_entries[row]));
    m_entries = std::move(sorted);
    invalidateIndex();
    return true;
}

// Compares the raw number, so SelectAll(1) also turns a 2 into 1 and reports that row with its 2.
QList<RowValue> LinkList::SelectAll(std::int32_t selected) {
    return setWhere(EntryField::Selected, selected,
                    [selected](const LinkEntry& entry) { return entry.Selected != selected; });
}

QList<RowValue> LinkList::SelectOnStatus(std::int32_t status) {
    return setWhere(EntryField::Selected, 1, [status](const LinkEntry& entry) {
        return entry.Status == status && entry.Selected != 1;
    });
}

QList<RowValue> LinkList::MarkSelected(std::int32_t status) {
    return setWhere(EntryField::Status, status,
                    [](const LinkEntry& entry) { return entry.Selected != 0; });
}

int LinkList::selectedCount() const {
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(),
                      [](const LinkEntry& entry) { return entry.Selected != 0; }));
}

// The rows are gathered in list order before any entry leaves, which gives takeRows the ascending
// rows it needs.
QList<TakenEntry> LinkList::RemoveSelected() {
    QList<int> rows;
    for (int row = 0; row < size(); ++row) {
        if (m_entries.at(row).Selected != 0)
            rows.append(row);
    }
    return takeRows(rows);
}

QList<TakenEntry> LinkList::RemoveDuplicates() {
    const std::vector<bool> first = SortKeys(m_entries).firstOfEachKey();
    QList<int> rows;
    for (int row = 0; row < size(); ++row) {
        if (!first[static_cast<std::size_t>(row)])
            rows.append(row);
    }
    return takeRows(rows);
}

// Counted afresh on each call, so the methods that change a status have no tally to keep in step.
StatusCounts LinkList::counts() const {
    StatusCounts counts;
    counts.total = m_entries.size();
    for (const LinkEntry& entry : m_entries) {
        switch (entry.Status) {
            case LinkStatus::Unknown:
                ++counts.unknown;
                break;
            case LinkStatus::Bad:
                ++counts.bad;
                break;
            case LinkStatus::Good:
                ++counts.good;
                break;
            default:
                break;
        }
    }
    return counts;
}

}  // namespace tarnwick
