#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>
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

// Takes one piece of a file's bytes; answers false once writing has failed.
using PieceWriter = std::function<bool(QByteArrayView)>;
// The same with the pieces made while the file is written: `produce` hands each piece to the
// writer in order and stops when the writer answers false. A big file is thus never whole in
// memory.
SaveResult WriteFileAtomically(const QString& path,
                               const std::function<void(const PieceWriter&)>& produce);

}  // namespace tarnwick
