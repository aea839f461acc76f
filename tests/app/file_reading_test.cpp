// Open and a drop of a big file: read off the window's thread, cancelled with nothing
// changed, and files that are not regular turned down before they are opened.
#include "file_reader.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "list_document.h"
#include "main_window.h"
#include "test_support.h"
#include "window_commands.h"
#include "window_fixture.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <QUrl>

#include <sys/stat.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tarnwick;
using namespace tarnwick::testing;

namespace {

// None of the links made by BigList or BigBookmarks use this host, so finding this link alone
// shows that the old list still stands.
const QString kListed = u"https://listed.example/"_s;
// BigList writes one link per step, BigBookmarks one per two, so 100000. The tests look at the
// window while the reading is still going on, so a much smaller number could let it end too early.
constexpr int kBigLines = 200000;
// Two minutes is only the upper bound: the waits end as soon as their condition holds.
constexpr int kReadTimeoutMs = 120000;

// A list of kBigLines links, well past what is read at once.
QByteArray BigList() {
    QByteArray bytes;
    for (int i = 0; i < kBigLines; ++i) {
        // The running number keeps the addresses distinct, from page/0 to page/199999. Each link
        // is unticked and has status 5.
        bytes += ListLine(0, 5, u"https://big.example/page/%1"_s.arg(i));
    }
    return bytes;
}

QByteArray BigBookmarks() {
    QByteArray bytes = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<DL><p>\n";
    for (int i = 0; i < kBigLines / 2; ++i) {
        bytes += "    <DT><A HREF=\"https://marked.example/" + QByteArray::number(i) +
                 "\" ADD_DATE=\"1700000000\">Page</A>\n";
    }
    return bytes + "</DL><p>\n";
}

// Plays a drag onto the middle of the list. The enter event has to go first, because Qt hands a
// drop to the widget that took the enter. sendEvent returns only after the handlers have run, so
// the data can live on the stack.
void Drop(MainWindow& window, const QString& path) {
    QMimeData data;
    // The uri-list format wants an encoded URL on each line, ended by CR LF.
    data.setData(u"text/uri-list"_s, QUrl::fromLocalFile(path).toEncoded() + "\r\n");
    QWidget* viewport = window.listView()->viewport();
    const QPoint at = viewport->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
}

// The reader Open and a drop go through: the window's commands' own.
FileReader& Reader(const MainWindow& window) {
    return window.findChild<WindowCommands*>()->files().reader();
}

QStringList Urls(const MainWindow& window) {
    QStringList urls;
    for (const LinkEntry& e : window.links().entries()) {
        urls.append(u"%1 %2 %3"_s.arg(e.Selected).arg(e.Status).arg(e.Url));
    }
    return urls;
}

// Every file of the folder with its bytes: what a reading must not write.
QStringList FolderState(const QString& folder) {
    QStringList state;
    QDir dir(folder);
    // Sorting by name makes two snapshots comparable, and hidden files are included so that a
    // leftover one shows. Subfolders are not entered.
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        // 64 hex digits cover the first 32 bytes, and the size catches a longer or shorter file. A
        // same-length change further in does not show here; the cancel test compares the big file
        // in full itself.
        state.append(info.fileName() + u' ' +
                     QString::fromLatin1(ReadBytes(info.filePath()).toHex().left(64)) + u' ' +
                     QString::number(info.size()));
    }
    return state;
}

}  // namespace

// Each test builds its own window, starts a reading through Open or Drop, and checks the state in
// between before it lets the event loop run. The QTRY waits run that loop, which is when a
// finished reading can reach the window.
class FileReadingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aBigListIsReadOffTheWindowThreadAndASecondOpenIsRefused();
    void aCancelledReadingChangesNothingAndWritesNothing();
    void aTickWhileTheListIsReadIsSavedBeforeTheNewListComes();
    void filesThatAreNotRegularAreTurnedDownAtOnce();
};

