#pragma once

#include "history_store.h"
#include "result_record.h"

namespace tarnwick {

struct LinkResult;

// A check run's result as the outputs tell it, with what the history knows of its URL now;
// its places are the source's to add.
ResultRecord ResultRecordOf(const LinkResult& result, const UrlHistory& history);

}  // namespace tarnwick
