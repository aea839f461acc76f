#pragma once

#include "link_entry.h"
#include "link_list.h"

#include <QList>

namespace tarnwick {

// Links about to be added to a list: those it does not hold yet, and how many it does.
struct NewEntries {
    QList<LinkEntry> entries;     // in the order they came
    qsizetype alreadyListed = 0;  // held by the list, or by an earlier one of them
};

// Of `candidates`, those whose URL neither `list` nor an earlier candidate has, comparing URLs
// as Remove Duplicates does (lower-cased): what a paste, a drop or an import adds.
NewEntries OnlyNewEntries(const LinkList& list, QList<LinkEntry> candidates);

}  // namespace tarnwick
