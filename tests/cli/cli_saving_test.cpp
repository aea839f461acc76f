/*
 * Exercises how checked statuses get back to disk: when a file is rewritten, when its old bytes go
 * to NAME.bak, when the results go into a file beside it, and when nothing may change. Some tests
 * start the checker program on a file, with a local HTTP server answering for the links, then
 * compare exit code, bytes and mode. Others call OpenListFile, SaveListOver and
 * SaveCheckedStatuses directly, to control exactly when the file changes between reading and
 * saving. Each test has its own temporary folder and server, but the cases of one table share
 * them, so request counts carry over from case to case.
 */
#include "browser_fixtures.h"
#include "http_test_server.h"
#include "list_file.h"
#include "list_merge.h"
#include "list_save.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnwick {
namespace {

using testing::HttpTestServer;
using testing::Reply;

// A file that cannot be opened gives a null array, which compares equal to an empty one. Where a
// missing file matters, the tests also ask QFileInfo::exists.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rewrites an existing file in place, so its permissions stay. The QFile closes on return, so a
// checker started afterwards finds the bytes there.
bool WriteAll(const QString& path, QByteArrayView bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.write(bytes.data(), bytes.size()) == bytes.size();
}

// The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type. A
// failed stat gives 0, which equals none of the modes the tests expect.
unsigned ModeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// QStringEncoder writes no byte order mark unless asked, so `mark` alone decides whether the file
// has one; an empty mark makes an unmarked file.
QByteArray Encoded(const QByteArray& utf8, QStringConverter::Encoding encoding,
                   QByteArrayView mark) {
    QStringEncoder encoder(encoding);
    return mark.toByteArray() + QByteArray(encoder(QString::fromUtf8(utf8)));
}

// tarnwick-check writing back (or not) files of every kind, in a temporary folder.
class CliSavingTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test works without its folder
    // or server. Tests add their other routes themselves.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_server.listening());
        m_server.route("/ok", {Reply{}});
    }

    QString url(const std::string& path) const {
        return QString::fromStdString(m_server.url(path));
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Gives the exit code, or -1 when the checker crashed or was killed by a signal, so a crash
    // never passes for one of the expected codes. Standard error can be read only once the process
    // has been waited for.
    int run(const QStringList& arguments, QString* err = nullptr) {
        QProcess p;
        p.start(QStringLiteral(TARNWICK_CHECK_PATH), arguments);
        EXPECT_TRUE(p.waitForFinished(20000));
        if (err) {
            *err = QString::fromUtf8(p.readAllStandardError());
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // Members are destroyed in reverse order: the server goes before the folder that its handlers
    // may write into.
    QTemporaryDir m_dir;
    HttpTestServer m_server;
};

TEST_F(CliSavingTest, WritesBackOnlyListsAndKeepsTheBytesItDidNotWrite) {
    const QByteArray ok = url("/ok").toUtf8();
    // The META line names UTF-16 whatever encoding a case really uses, so in the unmarked, UTF-32
    // and plain cases it does not describe the bytes.
    const QByteArray bookmarks =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META CHARSET=\"UTF-16\">\n"
        "<DL><p>\n<DT><A HREF=\"" +
        ok + "\">ok</A>\n</DL>\n";
    enum class Expect {
        Unchanged,  // read for its links, never written
        OnlyRead,   // every address checked, and the file never written
        Refused,    // not written, exit 2 with the reason; --dry-run checks it
        Backup,     // written, the old bytes in NAME.bak
        NoBackup,   // Tarnwick's own bytes: written, nothing kept
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        Expect expect;
    };
    // A list line reads " 1 | 5 | address": the entry's third member, then its status, 5 for
    // Unknown and 3 for Good. "bars.txt" differs from the program's own form in spacing, line ends
    // and a note; "control.txt" has that form but a control byte in its address. The UTF-32 mark
    // is passed with its length 4 because its two zero bytes would end a C string, and it begins
    // with the same FF FE as the UTF-16 mark.
    const Case cases[] = {
        {"own.txt", EncodeListFile({LinkEntry{url("/ok"), Unknown, 1, 0}}), Expect::NoBackup},
        // Plain addresses are not yet a list: checked, never turned into list lines.
        {"plain.txt", ok + "\n\n" + ok + "\n", Expect::OnlyRead},
        {"bars.txt", " 1|5| " + ok + " \n# a note\n", Expect::Backup},
        {"control.txt", " 1 | 5 | " + ok + "?\x01\r\n", Expect::Backup},
        {"bookmarks-utf16.htm", Encoded(bookmarks, QStringConverter::Utf16LE, "\xFF\xFE"),
         Expect::Unchanged},
        {"bookmarks-utf16-unmarked.txt", Encoded(bookmarks, QStringConverter::Utf16BE, ""),
         Expect::Unchanged},
        {"bookmarks-utf32.txt", Encoded(bookmarks, QStringConverter::Utf32LE, {"\xFF\xFE\0\0", 4}),
         Expect::Unchanged},
        {"after-a-line.txt", "My bookmarks\r\n" + bookmarks, Expect::Unchanged},
        {"page.xhtml",
         "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><a href=\"" + ok +
             "\">ok</a></html>\n",
         Expect::Unchanged},
        {"notes.md", "# Notes\n\nRead " + ok + " later.\nAnd then more.\n" + ok + "\n",
         Expect::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromUtf8(c.name));
        const QString backup = file + QStringLiteral(".bak");
        ASSERT_TRUE(WriteAll(file, c.bytes));
        QString err;
        // The counter runs on through all cases, so only the difference across this run counts.
        const int requestsBefore = m_server.requests("/ok");
        const int code = run({QStringLiteral("--all"), QStringLiteral("--quiet"), file}, &err);
        switch (c.expect) {
            case Expect::OnlyRead:
                // "plain.txt" holds the address twice, yet one more request is expected: equal
                // addresses are checked together.
                EXPECT_EQ(m_server.requests("/ok"),
                          requestsBefore + 1);  // the one address, asked once
                // A file that is only read must also pass every check of an unchanged one.
                [[fallthrough]];
            case Expect::Unchanged:
                // Either code will do, since this test is about the file; 2 is the code of a
                // refused write.
                EXPECT_TRUE(code == 0 || code == 1) << err.toStdString();
                EXPECT_EQ(ReadAll(file), c.bytes);
                EXPECT_FALSE(QFileInfo::exists(backup));
                break;
            case Expect::Refused:
                EXPECT_EQ(code, 2);
                // "notes.md" has five lines, one of them blank. The blank one is not counted,
                // which leaves 4, and only the last, a bare address, counts as a list line.
                EXPECT_TRUE(err.contains(QStringLiteral("only 1 of its 4 lines are list lines")))
                    << err.toStdString();
                EXPECT_EQ(ReadAll(file), c.bytes);
                EXPECT_FALSE(QFileInfo::exists(backup));
                // Checked all the same when nothing is to be written.
                EXPECT_EQ(run({QStringLiteral("--all"), QStringLiteral("--dry-run"),
                               QStringLiteral("--quiet"), file}),
                          1);
                EXPECT_EQ(ReadAll(file), c.bytes);
                break;
            case Expect::Backup:
            case Expect::NoBackup: {
                EXPECT_TRUE(code == 0 || code == 1) << err.toStdString();
                const QList<LinkEntry> written = DecodeListFile(ReadAll(file));
                // Guards the first() below, which must not be called on an empty list.
                ASSERT_FALSE(written.isEmpty());
                EXPECT_NE(written.first().Status, Unknown);  // checked
                if (c.expect == Expect::Backup) {
                    EXPECT_EQ(ReadAll(backup), c.bytes);
                } else {
                    EXPECT_FALSE(QFileInfo::exists(backup));
                }
                break;
            }
        }
    }
}

TEST_F(CliSavingTest, TheListAndItsBackupKeepTheListsMode) {
    struct Case {
        const char* name;
        unsigned listMode;
        // Signed, unlike listMode, so that -1 can stand for no backup; hence the cast at chmod.
        int oldBackupMode;  // a backup from before, or -1 for none
    };
    // The third case has a backup readable by everyone (0644) beside a private list (0600). Were
    // the old backup's mode kept, the list's former contents would become readable to others.
    const Case cases[] = {
        {"private.txt", 0600, -1},
        {"group.txt", 0640, -1},
        {"private-over-old-backup.txt", 0600, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromUtf8(c.name));
        const QString backup = file + QStringLiteral(".bak");
        // Written without the program's own spacing and line ends, so that the save has a reason
        // to keep a backup.
        ASSERT_TRUE(WriteAll(file, " 1|5| " + url("/ok").toUtf8() + "\n"));
        // Set explicitly after writing, because the mode of a newly created file depends on the
        // umask.
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.listMode), 0);
        if (c.oldBackupMode >= 0) {
            ASSERT_TRUE(WriteAll(backup, "older"));
            ASSERT_EQ(::chmod(QFile::encodeName(backup).constData(),
                              static_cast<mode_t>(c.oldBackupMode)),
                      0);
        }
        EXPECT_EQ(run({QStringLiteral("--all"), QStringLiteral("--quiet"), file}), 0);
        // value(0) gives a default entry for an empty list, so a failed save shows as a failed
        // expectation and not as a crash.
        EXPECT_EQ(DecodeListFile(ReadAll(file)).value(0).Status, Good);
        EXPECT_EQ(ModeOf(file), c.listMode);
        EXPECT_EQ(ModeOf(backup), c.listMode);
    }
}

