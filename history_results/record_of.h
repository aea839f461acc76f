#pragma once

#include "history_store.h"

namespace tarnwick {

struct LinkResult;

// The one mapping from a check run's result to the check the history keeps of it, its kind
// as the kind table's token, its status Unknown when nothing was requested. The run it
// belongs to is the recorder's.
CheckRecord RecordOf(const LinkResult& result, qint64 checkedAt);

}  // namespace tarnwick
