#include "regular_file.h"

#include "file_status.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace tarnwick {

namespace {

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

FileCheck Refused(FileProblem problem, const QString& why) {
    return FileCheck{problem, why};
}

// Why a file of `type` is not read; empty for a regular file.
QString NotRegular(FileType type) {
    switch (type) {
        case FileType::Regular:
            return {};
        case FileType::Folder:
            return QCoreApplication::translate("FileRead", "is a folder, not a file");
        case FileType::Pipe:
            return QCoreApplication::translate("FileRead", "is a pipe, not a file");
        case FileType::Socket:
            return QCoreApplication::translate("FileRead", "is a socket, not a file");
        case FileType::Device:
            return QCoreApplication::translate("FileRead", "is a device, not a file");
        case FileType::Other:
            break;
    }
    return QCoreApplication::translate("FileRead", "is not a regular file");
}

}  // namespace

FileCheck LargerThan(qint64 maxBytes) {
    return Refused(FileProblem::TooLarge,
                   QCoreApplication::translate("FileRead", "is larger than %1 MB")
                       .arg((maxBytes + (1 << 20) - 1) >> 20));
}

FileCheck OpenRegularFile(QFile& file, qint64 maxBytes) {
    file.close();
    const QByteArray name = QFile::encodeName(file.fileName());
    // O_NONBLOCK only matters until the type is known: a regular file's reads never wait.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) {
            return Refused(FileProblem::Missing, SystemReason(error));
        }
        // A socket cannot be opened at all: say what it is rather than the system's reason.
        QString ignored;
        if (const std::optional<FileType> type = TypeOf(file.fileName(), ignored);
            type && *type != FileType::Regular) {
            return Refused(FileProblem::NotRegular, NotRegular(*type));
        }
        return Refused(FileProblem::Unreadable, SystemReason(error));
    }
    QString error;
    qint64 size = 0;
    const std::optional<FileType> type = TypeOf(fd, size, error);
    FileCheck check;
    if (!type) {
        check = Refused(FileProblem::Unreadable, error);
    } else if (*type != FileType::Regular) {
        check = Refused(FileProblem::NotRegular, NotRegular(*type));
    } else if (size > maxBytes) {
        check = LargerThan(maxBytes);
    } else if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered,
                          QFileDevice::AutoCloseHandle)) {
        check = Refused(FileProblem::Unreadable, file.errorString());
    } else {
        return check;
    }
    ::close(fd);
    return check;
}

FileCheck ReadOpenFile(QFile& file, qint64 maxBytes, QByteArray& bytes) {
    // Read a piece at a time up to one byte past the cap, which tells a file that grew from
    // one that fills it; the buffer is only ever as large as what was read.
    constexpr qint64 kPiece = 1 << 16;
    bytes.clear();
    bytes.reserve(std::min(file.size(), maxBytes) + 1);
    for (;;) {
        const QByteArray piece = file.read(std::min(kPiece, maxBytes + 1 - bytes.size()));
        if (file.error() != QFileDevice::NoError) {
            bytes.clear();
            return Refused(FileProblem::Unreadable, file.errorString());
        }
        if (piece.isEmpty()) {
            return {};
        }
        bytes += piece;
        if (bytes.size() > maxBytes) {
            bytes.clear();
            return LargerThan(maxBytes);
        }
    }
}

FileCheck ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes) {
    bytes.clear();
    QFile file(path);
    if (FileCheck check = OpenRegularFile(file, maxBytes); !check.ok()) {
        return check;
    }
    return ReadOpenFile(file, maxBytes, bytes);
}

}  // namespace tarnwick
