#pragma once

#include "check_types.h"
#include "history_store.h"

namespace tarnwick {

// What decides whether a checked link makes tarnwick-check's exit status say failure.
struct ExitRules {
    // --fail-after N: a link fails only when Bad in N checks in a row; 0 or 1: when Bad now.
    int failAfter = 0;
    // False when the history is off or not used: the checks before this run are not known,
    // so every Bad link counts rather than none.
    bool historyKnown = true;
};

// The one rule for the exit status: whether `result`, whose URL's history with this check
// added is `history`, counts as a failed link.
bool CountsForExitStatus(const LinkResult& result, const UrlHistory& history,
                         const ExitRules& rules);

}  // namespace tarnwick
