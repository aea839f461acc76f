#include "desktop_services.h"

#include "web_url.h"

#include <QApplication>
#include <QDesktopServices>

namespace tarnwick {

namespace {

// The desktop opens ftp links as well as web links, though a check never requests them.
bool IsFileTransferScheme(QStringView scheme) {
    return scheme.compare(u"ftp", Qt::CaseInsensitive) == 0;
}

}  // namespace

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
    return IsWebScheme(url.scheme()) || IsFileTransferScheme(url.scheme());
}

}  // namespace tarnwick
