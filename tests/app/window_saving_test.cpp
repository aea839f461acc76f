// The window never loses work: saves that survive any exit, undo, and the care for files
// Tarnwick did not write.
#include "check_types.h"
#include "exit_signals.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "list_document.h"
#include "main_window.h"
#include "run_controller.h"
#include "sort_header_view.h"
#include "test_support.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using namespace tarnwick;
using namespace tarnwick::testing;

namespace {

// An automatic save is due 2 s after a change; under load it may come later.
constexpr int kAutoSaveTimeoutMs = 15000;
// The pause after a change a test's window waits before its automatic save.
constexpr int kTestIdleSaveMs = 250;

// The key goes to the list view as a real key event and not to an action, so a test that presses
// Ctrl+Z also covers the path from shortcut to command.
void Press(MainWindow& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window.listView(), static_cast<Qt::Key>(key), modifiers);
}

// The list as the file would hold it, in order.
QByteArray Shown(const MainWindow& window) {
    // Goes through the entries in the list's present order, after any sort, and writes them with
    // the same helper the tests use to prepare files. The result can therefore be compared byte
    // for byte with a saved file.
    QByteArray bytes;
    for (const LinkEntry& entry : window.links().entries()) {
        // A non-zero tick is written as 1, whatever the number was, so expected bytes need just 0
        // and 1.
        bytes += ListLine(entry.Selected != 0 ? 1 : 0, entry.Status, entry.Url);
    }
    return bytes;
}

// Finds the entry by URL and not by row, as sorting may have moved it. An absent URL gives false,
// the same as another status.
bool StatusIs(const MainWindow& window, const QString& url, int status) {
    const auto& entries = window.links().entries();
    return std::any_of(entries.begin(), entries.end(), [&](const LinkEntry& entry) {
        return entry.Url == url && entry.Status == status;
    });
}

// Replaces what the path held before. A file that cannot be opened, or is written short, ends the
// whole test program through qFatal: a test on half-prepared files would prove nothing.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

// Sets the whole mode, not just the write bits: owner and group may read, nobody else gets
// anything. Call it after the file's contents are written, as WriteFile cannot open the file for
// writing afterwards.
void MakeReadOnly(const QString& path) {
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
}

// In URL order, so lines written as A, B, C, D keep that order through the sort at load, and
// expected bytes can be written down in the same order as the prepared ones.
const QString kA = u"https://a.example/"_s;
const QString kB = u"https://b.example/"_s;
const QString kC = u"https://c.example/"_s;
const QString kD = u"https://d.example/"_s;

}  // namespace

// There are no init or cleanup slots. Each test builds its own fixture, and the tests with a table
// of cases build a new one per case, so files and prepared dialog answers start afresh. The time
// zone and the clipboard belong to the process and outlive a fixture; a test that changes the zone
// has to put it back.
class WindowSavingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void terminationSignalsSaveListAndSettingsThenClose();
    void signalWithAFailingSaveKeepsARescueCopy();
    void automaticSaveFollowsEachChangeAndUndo();
    void checkRunResultsAreSavedWhenTheRunEnds();
    void checkRunResultsAreSavedWhileTheRunLasts();
    void failingAutomaticSaveIsReportedOnce();
    void changeDuringAnAutomaticSaveKeepsTheListChanged();
    void closeDuringAnAutomaticSaveWritesTheNewestList();
    void closeDuringAFailingAutomaticSaveAsksOnce();
    void undoAndRedoEveryCommand();
    void checkResultsAreNoUndoSteps();
    void backupKeptOnceAndOnlyForForeignBytes();
    void binaryFileIsOpenedWithAWarningAndBackedUp();
    void unchangedReadOnlyListNeverBlocks();
    void failedSaveBeforeOpenOffersThreeAnswers();
    void unchangedListIsNotRewrittenButAMissingFileIsCreated();
};

// Raises the real signal in the test's own process and lets the event loop run until the window
// has gone. The list file and the settings are read right after that, without a further wait, so
// both saves must be finished by the time the window is hidden.
void WindowSavingTest::terminationSignalsSaveListAndSettingsThenClose() {
    struct Case {
        int signal;
        bool withRun;
    };
    // One signal also comes after a finished check, so its file must hold verdicts as well as the
    // last command: status 5 turns into 3 for the good link and 4 for the missing one. The other
    // two have just the command to save.
    const Case cases[] = {{SIGTERM, true}, {SIGHUP, false}, {SIGINT, false}};
    for (const Case& c : cases) {
        HttpTestServer server;
        ServeGoodAndMissing(server);
        const QString good = Url(server, u"/good"_s);
        const QString missing = Url(server, u"/missing"_s);
        WindowFixture fixture;
        fixture.writeListFile(ListLine(1, 5, good) + ListLine(1, 5, missing));
        MainWindow& window = fixture.start();
        // Must stand, and be tied to the window, before the signal is raised: by default each of
        // these three signals ends the process, and the test with it.
        ExitSignals exitSignals;
        window.closeOn(exitSignals);
        QByteArray expected = ListLine(1, 5, good) + ListLine(1, 5, missing);
        if (c.withRun) {
            QVERIFY(fixture.checkLinks());
            expected = ListLine(1, 3, good) + ListLine(1, 4, missing);
        }
        // A change a moment before the signal, long before its automatic save is due.
        window.action(ID_NEW_LINK)->trigger();
        // The new link is expected in front of the others, unticked and with status 5, so its line
        // is put before the two already expected.
        expected = ListLine(0, 5, QStringView(kSampleUrl).toString()) + expected;
        // Gives the settings something to record that this test chose itself: the two numbers are
        // looked for below as Left and Top.
        window.move(140, 130);
        ::raise(c.signal);
        QTRY_VERIFY2(!window.isVisible(), qPrintable(QString::number(c.signal)));
        QCOMPARE(ReadBytes(fixture.home().defaultListFile), expected);
        const QByteArray settings = ReadBytes(fixture.home().settingsPath);
        QVERIFY(settings.contains("Left= 140\r\nTop= 130\r\n"));
        QVERIFY(settings.contains("FileName=" + fixture.home().defaultListFile.toUtf8()));
    }
}