// The checker's standard output is a pipe its reader closes after the first line, as
// `tarnwick-check | head -1` does.
TEST_F(CliSavingTest, AClosedStandardOutputStopsPrintingButNotTheRun) {
    Reply slow;
    slow.delayMs = 20;
    m_server.route("/slow", {slow});
    const QString file = path(QStringLiteral("links.txt"));
    QList<LinkEntry> entries;
    // One address twenty times over: the end of the test expects the status on every copy,
    // including those whose lines had no reader left.
    for (int i = 0; i < 20; ++i) {
        entries.append(LinkEntry{url("/slow"), Unknown, 1, 0});
    }
    ASSERT_TRUE(WriteAll(file, EncodeListFile(entries)));

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Both arguments are built before fork(), so the child allocates nothing before exec. In a
    // child of a process with several threads, a lock held by another thread at the fork would
    // never be released.
    const QByteArray program = QByteArrayLiteral(TARNWICK_CHECK_PATH);
    const QByteArray fileArg = QFile::encodeName(file);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must drop its copy of the read end too, or the pipe would still have a reader
    // after the parent closes its own and writing would not fail. _exit leaves without running the
    // test program's exit handlers, and its 127 fails the exit code check below.
    if (child == 0) {
        // As a shell starts it: SIGPIPE at its default, whatever this test does with it.
        std::signal(SIGPIPE, SIG_DFL);
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(program.constData(), program.constData(), "--parallel", "1", fileArg.constData(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // The first line, then the reader goes.
    QByteArray first;
    char byte = 0;
    // Reads byte by byte to stop right at the first newline. The parent has closed its write end,
    // so a child that dies early ends the loop with end of file instead of leaving it blocked.
    while (!first.endsWith('\n') && ::read(fds[0], &byte, 1) == 1) {
        first.append(byte);
    }
    ::close(fds[0]);
    EXPECT_TRUE(first.startsWith("Good 200 ")) << first.constData();

    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A death by SIGPIPE would show here. WEXITSTATUS below has a meaning only for a child that
    // exited.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const QList<LinkEntry> written = DecodeListFile(ReadAll(file));
    ASSERT_EQ(written.size(), 20);
    for (const LinkEntry& entry : written) {
        EXPECT_EQ(entry.Status, Good);
    }
}

TEST_F(CliSavingTest, AListChangedDuringTheRunKeepsTheOtherProgramsChangeAndGetsTheStatuses) {
    const QByteArray slow = url("/slow").toUtf8();
    const QByteArray ok = url("/ok").toUtf8();
    // What another program does to the list while the run waits for its first answer.
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray during;  // the list as the other program leaves it
        QByteArray after;   // the list once the checker is done
    };
    // The double blank at the end and the bare "\n" differ from the lines around it, so rewriting
    // this line in the program's own form would show in the comparison.
    const QByteArray untouched = "http://untouched.example/ a hand-written line  \n";
    // In "a line removed" the checked lines turn from 5 to 3 while the removed one must not come
    // back. In "a line appended" the new line keeps its 5, since this run never checked it.
    const Case cases[] = {
        {"a line appended", " 1 | 5 | " + slow + "\r\n" + untouched,
         " 1 | 5 | " + slow + "\r\n" + untouched + " 0 | 5 | https://added.example/\r\n",
         " 1 | 3 | " + slow + "\r\n" + untouched + " 0 | 5 | https://added.example/\r\n"},
        {"a line removed",
         " 1 | 5 | " + slow + "\r\n 0 | 5 | https://removed.example/\r\n 1 | 5 | " + ok + "\r\n",
         " 1 | 5 | " + slow + "\r\n 1 | 5 | " + ok + "\r\n",
         " 1 | 3 | " + slow + "\r\n 1 | 3 | " + ok + "\r\n"},
        // A checked line the other program changed is its own: it stays as it left it.
        {"a checked line changed", " 1 | 5 | " + slow + "\r\n 1 | 5 | " + ok + "\r\n",
         " 1 | 5 | " + slow + "\r\n 0 | 4 | " + ok + "\r\n",
         " 1 | 3 | " + slow + "\r\n 0 | 4 | " + ok + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("changing.txt"));
        ASSERT_TRUE(WriteAll(file, c.before));
        std::atomic<int> changes = 0;
        // The handler refers to this pass's file, case and counter, so it is set anew for each
        // case before the checker starts. The first request rewrites the list, which the checker
        // has read by then, as it took the address from it.
        m_server.handle("/slow", [&](const std::string&) {
            if (changes++ == 0) {
                WriteAll(file, c.during);
            }
            return Reply{};
        });
        QString err;
        EXPECT_EQ(run({QStringLiteral("--quiet"), file}, &err), 0) << err.toStdString();
        // Exactly one request also means exactly one outside change, so `during` was written once
        // and not again over the saved list.
        EXPECT_EQ(changes.load(), 1);
        EXPECT_EQ(ReadAll(file).toStdString(), c.after.toStdString());
        // The results file is the way out when merging fails; its absence shows that the statuses
        // went into the list itself.
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".results.txt")));
    }

    // A link given its new address takes it in the changed file too, which is kept in .bak.
    Reply moved;
    moved.status = 301;
    moved.headers = "Location: /ok\r\n";
    m_server.route("/moved", {moved});
    const QString file = path(QStringLiteral("moving.txt"));
    // Starts with the same two lines as the file the checker reads and adds a third, so both the
    // new status and the new address have to be merged into it.
    const QByteArray during = " 1 | 5 | " + slow + "\r\n 1 | 5 | " + url("/moved").toUtf8() +
                              "\r\n 0 | 5 | https://added.example/\r\n";
    ASSERT_TRUE(
        WriteAll(file, " 1 | 5 | " + slow + "\r\n 1 | 5 | " + url("/moved").toUtf8() + "\r\n"));
    std::atomic<int> changes = 0;
    m_server.handle("/slow", [&](const std::string&) {
        if (changes++ == 0) {
            WriteAll(file, during);
        }
        return Reply{};
    });
    QString err;
    EXPECT_EQ(run({QStringLiteral("--quiet"), QStringLiteral("--no-history"),
                   QStringLiteral("--use-new-addresses"), file},
                  &err),
              0)
        << err.toStdString();
    // The moved line changes in two places: 5 becomes 3 and the address becomes the /ok one. The
    // added line stays as it is.
    EXPECT_EQ(ReadAll(file).toStdString(), (" 1 | 3 | " + slow + "\r\n 1 | 3 | " + ok +
                                            "\r\n 0 | 5 | https://added.example/\r\n")
                                               .toStdString());
    // The backup holds the bytes that were actually replaced, those of the other program, not
    // those the run first read.
    EXPECT_EQ(ReadAll(file + QStringLiteral(".bak")), during);
}

