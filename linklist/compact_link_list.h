#pragma once

#include "link_entry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>
#include <utility>

namespace tarnwick {

// A list held as compactly as its file: every URL in UTF-8 in one shared buffer, and per entry
// only where its URL begins, its status and its selection flag (16 bytes), where the window's
// LinkList keeps a string of its own for each entry. tarnwick-check holds a big list this way
// for a run and writes it back. Entries keep their order; an entry's id is its index + 1.
class CompactLinkList {
public:
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // The URL's bytes, valid until the list next changes.
    QByteArrayView urlUtf8(qsizetype index) const;
    // The URL as the window's list holds it (a leading U+FEFF is kept, as in a file).
    QString url(qsizetype index) const;
    std::int32_t status(qsizetype index) const { return m_entries.at(index).status; }
    std::int32_t selected(qsizetype index) const { return m_entries.at(index).selected; }
    void setStatus(qsizetype index, std::int32_t status) { m_entries[index].status = status; }
    void setSelected(qsizetype index, std::int32_t selected);

    static EntryId idOf(qsizetype index) { return static_cast<EntryId>(index) + 1; }
    // Index of the entry with this id, -1 when there is none.
    qsizetype indexOfId(EntryId id) const;

    // The entries at these indexes (ascending, each once) take these URLs (UTF-8), in one
    // pass over the buffer.
    void setUrls(const QList<std::pair<qsizetype, QByteArray>>& urls);
    // `url` is UTF-8 and is kept as it is.
    void append(QByteArrayView url, std::int32_t status, std::int32_t selected);
    void clear();
    // Room for `entries` entries and `urlBytes` bytes of URLs in all, so that reading a file
    // of known size does not move what it has read.
    void reserve(qsizetype entries, qsizetype urlBytes);
    // Gives back the room not used.
    void squeeze();

    // Heap bytes the list holds (its two buffers' capacity), for the benchmarks.
    qsizetype heldBytes() const;

private:
    struct Entry {
        qsizetype urlBegin;  // the URL ends where the next one begins
        std::int32_t status;
        std::int32_t selected;
    };
    static_assert(sizeof(Entry) == 16);

    QByteArray m_urls;
    QList<Entry> m_entries;
};

}  // namespace tarnwick
