#include "new_entries.h"

#include "sort_keys.h"

#include <cstddef>
#include <vector>

namespace tarnwick {

NewEntries OnlyNewEntries(const LinkList& list, QList<LinkEntry> candidates) {
    NewEntries result;
    // The list's entries then the candidates: a candidate is new when no entry before it, in
    // the list or among the candidates, has its key.
    QList<LinkEntry> all = list.entries();
    const qsizetype listed = all.size();
    all.append(std::move(candidates));
    const std::vector<bool> first = SortKeys(all).firstOfEachKey();
    for (qsizetype i = listed; i < all.size(); ++i) {
        if (first[static_cast<std::size_t>(i)]) {
            result.entries.append(std::move(all[i]));
        } else {
            ++result.alreadyListed;
        }
    }
    return result;
}

}  // namespace tarnwick
