#pragma once

#include "file_status.h"

#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>

class QSaveFile;

namespace tarnwick {

// Outcome of writing a file. On failure `error` names the path and the reason in one line.
struct SaveResult {
    bool ok = true;
    QString error;

    explicit operator bool() const { return ok; }
    static SaveResult failure(QString message) { return {false, std::move(message)}; }
};

// The permission bits a written file gets. By default a file that exists keeps its own and a
// new one gets the user's umask; `exact` gives it those bits instead, and `widest` takes away
// any bit outside it. The bits are set before the first byte is written, so that the contents
// are never readable by more users than they are meant for.
struct FileMode {
    std::optional<unsigned> exact;
    unsigned widest = 07777;
};
// Copies of a list the user did not ask for (backups, rescue copies) that have no original to
// take their bits from: the owner's alone.
inline constexpr unsigned kPrivateCopyMode = 0600;
// A name for a copy kept beside or apart from a file: `stem`, the time now in UTC
// ("20270103-142530") and `suffix`, with "-2", "-3" ... after the time when that name is
// taken, so that two copies made in the same second are both kept.
QString UnusedCopyName(const QString& stem, const QString& suffix = {});

// Replaces the file at `path` with `bytes` through a temporary file and a rename, so that a
// failed or interrupted save leaves the old file whole. A read-only file is not replaced.
SaveResult WriteFileAtomically(const QString& path, QByteArrayView bytes,
                               const FileMode& mode = {});
// The same with the file's bytes in pieces, written one after the other.
SaveResult WriteFileAtomically(const QString& path, std::span<const QByteArrayView> pieces,
                               const FileMode& mode = {});

// Takes one piece of a file's bytes; answers false once writing has failed.
using PieceWriter = std::function<bool(QByteArrayView)>;
// The same with the pieces made while the file is written: `produce` hands each piece to the
// writer in order and stops when the writer answers false. A big file is thus never whole in
// memory.
SaveResult WriteFileAtomically(const QString& path,
                               const std::function<void(const PieceWriter&)>& produce,
                               const FileMode& mode = {});

// A file replaced atomically whose bytes come over a while (an output written as a run
// goes): the old file stays whole until commit(), and stays for good when the writing fails
// or is given up. open() makes the same checks as WriteFileAtomically.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(QString path, FileMode mode = {});
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    SaveResult open();
    // Appends bytes; false once writing has failed (commit() then says why).
    bool write(QByteArrayView bytes);
    // Puts the written file in place of the old one. `unmade`, when not empty, is why the
    // bytes could not all be made: the old file then stays.
    SaveResult commit(const QString& unmade = {});
    // Leaves the old file as it is.
    void cancel();

private:
    QString m_path;
    FileMode m_mode;
    std::unique_ptr<QSaveFile> m_file;
    QString m_failure;
};

// The size of the pieces CopyFileAtomically copies in.
inline constexpr qsizetype kCopyPieceBytes = 1 << 20;
// Replaces the file at `path`, as WriteFileAtomically does, with what `from` holds from
// where it stands to its end, copied a piece at a time; when `from` cannot be read to its
// end, the old file stays.
SaveResult CopyFileAtomically(QIODevice& from, const QString& path, const FileMode& mode = {});

}  // namespace tarnwick
