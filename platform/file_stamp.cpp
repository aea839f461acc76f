/*
 * Condenses one stat call, which follows links, into a comparable value. An empty path or a failed
 * stat gives the default stamp, so two failures compare equal.
 */
#include "file_stamp.h"

#include <QFile>

#include <sys/stat.h>

namespace tarnwick {

FileStamp StampOf(const QString& path) {
    FileStamp stamp;
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return stamp;
    }
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.size = static_cast<std::int64_t>(info.st_size);
    // Seconds are widened before multiplying: 2 s and 5 ns become 2000000005.
    stamp.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                       static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return stamp;
}

}  // namespace tarnwick
