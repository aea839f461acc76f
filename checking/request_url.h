#pragma once

#include <QByteArray>
#include <QString>

namespace tarnwick {

// The bytes a request for `url` carries, encoded as a browser encodes what the user typed:
// a non-ASCII host in its ASCII (IDNA) form; in the user part, path and query every blank,
// control character, non-ASCII letter (as UTF-8) and each of " < > \ ^ ` { | } as %XX; a %
// that starts no %XX as %25. Escapes already there are kept as written, and the fragment is
// left off since it is never sent. The list itself keeps the URL as the user wrote it.
QByteArray RequestBytes(const QString& url);

}  // namespace tarnwick
