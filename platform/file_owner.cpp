// Windows: GetSecurityInfo (the owner's SID and the DACL); macOS: the same fstat as here.
#include "file_owner.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarnwick {

namespace {

// Fills the fields both queries share; a PathAccess binds here as its FileAccess base.
void Describe(const struct stat& info, FileAccess& access) {
    access.regular = (info.st_mode & S_IFMT) == S_IFREG;
    access.ownedByUser = info.st_uid == ::geteuid();
    // One group or other bit is enough: 0640 sets this through 0040, while 0600 leaves it false.
    access.othersMayAccess = (info.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

}  // namespace

FileAccess AccessOf(int fd) {
    FileAccess access;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        access.error = QString::fromLocal8Bit(std::strerror(errno));
        return access;
    }
    Describe(info, access);
    return access;
}

PathAccess AccessAt(const QString& path, bool followLink) {
    PathAccess access;
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    if ((followLink ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0) {
        // ENOENT also covers a missing parent folder and, when following, a dangling link; error
        // is filled as well.
        access.missing = errno == ENOENT;
        access.error = QString::fromLocal8Bit(std::strerror(errno));
        return access;
    }
    Describe(info, access);
    access.symbolicLink = (info.st_mode & S_IFMT) == S_IFLNK;
    // Linux gives a link itself mode 0777, so an unfollowed link reads as writable by others
    // whatever its target's bits are.
    access.othersMayWrite = (info.st_mode & S_IWOTH) != 0;
    return access;
}

}  // namespace tarnwick
