/*
 * Replaces a file in one go: the bytes go to a QSaveFile's temporary file, which takes the
 * target's name only on commit, so a failure before that leaves the old file as it was.
 * AtomicFileWriter holds the steps, in the order open(), write() as often as needed, then commit()
 * or cancel(). The free functions that save or copy all end in WriteProduced, which runs those
 * steps around a callback that makes the pieces. The first write error is remembered and reported
 * by commit().
 */
#include "atomic_save.h"

#include "file_status.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace tarnwick {

namespace {

SaveResult Failure(const QString& path, const QString& reason) {
    return SaveResult::failure(
        QCoreApplication::translate("ListFile", "Could not save %1: %2").arg(path, reason));
}

// Gives the open file `fd` the bits `mode` asks for; false with errno set when it cannot.
bool ApplyMode(int fd, const FileMode& mode) {
    return LimitPermissionBits(fd, mode.exact, mode.widest);
}

// Writes the file as WriteFileAtomically does, `produce` handing in its pieces; a reason
// `produce` answers means the pieces could not all be made, and the old file stays.
SaveResult WriteProduced(const QString& path,
                         const std::function<QString(const PieceWriter&)>& produce,
                         const FileMode& mode);

}  // namespace

QString UnusedCopyName(const QString& stem, const QString& suffix) {
    const QString time =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem + time + suffix;
    // The plain name counts as the first, so a second copy within the same second ends in "-2" and
    // a third in "-3".
    for (int n = 2; QFileInfo::exists(name); ++n) {
        name = stem + time + u'-' + QString::number(n) + suffix;
    }
    return name;
}

SaveResult WriteFileAtomically(const QString& path, QByteArrayView bytes, const FileMode& mode) {
    return WriteFileAtomically(path, std::span(&bytes, 1), mode);
}

SaveResult WriteFileAtomically(const QString& path, std::span<const QByteArrayView> pieces,
                               const FileMode& mode) {
    return WriteFileAtomically(
        path,
        [pieces](const PieceWriter& write) {
            for (const QByteArrayView bytes : pieces) {
                // Stopping early loses no error: the writer has kept the reason, and commit()
                // reports it.
                if (!write(bytes))
                    return;
            }
        },
        mode);
}

SaveResult WriteFileAtomically(const QString& path,
                               const std::function<void(const PieceWriter&)>& produce,
                               const FileMode& mode) {
    return WriteProduced(
        path,
        [&produce](const PieceWriter& write) {
            produce(write);
            // This kind of producer has no way to report a reason, so only the writer's own
            // failures can stop the save.
            return QString();
        },
        mode);
}

SaveResult CopyFileAtomically(QIODevice& from, const QString& path, const FileMode& mode) {
    return WriteProduced(
        path,
        [&from](const PieceWriter& write) {
            QByteArray piece;
            for (;;) {
                piece.resize(kCopyPieceBytes);
                const qint64 got = from.read(piece.data(), piece.size());
                // The read error becomes the reason handed to commit(), which then drops the
                // half-made copy.
                if (got < 0)
                    return from.errorString();
                // The end of the input and a refused write both answer an empty reason; in the
                // second case the writer already holds the cause.
                if (got == 0 || !write(piece.first(got)))
                    return QString();
            }
        },
        mode);
}

namespace {

SaveResult WriteProduced(const QString& path,
                         const std::function<QString(const PieceWriter&)>& produce,
                         const FileMode& mode) {
    AtomicFileWriter file(path, mode);
    if (SaveResult opened = file.open(); !opened)
        return opened;
    const QString unmade = produce([&file](QByteArrayView bytes) { return file.write(bytes); });
    return file.commit(unmade);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(QString path, FileMode mode)
    : m_path(std::move(path)), m_mode(mode) {}

// A writer dropped without commit() discards its temporary file and leaves the target alone.
AtomicFileWriter::~AtomicFileWriter() {
    cancel();
}

SaveResult AtomicFileWriter::open() {
    if (m_path.isEmpty())
        return SaveResult::failure(
            QCoreApplication::translate("ListFile", "Could not save: no file name"));
    const QFileInfo target(m_path);
    if (target.isDir())
        return Failure(m_path, QCoreApplication::translate("ListFile", "it is a folder"));
    // A rename would replace a read-only file as long as its folder is writable; keep it,
    // also for a user (root) whom the permission bits do not stop.
    constexpr auto kWriteBits =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (target.exists() && (!target.isWritable() || !(target.permissions() & kWriteBits)))
        return Failure(m_path, QCoreApplication::translate("ListFile", "the file is read-only"));

    m_file = std::make_unique<QSaveFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString reason = m_file->errorString();
        m_file.reset();
        return Failure(m_path, reason);
    }
    // Set while the file is still empty, so its content is never on disk under other permission
    // bits.
    if (!ApplyMode(m_file->handle(), m_mode)) {
        // errno is read before cancel(), whose own system calls may change it.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        cancel();
        return Failure(m_path, reason);
    }
    m_failure.clear();
    return {};
}

bool AtomicFileWriter::write(QByteArrayView bytes) {
    // Once a write has failed all later ones are refused, so m_failure keeps the first cause.
    if (!m_file || !m_failure.isEmpty())
        return false;
    // Successful calls need not clear errno, and an old value would be taken for the cause of a
    // short write.
    errno = 0;
    if (m_file->write(bytes.data(), bytes.size()) == bytes.size())
        return true;
    // A short write (past a file size limit) leaves Qt's error unset; errno names it.
    const int cause = errno;
    m_failure = m_file->error() != QFileDevice::NoError || cause == 0
                    ? m_file->errorString()
                    : QString::fromLocal8Bit(std::strerror(cause));
    if (m_failure.isEmpty())
        m_failure = QCoreApplication::translate("ListFile", "write failed");
    return false;
}

SaveResult AtomicFileWriter::commit(const QString& unmade) {
    if (!m_file)
        return Failure(m_path, QCoreApplication::translate("ListFile", "write failed"));
    // A write failure goes before the producer's reason.
    const QString failure = !m_failure.isEmpty() ? m_failure : unmade;
    if (!failure.isEmpty()) {
        cancel();
        return Failure(m_path, failure);
    }
    const bool committed = m_file->commit();
    // The text must be fetched before reset() destroys the QSaveFile that holds it.
    const QString reason = m_file->errorString();
    m_file.reset();
    if (!committed)
        return Failure(m_path, reason);
    return {};
}

// Does nothing without an open file, so a call after commit() or an earlier cancel() has no
// effect.
void AtomicFileWriter::cancel() {
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
}

}  // namespace tarnwick
