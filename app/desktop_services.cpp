#include "desktop_services.h"

#include <QApplication>
#include <QDesktopServices>

namespace tarnwick {

void SystemDesktopServices::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

void SystemDesktopServices::beep() {
    QApplication::beep();
}

bool IsWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"ftp";
}

}  // namespace tarnwick