// Whether the bytes are the program's own is learnt as the list is read: the write-back reads
// them again only when that is not known, and keeps foreign ones as before.
TEST_F(CliSavingTest, TheWriteBackOfAListReadCompactlyReadsItsBytesNoMore) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool own;
    };
    // The two differ in their line ends alone, which is enough to make the second foreign.
    const Case cases[] = {
        {"own.txt", " 1 | 5 | https://a.example/\r\n 0 | 5 | https://b.example/\r\n", true},
        {"lf.txt", " 1 | 5 | https://a.example/\n 0 | 5 | https://b.example/\n", false},
    };
    const QByteArray after = " 1 | 3 | https://a.example/\r\n 0 | 5 | https://b.example/\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromUtf8(c.name));
        const QString backup = file + QStringLiteral(".bak");
        ASSERT_TRUE(WriteAll(file, c.bytes));
        OpenedList opened = OpenListFile(file, ListForm::Compact);
        ASSERT_TRUE(opened.ok());
        EXPECT_EQ(opened.ownBytes, c.own);
        opened.compact.setStatus(0, Good);
        // The stamp and the verdict on the bytes come from the same reading and belong together:
        // the verdict speaks only for a file that still matches the stamp.
        const ListSaved saved = SaveListOver(file, opened.compact,
                                             SaveGuard{opened.stamp, true, false, opened.ownBytes});
        ASSERT_TRUE(saved.result) << saved.result.error.toStdString();
        EXPECT_TRUE(saved.vouched);
        // Own bytes need no backup and so no second reading; foreign ones are read once more.
        EXPECT_EQ(saved.readsAgain, c.own ? 0 : 1);
        EXPECT_EQ(ReadAll(file), after);
        EXPECT_EQ(QFileInfo::exists(backup), !c.own);
        if (!c.own) {
            EXPECT_EQ(ReadAll(backup), c.bytes);
        }
        // Once the file is no longer as it was read, the verdict does not hold for it.
        ASSERT_TRUE(WriteAll(file, c.bytes + "\n"));
        // The stamp is that of the first reading, and the file has been written since. For
        // "own.txt" the guard still says that the bytes are the program's own, so only the stamp
        // keeps the added line from being lost.
        const ListSaved refused = SaveListOver(
            file, opened.compact, SaveGuard{opened.stamp, true, false, opened.ownBytes});
        EXPECT_TRUE(refused.changedOnDisk);
        EXPECT_EQ(ReadAll(file), c.bytes + "\n");
    }
}