// The list's file lies in a folder that does not exist, so no save can reach it. Two rescue copies
// are made, the first by a direct call and the second by the signal. Names and contents then show
// that neither replaced an older copy or the other rescue.
void WindowSavingTest::signalWithAFailingSaveKeepsARescueCopy() {
    // Rescue copies are named in UTC, whatever the zone the user lives in.
    const QByteArray zone = qgetenv("TZ");
    // In this notation the sign is reversed: the zone lies five and a half hours east of UTC. At
    // 12:00:00 UTC a name made from local time would say 173000 and not 120000, and would match
    // none of the names prepared below.
    qputenv("TZ", "IST-05:30");
    ::tzset();
    // A failing QVERIFY returns from the test at once, so the zone is put back by a guard and not
    // by lines at the end. A null value means that TZ was not set at all, which differs from set
    // but empty, so it is then removed again. The guard is declared before the fixture and so runs
    // after the window is gone.
    const auto restoreZone = qScopeGuard([&zone] {
        zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
        ::tzset();
    });
    WindowFixture fixture;
    fixture.writeSettings({u"FileName="_s + fixture.path(u"missing/list.txt"_s)});
    MainWindow& window = fixture.start();
    ExitSignals exitSignals;
    window.closeOn(exitSignals);
    // Copies made earlier in this second and the next: the rescues add a number, and keep them.
    const QDir files(fixture.home().filesFolder);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList earlier;
    for (int second = 0; second < 2; ++second) {
        earlier.append(u"unsaved-"_s + now.addSecs(second).toString(u"yyyyMMdd-HHmmss"_s));
        QVERIFY(WriteBytes(files.filePath(earlier.last() + u".txt"_s), "earlier\r\n"));
    }
    window.action(ID_NEW_LINK)->trigger();
    // A session's end asks nobody either: the first rescue, a moment before the signal's.
    QVERIFY(window.document()->saveChanges(ListDocument::Asking::Nobody));
    // Taken before the second New Link, so that the two rescues have different contents and can be
    // told apart.
    const QByteArray first = Shown(window);
    window.action(ID_NEW_LINK)->trigger();
    ::raise(SIGTERM);
    // Nobody is asked (there may be nobody to answer); the list is kept where it can be found.
    QTRY_VERIFY(!window.isVisible());
    QVERIFY(fixture.dialogs.failureAsked.isEmpty());
    QStringList rescued = files.entryList({u"unsaved-*.txt"_s}, QDir::Files, QDir::Name);
    // Two copies prepared above and two rescues. The prepared ones are taken out of the list next,
    // which leaves the rescues at 0 and 1, still sorted by name.
    QCOMPARE(rescued.size(), 4);
    for (const QString& name : std::as_const(earlier)) {
        QCOMPARE(ReadBytes(files.filePath(name + u".txt"_s)), QByteArray("earlier\r\n"));
        rescued.removeOne(name + u".txt"_s);
    }
    // Both rescues in the same second get -2 and then -3 on one stem. If the second changes
    // between them, each gets -2 on its own stem. Sorting by name puts the earlier rescue first in
    // both cases, and the two comparisons below rely on that.
    const auto isRescueOf = [&earlier](const QString& name) {
        return std::any_of(earlier.begin(), earlier.end(), [&name](const QString& stem) {
            return name == stem + u"-2.txt"_s || name == stem + u"-3.txt"_s;
        });
    };
    QVERIFY2(isRescueOf(rescued[0]) && isRescueOf(rescued[1]), qPrintable(rescued.join(u' ')));
    QCOMPARE(ReadBytes(files.filePath(rescued[0])), first);
    QCOMPARE(ReadBytes(files.filePath(rescued[1])), Shown(window));
    // Without this difference the two comparisons above could pass with the same copy written
    // twice.
    QVERIFY(first != Shown(window));
    // A copy of a list with no file of its own to take the mode from: private.
    QCOMPARE(PermissionBitsOf(files.filePath(rescued[1])), std::optional<unsigned>(0600));
    // A list that could not be saved in its place does not keep the settings from being written.
    QVERIFY(QFileInfo::exists(fixture.home().settingsPath));
}

