// Windows: GetFileInformationByHandle (volume serial, file index, size, last write time);
// macOS: the same stat as here, with st_mtimespec for the time.
#pragma once

#include <QString>

#include <cstdint>

namespace tarnwick {

// What tells one version of a file from the next without reading it: which inode holds the
// name (an atomic save puts a new one there), its size and the time of its last write to the
// nanosecond. Two stamps that are equal are the same bytes as far as any writer that
// replaces or rewrites the file is concerned.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path` now; `exists` false when nothing can be found there.
FileStamp StampOf(const QString& path);

}  // namespace tarnwick