TEST_F(CliSavingTest, AListThatKeepsChangingIsLeftAloneAndTheResultsGoBesideIt) {
    const QString file = path(QStringLiteral("busy.txt"));
    const QByteArray before = " 1 | 5 | https://a.example/\r\n 0 | 5 | https://b.example/\r\n";
    ASSERT_TRUE(WriteAll(file, before));
    CompactLinkList list;
    list.append("https://a.example/", Good, 1);
    list.append("https://b.example/", Unknown, 0);
    const QList<CheckedEntry> checked{{"https://a.example/", 1, Unknown, Good, {}}};
    const SaveGuard guard{StampOf(file), true, false};
    // Another program writes the list again each time it has been read.
    int reads = 0;
    QByteArray now = before;
    // Returns the list as it was just before the new write, so each attempt to save starts from a
    // reading that is already out of date. The file also grows by a line each time.
    const auto reopen = [&](const QString& name) {
        OpenedList opened = OpenListFile(name, ListForm::Bytes);
        now += " 0 | 5 | https://more.example/" + QByteArray::number(++reads) + "\r\n";
        EXPECT_TRUE(WriteAll(name, now));
        return opened;
    };
    // The bytes are the same as before, so it is the writing itself, not different content, that
    // must make the guard's stamp out of date.
    ASSERT_TRUE(WriteAll(file, now));  // changed once before the save
    const StatusesSaved saved = SaveCheckedStatuses(
        file, list, guard, [&] { return checked; }, reopen);
    // Success even though the list was not written: the results were kept, only elsewhere.
    EXPECT_TRUE(saved.result) << saved.result.error.toStdString();
    EXPECT_EQ(reads, kMergeAttempts);
    EXPECT_EQ(ReadAll(file), now);
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".bak")));
    EXPECT_EQ(saved.resultsPath, file + QStringLiteral(".results.txt"));
    // Holds just the checked entry; b.example, which was not checked, is left out.
    EXPECT_EQ(ReadAll(saved.resultsPath), " 1 | 3 | https://a.example/\r\n");

    // Once it holds still, the next attempt saves the statuses into it.
    reads = 0;
    const auto still = [&](const QString& name) {
        ++reads;
        return OpenListFile(name, ListForm::Bytes);
    };
    const QByteArray current = ReadAll(file);
    // The extra blank line is a further outside change, and the merge must keep it. The guard
    // still carries the stamp from the start of the test, so one fresh reading is needed.
    ASSERT_TRUE(WriteAll(file, current + "\r\n"));
    const StatusesSaved merged = SaveCheckedStatuses(
        file, list, guard, [&] { return checked; }, still);
    EXPECT_TRUE(merged.result) << merged.result.error.toStdString();
    EXPECT_TRUE(merged.resultsPath.isEmpty());
    EXPECT_EQ(reads, 1);
    QByteArray expected = current + "\r\n";
    // Only the checked line turns from 5 to 3; b.example, the lines added by the other program and
    // the blank line stay as they are.
    expected.replace(" 1 | 5 | https://a.example/", " 1 | 3 | https://a.example/");
    EXPECT_EQ(ReadAll(file), expected);
}

