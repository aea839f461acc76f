// One list, one window, no lost results: the window takes in what tarnwick-check and other
// programs write to its list, asks when both sides changed, never saves automatically over
// a file that changed, and a second window on the same list brings up the first.
#include "dialogs.h"
#include "file_stamp.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "list_document.h"
#include "list_lock.h"
#include "list_watcher.h"
#include "main_window.h"
#include "run_controller.h"
#include "save_worker.h"
#include "test_support.h"
#include "window_fixture.h"
#include "window_lock.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSaveFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tarnwick;
using namespace tarnwick::testing;

namespace {

constexpr int kProcessTimeoutMs = 20000;
// The window shows another program's write within 2 s; a loaded machine gets more.
constexpr int kPickUpTimeoutMs = 10000;
constexpr int kAutoSaveTimeoutMs = 15000;

const QString kA = u"https://a.example/"_s;
const QString kB = u"https://b.example/"_s;
const QString kC = u"https://c.example/"_s;

// Another program's write: a new file renamed over the name, as editors, sync tools and
// tarnwick-check do, or the same file rewritten in place.
enum class Write { Atomic, InPlace };

void WriteAs(Write how, const QString& path, const QByteArray& bytes) {
    if (how == Write::Atomic) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            !file.commit()) {
            qFatal("cannot write %s", qPrintable(path));
        }
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

// The list as the file would hold it, in order.
QByteArray Shown(const MainWindow& window) {
    QByteArray bytes;
    for (const LinkEntry& entry : window.links().entries()) {
        bytes += ListLine(entry.Selected != 0 ? 1 : 0, entry.Status, entry.Url);
    }
    return bytes;
}

void Tick(MainWindow& window, int row) {
    window.listModel()->setData(window.listModel()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
}

struct Finished {
    int exitCode = -1;
    QString err;
};

// Runs `program` while the test's event loop turns (a loopback server or a lock answers
// from it); a program that does not end in time is killed.
Finished RunProgram(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(program, arguments);
    if (!QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, kProcessTimeoutMs)) {
        qWarning("%s did not end in time", qPrintable(program));
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

// `executable` copied into the fixture's folder, so that it takes that folder as its home.
QString CopiedIntoHome(const WindowFixture& fixture, const QString& executable,
                       const QString& name) {
    const QString copy = fixture.path(name);
    if (!QFile::exists(copy) && !QFile::copy(executable, copy)) {
        qFatal("cannot copy %s", qPrintable(executable));
    }
    return copy;
}

}  // namespace

Q_DECLARE_METATYPE(Write)
Q_DECLARE_METATYPE(ChangedOnDiskChoice)

class ListWatchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qputenv("LC_ALL", "C"); }

    void checkerStatusesReachTheWindowAndItsNextSaveKeepsThem();
    void anotherProgramsWriteIsReadAgain_data();
    void anotherProgramsWriteIsReadAgain();
    void bothChangedAsksWhatToKeep_data();
    void bothChangedAsksWhatToKeep();
    void writeDuringARunWaitsForItsEnd();
    void automaticSaveNeverWritesOverAChangedFile();
    void listKeyIsTheCanonicalPath();
    void secondWindowRaisesTheFirstAndGoes();
    void staleLockIsTakenOver();
};

