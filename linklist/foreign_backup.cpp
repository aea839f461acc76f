#include "foreign_backup.h"

#include "list_file.h"

#include <QFile>
#include <QFileInfo>

namespace tarnwick {

namespace {

// The bytes Tarnwick writes for the list held in `bytes`.
QByteArray OwnBytesFor(QByteArrayView bytes) {
    QList<LinkEntry> entries = DecodeListFile(bytes);
    for (LinkEntry& entry : entries) {
        entry.Selected = entry.Selected != 0 ? 1 : 0;
    }
    return EncodeListFile(entries);
}

}  // namespace

SaveResult KeepForeignOriginal(const QString& path, bool always, bool& vouched) {
    vouched = false;
    if (!QFileInfo(path).isFile()) {
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return SaveResult::failure(path + QStringLiteral(": ") + file.errorString() +
                                   QStringLiteral(" (not replaced: its contents could not be "
                                                  "kept in a backup)"));
    }
    const QByteArray bytes = file.readAll();
    if (!always && OwnBytesFor(bytes) == bytes) {
        vouched = true;
        return {};
    }
    // Bytes Tarnwick would not have written: they are kept before the file is replaced, as
    // private as the list was.
    const QString backup = path + QStringLiteral(".bak");
    FileMode mode;
    mode.exact = PermissionBitsOf(path).value_or(kPrivateCopyMode);
    if (SaveResult kept = WriteFileAtomically(backup, bytes, mode); !kept) {
        return SaveResult::failure(QStringLiteral("no backup could be kept, so %1 was not "
                                                  "replaced: %2")
                                       .arg(path, kept.error));
    }
    vouched = true;
    return {};
}

}  // namespace tarnwick
