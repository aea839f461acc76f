/*
 * Tests what stands before the first "://", so text without that mark, or with nothing before it,
 * is no web link.
 */
#include "web_url.h"

namespace tarnwick {

bool IsWebScheme(QStringView scheme) {
    return scheme.compare(u"http", Qt::CaseInsensitive) == 0 ||
           scheme.compare(u"https", Qt::CaseInsensitive) == 0;
}

bool IsWebUrl(QStringView url) {
    const qsizetype end = url.indexOf(u"://");
    return end > 0 && IsWebScheme(url.left(end));
}

}  // namespace tarnwick