// tarnwick-check writes the list the window has open: the window shows its statuses, on the
// row and at the place it showed, and a later automatic save writes them back, not Unknown.
void ListWatchTest::checkerStatusesReachTheWindowAndItsNextSaveKeepsThem() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    QVERIFY(server.listening());
    const QString good = Url(server, u"/good"_s);
    const QString bad = Url(server, u"/gone"_s);
    WindowFixture fixture;
    // In the order the window sorts it (by URL), so that file and window agree row by row.
    QByteArray list = ListLine(1, 5, bad) + ListLine(1, 5, good);
    for (int i = 0; i < 200; ++i) {
        list += ListLine(0, 5, u"https://filler.example/%1"_s.arg(i, 3, 10, QLatin1Char('0')));
    }
    fixture.writeListFile(list);
    MainWindow& window = fixture.start();
    QSignalSpy reloads(window.document(), &ListDocument::reloaded);
    window.listView()->highlightRow(150);
    window.listView()->verticalScrollBar()->setValue(120);
    const int scroll = window.listView()->verticalScrollBar()->value();
    QVERIFY(scroll > 0);

    const Finished run = RunProgram(
        CopiedIntoHome(fixture, QStringLiteral(TARNWICK_CHECK_PATH), u"tarnwick-check"_s),
        {u"--quiet"_s, fixture.home().defaultListFile});
    QCOMPARE(run.exitCode, 1);
    const QByteArray written = ReadBytes(fixture.home().defaultListFile);
    QVERIFY(written.contains(ListLine(1, 3, good)));
    QVERIFY(written.contains(ListLine(1, 4, bad)));

    QTRY_COMPARE_WITH_TIMEOUT(Shown(window), written, kPickUpTimeoutMs);
    QCOMPARE(reloads.count(), 1);
    QVERIFY(!window.document()->isModified());
    QCOMPARE(window.listView()->currentRow(), 150);
    QCOMPARE(window.listView()->verticalScrollBar()->value(), scroll);
    // The counts are the checker's, not "Unknown: 202".
    QCOMPARE(window.statusText(), u"  Total Links:  202   Unknown: 200   Bad: 1   Good: 1"_s);

    // The next automatic save: the checker's statuses and the tick.
    Tick(window, 2);
    QTRY_VERIFY_WITH_TIMEOUT(!window.document()->isModified(), kAutoSaveTimeoutMs);
    const QByteArray saved = ReadBytes(fixture.home().defaultListFile);
    QCOMPARE(saved, Shown(window));
    QVERIFY(saved.contains(ListLine(1, 3, good)));
    QVERIFY(saved.contains(ListLine(1, 4, bad)));
    QVERIFY(saved.contains(ListLine(1, 5, u"https://filler.example/000"_s)));
}

void ListWatchTest::anotherProgramsWriteIsReadAgain_data() {
    QTest::addColumn<Write>("how");
    QTest::newRow("renamed over the list") << Write::Atomic;
    QTest::newRow("rewritten in place") << Write::InPlace;
}

// Each write of another program is read once; the window's own saves are read never. A
// rename leaves the watch on the old file: the second write shows that it is watched again.
void ListWatchTest::anotherProgramsWriteIsReadAgain() {
    QFETCH(Write, how);
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 5, kA) + ListLine(0, 5, kB));
    MainWindow& window = fixture.start();
    ListDocument& document = *window.document();
    document.setSaveDelays(50, 200);
    QSignalSpy reloads(&document, &ListDocument::reloaded);
    const QString file = fixture.home().defaultListFile;

    // The window's own save.
    Tick(window, 1);
    QTRY_COMPARE_WITH_TIMEOUT(ReadBytes(file), ListLine(0, 5, kA) + ListLine(1, 5, kB),
                              kAutoSaveTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!document.isModified(), kAutoSaveTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(document.diskState(), ListDocument::DiskState::Same,
                              kAutoSaveTimeoutMs);
    // Longer than a change takes to be looked at: nothing is read for it.
    QTest::qWait(ListWatcher::kSettleMs * 4);
    QCOMPARE(reloads.count(), 0);

    const QByteArray first = ListLine(1, 3, kA) + ListLine(1, 4, kB);
    WriteAs(how, file, first);
    QTRY_COMPARE_WITH_TIMEOUT(Shown(window), first, kPickUpTimeoutMs);
    QCOMPARE(reloads.count(), 1);
    const QByteArray second = ListLine(1, 4, kA) + ListLine(1, 4, kB) + ListLine(0, 5, kC);
    WriteAs(how, file, second);
    QTRY_COMPARE_WITH_TIMEOUT(Shown(window), second, kPickUpTimeoutMs);
    QCOMPARE(reloads.count(), 2);
    QVERIFY(fixture.dialogs.changedAsked.isEmpty());
    QVERIFY(fixture.dialogs.problems.isEmpty());
    QCOMPARE(ReadBytes(file), second);
}

void ListWatchTest::bothChangedAsksWhatToKeep_data() {
    QTest::addColumn<ChangedOnDiskChoice>("answer");
    QTest::newRow("Reload") << ChangedOnDiskChoice::Reload;
    QTest::newRow("Keep Mine") << ChangedOnDiskChoice::KeepMine;
    QTest::newRow("Save As") << ChangedOnDiskChoice::SaveAs;
    QTest::newRow("Cancel") << ChangedOnDiskChoice::Cancel;
}