void FileReadingTest::aBigListIsReadOffTheWindowThreadAndASecondOpenIsRefused() {
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 5, kListed));
    const QString big = fixture.writeFile(u"big.txt"_s, BigList());
    MainWindow& window = fixture.start();
    FileReader& reader = Reader(window);
    // With no delay the progress dialog is already up when trigger() returns; the checks below
    // rely on that, as no event loop runs in between.
    reader.setDialogDelay(0);

    fixture.dialogs.openAnswer = big;
    window.action(ID_OPEN)->trigger();
    // Under way: the window still shows the old list, and says what it reads.
    QVERIFY(reader.isReading());
    QVERIFY(reader.dialog() != nullptr && reader.dialog()->isVisible());
    QCOMPARE(reader.dialog()->labelText(), u"Reading big.txt ..."_s);
    QCOMPARE(Urls(window), QStringList{u"0 5 "_s + kListed});

    // A second Open is refused, the file dialog not even shown; so is Select All.
    window.action(ID_OPEN)->trigger();
    window.action(ID_SELECT_ALL)->trigger();
    // The one entry comes from the first Open. The two beeps below are one for the refused Open
    // and one for the refused Select All.
    QCOMPARE(fixture.dialogs.openAsked.size(), 1);
    QCOMPARE(window.statusText(), u"  Still reading big.txt;  Esc cancels"_s);
    QCOMPARE(fixture.desktop.beeps, 2);

    QTRY_VERIFY_WITH_TIMEOUT(!reader.isReading(), kReadTimeoutMs);
    QCOMPARE(reader.dialog(), nullptr);
    // Exactly 200000, not 200001: the new list replaces the old link and is not added to it.
    QCOMPARE(window.links().size(), kBigLines);
    QCOMPARE(window.settings().FileName, big);
    QVERIFY(!window.document()->isModified());
    QCOMPARE(window.document()->undoStack()->count(), 0);
    // Both markers take the same number, because every line of the big list has status 5 and that
    // counts as Unknown.
    QCOMPARE(window.statusText(),
             u"  Total Links:  %1   Unknown: %1   Bad: 0   Good: 0"_s.arg(kBigLines));
}

void FileReadingTest::aCancelledReadingChangesNothingAndWritesNothing() {
    enum class Source { OpenList, OpenBookmarks, DropList, DropBookmarks };
    // The first two ways need the progress dialog on screen, the last needs it not shown yet, so
    // the way also decides the dialog delay.
    enum class Way { DialogEsc, DialogCancel, WindowEsc };
    struct Case {
        const char* name;
        Source source;
        Way way;
    };
    const Case cases[] = {
        {"Open a list, Esc in the dialog", Source::OpenList, Way::DialogEsc},
        {"Open a list, Cancel", Source::OpenList, Way::DialogCancel},
        {"Open a list, Esc before the dialog", Source::OpenList, Way::WindowEsc},
        {"Open bookmarks, Esc in the dialog", Source::OpenBookmarks, Way::DialogEsc},
        {"Open bookmarks, Esc before the dialog", Source::OpenBookmarks, Way::WindowEsc},
        {"drop a list, Cancel", Source::DropList, Way::DialogCancel},
        {"drop a list, Esc before the dialog", Source::DropList, Way::WindowEsc},
        {"drop bookmarks, Esc in the dialog", Source::DropBookmarks, Way::DialogEsc},
    };
    const QByteArray list = BigList();
    const QByteArray bookmarks = BigBookmarks();
    // A fresh fixture for each case keeps the unsaved edit and the files of one case out of the
    // next.
    for (const Case& c : cases) {
        WindowFixture fixture;
        fixture.writeListFile(ListLine(1, 3, kListed) + ListLine(0, 5, u"https://b.example/"_s));
        const bool isList = c.source == Source::OpenList || c.source == Source::DropList;
        const QString name = isList ? u"big.txt"_s : u"big.html"_s;
        const QString path = fixture.writeFile(name, isList ? list : bookmarks);
        MainWindow& window = fixture.start();
        FileReader& reader = Reader(window);
        // 600000 ms is ten minutes, longer than the longest wait here, so in the WindowEsc cases
        // the dialog does not come up by itself.
        reader.setDialogDelay(c.way == Way::WindowEsc ? 600000 : 0);
        // No automatic save while the test waits: whatever is written, the reading wrote.
        window.document()->setSaveDelays(600000, 600000);
        // An edit not saved yet, and one undo step.
        window.action(ID_NEW_LINK)->trigger();

        const bool open = c.source == Source::OpenList || c.source == Source::OpenBookmarks;
        if (open) {
            fixture.dialogs.openAnswer = path;
            window.action(ID_OPEN)->trigger();
        } else {
            Drop(window, path);
        }
        QVERIFY2(reader.isReading(), c.name);
        // The snapshot is taken once the reading has begun, so the new link and anything saved on
        // the way to this point belong to the state that must survive the cancel.
        const QStringList entries = Urls(window);
        const QString fileName = window.settings().FileName;
        const QString caption = window.windowTitle();
        const bool modified = window.document()->isModified();
        const int undoSteps = window.document()->undoStack()->count();
        // Cuts off the last part of the path: /a/b/list.txt becomes /a/b.
        const QStringList files = FolderState(fixture.home().defaultListFile.section(u'/', 0, -2));
        const QStringList home = FolderState(fixture.path(QString()));

        switch (c.way) {
            case Way::DialogEsc:
                QVERIFY2(reader.dialog() != nullptr, c.name);
                QTest::keyClick(reader.dialog(), Qt::Key_Escape);
                break;
            case Way::DialogCancel: {
                QVERIFY2(reader.dialog() != nullptr, c.name);
                auto* button = reader.dialog()->findChild<QPushButton*>();
                QVERIFY2(button != nullptr, c.name);
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
            case Way::WindowEsc:
                QVERIFY2(reader.dialog() == nullptr, c.name);
                QTest::keyClick(window.listView(), Qt::Key_Escape);
                break;
        }
        // The dialog and the message must change at once, while the reading itself may take a
        // moment longer to stop; hence the wait that follows.
        QCOMPARE(reader.dialog(), nullptr);
        QCOMPARE(window.statusText(), u"  Reading %1 cancelled; nothing changed"_s.arg(name));
        QTRY_VERIFY_WITH_TIMEOUT(!reader.isReading(), kReadTimeoutMs);
        // Runs what is still queued, so that a result delivered late would be caught by the
        // comparisons below.
        QCoreApplication::processEvents();

        QVERIFY2(Urls(window) == entries, c.name);
        QCOMPARE(window.settings().FileName, fileName);
        QCOMPARE(window.windowTitle(), caption);
        QCOMPARE(window.document()->isModified(), modified);
        QCOMPARE(window.document()->undoStack()->count(), undoSteps);
        QCOMPARE(FolderState(fixture.home().defaultListFile.section(u'/', 0, -2)), files);
        QCOMPARE(FolderState(fixture.path(QString())), home);
        QCOMPARE(ReadBytes(path), isList ? list : bookmarks);
        fixture.dialogs.saveAnswer.clear();
    }
}

// A tick in the moment before the progress shows is no lost change: Open saves it first, as
// it saved the list before it asked for the file.
void FileReadingTest::aTickWhileTheListIsReadIsSavedBeforeTheNewListComes() {
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 5, kListed));
    const QString big = fixture.writeFile(u"big.txt"_s, BigList());
    MainWindow& window = fixture.start();
    // The long delay keeps the dialog away for the whole test, so the tick falls in the time
    // before it shows.
    Reader(window).setDialogDelay(600000);
    fixture.dialogs.openAnswer = big;
    window.action(ID_OPEN)->trigger();
    QVERIFY(Reader(window).isReading());
    LinkTableModel& model = *window.listModel();
    QVERIFY(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));

    QTRY_VERIFY_WITH_TIMEOUT(!Reader(window).isReading(), kReadTimeoutMs);
    QCOMPARE(window.settings().FileName, big);
    QCOMPARE(window.links().size(), kBigLines);
    // The tick turned the leading 0 into 1, and it must land in the old list's file although the
    // window now names the big one.
    QCOMPARE(ReadBytes(fixture.home().defaultListFile), ListLine(1, 5, kListed));
}