// Whatever the user picks in Save As, and whatever another program put there, a list is never
// written over a browser's own bookmarks or a page, nor under a page's name: nothing of such
// a file changes and no backup appears. A list file there is written as always.
TEST_F(CliSavingTest, AListIsNeverSavedOverABrowsersFileOrAPage) {
    const QString places = path(QStringLiteral("places.sqlite"));
    {
        // The fixture is closed and gone before the table below reads the database's bytes, which
        // are then compared with the file after the save.
        test::PlacesFixture fixture(places);
        fixture.bookmark(test::PlacesFixture::kToolbar, QStringLiteral("https://a.example/"),
                         QStringLiteral("a"));
        fixture.close();
    }
    const QByteArray chromium = test::ChromiumBookmarksFile(
        {{QStringLiteral("bookmark_bar"),
          test::ChromiumFolder(
              QStringLiteral("Bookmarks bar"),
              {test::ChromiumUrl(QStringLiteral("a"), QStringLiteral("https://a.example/"))})}});
    struct Case {
        const char* name;
        QString file;
        QByteArray bytes;  // written first unless null; a null file is not there yet
        bool written;
    };
    // "Bookmarks" and "saved.txt" have no page's name, so their contents must give them away.
    // "list.htm" holds a proper list and is refused for its name alone, and "links.HTML" shows
    // that the case of the ending does not matter.
    const Case cases[] = {
        {"a Firefox places.sqlite", places, ReadAll(places), false},
        {"a Chromium Bookmarks file", path(QStringLiteral("Bookmarks")), chromium, false},
        {"a bookmarks export", path(QStringLiteral("saved.txt")),
         "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><DT><A HREF=\"https://a.example/\">a</A>\n",
         false},
        {"a page named as one, not there yet", path(QStringLiteral("links.HTML")), {}, false},
        {"a list named as a page", path(QStringLiteral("list.htm")),
         " 1 | 5 | https://a.example/\r\n", false},
        {"a list", path(QStringLiteral("list.txt")), " 1 | 5 | https://a.example/\r\n", true},
    };
    const QList<LinkEntry> entries{{QStringLiteral("https://b.example/"), Good, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.isNull()) {
            ASSERT_TRUE(WriteAll(c.file, c.bytes));
        }
        // Every case uses the same default guard and the plain list is written with it, so it is
        // not the guard that refuses the others.
        const ListSaved saved = SaveListOver(c.file, entries, SaveGuard{});
        EXPECT_EQ(saved.result.ok, c.written) << saved.result.error.toStdString();
        // Holds for the written list too: its old line was in the program's own form, which leaves
        // nothing to keep.
        EXPECT_FALSE(QFileInfo::exists(c.file + QStringLiteral(".bak")));
        if (c.written) {
            EXPECT_EQ(ReadAll(c.file), " 1 | 3 | https://b.example/\r\n");
        } else {
            // A refused save must not create the file either: "links.HTML" has null bytes here and
            // must still be missing.
            EXPECT_EQ(QFileInfo::exists(c.file), !c.bytes.isNull());
            EXPECT_EQ(ReadAll(c.file), c.bytes);
        }
    }
}

}  // namespace
}  // namespace tarnwick
