// Windows: CreateFileW, then GetFileType and GetFileSizeEx on the handle; macOS: the same
// open with O_NONBLOCK and fstat as here.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tarnwick {

// Why a file was not read.
enum class FileProblem {
    None,
    Missing,     // nothing at that path (a dangling link too)
    NotRegular,  // a folder, a pipe, a socket, a device: `error` says which
    TooLarge,    // more bytes than a file of its kind ever holds
    Unreadable,  // it could not be opened or read: `error` has the system's reason
};

// The outcome of opening or reading a file; `error` is one line without the file's name.
struct FileCheck {
    FileProblem problem = FileProblem::None;
    QString error;
    bool ok() const { return problem == FileProblem::None; }
};

// Opens the file `file` names for reading, the one way every file the programs read beside
// the list is opened: without waiting (a FIFO with no writer would never answer), then asked
// what it is. Only a regular file of at most `maxBytes` is kept open; anything else leaves
// `file` closed with the problem set. A symbolic link is followed, and judged by its target.
FileCheck OpenRegularFile(QFile& file, qint64 maxBytes);
// Reads what is left of `file`, opened by OpenRegularFile, into `bytes`: TooLarge when it has
// grown past `maxBytes` since it was opened.
FileCheck ReadOpenFile(QFile& file, qint64 maxBytes, QByteArray& bytes);
// The TooLarge answer for a file of more than `maxBytes`, for a reader that reads on its own.
FileCheck LargerThan(qint64 maxBytes);
// Both at once: the whole of the regular file at `path`, at most `maxBytes` of it.
FileCheck ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes);

}  // namespace tarnwick
