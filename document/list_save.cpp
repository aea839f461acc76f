#include "list_save.h"

#include "compact_list_file.h"
#include "foreign_backup.h"
#include "list_file.h"
#include "list_open.h"

#include <QCoreApplication>

namespace tarnwick {

namespace {

// Why a list may not be written to `path`: it is named as a web page, or it holds a browser's
// own bookmarks or a page (picked in Save As, or put there by another program). Its owner
// could not read it again, and Tarnwick itself would never take it back for a list. A file
// that still has the stamp it had when it was read or last written as a list is one: its
// start is read only when no such stamp vouches for it.
QString NotAListTarget(const QString& path, bool stampVouches) {
    if (HasHtmlName(path)) {
        return QCoreApplication::translate(
                   "ListSave", "%1 is named as a web page; a list is not saved under that name")
            .arg(path);
    }
    if (!stampVouches && !TakenForList(path)) {
        return QCoreApplication::translate(
                   "ListSave",
                   "%1 holds a browser's bookmarks or a web page; a list is not "
                   "saved over it")
            .arg(path);
    }
    return {};
}

}  // namespace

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
    if (const QString why = NotAListTarget(path, guard.expected.has_value()); !why.isEmpty()) {
        saved.result = SaveResult::failure(why);
        return saved;
    }
    if (guard.checkOriginal && guard.ownBytes && guard.expected && !guard.keepOriginal) {
        // Still the bytes found to be Tarnwick's own as they were read.
        saved.vouched = true;
    } else if (guard.checkOriginal) {
        ++saved.readsAgain;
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
