#pragma once

#include <QByteArrayView>
#include <QString>

#include <span>

namespace tarnwick {

// Outcome of writing a file. On failure `error` names the path and the reason in one line.
struct SaveResult {
    bool ok = true;
    QString error;

    explicit operator bool() const { return ok; }
    static SaveResult failure(QString message) { return {false, std::move(message)}; }
};

// Replaces the file at `path` with `bytes` through a temporary file and a rename, so that a
// failed or interrupted save leaves the old file whole. A read-only file is not replaced.
SaveResult WriteFileAtomically(const QString& path, QByteArrayView bytes);
// The same with the file's bytes in pieces, written one after the other.
SaveResult WriteFileAtomically(const QString& path, std::span<const QByteArrayView> pieces);

}  // namespace tarnwick
