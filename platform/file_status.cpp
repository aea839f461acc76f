/*
 * Answers questions about files from their mode bits and makes folders for one user. Queries by
 * path follow symbolic links, and queries by descriptor stay with the open file even if its name
 * is replaced.
 */
#include "file_status.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarnwick {

std::optional<unsigned> PermissionBitsOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return std::nullopt;
    }
    return info.st_mode & 07777;
}

bool LimitPermissionBits(int fd, std::optional<unsigned> exact, unsigned widest) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return false;
    }
    const unsigned current = info.st_mode & 07777;
    // The mask applies to either source: exact 0644 with widest 0600 gives 0600, and no exact on a
    // 0664 file with widest 0644 gives 0644.
    const unsigned wanted = exact.value_or(current) & widest;
    // Skipping fchmod when the bits already fit lets the call succeed on a file this user may not
    // change.
    return wanted == current || ::fchmod(fd, static_cast<mode_t>(wanted)) == 0;
}

bool MakePrivateFolder(const QString& path) {
    // The missing folders, innermost first, then made outermost first.
    QStringList missing;
    // The path is made absolute and cleaned first, so a trailing slash or ".." cannot upset the
    // climb by parent. With only /a present, /a/b/c collects /a/b/c, then /a/b.
    for (QString folder = QDir::cleanPath(QDir(path).absolutePath()); !QFileInfo(folder).isDir();
         folder = QFileInfo(folder).path()) {
        // The parent of "/" is "/" again, so a repeated entry means the climb cannot end.
        if (!missing.isEmpty() && missing.last() == folder) {
            return false;  // the root itself is missing
        }
        missing.append(folder);
    }
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (auto folder = missing.crbegin(); folder != missing.crend(); ++folder) {
        // Another program may make the same folder meanwhile.
        if (!QDir().mkdir(*folder, ownerOnly) && !QFileInfo(*folder).isDir()) {
            return false;
        }
    }
    return true;
}

namespace {

FileType TypeOfMode(mode_t mode) {
    switch (mode & S_IFMT) {
        case S_IFREG:
            return FileType::Regular;
        case S_IFDIR:
            return FileType::Folder;
        case S_IFIFO:
            return FileType::Pipe;
        case S_IFSOCK:
            return FileType::Socket;
        case S_IFCHR:
        case S_IFBLK:
            return FileType::Device;
        default:
            return FileType::Other;
    }
}

}  // namespace

std::optional<FileType> TypeOf(const QString& path, QString& error) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    return TypeOfMode(info.st_mode);
}

// Both outputs are conditional: size is written only on success, error only on failure.
std::optional<FileType> TypeOf(int fd, qint64& size, QString& error) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    size = info.st_size;
    return TypeOfMode(info.st_mode);
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace tarnwick
