#include "foreign_backup.h"

#include "compact_list_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace tarnwick {

SaveResult KeepForeignOriginal(const QString& path, bool always, bool& vouched) {
    vouched = false;
    if (!QFileInfo(path).isFile()) {
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return SaveResult::failure(
            QCoreApplication::translate(
                "ListFile", "%1: %2 (not replaced: its contents could not be kept in a backup)")
                .arg(path, file.errorString()));
    }
    // Learnt a piece at a time, so that a big list is not held again.
    if (!always && AreOwnListBytes(file)) {
        vouched = true;
        return {};
    }
    // Bytes Tarnwick would not have written: they are copied, file to file, before the file
    // is replaced, as private as the list was.
    const QString backup = path + QStringLiteral(".bak");
    FileMode mode;
    mode.exact = PermissionBitsOf(path).value_or(kPrivateCopyMode);
    const auto noBackup = [&path](const QString& why) {
        return SaveResult::failure(
            QCoreApplication::translate("ListFile",
                                        "no backup could be kept, so %1 was not replaced: %2")
                .arg(path, why));
    };
    if (!file.seek(0)) {
        return noBackup(file.errorString());
    }
    if (SaveResult kept = CopyFileAtomically(file, backup, mode); !kept) {
        return noBackup(kept.error);
    }
    vouched = true;
    return {};
}

}  // namespace tarnwick