// Opening a pipe for reading normally blocks until someone writes to it, so the kind of file has
// to be known before any open. Each path is tried through Open, which reports in a problem box,
// and through a drop, which reports in the status line.
void FileReadingTest::filesThatAreNotRegularAreTurnedDownAtOnce() {
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 5, kListed));
    const QString fifo = fixture.path(u"pipe"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = fixture.path(u"folder"_s);
    QVERIFY(QDir().mkpath(folder));
    struct Case {
        QString path;
        QString why;
    };
    const Case cases[] = {
        {fifo, u"is a pipe, not a list file"_s},
        {folder, u"is a folder, not a list file"_s},
        {u"/dev/null"_s, u"is a device, not a list file"_s},
    };
    MainWindow& window = fixture.start();
    const QString listFile = window.settings().FileName;
    for (const Case& c : cases) {
        // One fixture serves all the cases, so the list is emptied to leave just the problem of
        // this Open.
        fixture.dialogs.problems.clear();
        fixture.dialogs.openAnswer = c.path;
        window.action(ID_OPEN)->trigger();
        QVERIFY(!Reader(window).isReading());
        // Both values go in with a single arg call, so a percent sign in the path cannot be taken
        // for the second marker.
        QCOMPARE(fixture.dialogs.problems,
                 QStringList{u"%1\n%2.\n\nNothing was opened."_s.arg(c.path, c.why)});
        QCOMPARE(window.settings().FileName, listFile);

        Drop(window, c.path);
        QVERIFY(!Reader(window).isReading());
        // A drop names the file without its folder, for example "Nothing added: pipe: is a pipe,
        // not a list file".
        QCOMPARE(window.statusText(),
                 u"  Nothing added: %1: %2"_s.arg(QFileInfo(c.path).fileName(), c.why));
        QCOMPARE(Urls(window), QStringList{u"0 5 "_s + kListed});
    }
}

// Runs the private slots as tests. The moc file is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_MAIN(FileReadingTest)
#include "file_reading_test.moc"
