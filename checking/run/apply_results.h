#pragma once

#include "check_types.h"
#include "compact_link_list.h"
#include "link_list.h"

#include <QList>

namespace tarnwick {

// Writes each result's status to the entry it was taken from, when that entry is still in
// the list and its URL is still the one probed; other results are dropped. Returns the
// indexes of the entries changed.
QList<int> ApplyResults(LinkList& list, const QList<LinkResult>& results);
// The same for a compact list; returns how many entries changed.
qsizetype ApplyResults(CompactLinkList& list, const QList<LinkResult>& results);

// The snapshot a window's run works on: entries `first` to `last` (indexes, both included)
// as they are now.
QList<RunItem> RunRange(const LinkList& list, int first, int last);
// How many entries of `range` a run probes: every one with `singleLink`, else the selected.
int LinksToProbe(const QList<RunItem>& range, int singleLink);

}  // namespace tarnwick
