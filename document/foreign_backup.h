#pragma once

#include "atomic_save.h"

#include <QString>

namespace tarnwick {

// The rule every save of a list over an existing file follows, in the window and in
// tarnwick-check alike: bytes Tarnwick would not have written for the list they hold (a
// hand-made list, another program's file) are kept in NAME.bak, with the file's own
// permission bits, before the file is replaced. `always` keeps them whatever they are (a file
// that did not look like text when it was read). `vouched` tells whether the file there may
// now be replaced without a further look: it is Tarnwick's own, or kept in the backup. A
// failure means the file must not be replaced.
SaveResult KeepForeignOriginal(const QString& path, bool always, bool& vouched);

}  // namespace tarnwick
