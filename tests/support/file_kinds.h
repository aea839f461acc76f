#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace tarnwick::test {

// What a path that a program reads is made into, for the table of file kinds each reader is
// tried with.
enum class PathKind {
    Regular,
    DevZero,  // a link to /dev/zero, which never ends
    Fifo,     // with no writer: opening it to read waits for one
    Socket,
    LinkToRegular,
    LinkToFifo,
    LinkToSocket,
    TooLarge,  // a regular file of more bytes than the reader takes (sparse: nothing is written)
};
struct PathKindRow {
    PathKind kind;
    const char* name;
    // What the one line of a refusal says; empty where the file is read.
    const char* refusal;
};
// Every kind, each once.
const QList<PathKindRow>& PathKindRows();

// Makes paths into the kinds above; the sockets it listens on and the targets of its links
// last as long as it does.
class PathMaker {
public:
    PathMaker();
    ~PathMaker();
    PathMaker(const PathMaker&) = delete;
    PathMaker& operator=(const PathMaker&) = delete;
    // Makes `path` (its folder too) into `kind`, replacing what is there: a regular file
    // holds `regular` and only its owner may read it; TooLarge is `tooLarge` bytes long.
    void make(const QString& path, PathKind kind, const QByteArray& regular, qint64 tooLarge);

private:
    QString target(const QString& path);
    QTemporaryDir m_targets;
    QList<int> m_sockets;
    int m_made = 0;
};

// Runs `work` on a thread of its own and waits for it 2 s at most: a reader that blocks on a
// file ends the test process with a message naming `what`, rather than hanging the suite.
void FinishWithinTwoSeconds(const QString& what, std::function<void()> work);

}  // namespace tarnwick::test
