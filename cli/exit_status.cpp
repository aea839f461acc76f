#include "exit_status.h"

namespace tarnwick {

bool CountsForExitStatus(const LinkResult& result, const UrlHistory& history,
                         const ExitRules& rules) {
    if (result.status == Good) {
        return false;
    }
    if (rules.failAfter <= 1 || !rules.historyKnown) {
        return true;
    }
    return history.failuresInARow >= rules.failAfter;
}

}  // namespace tarnwick
