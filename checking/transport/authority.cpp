/*
 * Splits an authority in steps: user info is cut off, the host is parted from the port text, then
 * the port is read as a number. Callers must test the valid flag first, since the host may be
 * filled in even when the port is bad.
 */
#include "authority.h"

namespace tarnwick {

Authority SplitAuthority(QStringView authority) {
    Authority a;
    // The last "@" counts, so "a@b@host" leaves "host".
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) {
        authority = authority.mid(at + 1);
    }
    QStringView portText;
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0) {
            a.valid = false;
            return a;
        }
        a.host = authority.mid(1, close - 1).toString();
        QStringView rest = authority.mid(close + 1);
        if (rest.startsWith(u':')) {
            portText = rest.mid(1);
        } else if (!rest.isEmpty()) {
            a.valid = false;
        }
    } else {
        const qsizetype colon = authority.lastIndexOf(u':');
        if (colon >= 0) {
            a.host = authority.left(colon).toString();
            portText = authority.mid(colon + 1);
        } else {
            a.host = authority.toString();
        }
    }
    // An empty port, as in "host:", stays valid and leaves -1.
    if (!portText.isEmpty()) {
        bool ok = false;
        const int port = portText.toInt(&ok);
        if (!ok || port < 0 || port > 65535) {
            a.valid = false;
        } else {
            a.port = port;
        }
    }
    return a;
}

}  // namespace tarnwick