// A tick not saved yet, and another program's write: the window asks, and does what the
// answer says, with nobody's list lost unless the user chose to drop it.
void ListWatchTest::bothChangedAsksWhatToKeep() {
    QFETCH(ChangedOnDiskChoice, answer);
    WindowFixture fixture;
    const QString file = fixture.home().defaultListFile;
    fixture.writeListFile(ListLine(0, 5, kA) + ListLine(0, 5, kB));
    fixture.dialogs.changedAnswers = {answer};
    const QString other = fixture.path(u"mine.txt"_s);
    fixture.dialogs.saveAnswer = other;
    MainWindow& window = fixture.start();
    ListDocument& document = *window.document();
    // No automatic save before the other program writes.
    document.setSaveDelays(600000, 600000);
    Tick(window, 0);
    QVERIFY(document.isModified());
    const QByteArray mine = Shown(window);
    const QByteArray theirs = ListLine(0, 3, kA) + ListLine(0, 4, kB) + ListLine(0, 5, kC);

    WriteAs(Write::Atomic, file, theirs);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.dialogs.changedAsked.size(), 1, kPickUpTimeoutMs);
    QCOMPARE(fixture.dialogs.changedAsked.first(), file);
    switch (answer) {
        case ChangedOnDiskChoice::Reload:
            QCOMPARE(Shown(window), theirs);
            QVERIFY(!document.isModified());
            QCOMPARE(ReadBytes(file), theirs);
            break;
        case ChangedOnDiskChoice::KeepMine:
            QCOMPARE(ReadBytes(file), mine);
            QVERIFY(!document.isModified());
            QCOMPARE(document.diskState(), ListDocument::DiskState::Same);
            break;
        case ChangedOnDiskChoice::SaveAs:
            QCOMPARE(fixture.dialogs.saveAsked.size(), 1);
            QCOMPARE(ReadBytes(other), mine);
            QCOMPARE(ReadBytes(file), theirs);
            QCOMPARE(document.fileName(), other);
            QVERIFY(!document.isModified());
            break;
        case ChangedOnDiskChoice::Cancel: {
            QVERIFY(document.isModified());
            QCOMPARE(ReadBytes(file), theirs);
            // The automatic saves that come due leave the file alone and say why, once; the
            // question is not put again for the same file.
            QSignalSpy failed(&document, &ListDocument::saveFailed);
            document.setSaveDelays(50, 200);
            Tick(window, 1);
            QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kAutoSaveTimeoutMs);
            QVERIFY(failed.first().first().toString().contains(u"changed on disk"_s));
            QVERIFY(window.statusText().contains(u"changed on disk"_s));
            QCOMPARE(ReadBytes(file), theirs);
            QCOMPARE(fixture.dialogs.changedAsked.size(), 1);
            QVERIFY(document.isModified());

            // With nobody to ask (a termination signal), the window's list is kept aside.
            const QByteArray unsaved = Shown(window);
            QVERIFY(document.saveChanges(ListDocument::Asking::Nobody));
            QCOMPARE(ReadBytes(file), theirs);
            const QStringList rescued =
                QDir(fixture.home().filesFolder).entryList({u"unsaved-*.txt"_s}, QDir::Files);
            QCOMPARE(rescued.size(), 1);
            QCOMPARE(ReadBytes(fixture.home().filesFolder + u'/' + rescued.first()), unsaved);

            // Closing asks again: Cancel keeps the window open, Keep Mine saves and closes.
            fixture.dialogs.changedAnswers = {ChangedOnDiskChoice::Cancel,
                                              ChangedOnDiskChoice::KeepMine};
            QVERIFY(!fixture.close());
            QCOMPARE(fixture.dialogs.changedAsked.size(), 2);
            QCOMPARE(ReadBytes(file), theirs);
            QVERIFY(fixture.close());
            QCOMPARE(fixture.dialogs.changedAsked.size(), 3);
            QCOMPARE(ReadBytes(file), unsaved);
            return;
        }
    }
    QCOMPARE(fixture.dialogs.changedAsked.size(), 1);
    // Nothing left to ask about at close.
    QVERIFY(fixture.close());
    QCOMPARE(fixture.dialogs.changedAsked.size(), 1);
}