// Follows one list through a command, an undo and a tick by hand. After each change the file has
// to catch up without any call to save.
void WindowSavingTest::automaticSaveFollowsEachChangeAndUndo() {
    WindowFixture fixture;
    const QByteArray original = ListLine(0, 5, kA) + ListLine(0, 3, kB);
    fixture.writeListFile(original);
    MainWindow& window = fixture.start();
    // The first delay is the pause after a change, the second the one used while a check runs.
    // Just the first is shortened here, as no check is started.
    window.document()->setSaveDelays(kTestIdleSaveMs, ListDocument::kRunSaveMs);
    const QString file = fixture.home().defaultListFile;

    window.action(ID_SELECT_ALL)->trigger();
    // Not yet: the save waits for a pause after the last change.
    QCOMPARE(ReadBytes(file), original);
    QVERIFY(window.document()->isModified());
    const QByteArray selected = ListLine(1, 5, kA) + ListLine(1, 3, kB);
    // Written on the save thread; the document learns of it a moment later.
    QTRY_VERIFY_WITH_TIMEOUT(!window.document()->isModified(), kAutoSaveTimeoutMs);
    // Read without another wait: once the document counts as unchanged, the file must already hold
    // the list.
    QCOMPARE(ReadBytes(file), selected);

    // Undo after the save: the list changed again, and is saved again.
    Press(window, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(window.document()->isModified());
    QCOMPARE(Shown(window), original);
    // Waits for the file itself and not for the flag: the bytes have to return to what they were
    // before Select All.
    QTRY_COMPARE_WITH_TIMEOUT(ReadBytes(file), original, kAutoSaveTimeoutMs);

    // A tick by hand is a change too.
    window.listModel()->setData(window.listModel()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    // Row 1 is B, so just its tick differs from the original: 0 turns into 1 while status 3 stays.
    const QByteArray ticked = ListLine(0, 5, kA) + ListLine(1, 3, kB);
    QTRY_COMPARE_WITH_TIMEOUT(ReadBytes(file), ticked, kAutoSaveTimeoutMs);

    // Killed now, the file holds the list as it was at the last change.
    fixture.destroyWindow();
    QCOMPARE(ReadBytes(file), ticked);
}

void WindowSavingTest::checkRunResultsAreSavedWhenTheRunEnds() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    const QString good = Url(server, u"/good"_s);
    const QString missing = Url(server, u"/missing"_s);
    WindowFixture fixture;
    fixture.writeListFile(ListLine(1, 5, good) + ListLine(1, 5, missing));
    MainWindow& window = fixture.start();
    // Watches the changes of the modified flag from before the check starts, so that the count at
    // the end covers the whole run.
    QSignalSpy saved(window.document(), &ListDocument::modificationChanged);
    // The wait after this is half the normal pause, so that a save left to that pause is not
    // mistaken for the one the run's end has to start.
    QVERIFY(fixture.checkLinks());
    // Started at the run's end, not 2 s later: the window may never get another command.
    QTRY_VERIFY_WITH_TIMEOUT(!window.document()->isModified(), ListDocument::kIdleSaveMs / 2);
    QCOMPARE(ReadBytes(fixture.home().defaultListFile),
             ListLine(1, 3, good) + ListLine(1, 4, missing));
    // One signal when results made the list changed, one when the save was done. More would mean
    // that the flag had gone back and forth in between.
    QCOMPARE(saved.count(), 2);
}

// Checks that a verdict reaches the file while another link is still waiting for its answer, so a
// long run that is cut short does not lose what it has found.
void WindowSavingTest::checkRunResultsAreSavedWhileTheRunLasts() {
    // Two servers: one answers, the other holds its answer until the end, so the run lasts.
    HttpTestServer answering;
    ServeGoodAndMissing(answering);
    HttpTestServer holding(HttpTestServer::Family::V4, std::chrono::seconds(60));
    ServeGoodAndMissing(holding);
    const QString good = Url(answering, u"/good"_s);
    const QString held = Url(holding, u"/good-held"_s);
    WindowFixture fixture;
    fixture.writeSettings({u"nWait= 30000"_s});
    fixture.writeListFile(ListLine(1, 5, good) + ListLine(1, 5, held));
    MainWindow& window = fixture.start();
    // Here the second delay is shortened, the one for saves during a run; the pause after a change
    // keeps its normal length.
    window.document()->setSaveDelays(ListDocument::kIdleSaveMs, 300);
    QVERIFY(fixture.startHeldCheck(holding));
    QTRY_VERIFY_WITH_TIMEOUT(StatusIs(window, good, Good), WindowFixture::kRunTimeoutMs);
    // The list is sorted by URL at load, and which URL comes first depends on where the two
    // servers listen, so the expected order is worked out here. On one host, port 40010 would come
    // before port 5000, because text is compared and '4' is less than '5'.
    const QByteArray expected = good < held ? ListLine(1, 3, good) + ListLine(1, 5, held)
                                            : ListLine(1, 5, held) + ListLine(1, 3, good);
    QTRY_COMPARE_WITH_TIMEOUT(ReadBytes(fixture.home().defaultListFile), expected,
                              kAutoSaveTimeoutMs);
    // The run must still be going at this point. Had it ended, the save at its end could have
    // written the file, and the comparison above would prove nothing about saves during a run.
    QVERIFY(window.runController().isChecking());
    // The answer has to be let go before the wait, as the run cannot finish while that link is
    // still held.
    holding.release();
    QVERIFY(fixture.waitForRunEnd());
}

// The folder of the list file is missing at first, so automatic saves fail until the test creates
// it. The spy counts reports to the user, not attempts.
void WindowSavingTest::failingAutomaticSaveIsReportedOnce() {
    WindowFixture fixture;
    const QString listFile = fixture.path(u"missing/list.txt"_s);
    fixture.writeSettings({u"FileName="_s + listFile});
    MainWindow& window = fixture.start();
    window.document()->setSaveDelays(kTestIdleSaveMs, ListDocument::kRunSaveMs);
    QSignalSpy reported(window.document(), &ListDocument::saveFailed);
    window.action(ID_NEW_LINK)->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(reported.count(), 1, kAutoSaveTimeoutMs);
    QVERIFY2(window.statusText().startsWith(u"  List not saved automatically: "_s),
             qPrintable(window.statusText()));
    // The next attempts fail as well, without a word more.
    window.action(ID_NEW_LINK)->trigger();
    // Four times the pause, 1000 ms in all, gives the next attempt time to come due and fail. A
    // count still at 1 then means silence, not that nothing was tried yet.
    QTest::qWait(4 * kTestIdleSaveMs);
    QCOMPARE(reported.count(), 1);
    QVERIFY(window.document()->isModified());

    // Once the folder is there, the next change is saved.
    QVERIFY(QDir().mkpath(fixture.path(u"missing"_s)));
    window.action(ID_NEW_LINK)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!window.document()->isModified(), kAutoSaveTimeoutMs);
    QCOMPARE(ReadBytes(listFile), Shown(window));
    // The list began empty and New Link was triggered three times. The failed saves in between
    // cost none of these links.
    QCOMPARE(window.links().size(), 3);
}

