// Windows: GetSecurityInfo (the owner's SID and the DACL); macOS: the same fstat as here.
#pragma once

#include <QString>

namespace tarnwick {

// Who may reach an open file: what a rule about secrets kept in files asks of the system.
struct FileAccess {
    QString error;                 // the system's reason when it could not be learned
    bool regular = false;          // a plain file, not a folder, device or pipe
    bool ownedByUser = false;      // this process's (effective) user owns it
    bool othersMayAccess = false;  // its group or anyone else may read, write or run it
};
// What the system says of the file open as `fd`.
FileAccess AccessOf(int fd);

}  // namespace tarnwick
