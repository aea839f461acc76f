/*
 * Links a run to the list it came from: RunRange copies entries out, and ApplyResults writes
 * statuses back. Since the list may change in between, results are matched by id and URL, not by
 * position.
 */
#include "apply_results.h"

#include <algorithm>

namespace tarnwick {

QList<int> ApplyResults(LinkList& list, const QList<LinkResult>& results) {
    QList<int> changed;
    changed.reserve(results.size());
    for (const LinkResult& r : results) {
        const int index = list.indexOfId(r.id);
        // The id finds an entry that has moved; the URL check drops a result whose entry was
        // edited since.
        if (index < 0 || list.at(index).Url != r.url) {
            continue;
        }
        list.setStatus(index, r.status);
        changed.append(index);
    }
    return changed;
}

QList<RunItem> RunRange(const LinkList& list, int first, int last) {
    QList<RunItem> range;
    // Clamping lets callers pass loose bounds: -3 to 100 on ten entries gives 0 to 9. An empty
    // list makes last -1, so nothing is copied.
    first = std::max(first, 0);
    last = std::min(last, list.size() - 1);
    range.reserve(std::max(0, last - first + 1));
    for (int i = first; i <= last; ++i) {
        const LinkEntry& entry = list.at(i);
        range.append(RunItem{entry.Id, entry.Url, entry.Selected});
    }
    return range;
}

int LinksToProbe(const QList<RunItem>& range, int singleLink) {
    return static_cast<int>(std::count_if(
        range.begin(), range.end(),
        [singleLink](const RunItem& item) { return IsProbed(item.selected, singleLink); }));
}

qsizetype ApplyResults(CompactLinkList& list, const QList<LinkResult>& results) {
    qsizetype changed = 0;
    for (const LinkResult& r : results) {
        const qsizetype index = list.indexOfId(r.id);
        // Compared as they stand, without a decoded copy of a URL that may be huge.
        if (index < 0 || !QAnyStringView::equal(QUtf8StringView(list.urlUtf8(index)), r.url)) {
            continue;
        }
        list.setStatus(index, r.status);
        ++changed;
    }
    return changed;
}

}  // namespace tarnwick