// An automatic save is written on a thread of its own: the list may change while it is
// written. The run's end starts one at once, so a test can have one under way while it
// changes the list in the same turn of the event loop, before the save's outcome can arrive.
namespace {

// No check needs to be running for this: telling the document that none is running is enough to
// start a save. Callers change the list first, so that there is something to write.
void StartAutomaticSave(MainWindow& window) {
    window.document()->setRunning(false);
}

}  // namespace

// Ticks the first link, starts a save of that state, and changes the list before the save can
// report back. The outcome of that save must not mark the newer list as saved; a second save has
// to follow with the newest bytes.
void WindowSavingTest::changeDuringAnAutomaticSaveKeepsTheListChanged() {
    struct Case {
        const char* name;
        std::function<void(MainWindow&)> change;
        QByteArray newest;
    };
    // Both start from A and B unticked with status 5, then A is ticked. Remove takes the ticked A
    // away and leaves B as it was. The check result turns the status of B from 5 to 3 and leaves A
    // ticked.
    const Case cases[] = {
        {"a command", [](MainWindow& window) { window.action(ID_REMOVE)->trigger(); },
         ListLine(0, 5, kB)},
        {"check results",
         [](MainWindow& window) {
             // Id and URL are copied from row 1, so that the result belongs to an entry of the
             // list as it is now.
             LinkResult result;
             result.id = window.links().at(1).Id;
             result.url = window.links().at(1).Url;
             result.status = Good;
             window.document()->applyResults({result});
         },
         ListLine(1, 5, kA) + ListLine(0, 3, kB)},
    };
    for (const Case& c : cases) {
        WindowFixture fixture;
        fixture.writeListFile(ListLine(0, 5, kA) + ListLine(0, 5, kB));
        MainWindow& window = fixture.start();
        const QString file = fixture.home().defaultListFile;
        // Short delays, so that the second save follows soon after the first.
        window.document()->setSaveDelays(50, 200);
        // Whenever the document says "saved", the file holds the list as it is.
        QList<QByteArray> wrongWhenSaved;
        // Compares at the very moment of the signal. A look at the end alone would miss a short
        // false "saved" between the outdated first save and the second one, since by then the file
        // is right again.
        QObject::connect(window.document(), &ListDocument::modificationChanged, &window,
                         [&](bool modified) {
                             if (!modified && ReadBytes(file) != Shown(window)) {
                                 wrongWhenSaved.append(ReadBytes(file));
                             }
                         });
        window.listModel()->setData(window.listModel()->index(0, 0), Qt::Checked,
                                    Qt::CheckStateRole);
        StartAutomaticSave(window);
        c.change(window);
        // No event has been handled since the save was started, so the list must still count as
        // changed here, whatever the save's thread has done meanwhile.
        QVERIFY2(window.document()->isModified(), c.name);
        QTRY_VERIFY_WITH_TIMEOUT(!window.document()->isModified(), kAutoSaveTimeoutMs);
        QCOMPARE(Shown(window), c.newest);
        QCOMPARE(ReadBytes(file), c.newest);
        // The list is empty when all went well, and value(0) then gives an empty array where an
        // index would be out of range.
        QVERIFY2(wrongWhenSaved.isEmpty(), wrongWhenSaved.value(0).constData());
    }
}

