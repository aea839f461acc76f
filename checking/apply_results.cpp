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

}  // namespace tarnwick
