#include "history_store.h"

#include <algorithm>

namespace tarnwick {

UrlHistory Advanced(UrlHistory history, const CheckRecord& check) {
    if (history.firstSeen == 0) {
        history.firstSeen = check.checkedAt;
    }
    // Two programs' checks may come in a little out of order; the latest stays the latest.
    history.lastChecked = std::max(history.lastChecked, check.checkedAt);
    if (check.status == Good) {
        history.lastGood = std::max(history.lastGood, check.checkedAt);
        history.failingSince = 0;
        history.failuresInARow = 0;
    } else {
        // A URL never seen Good fails from its first failure on.
        if (history.failuresInARow == 0) {
            history.failingSince = check.checkedAt;
        }
        ++history.failuresInARow;
    }
    history.last = check;
    return history;
}

}  // namespace tarnwick
