/*
 * Turns paths into the kinds of file a reader may meet and runs a reader under a deadline.
 * PathKindRows pairs each kind with the words its refusal should contain, and PathMaker::make
 * builds that kind at a given path. Open sockets and link targets belong to the PathMaker, so it
 * has to outlive the read being tested. A setup step that fails throws, which keeps it from
 * passing for a refusal by the reader.
 */
#include "file_kinds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

namespace tarnwick::test {

// A link's row has the same text as the kind it leads to, because readers are expected to judge
// the target. A new kind needs a row here and a case in make().
const QList<PathKindRow>& PathKindRows() {
    static const QList<PathKindRow> kRows{
        {PathKind::Regular, "a regular file", ""},
        {PathKind::DevZero, "a link to /dev/zero", "is a device, not a file"},
        {PathKind::Fifo, "a FIFO", "is a pipe, not a file"},
        {PathKind::Socket, "a socket", "is a socket, not a file"},
        {PathKind::LinkToRegular, "a link to a regular file", ""},
        {PathKind::LinkToFifo, "a link to a FIFO", "is a pipe, not a file"},
        {PathKind::LinkToSocket, "a link to a socket", "is a socket, not a file"},
        {PathKind::TooLarge, "a file too large", "is larger than"},
    };
    return kRows;
}

PathMaker::PathMaker() = default;

PathMaker::~PathMaker() {
    // Closing does not remove the socket files; those go with the folders that hold them.
    for (const int fd : std::as_const(m_sockets)) {
        ::close(fd);
    }
}

// The counter keeps names apart when one path is made into a link repeatedly: sites.ini gives
// 1-sites.ini, then 2-sites.ini.
QString PathMaker::target(const QString& path) {
    return m_targets.filePath(QString::number(++m_made) + u'-' + QFileInfo(path).fileName());
}

namespace {

// Reads errno, so call it right after the failed system call. It does not return.
void Fail(const QString& what) {
    throw std::runtime_error(what.toStdString() + ": " + std::strerror(errno));
}

void MakeFifo(const QString& path) {
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0) {
        Fail(path);
    }
}

// Returns a listening descriptor that the caller must close.
int MakeSocket(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An equal length is refused too, to leave room for the closing zero. With the 108 bytes Linux
    // has here, 107 fit.
    if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
        throw std::runtime_error("socket path too long: " + name.toStdString());
    }
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 1) != 0) {
        Fail(path);
    }
    return fd;
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // The user's own, as a file that holds secrets has to be.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        throw std::runtime_error(path.toStdString() + ": " + file.errorString().toStdString());
    }
}

// The target is stored as written and not checked, so a relative one would be looked up from the
// link's own folder.
void Link(const QString& target, const QString& path) {
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) !=
        0) {
        Fail(path);
    }
}

}  // namespace

void PathMaker::make(const QString& path, PathKind kind, const QByteArray& regular,
                     qint64 tooLarge) {
    // What stood at the path is unlinked before anything is made: mkfifo, bind and symlink fail on
    // an existing name, and writing through an old link would change its target.
    QDir().mkpath(QFileInfo(path).absolutePath());
    ::unlink(QFile::encodeName(path).constData());
    switch (kind) {
        case PathKind::Regular:
            WriteBytes(path, regular);
            return;
        case PathKind::DevZero:
            Link(QStringLiteral("/dev/zero"), path);
            return;
        case PathKind::Fifo:
            MakeFifo(path);
            return;
        case PathKind::Socket:
            m_sockets.append(MakeSocket(path));
            return;
        case PathKind::LinkToRegular: {
            const QString to = target(path);
            WriteBytes(to, regular);
            Link(to, path);
            return;
        }
        case PathKind::LinkToFifo: {
            const QString to = target(path);
            MakeFifo(to);
            Link(to, path);
            return;
        }
        case PathKind::LinkToSocket: {
            const QString to = target(path);
            m_sockets.append(MakeSocket(to));
            Link(to, path);
            return;
        }
        case PathKind::TooLarge: {
            WriteBytes(path, regular);
            // Lengthens the file without writing data, provided tooLarge exceeds the size of
            // regular; a smaller value would cut it.
            if (::truncate(QFile::encodeName(path).constData(), tooLarge) != 0) {
                Fail(path);
            }
            return;
        }
    }
}

void FinishWithinTwoSeconds(const QString& what, std::function<void()> work) {
    // Shared with the thread, so the promise lives until both sides are done with it.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([work = std::move(work), done] {
        try {
            work();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    }).detach();
    if (finished.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
        // The reader is stuck in the system: nothing can end it but the end of the process.
        std::fprintf(stderr, "%s did not finish within 2 s\n", what.toLocal8Bit().constData());
        std::fflush(stderr);
        // Skips destructors and exit handlers, which could wait on the stuck thread; hence the
        // explicit flush before it.
        std::_Exit(1);
    }
    // Rethrows in the caller whatever work threw.
    finished.get();
}

}  // namespace tarnwick::test
