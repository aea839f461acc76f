#pragma once

#include "link_entry.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarnwick {

// SortKey's text of every URL of a list, read in place: an ASCII URL is lower-cased on the
// fly as it is read, only the others are mapped up front. This spares a million-entry sort
// or duplicate removal a million new strings. The entries must stay as they are while it
// lives.
class SortKeys {
public:
    explicit SortKeys(const QList<LinkEntry>& entries);

    // Entry indexes in key order (descending when `descending`), equal keys in list order,
    // the order CompareKeys gives.
    std::vector<std::uint32_t> order(bool descending) const;
    // For each entry: whether no earlier entry has the same key.
    std::vector<bool> firstOfEachKey() const;

    // The code units of one key, the ASCII upper case still to be lowered.
    struct Source {
        const char16_t* units;
        std::size_t size;
    };

private:
    std::vector<Source> m_sources;
    std::vector<QString> m_mapped;  // keys of the URLs beyond ASCII
    bool m_wide = false;            // some key has a code unit of U+0100 or above
};

}  // namespace tarnwick