// A run reports on the entries it started on: a write that comes meanwhile is taken in once
// the run has ended, and since the run's results are not saved yet, the user is asked.
void ListWatchTest::writeDuringARunWaitsForItsEnd() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    QVERIFY(server.listening());
    WindowFixture fixture;
    const QString file = fixture.home().defaultListFile;
    fixture.writeListFile(ListLine(1, 5, Url(server, u"/good"_s)));
    fixture.dialogs.changedAnswers = {ChangedOnDiskChoice::Reload};
    MainWindow& window = fixture.start();
    window.document()->setSaveDelays(600000, 600000);
    QSignalSpy reloads(window.document(), &ListDocument::reloaded);
    QVERIFY(fixture.startHeldCheck(server));

    const QByteArray theirs = ListLine(0, 4, kA) + ListLine(0, 4, kB);
    WriteAs(Write::Atomic, file, theirs);
    QTest::qWait(ListWatcher::kSettleMs * 4);
    QVERIFY(window.runController().isChecking());
    QCOMPARE(reloads.count(), 0);
    QVERIFY(fixture.dialogs.changedAsked.isEmpty());

    server.release();
    QVERIFY(fixture.waitForRunEnd());
    QTRY_COMPARE_WITH_TIMEOUT(fixture.dialogs.changedAsked.size(), 1, kPickUpTimeoutMs);
    QCOMPARE(reloads.count(), 1);
    QCOMPARE(Shown(window), theirs);
    QCOMPARE(ReadBytes(file), theirs);
}

// The one rule every automatic save follows: a file that is not the one the document read or
// last wrote is left as it is.
void ListWatchTest::automaticSaveNeverWritesOverAChangedFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(u"list.txt"_s);
    const QByteArray original = ListLine(0, 5, kA);
    WriteAs(Write::Atomic, file, original);
    const FileStamp read = StampOf(file);
    QVERIFY(read.exists);

    SaveJob job;
    job.path = file;
    job.entries = {LinkEntry{kB, 3, 1, 0}};
    job.expected = read;

    struct Case {
        const char* name;
        std::function<void()> change;
        bool written;
    };
    const QByteArray theirs = ListLine(1, 4, kA);
    const Case cases[] = {
        {"unchanged", [] {}, true},
        {"renamed over", [&] { WriteAs(Write::Atomic, file, theirs); }, false},
        {"rewritten in place", [&] { WriteAs(Write::InPlace, file, theirs + theirs); }, false},
        {"removed", [&] { QFile::remove(file); }, false},
    };
    for (const Case& c : cases) {
        WriteAs(Write::Atomic, file, original);
        job.expected = StampOf(file);
        c.change();
        const QByteArray before = ReadBytes(file);
        const SaveOutcome outcome = SaveWorker::write(job);
        QVERIFY2(outcome.result.ok == c.written, c.name);
        QVERIFY2(outcome.changedOnDisk == !c.written, c.name);
        if (c.written) {
            QCOMPARE(ReadBytes(file), ListLine(1, 3, kB));
            QCOMPARE(outcome.stamp, StampOf(file));
        } else {
            // Also a file that is gone stays gone: the list is not written anew behind the
            // back of whoever removed it.
            QCOMPARE(ReadBytes(file), before);
        }
    }
    // A save the user asked for (no stamp to match) writes over whatever is there.
    WriteAs(Write::Atomic, file, theirs);
    job.expected.reset();
    QVERIFY(SaveWorker::write(job).result.ok);
    QCOMPARE(ReadBytes(file), ListLine(1, 3, kB));
}