// Closes while the save's thread may still be at work. Whichever of the two writes comes last, the
// file must end up with the list as it was at the close, with no question and no report of a
// failure.
void WindowSavingTest::closeDuringAnAutomaticSaveWritesTheNewestList() {
    struct Case {
        const char* name;
        bool changeAfterStart;
        bool foreign;  // the file was not written by Tarnwick: kept once in NAME.bak
    };
    const Case cases[] = {
        {"nothing changed since the save started", false, false},
        {"changed since the save started", true, false},
        {"a foreign file, changed since", true, true},
    };
    for (const Case& c : cases) {
        WindowFixture fixture;
        // The foreign form has bare URLs and LF line ends, which Tarnwick does not write itself.
        // Both forms load as the same two links.
        const QByteArray original = c.foreign
                                        ? QByteArray("https://a.example/\nhttps://b.example/\n")
                                        : ListLine(0, 5, kA) + ListLine(0, 5, kB);
        fixture.writeListFile(original);
        const QString file = fixture.home().defaultListFile;
        MainWindow& window = fixture.start();
        QSignalSpy reported(window.document(), &ListDocument::saveFailed);
        window.action(ID_NEW_LINK)->trigger();
        StartAutomaticSave(window);
        if (c.changeAfterStart) {
            window.action(ID_SELECT_ALL)->trigger();
        }
        // Taken before the close, as this is the state the close has to leave in the file. Without
        // a later change it is also the state the automatic save is already writing.
        const QByteArray newest = Shown(window);
        QVERIFY2(fixture.close(), c.name);
        QCOMPARE(ReadBytes(file), newest);
        QCOMPARE(QFileInfo::exists(file + u".bak"_s), c.foreign);
        if (c.foreign) {
            // Two saves may have replaced the file by now. If the second had made a backup too,
            // this would hold the first save's output and not the original bytes.
            QCOMPARE(ReadBytes(file + u".bak"_s), original);
        }
        QVERIFY(fixture.dialogs.failureAsked.isEmpty());
        QCOMPARE(reported.count(), 0);
    }
}

// The automatic save cannot succeed, as the folder is missing, and the close meets the same
// failure. The user is to hear of it once, from the close, which has a way out to offer.
void WindowSavingTest::closeDuringAFailingAutomaticSaveAsksOnce() {
    WindowFixture fixture;
    fixture.writeSettings({u"FileName="_s + fixture.path(u"missing/list.txt"_s)});
    MainWindow& window = fixture.start();
    QSignalSpy reported(window.document(), &ListDocument::saveFailed);
    window.action(ID_NEW_LINK)->trigger();
    StartAutomaticSave(window);
    window.action(ID_SELECT_ALL)->trigger();
    const QString chosen = fixture.path(u"chosen.txt"_s);
    // Both answers must be in place before the close, which asks while it runs: first what to do
    // about the failure, then, for Save As, under which name.
    fixture.dialogs.failureAnswers = {SaveFailureChoice::SaveAs};
    fixture.dialogs.saveAnswer = chosen;
    QVERIFY(fixture.close());
    // The close's own question, once; the automatic save's failure adds nothing to it.
    QCOMPARE(fixture.dialogs.failureAsked.size(), 1);
    QCOMPARE(reported.count(), 0);
    QCOMPARE(ReadBytes(chosen), Shown(window));
    // The chosen file becomes the list's file in the settings, so the next start does not go back
    // to the missing folder.
    QCOMPARE(window.settings().FileName, chosen);
}

