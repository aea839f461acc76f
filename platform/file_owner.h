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

// Who may reach what `path` names, asked without opening it. A symbolic link is the link
// itself unless `followLink`; nothing there is `missing`, any other failure is in `error`.
struct PathAccess : FileAccess {
    bool missing = false;
    bool symbolicLink = false;    // a link, wherever it points (not when `followLink`)
    bool othersMayWrite = false;  // users outside its owner and group may write it
};
PathAccess AccessAt(const QString& path, bool followLink);

}  // namespace tarnwick
