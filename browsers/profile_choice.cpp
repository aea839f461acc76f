/*
 * Picks a profile's index with up to two passes of one scan, the second only when no readable
 * profile is in use.
 */
#include "profile_choice.h"

namespace tarnwick {

qsizetype PreferredProfile(const QList<BrowserProfile>& profiles,
                           const QList<qsizetype>& bookmarks) {
    const auto best = [&](bool inUseOnly) {
        qsizetype chosen = -1;
        for (qsizetype i = 0; i < profiles.size() && i < bookmarks.size(); ++i) {
            if (bookmarks[i] < 0 || (inUseOnly && !profiles[i].inUse)) {
                continue;
            }
            // Strictly greater, so counts 4, 9, 9 give index 1; a lone 0 still wins.
            if (chosen < 0 || bookmarks[i] > bookmarks[chosen]) {
                chosen = i;
            }
        }
        return chosen;
    };
    const qsizetype inUse = best(true);
    return inUse >= 0 ? inUse : best(false);
}

}  // namespace tarnwick