// Runs each command in a new window, then undoes and redoes it by keys and again by actions. The
// list's bytes are compared after every step, and the sort settings as well after the key presses.
void WindowSavingTest::undoAndRedoEveryCommand() {
    struct Case {
        const char* name;
        // Gets the fixture too, because a command that opens a dialog needs its answer prepared
        // before it is triggered.
        std::function<void(WindowFixture&, MainWindow&)> command;
    };
    const Case cases[] = {
        {"Remove", [](WindowFixture&, MainWindow& w) { w.action(ID_REMOVE)->trigger(); }},
        {"Remove Duplicates",
         [](WindowFixture&, MainWindow& w) { w.action(ID_REMOVE_DUPLICATES)->trigger(); }},
        {"Append",
         [](WindowFixture&, MainWindow& w) {
             // Mixes the two kinds of line Append has to read: a bare URL, and a line with tick
             // and status in front, here for D, which the list already contains.
             QGuiApplication::clipboard()->setText(u"https://e.example/\r\n 1 | 4 | "_s + kD);
             w.action(ID_APPEND)->trigger();
         }},
        {"New Link", [](WindowFixture&, MainWindow& w) { w.action(ID_NEW_LINK)->trigger(); }},
        {"Edit URL",
         [](WindowFixture& f, MainWindow& w) {
             f.dialogs.editAnswer = u"https://edited.example/"_s;
             // Edit URL needs a highlighted row. After the sort, row 2 is one of the two spellings
             // of C.
             w.listView()->highlightRow(2);
             w.action(ID_EDIT_URL)->trigger();
         }},
        {"Set Good", [](WindowFixture&, MainWindow& w) { w.action(ID_SET_GOOD)->trigger(); }},
        {"Set Bad", [](WindowFixture&, MainWindow& w) { w.action(ID_SET_BAD)->trigger(); }},
        {"Set Unknown", [](WindowFixture&, MainWindow& w) { w.action(ID_SET_UNKNOWN)->trigger(); }},
        {"Select All", [](WindowFixture&, MainWindow& w) { w.action(ID_SELECT_ALL)->trigger(); }},
        {"UnSelect All",
         [](WindowFixture&, MainWindow& w) { w.action(ID_UNSELECT_ALL)->trigger(); }},
        {"Select Good", [](WindowFixture&, MainWindow& w) { w.action(ID_SELECT_GOOD)->trigger(); }},
        {"Select Untested",
         [](WindowFixture&, MainWindow& w) { w.action(ID_SELECT_UNTESTED)->trigger(); }},
        {"Sort",
         [](WindowFixture&, MainWindow& w) {
             QHeaderView* header = w.listView()->sortHeader();
             // A point 20 pixels into the first section and half-way down the header: well inside,
             // as a press on the border between sections can start a resize in place of a sort.
             const QPoint centre(header->sectionViewportPosition(0) + 20, header->height() / 2);
             QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
         }},
    };
    struct Keys {
        QKeyCombination undo;
        QKeyCombination redo;
    };
    // Undo has one shortcut here and redo has two. Each of the 13 commands runs with both pairs,
    // in 26 windows altogether.
    const Keys keys[] = {
        {Qt::ControlModifier | Qt::Key_Z, Qt::ControlModifier | Qt::Key_Y},
        {Qt::ControlModifier | Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z}};
    for (const Case& c : cases) {
        for (const Keys& k : keys) {
            WindowFixture fixture;
            // Sorted by URL at load; a duplicate of c in other letters, two ticked.
            fixture.writeListFile(ListLine(1, 3, kA) + ListLine(0, 4, kB) + ListLine(1, 5, kC) +
                                  ListLine(0, 3, u"HTTPS://C.example/"_s) + ListLine(0, 5, kD));
            MainWindow& window = fixture.start();
            // Taken from the window and not from the bytes written above, because the load sorts
            // the list.
            const QByteArray before = Shown(window);
            // The sort column and direction are not part of the list's bytes, so they are kept
            // apart and compared on their own: undoing Sort must bring them back together with the
            // order.
            const SettingsValues sortBefore = window.settings();
            c.command(fixture, window);
            const QByteArray after = Shown(window);
            const SettingsValues sortAfter = window.settings();
            // If a command changed nothing, the check after undo would pass without any undo at
            // all, so the prepared list must give every command some work.
            QVERIFY2(after != before, c.name);
            QTest::keyClick(window.listView(), k.undo.key(), k.undo.keyboardModifiers());
            QVERIFY2(Shown(window) == before, c.name);
            QCOMPARE(window.settings().SortDirection, sortBefore.SortDirection);
            QCOMPARE(window.settings().SortColumn, sortBefore.SortColumn);
            // The table shown must follow the list: an undo that restores entries without telling
            // the model would leave the row counts apart.
            QCOMPARE(window.listModel()->rowCount(), window.links().size());
            QTest::keyClick(window.listView(), k.redo.key(), k.redo.keyboardModifiers());
            QVERIFY2(Shown(window) == after, c.name);
            QCOMPARE(window.settings().SortDirection, sortAfter.SortDirection);
            QCOMPARE(window.settings().SortColumn, sortAfter.SortColumn);
            // Undone twice, redone twice: the same again.
            window.action(ID_UNDO)->trigger();
            window.action(ID_UNDO)->trigger();  // nothing more to undo
            QVERIFY2(Shown(window) == before, c.name);
            window.action(ID_REDO)->trigger();
            QVERIFY2(Shown(window) == after, c.name);
            // 15 is the length of the expected beginning, blanks included. The number behind it
            // differs from command to command and is left out.
            QCOMPARE(window.statusText().left(15), u"  Total Links: "_s);
        }
    }
}

void WindowSavingTest::checkResultsAreNoUndoSteps() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    const QString good = Url(server, u"/good"_s);
    const QString missing = Url(server, u"/missing"_s);
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 5, good) + ListLine(0, 5, missing));
    MainWindow& window = fixture.start();
    window.action(ID_SELECT_ALL)->trigger();
    QVERIFY(fixture.checkLinks());
    // The check changed two statuses, yet Select All is still the one step on the stack.
    QCOMPARE(window.document()->undoStack()->count(), 1);
    // Undo takes back Select All and leaves the verdicts.
    Press(window, Qt::Key_Z, Qt::ControlModifier);
    // The step was recorded while both links had status 5. Putting back whole entries would lose
    // the verdicts 3 and 4, so the undo may touch the ticks alone.
    QCOMPARE(Shown(window), ListLine(0, 3, good) + ListLine(0, 4, missing));
}

