#include "list_save.h"

#include "compact_list_file.h"
#include "foreign_backup.h"
#include "list_file.h"

#include <QCoreApplication>

namespace tarnwick {

ListSaved SaveListOver(const QString& path, const SaveGuard& guard,
                       const std::function<SaveResult()>& write) {
    ListSaved saved;
    // Another program (tarnwick-check, the window, an editor) wrote the file since it was
    // taken in: its bytes are not this program's to replace.
    if (guard.expected && StampOf(path) != *guard.expected) {
        saved.changedOnDisk = true;
        saved.result = SaveResult::failure(
            QCoreApplication::translate("ListSave",
                                        "%1 changed on disk since Tarnwick read or saved it")
                .arg(path));
        return saved;
    }
    if (guard.checkOriginal) {
        saved.result = KeepForeignOriginal(path, guard.keepOriginal, saved.vouched);
        if (!saved.result) {
            return saved;
        }
    }
    saved.result = write();
    saved.vouched = saved.vouched || saved.result.ok;
    if (saved.result) {
        saved.stamp = StampOf(path);
    }
    return saved;
}

ListSaved SaveListOver(const QString& path, const QList<LinkEntry>& entries,
                       const SaveGuard& guard) {
    return SaveListOver(path, guard, [&] { return SaveListFile(entries, path); });
}

ListSaved SaveListOver(const QString& path, CompactLinkList& list, const SaveGuard& guard) {
    return SaveListOver(path, guard, [&] { return SaveCompactList(list, path); });
}

}  // namespace tarnwick
