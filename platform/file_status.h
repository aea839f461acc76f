// Windows: GetFileAttributesW and the file's security descriptor (ACLs in place of mode bits);
// macOS: the same stat, fstat and fchmod as here.
#pragma once

#include <QString>

#include <optional>

namespace tarnwick {

// The permission bits of the file at `path` (07777 of its mode); none when it cannot be found.
std::optional<unsigned> PermissionBitsOf(const QString& path);
// Gives the open file `fd` the bits `exact` (its own when none), never more than `widest`;
// false with errno set when it cannot.
bool LimitPermissionBits(int fd, std::optional<unsigned> exact, unsigned widest);

// Makes the folder `path` and whatever of its parents is missing, each new one for this user
// alone (0700); folders already there are left as they are. False when one cannot be made.
bool MakePrivateFolder(const QString& path);

// What a path names, asked without opening it (opening a FIFO blocks until a writer comes).
enum class FileType { Regular, Folder, Pipe, Socket, Device, Other };
// The type of what `path` names; none, with the system's reason in `error`, when nothing can
// be found there.
std::optional<FileType> TypeOf(const QString& path, QString& error);
// The same of the file open as `fd`, with its size in bytes.
std::optional<FileType> TypeOf(int fd, qint64& size, QString& error);

// Whether standard error goes to a terminal, where a progress line can be redrawn.
bool StandardErrorIsTerminal();

}  // namespace tarnwick
