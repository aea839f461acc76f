#pragma once

#include "check_types.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace tarnwick {

// One part of a list split across machines by host: part `index` (1-based) of `count`. A
// host's links all fall in one part, so the limits on one host hold across the machines.
struct Shard {
    int index = 1;
    int count = 1;

    bool whole() const { return count == 1; }
    friend bool operator==(const Shard&, const Shard&) = default;
};

// --shard's value: "K/N" with 1 <= K <= N, or "auto/N", which takes the part from the batch
// system's task index: JOB_COMPLETION_INDEX (a Kubernetes Indexed Job) or, without it,
// SLURM_ARRAY_TASK_ID (a Slurm job array), each counted from 0, so task 0 checks the first part.
// Nothing for anything else, with `error` saying why.
std::optional<Shard> ReadShard(const QString& text, const QProcessEnvironment& environment,
                               QString& error);

// The part of `count` the link `url` falls in (1-based), by the hash of its host key. A URL
// that is not requested (no web URL) falls in the first part, so it is reported once over all
// parts.
int ShardOf(const QString& url, int count);

// The items of `items` whose URL falls in `shard`; every item when the shard is the whole.
QList<RunItem> ItemsOfShard(QList<RunItem> items, const Shard& shard);

}  // namespace tarnwick
