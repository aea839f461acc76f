#pragma once

#include "atomic_save.h"
#include "compact_link_list.h"
#include "file_stamp.h"
#include "link_entry.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tarnwick {

// What a save of a list over its file must look at first.
struct SaveGuard {
    // The file must still be the one read or last written (this stamp), or it is not
    // written over: another program changed it since.
    std::optional<FileStamp> expected;
    // The file's bytes may not be Tarnwick's: they are looked at, and kept in NAME.bak when
    // Tarnwick would not have written them, before the file is replaced.
    bool checkOriginal = true;
    // The file did not look like text when it was read: it is always kept before a write.
    bool keepOriginal = false;
    // The file's bytes were found to be Tarnwick's own when it was read, and `expected` is
    // that reading's stamp: while the file is still as then, they need no further look.
    bool ownBytes = false;
};

struct ListSaved {
    SaveResult result;
    // The file's present bytes are known to be safe to replace: written by Tarnwick, found to
    // be its own, or kept in the backup.
    bool vouched = false;
    // Not written: the file changed on disk since it was read or last written.
    bool changedOnDisk = false;
    // How often the file's bytes were read again to learn whether Tarnwick wrote them.
    int readsAgain = 0;
    // The file as this save left it, when it wrote it.
    FileStamp stamp;
};

// The one save of a list over its file, for the window and tarnwick-check alike: refuses
// when the file changed since `guard.expected` and says so, keeps foreign bytes in NAME.bak,
// then has `write` replace the file atomically.
ListSaved SaveListOver(const QString& path, const SaveGuard& guard,
                       const std::function<SaveResult()>& write);
ListSaved SaveListOver(const QString& path, const QList<LinkEntry>& entries,
                       const SaveGuard& guard);
// The compact list's selections are brought to 1 or 0 as it is written.
ListSaved SaveListOver(const QString& path, CompactLinkList& list, const SaveGuard& guard);

}  // namespace tarnwick
