// A save killed at any moment leaves the list file as the old list or the new one, whole.
#include "link_list.h"
#include "list_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

namespace tarnwick {
namespace {

using Clock = std::chrono::steady_clock;

// The host is part of each URL, so the lists built for two hosts share no entry and a file mixing
// them equals neither encoding.
QList<LinkEntry> Entries(const QString& host, int count) {
    QList<LinkEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append({QStringLiteral("https://%1/a/longer/path/to/page/%2").arg(host).arg(i),
                        LinkStatus::Good + i % 3, i % 2, 0});
    return entries;
}

// A file that cannot be opened reads as empty, which equals neither list, so a list file lost to a
// kill fails the round like a torn one.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A child that saves `list` to `path`; it writes one byte to the pipe just before it starts.
struct SavingChild {
    pid_t pid = -1;
    int started = -1;
};

// The child gets the finished list by fork, so it builds nothing after its start byte. If the pipe
// or the fork fails, pid is -1; callers must check it first, because kill(-1) signals every
// process this user may signal.
SavingChild StartSave(LinkList& list, const QString& path) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const char go = 'g';
        if (write(fds[1], &go, 1) != 1)
            _exit(2);
        // _exit ends the child here. Returning would run the rest of the test in a second process,
        // whose QTemporaryDir would delete the folder under the parent.
        _exit(SaveListFile(list.entries(), path) ? 0 : 1);
    }
    // With the parent's copy of the write end closed, a child that dies before writing ends the
    // stream, and the parent need not sit out the ten seconds.
    close(fds[1]);
    return {pid, fds[0]};
}

bool WaitUntilStarted(const SavingChild& child) {
    pollfd p{child.started, POLLIN, 0};
    char go = 0;
    // poll also returns 1 when the pipe is closed with nothing written, so only a byte actually
    // read counts as started.
    const bool ok = poll(&p, 1, 10000) == 1 && read(child.started, &go, 1) == 1;
    close(child.started);
    return ok;
}

TEST(InterruptedSaveTest, AKilledSaveLeavesTheOldListOrTheNewOneNeverAMix) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("linklist.txt"));
    const QByteArray oldBytes = EncodeListFile(Entries(QStringLiteral("old.example"), 20000));
    const QList<LinkEntry> newEntries = Entries(QStringLiteral("new.example"), 30000);
    const QByteArray newBytes = EncodeListFile(newEntries);
    LinkList newList;
    newList.replaceAll(newEntries);

    // Puts the old list back and returns how many other files were lying there. EXPECT is used
    // because gtest's ASSERT only compiles in a function returning void.
    const auto resetFolder = [&] {
        QDir folder(dir.path());
        int leftovers = 0;
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
            if (name != QStringLiteral("linklist.txt")) {
                ++leftovers;
                folder.remove(name);
            }
        }
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    file.write(oldBytes) == oldBytes.size());
        return leftovers;
    };

    // How long one save takes here, from the child's start to its exit.
    std::vector<Clock::duration> durations;
    for (int i = 0; i < 3; ++i) {
        resetFolder();
        const SavingChild child = StartSave(newList, path);
        ASSERT_GT(child.pid, 0);
        ASSERT_TRUE(WaitUntilStarted(child));
        const auto start = Clock::now();
        int status = 0;
        waitpid(child.pid, &status, 0);
        durations.push_back(Clock::now() - start);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(ReadBytes(path) == newBytes) << "an undisturbed save did not write the list";
    }
    std::sort(durations.begin(), durations.end());
    // The median of three, so one odd run does not set the range of the kills. A median of 5000 us
    // gives delays from 0 to 6000 us.
    const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(durations[1]);

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    // Kills spread over the whole save and a little past it.
    std::uniform_int_distribution<long long> delay(0, saveTime.count() * 6 / 5);
    int oldSeen = 0, newSeen = 0, killed = 0, leftovers = 0;
    for (int round = 0; round < 100; ++round) {
        // This counts what the round before left behind, which is why one more reset follows the
        // loop for the last round.
        leftovers += resetFolder();
        const SavingChild child = StartSave(newList, path);
        ASSERT_GT(child.pid, 0);
        ASSERT_TRUE(WaitUntilStarted(child));
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        // The child may have exited already. Until waitpid collects it, its pid cannot pass to
        // another process, so the signal does nothing and WIFSIGNALED stays false.
        kill(child.pid, SIGKILL);
        int status = 0;
        waitpid(child.pid, &status, 0);
        if (WIFSIGNALED(status))
            ++killed;

        const QByteArray bytes = ReadBytes(path);
        if (bytes == oldBytes)
            ++oldSeen;
        else if (bytes == newBytes)
            ++newSeen;
        else
            FAIL() << "round " << round << " (seed " << seed << "): the file holds " << bytes.size()
                   << " bytes, " << DecodeListFile(bytes).size()
                   << " entries: neither the old list (" << oldBytes.size()
                   << " bytes) nor the new one (" << newBytes.size() << " bytes)";
    }
    leftovers += resetFolder();
    RecordProperty("save_time_us", static_cast<int>(saveTime.count()));
    RecordProperty("old", oldSeen);
    RecordProperty("new", newSeen);
    RecordProperty("killed_while_saving", killed);
    RecordProperty("temporary_files_left", leftovers);
    std::printf(
        "save takes %lld us; of 100 kills %d hit a running save; the file read back "
        "%d times as the old list, %d as the new; %d temporary files were left\n",
        static_cast<long long>(saveTime.count()), killed, oldSeen, newSeen, leftovers);
    // The kills must have landed inside saves for the test to show anything.
    EXPECT_GE(killed, 20) << "seed " << seed;
}

}  // namespace
}  // namespace tarnwick
