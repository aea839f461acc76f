#include "link_list.h"

#include "sort_keys.h"

#include <algorithm>
#include <vector>

namespace tarnwick {

int LinkList::indexOfId(EntryId id) const {
    if (!m_indexValid) {
        m_indexOfId.clear();
        m_indexOfId.reserve(m_entries.size());
        for (int i = 0; i < size(); ++i)
            m_indexOfId.insert(m_entries.at(i).Id, i);
        m_indexValid = true;
    }
    return m_indexOfId.value(id, -1);
}

void LinkList::setUrl(int index, const QString& url) {
    m_entries[index].Url = url;
}

void LinkList::setStatus(int index, std::int32_t status) {
    m_entries[index].Status = status;
}

void LinkList::setSelected(int index, std::int32_t selected) {
    m_entries[index].Selected = selected;
}

void LinkList::replaceAll(QList<LinkEntry> entries) {
    m_entries = std::move(entries);
    for (LinkEntry& entry : m_entries)
        entry.Id = nextId();
    invalidateIndex();
}

void LinkList::restoreEntries(QList<LinkEntry> entries) {
    m_entries = std::move(entries);
    for (const LinkEntry& entry : m_entries)
        m_lastId = std::max(m_lastId, entry.Id);
    invalidateIndex();
}

void LinkList::clear() {
    m_entries.clear();
    invalidateIndex();
}

EntryId LinkList::append(LinkEntry entry) {
    entry.Id = nextId();
    const EntryId id = entry.Id;
    m_entries.append(std::move(entry));
    if (m_indexValid)
        m_indexOfId.insert(id, size() - 1);
    return id;
}

void LinkList::appendAll(QList<LinkEntry> entries) {
    m_entries.reserve(m_entries.size() + entries.size());
    for (LinkEntry& entry : entries)
        append(std::move(entry));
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
        // equal statuses in list order, as SortAStatus / SortDStatus order them.
        std::vector<std::uint64_t> keys(count);
        for (std::size_t i = 0; i < count; ++i) {
            auto status = static_cast<std::uint32_t>(m_entries[static_cast<qsizetype>(i)].Status);
            status ^= 0x80000000u;  // signed order as unsigned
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
    for (const std::uint32_t from : order)
        sorted.append(std::move(m_entries[from]));
    m_entries = std::move(sorted);
    invalidateIndex();
    return true;
}

void LinkList::SelectAll(std::int32_t selected) {
    for (LinkEntry& entry : m_entries)
        entry.Selected = selected;
}

void LinkList::SelectOnStatus(std::int32_t status) {
    for (LinkEntry& entry : m_entries) {
        if (entry.Status == status)
            entry.Selected = 1;
    }
}

void LinkList::MarkSelected(std::int32_t status) {
    for (LinkEntry& entry : m_entries) {
        if (entry.Selected != 0)
            entry.Status = status;
    }
}

void LinkList::RemoveSelected() {
    m_entries.removeIf([](const LinkEntry& entry) { return entry.Selected != 0; });
    invalidateIndex();
}

void LinkList::RemoveDuplicates() {
    const std::vector<bool> first = SortKeys(m_entries).firstOfEachKey();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (!first[static_cast<std::size_t>(i)])
            continue;
        if (kept != i)
            m_entries[kept] = std::move(m_entries[i]);
        ++kept;
    }
    m_entries.resize(kept);
    invalidateIndex();
}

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
