#pragma once

#include "browser_profiles.h"

#include <QList>

namespace tarnwick {

// The profile a choice of browser profiles starts on, by index into `profiles`: of those in
// use, the one with the most web bookmarks; when none is in use, the one with the most of
// all; the first of equals. `bookmarks` holds each profile's count, -1 for one that cannot be
// read, which is never the choice. -1 when none can be read.
qsizetype PreferredProfile(const QList<BrowserProfile>& profiles,
                           const QList<qsizetype>& bookmarks);

}  // namespace tarnwick