// Saves twice over files of different origin and looks at what became of the .bak file. The last
// part makes the backup itself impossible.
void WindowSavingTest::backupKeptOnceAndOnlyForForeignBytes() {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool foreign;
    };
    // The foreign ones would all lose something when the list is written back: the LF ends, the
    // blanks and the 7, the text behind the end mark. That loss is what the backup is for.
    const Case cases[] = {
        {"Tarnwick's own", ListLine(0, 5, kA) + ListLine(1, 3, kB), false},
        {"line ends in LF", "https://a.example/\nhttps://b.example/\n", true},
        {"blanks and odd numbers", "  7 |3| https://a.example/  \r\n", true},
        {"text after the end mark", ListLine(0, 5, kA) + "\x1A more", true},
    };
    for (const Case& c : cases) {
        WindowFixture fixture;
        fixture.writeListFile(c.bytes);
        const QString file = fixture.home().defaultListFile;
        const QString backup = file + u".bak"_s;
        // Shows whether the backup was touched: it must survive when the file is Tarnwick's own,
        // and give way to the file's bytes when they are foreign.
        WriteFile(backup, "an older backup");
        MainWindow& window = fixture.start();
        window.action(ID_NEW_LINK)->trigger();
        QVERIFY2(window.document()->save(), c.name);
        QCOMPARE(ReadBytes(backup), c.foreign ? c.bytes : QByteArray("an older backup"));
        QCOMPARE(ReadBytes(file), Shown(window));
        // Once: the file now holds Tarnwick's own bytes.
        window.action(ID_NEW_LINK)->trigger();
        QVERIFY(fixture.close());
        // A backup made again by the save at close would now hold the output of the first save,
        // and the foreign bytes would be gone for good.
        QCOMPARE(ReadBytes(backup), c.foreign ? c.bytes : QByteArray("an older backup"));
        QCOMPARE(ReadBytes(file), Shown(window));
    }

    // A backup that cannot be written keeps the file from being replaced.
    WindowFixture fixture;
    const QByteArray foreign = "https://a.example/\n";
    fixture.writeListFile(foreign);
    const QString file = fixture.home().defaultListFile;
    WriteFile(file + u".bak"_s, "kept");
    MakeReadOnly(file + u".bak"_s);
    MainWindow& window = fixture.start();
    window.action(ID_NEW_LINK)->trigger();
    // The result counts as true or false and also carries the text for the user, which must name
    // the backup as the cause.
    const SaveResult saved = window.document()->save();
    QVERIFY(!saved);
    QVERIFY2(saved.error.contains(u"backup"_s), qPrintable(saved.error));
    // The backup comes before the replacement, so its failure leaves the file with its foreign
    // bytes.
    QCOMPARE(ReadBytes(file), foreign);
    // The list still has its unsaved link, so closing fails to save again and asks. Quit lets the
    // window go without writing.
    fixture.dialogs.failureAnswers = {SaveFailureChoice::Quit};
    QVERIFY(fixture.close());
    QCOMPARE(ReadBytes(file), foreign);
}

// Opens the same file twice: once without a change, where it must stay untouched, and once with
// changes, where its bytes must move to the backup in full.
void WindowSavingTest::binaryFileIsOpenedWithAWarningAndBackedUp() {
    WindowFixture fixture;
    // The start of an executable, NUL bytes and all.
    static const char start[] =
        "\x7f"
        "ELF\x02\x01\x01\x00\x00\x00\r\n\x00\x3e\x00\x01";
    // The length is given because the data contains NUL bytes, at which a plain C string would
    // end; the 1 taken off is the literal's own closing NUL. The literal is split after \x7f
    // because the E that follows would be read as one more hex digit.
    QByteArray binary(start, sizeof start - 1);
    // As 37 is odd, any 256 steps in a row give each byte value once: i = 6 gives 222, i = 7 gives
    // 259 % 256 = 3. The 4000 bytes thus contain line ends, NULs and control characters many times
    // over.
    for (int i = 0; i < 4000; ++i) {
        binary += static_cast<char>(i * 37 % 256);
    }
    fixture.writeListFile(binary);
    const QString file = fixture.home().defaultListFile;
    fixture.start();
    QCOMPARE(fixture.dialogs.problems.size(), 1);
    QVERIFY2(fixture.dialogs.problems[0].contains(file), qPrintable(fixture.dialogs.problems[0]));
    // Unchanged, it is left alone at close.
    QVERIFY(fixture.close());
    QCOMPARE(ReadBytes(file), binary);
    QVERIFY(!QFileInfo::exists(file + u".bak"_s));

    // The same fixture again, so the window loads the file the first one left alone.
    MainWindow& again = fixture.start();
    again.action(ID_REMOVE)->trigger();  // ticks are numbers read from the data
    again.action(ID_NEW_LINK)->trigger();
    QVERIFY(fixture.close());
    QCOMPARE(ReadBytes(file + u".bak"_s), binary);
    QCOMPARE(ReadBytes(file), Shown(again));
}

