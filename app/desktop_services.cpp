#include "desktop_services.h"

#include <QApplication>
#include <QDesktopServices>

namespace tarnwick {

bool SystemDesktopServices::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

void SystemDesktopServices::beep() {
    QApplication::beep();
}

bool IsWebAddress(const QString& text) {
    // Tolerant, as the opening itself is: a blank or brace in a web link is encoded, not refused.
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"ftp";
}

}  // namespace tarnwick
