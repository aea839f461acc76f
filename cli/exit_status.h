#pragma once

#include "check_types.h"
#include "history_store.h"

namespace tarnwick {

// What leaves a bad link out of tarnwick-check's exit status.
struct ExitStatusOptions {
    bool ignoreBlocked = false;  // --ignore-blocked: links a bot wall answered
    // --fail-after N: a link fails only when Bad in N checks in a row; 0 or 1: when Bad now.
    int failAfter = 0;
    // False when the history is off or not used: the checks before this run are not known,
    // so --fail-after counts every Bad link rather than none.
    bool historyKnown = true;
};

// Whether `result`, whose URL's history with this check added is `history`, is a bad link
// that the exit status counts: the one rule for every count that decides how tarnwick-check
// exits. A link marked as not broken (`mark`, null when none) whose mark still holds is not.
bool CountsForExitStatus(const LinkResult& result, const UrlHistory& history,
                         const ExitStatusOptions& options, const NotBrokenMark* mark = nullptr);

}  // namespace tarnwick
