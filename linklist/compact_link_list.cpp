/*
 * Stores the URLs end to end in one byte buffer, where each entry's bytes run from its own start
 * to the next entry's, or to the buffer's end for the last. Entries must therefore lie in the
 * buffer in list order without gaps. Appending extends both buffers, while replacing URLs rebuilds
 * the bytes, since a changed length shifts every later start.
 */
#include "compact_link_list.h"

#include "text_encoding.h"

#include <algorithm>

namespace tarnwick {

QByteArrayView CompactLinkList::urlUtf8(qsizetype index) const {
    const qsizetype begin = m_entries.at(index).urlBegin;
    const qsizetype end =
        index + 1 < m_entries.size() ? m_entries.at(index + 1).urlBegin : m_urls.size();
    return QByteArrayView(m_urls.constData() + begin, end - begin);
}

QString CompactLinkList::url(qsizetype index) const {
    return FileTextDecoder(FileTextDecoder::Encoding::Utf8).decode(urlUtf8(index));
}

void CompactLinkList::setSelected(qsizetype index, std::int32_t selected) {
    m_entries[index].selected = selected;
}

qsizetype CompactLinkList::indexOfId(EntryId id) const {
    // With three entries, ids 1 to 3 give 0 to 2, and 0 or 4 gives -1.
    if (id == 0 || id > static_cast<EntryId>(m_entries.size()))
        return -1;
    return static_cast<qsizetype>(id - 1);
}

void CompactLinkList::append(QByteArrayView url, std::int32_t status, std::int32_t selected) {
    // The start is the buffer's size before the URL's bytes go in, so this comes first.
    m_entries.append(Entry{m_urls.size(), status, selected});
    m_urls.append(url);
}

void CompactLinkList::setUrls(const QList<std::pair<qsizetype, QByteArray>>& urls) {
    if (urls.isEmpty()) {
        return;
    }
    QByteArray rebuilt;
    qsizetype grown = 0;
    for (const auto& [index, url] : urls) {
        grown += url.size() - urlUtf8(index).size();
    }
    rebuilt.reserve(m_urls.size() + std::max<qsizetype>(grown, 0));
    auto next = urls.cbegin();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const qsizetype begin = rebuilt.size();
        // `next` moves only on a match: an index out of order or repeated would block all
        // replacements after it.
        if (next != urls.cend() && next->first == i) {
            rebuilt.append(next->second);
            ++next;
        } else {
            rebuilt.append(urlUtf8(i));
        }
        // Set after the old URL was read: it ends where the next entry's still begins.
        m_entries[i].urlBegin = begin;
    }
    m_urls = std::move(rebuilt);
}

void CompactLinkList::clear() {
    m_urls.clear();
    m_entries.clear();
}

void CompactLinkList::reserve(qsizetype entries, qsizetype urlBytes) {
    m_entries.reserve(entries);
    m_urls.reserve(urlBytes);
}

void CompactLinkList::squeeze() {
    // Either squeeze may move its buffer, which ends views from urlUtf8.
    m_entries.squeeze();
    m_urls.squeeze();
}

qsizetype CompactLinkList::heldBytes() const {
    return m_urls.capacity() + m_entries.capacity() * static_cast<qsizetype>(sizeof(Entry));
}

}  // namespace tarnwick
