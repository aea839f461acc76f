/*
 * Writes check results back into a link list, matching by id and then by URL, so a result whose
 * entry is gone or has another address is dropped.
 */
#include "apply_results.h"

namespace tarnwick {

QList<int> ApplyResults(LinkList& list, const QList<LinkResult>& results) {
    QList<int> changed;
    changed.reserve(results.size());
    for (const LinkResult& r : results) {
        const int index = list.indexOfId(r.id);
        if (index < 0 || list.at(index).Url != r.url) {
            continue;
        }
        list.setStatus(index, r.status);
        changed.append(index);
    }
    return changed;
}

// Answers how many results were applied, not where; an id that comes twice counts twice.
qsizetype ApplyResults(CompactLinkList& list, const QList<LinkResult>& results) {
    qsizetype changed = 0;
    for (const LinkResult& r : results) {
        const qsizetype index = list.indexOfId(r.id);
        if (index < 0 || list.url(index) != r.url) {
            continue;
        }
        list.setStatus(index, r.status);
        ++changed;
    }
    return changed;
}

}  // namespace tarnwick
