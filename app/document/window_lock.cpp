/*
 * Wires the list lock to the document and the window through signals; a name set before connecting
 * is not locked until the next fileNameChanged.
 */
#include "window_lock.h"

#include "list_document.h"
#include "list_lock.h"

#include <QWidget>

namespace tarnwick {

void FollowDocument(ListLock& lock, ListDocument& document) {
    QObject::connect(&document, &ListDocument::fileNameChanged, &lock,
                     [&lock](const QString& fileName) {
                         if (!fileName.isEmpty()) {
                             lock.lock(fileName);
                         }
                     });
}

void RaiseOnRequest(ListLock& lock, QWidget& window) {
    QObject::connect(&lock, &ListLock::raiseRequested, &window, [&window] {
        // show() alone would leave a minimized window minimized, so it is restored first.
        if (window.isMinimized()) {
            window.showNormal();
        }
        window.show();
        window.raise();
        window.activateWindow();
    });
}

}  // namespace tarnwick
