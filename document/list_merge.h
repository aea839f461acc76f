#pragma once

#include "compact_link_list.h"
#include "list_open.h"
#include "list_save.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

namespace tarnwick {

// An entry a check run probed: its line as it was read, and the status the run gave it.
struct CheckedEntry {
    QByteArray url;  // UTF-8, as the list holds it
    std::int32_t selected = 0;
    std::int32_t before = 0;
    std::int32_t after = 0;
    // The new address the line takes (Use New Address), UTF-8; empty: its URL stays.
    QByteArray newUrl;
};

// A list file's `bytes` with the statuses of `checked` set on the lines that still hold an
// entry as it was read (its URL, selection and status). Every other byte stays as it was, so
// the lines another program added or changed, and those nobody checked, are kept as they are.
// A line given a new address takes it when the address is ASCII, as it reads the same in
// every encoding a list may have; else the line keeps its URL.
// `changed` counts the lines set.
QByteArray SetCheckedStatuses(QByteArrayView bytes, const QList<CheckedEntry>& checked,
                              qsizetype& changed);

// How often a list that changes while the statuses are saved is read again.
inline constexpr int kMergeAttempts = 3;

struct StatusesSaved {
    // A failure to write; a file that kept changing is no failure.
    SaveResult result;
    // The file kept changing: it was left as it is, and the results are in this file.
    QString resultsPath;
};

// How a list that changed on disk is read again: OpenListFile of its bytes.
using ReopenList = std::function<OpenedList(const QString& path)>;

// tarnwick-check's save of a run's statuses: `list` over `path` when the file is still as
// `guard` expects. When another program changed it meanwhile, its present bytes are read with
// `reopen`, given the statuses of the entries `checked` names (asked only then, so that a big
// run holds no copy of them otherwise) and saved the same refusing way, at most
// kMergeAttempts times; then the list is left alone and the checked entries are written
// beside it, in NAME.results.txt.
StatusesSaved SaveCheckedStatuses(const QString& path, CompactLinkList& list,
                                  const SaveGuard& guard,
                                  const std::function<QList<CheckedEntry>()>& checked,
                                  const ReopenList& reopen);

}  // namespace tarnwick