void ListWatchTest::listKeyIsTheCanonicalPath() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(u"sub"_s));
    const QString file = dir.filePath(u"list.txt"_s);
    WriteAs(Write::Atomic, file, ListLine(0, 5, kA));
    QVERIFY(QFile::link(file, dir.filePath(u"link.txt"_s)));
    const QString key = ListLock::keyOf(file);
    QVERIFY(!key.isEmpty());
    for (const QString& same : {dir.filePath(u"sub/../list.txt"_s), dir.path() + u"//./list.txt"_s,
                                dir.filePath(u"link.txt"_s)}) {
        QCOMPARE(ListLock::keyOf(same), key);
    }
    for (const QString& other : {dir.filePath(u"other.txt"_s), dir.filePath(u"sub/list.txt"_s)}) {
        QVERIFY(ListLock::keyOf(other) != key);
    }
    // A list not saved yet, through a link to its folder: the key it will have once saved.
    QVERIFY(QFile::link(dir.filePath(u"sub"_s), dir.filePath(u"sublink"_s)));
    const QString unsaved = ListLock::keyOf(dir.filePath(u"sublink/new.txt"_s));
    WriteAs(Write::Atomic, dir.filePath(u"sub/new.txt"_s), ListLine(0, 5, kA));
    QCOMPARE(unsaved, ListLock::keyOf(dir.filePath(u"sub/new.txt"_s)));
    // Never a file beside the list: the lock lives in the folder it is given.
    QTemporaryDir runtime;
    ListLock lock(runtime.path());
    QCOMPARE(lock.lock(file), ListLock::Outcome::Locked);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList({u"link.txt"_s, u"list.txt"_s}));
    QVERIFY(!QDir(runtime.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
}

// `tarnwick LIST` while a window has LIST: that window comes to the front, the new one exits
// 0 without a window; once the first lets go, the list can be locked again.
void ListWatchTest::secondWindowRaisesTheFirstAndGoes() {
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 5, kA));
    MainWindow& window = fixture.start();
    const QString file = fixture.home().defaultListFile;
    auto first = std::make_unique<ListLock>(runtime.path());
    QCOMPARE(first->lock(file), ListLock::Outcome::Locked);
    FollowDocument(*first, *window.document());
    RaiseOnRequest(*first, window);
    QSignalSpy raised(first.get(), &ListLock::raiseRequested);
    window.showMinimized();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    const QString tarnwick =
        CopiedIntoHome(fixture, QStringLiteral(TARNWICK_WINDOW_PATH), u"tarnwick"_s);
    // The same list by another spelling.
    const Finished second =
        RunProgram(tarnwick, {fixture.path(u"files/../files/linklist.txt"_s)}, environment);
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(raised.count(), 1);
    QVERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());

    // A lock is let go of with its window; the next window gets the list.
    first.reset();
    ListLock next(runtime.path());
    QCOMPARE(next.lock(file), ListLock::Outcome::Locked);
}

// A window that crashed left its lock and its socket: the next window takes both over, and
// a window after that finds it.
void ListWatchTest::staleLockIsTakenOver() {
    QTemporaryDir runtime;
    QTemporaryDir dir;
    QVERIFY(runtime.isValid() && dir.isValid());
    const QString file = dir.filePath(u"list.txt"_s);
    WriteAs(Write::Atomic, file, ListLine(0, 5, kA));
    const QString key = ListLock::keyOf(file);
    const QString lockPath = runtime.filePath(u"tarnwick-"_s + key + u".lock"_s);
    const QString socketPath = runtime.filePath(u"tarnwick-"_s + key + u".socket"_s);

    // The lock as a live holder writes it, then with the number of a process that has ended.
    QByteArray held;
    {
        QLockFile live(lockPath);
        QVERIFY(live.tryLock(0));
        held = ReadBytes(lockPath);
    }
    const pid_t gone = fork();
    QVERIFY(gone >= 0);
    if (gone == 0) {
        _exit(0);
    }
    QCOMPARE(waitpid(gone, nullptr, 0), gone);
    const qsizetype lineEnd = held.indexOf('\n');
    QVERIFY(lineEnd > 0);
    WriteAs(Write::Atomic, lockPath, QByteArray::number(gone) + held.mid(lineEnd));
    WriteAs(Write::Atomic, socketPath, "left behind");

    ListLock taken(runtime.path());
    QCOMPARE(taken.lock(file), ListLock::Outcome::Locked);
    QVERIFY(taken.error().isEmpty());
    QSignalSpy raised(&taken, &ListLock::raiseRequested);

    WindowFixture fixture;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    const Finished second =
        RunProgram(CopiedIntoHome(fixture, QStringLiteral(TARNWICK_WINDOW_PATH), u"tarnwick"_s),
                   {file}, environment);
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(raised.count(), 1);
}

QTEST_MAIN(ListWatchTest)
#include "list_watch_test.moc"