// A list that cannot be written is no trouble as long as nothing needs writing. Both ways of
// leaving it, opening another list and closing the window, must go through without a question.
void WindowSavingTest::unchangedReadOnlyListNeverBlocks() {
    WindowFixture fixture;
    const QByteArray readOnly = ListLine(0, 5, kA);
    fixture.writeListFile(readOnly);
    MakeReadOnly(fixture.home().defaultListFile);
    const QString other = fixture.path(u"other.txt"_s);
    WriteFile(other, ListLine(0, 5, kB));
    MainWindow& window = fixture.start();
    // The sort at load counts as no change.
    fixture.dialogs.openAnswer = other;
    window.action(ID_OPEN)->trigger();
    // An attempt to save the read-only list before opening the other would have failed and asked
    // its question here.
    QVERIFY(fixture.dialogs.openFailureAsked.isEmpty());
    QCOMPARE(Urls(window.links()), QStringList{kB});
    // Back to the read-only list, then close: nothing to save, nothing to ask.
    fixture.dialogs.openAnswer = fixture.home().defaultListFile;
    window.action(ID_OPEN)->trigger();
    QCOMPARE(Urls(window.links()), QStringList{kA});
    QVERIFY(fixture.close());
    QVERIFY(fixture.dialogs.failureAsked.isEmpty());
    QCOMPARE(ReadBytes(fixture.home().defaultListFile), readOnly);
}

// Opening another list saves the changed one first. Its file is read-only, so that save fails, and
// the answer decides whether the other list is opened.
void WindowSavingTest::failedSaveBeforeOpenOffersThreeAnswers() {
    struct Case {
        const char* name;
        SaveFailureChoice answer;
        bool opened;
    };
    const Case cases[] = {
        {"Save As", SaveFailureChoice::SaveAs, true},
        {"Open Without Saving", SaveFailureChoice::OpenWithoutSaving, true},
        {"Cancel", SaveFailureChoice::Cancel, false},
    };
    for (const Case& c : cases) {
        WindowFixture fixture;
        fixture.writeListFile(ListLine(0, 5, kA));
        MakeReadOnly(fixture.home().defaultListFile);
        const QString other = fixture.path(u"other.txt"_s);
        const QString rescue = fixture.path(u"rescue.txt"_s);
        WriteFile(other, ListLine(0, 5, kB));
        MainWindow& window = fixture.start();
        // Makes the list changed. Without this there would be nothing to save and so no question.
        window.action(ID_SELECT_ALL)->trigger();
        fixture.dialogs.openFailureAnswers = {c.answer};
        // Prepared in every case, though just Save As asks for a name.
        fixture.dialogs.saveAnswer = rescue;
        fixture.dialogs.openAnswer = other;
        window.action(ID_OPEN)->trigger();
        QVERIFY2(fixture.dialogs.openFailureAsked.size() == 1, c.name);
        QVERIFY(fixture.dialogs.openFailureAsked[0].startsWith(fixture.home().defaultListFile));
        QCOMPARE(Urls(window.links()), c.opened ? QStringList{kB} : QStringList{kA});
        // The read-only file keeps its unticked line whatever the answer was.
        QCOMPARE(ReadBytes(fixture.home().defaultListFile), ListLine(0, 5, kA));
        if (c.answer == SaveFailureChoice::SaveAs) {
            // The rescue holds the tick set by Select All, so it is the changed list and not a
            // copy of the old file.
            QCOMPARE(ReadBytes(rescue), ListLine(1, 5, kA));
        }
        if (!c.opened) {
            // After Cancel the change is still there and still counts as unsaved, so a later save
            // or close will deal with it.
            QVERIFY(window.document()->isModified());
            QVERIFY(window.statusText().startsWith(u"  List not saved, nothing opened: "_s));
        }
    }
}

void WindowSavingTest::unchangedListIsNotRewrittenButAMissingFileIsCreated() {
    WindowFixture fixture;
    // Not Tarnwick's bytes, but nothing changed: the file stays as it is, without a backup.
    const QByteArray handMade = "https://b.example/\nhttps://a.example/";
    fixture.writeListFile(handMade);
    fixture.start();
    QVERIFY(fixture.close());
    QCOMPARE(ReadBytes(fixture.home().defaultListFile), handMade);
    QVERIFY(!QFileInfo::exists(fixture.home().defaultListFile + u".bak"_s));

    // No list file is prepared here, so the window starts with an empty list. Closing must still
    // create the file, with no bytes in it.
    WindowFixture fresh;
    fresh.start();
    QVERIFY(fresh.close());
    QVERIFY(QFileInfo(fresh.home().defaultListFile).isFile());
    QCOMPARE(ReadBytes(fresh.home().defaultListFile), QByteArray());
}

// Written out in place of QTEST_MAIN because the dialog font has to be installed after the
// QApplication exists and before the first test opens a window. The return value is 0 when every
// test passed.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    MainWindow::installDialogFont();
    WindowSavingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_saving_test.moc"
