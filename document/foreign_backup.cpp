#include "foreign_backup.h"

#include "compact_list_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace tarnwick {

namespace {

// Whether `bytes` are what Tarnwick writes for the list they hold. The list is read compactly
// and its bytes compared piece by piece, so that a big list is not held twice more.
bool AreOwnBytes(QByteArrayView bytes) {
    CompactLinkList list = DecodeCompactList(bytes);
    for (qsizetype i = 0; i < list.size(); ++i) {
        list.setSelected(i, list.selected(i) != 0 ? 1 : 0);
    }
    qsizetype at = 0;
    bool same = true;
    EncodeCompactList(list, [&](QByteArrayView piece) {
        same = piece.size() <= bytes.size() - at && piece == bytes.sliced(at, piece.size());
        at += piece.size();
        return same;
    });
    return same && at == bytes.size();
}

}  // namespace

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
    const QByteArray bytes = file.readAll();
    if (!always && AreOwnBytes(bytes)) {
        vouched = true;
        return {};
    }
    // Bytes Tarnwick would not have written: they are kept before the file is replaced, as
    // private as the list was.
    const QString backup = path + QStringLiteral(".bak");
    FileMode mode;
    mode.exact = PermissionBitsOf(path).value_or(kPrivateCopyMode);
    if (SaveResult kept = WriteFileAtomically(backup, bytes, mode); !kept) {
        return SaveResult::failure(
            QCoreApplication::translate("ListFile",
                                        "no backup could be kept, so %1 was not replaced: %2")
                .arg(path, kept.error));
    }
    vouched = true;
    return {};
}

}  // namespace tarnwick
