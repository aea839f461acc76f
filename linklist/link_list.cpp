#include "link_list.h"

#include "sort_order.h"

#include <QSet>

#include <algorithm>
#include <numeric>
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
    std::vector<int> order(static_cast<std::size_t>(m_entries.size()));
    std::iota(order.begin(), order.end(), 0);

    if (sortColumn == 1) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int result = SortAStatus(m_entries.at(a), m_entries.at(b));
            return descending ? result > 0 : result < 0;
        });
    } else {
        // Each URL is lower-cased once per sort, not once per comparison.
        std::vector<QString> keys;
        keys.reserve(order.size());
        for (const LinkEntry& entry : m_entries)
            keys.push_back(SortKey(entry.Url));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int result =
                CompareKeys(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]);
            return descending ? result > 0 : result < 0;
        });
    }

    QList<LinkEntry> sorted;
    sorted.reserve(m_entries.size());
    for (const int from : order)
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
    QSet<QString> seen;
    seen.reserve(m_entries.size());
    QList<LinkEntry> survivors;
    survivors.reserve(m_entries.size());
    for (LinkEntry& entry : m_entries) {
        QString key = SortKey(entry.Url);
        if (seen.contains(key))
            continue;
        seen.insert(std::move(key));
        survivors.append(std::move(entry));
    }
    m_entries = std::move(survivors);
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
