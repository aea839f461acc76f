/*
 * Puts one result through a chain of early exits; the failure streak is weighed last, once
 * verdict, mark and blocked kind have let it through.
 */
#include "exit_status.h"

#include "result_kind.h"

namespace tarnwick {

bool CountsForExitStatus(const LinkResult& result, const UrlHistory& history,
                         const ExitStatusOptions& options, const NotBrokenMark* mark) {
    if (TallyOf(result) != Tally::Bad) {
        return false;
    }
    if (mark && MarkHolds(*mark, result.status, KindName(result.kind))) {
        return false;
    }
    if (options.ignoreBlocked && result.kind == ResultKind::Blocked) {
        return false;
    }
    if (options.failAfter <= 1 || !options.historyKnown) {
        return true;
    }
    // With failAfter 3, a streak of 2 is left out and 3 counts.
    return history.failuresInARow >= options.failAfter;
}

}  // namespace tarnwick
