// Windows: GetSecurityInfo (the owner's SID and the DACL); macOS: the same fstat as here.
#include "file_owner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarnwick {

FileAccess AccessOf(int fd) {
    FileAccess access;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        access.error = QString::fromLocal8Bit(std::strerror(errno));
        return access;
    }
    access.regular = (info.st_mode & S_IFMT) == S_IFREG;
    access.ownedByUser = info.st_uid == ::geteuid();
    access.othersMayAccess = (info.st_mode & (S_IRWXG | S_IRWXO)) != 0;
    return access;
}

}  // namespace tarnwick
