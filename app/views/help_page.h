#pragma once

#include <QString>

namespace tarnwick {

// The help page F1 opens, for an executable in `executableFolder`: beside it as built; for
// an installed program, the install tree's copy (share/tarnwick/help.html); failing both,
// the copy compiled in, written out to the cache folder where a browser can read it.
QString HelpPagePath(const QString& executableFolder);

}  // namespace tarnwick
