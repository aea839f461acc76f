#pragma once

#include <QString>

namespace tarnwick {

// The help page's file name in the user's language, as the catalogue names it
// ("help_de.html" for German); "help.html" where the catalogue gives no other.
QString HelpPageName();

// The help page F1 opens, for an executable in `executableFolder`, in the user's language
// where that page is there, else the English help.html: beside the executable as built; for
// an installed program, the install tree's copy (share/tarnwick/); failing both, the copy
// compiled in, written out to the cache folder where a browser can read it.
QString HelpPagePath(const QString& executableFolder);

}  // namespace tarnwick
