// The window as a desktop user meets it: the keys they expect, the primary menu, the find bar,
// what the status bar says about ticks and about what a command did, the progress bar's
// room, the smallest window, and the program's command line.
#include "find_bar.h"
#include "link_list.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "list_document.h"
#include "run_controller.h"
#include "run_progress.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

#include <functional>

using namespace Qt::StringLiterals;
using namespace tarnwick;
using namespace tarnwick::testing;

namespace {

// Sends a key to the widget that has the focus, as a real key press goes, so that shortcuts and
// the find field compete for it as they do for a user. With no focused widget the list view gets
// it.
void Press(MainWindow& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(
        QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window.listView(),
        static_cast<Qt::Key>(key), modifiers);
}

// The addresses in the list's order, so that comparing them checks the order of the rows along
// with their presence.
QStringList Urls(const MainWindow& window) {
    QStringList urls;
    for (const LinkEntry& entry : window.links().entries()) {
        urls.append(entry.Url);
    }
    return urls;
}

// A file that cannot be opened reads as empty, and a check that it contains some line then fails.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every action of `menu` and of its submenus.
QList<QAction*> MenuActions(const QMenu* menu) {
    // Goes down into submenus and keeps only what can be triggered: the entry that opens a submenu
    // is replaced by that submenu's actions, and separators are dropped.
    QList<QAction*> actions;
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr) {
            actions.append(MenuActions(action->menu()));
        } else if (!action->isSeparator()) {
            actions.append(action);
        }
    }
    return actions;
}

}  // namespace

// Each window test builds its own WindowFixture, and any list it needs is written before start().
// Dialogs do not open: the fixture gives the answers set in `dialogs` and records what was asked.
// FindRow and the command line are tested without a window.
class EverydayUseTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addedKeysDoWhatTheySay();
    void escClosesTheFindBarBeforeItCancelsARun();
    void f5ChecksAndTheButtonStopsTheRun();
    void findRowGoesRoundTheList();
    void primaryMenuHoldsEveryCommandWithItsKey();
    void nothingTickedSaysHowToTick();
    void commandsSayWhatTheyDidBesideTheStatusText();
    void openRemembersItsFolderAndKindAcrossSessions();
    void progressTextFitsFromTheMinimumWidthUp();
    void smallestWindowKeepsItsPartsApart();
    void statusBarFieldsKeepApartAndWhole();
    void highlightedRowHasNoFocusFrame();
    void commandLineAnswersWithoutADisplay();
};

// One table entry for each key. The loop at the end gives each case a fresh window with the links
// a, b and c, ticks a beside b, highlights row 0, presses the key once and then calls the case's
// check.
void EverydayUseTest::addedKeysDoWhatTheySay() {
    const QString a = u"https://a.example/alpha"_s;
    const QString b = u"https://b.example/beta"_s;
    const QString c = u"https://c.example/alpha-two"_s;
    // `check` runs after the key has been pressed once, so its counts of dialogs asked include
    // that press.
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::function<void(WindowFixture&, MainWindow&)> check;
    };
    const Case cases[] = {
        {"Delete removes the highlighted row alone, undoably", Qt::Key_Delete, Qt::NoModifier,
         [&](WindowFixture&, MainWindow& w) {
             // b is ticked too, and stays.
             QCOMPARE(Urls(w), (QStringList{b, c}));
             // The highlight stays at row 0, which is b now that a has gone.
             QCOMPARE(w.listView()->currentRow(), 0);
             Press(w, Qt::Key_Z, Qt::ControlModifier);
             QCOMPARE(Urls(w), (QStringList{a, b, c}));
             // Rows highlighted together go together, ticked or not, as one step.
             QItemSelectionModel* rows = w.listView()->selectionModel();
             // The first call replaces the selection with row 1 and the second adds row 2, so b
             // (ticked) and c (not ticked) are highlighted together.
             rows->select(w.listModel()->index(1, 0),
                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
             rows->select(w.listModel()->index(2, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
             Press(w, Qt::Key_Delete);
             QCOMPARE(Urls(w), (QStringList{a}));
             QCOMPARE(w.feedbackText(), u"Removed 2 links"_s);
             Press(w, Qt::Key_Z, Qt::ControlModifier);
             QCOMPARE(Urls(w), (QStringList{a, b, c}));
         }},
        {"Shift+Delete asks before it removes the ticked links", Qt::Key_Delete, Qt::ShiftModifier,
         [&](WindowFixture& f, MainWindow& w) {
             // The press made by the loop was asked about 2 ticked links and not confirmed, so all
             // three are still there. Only the second press, with the answer set to true, removes
             // a and b.
             QCOMPARE(f.dialogs.removeTickedAsked, QList<int>{2});
             QCOMPARE(Urls(w), (QStringList{a, b, c}));
             f.dialogs.removeTickedAnswer = true;
             Press(w, Qt::Key_Delete, Qt::ShiftModifier);
             QCOMPARE(f.dialogs.removeTickedAsked, (QList<int>{2, 2}));
             QCOMPARE(Urls(w), (QStringList{c}));
             Press(w, Qt::Key_Z, Qt::ControlModifier);
             QCOMPARE(Urls(w), (QStringList{a, b, c}));
         }},
        {"Ctrl+Shift+C copies the highlighted rows' URLs", Qt::Key_C,
         Qt::ControlModifier | Qt::ShiftModifier,
         [&](WindowFixture&, MainWindow& w) {
             // One highlighted row gives its bare address, with no line break after it.
             QCOMPARE(QGuiApplication::clipboard()->text(), a);
             // Ctrl+C without Shift starts a check, so the longer key must not set that off as
             // well.
             QVERIFY(!w.runController().isChecking());
             w.listView()->selectionModel()->select(
                 w.listModel()->index(2, 0),
                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
             Press(w, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
             // Several addresses are joined with CR LF, with none after the last.
             QCOMPARE(QGuiApplication::clipboard()->text(), a + u"\r\n"_s + c);
             QCOMPARE(w.feedbackText(), u"Copied 2 links"_s);
         }},
        {"F2 edits the current row's URL", Qt::Key_F2, Qt::NoModifier,
         [&](WindowFixture& f, MainWindow&) { QCOMPARE(f.dialogs.editAsked, QStringList{a}); }},
        {"Insert offers the sample link for editing and adds it as confirmed", Qt::Key_Insert,
         Qt::NoModifier,
         [&](WindowFixture& f, MainWindow& w) {
             // The sample goes in at the top, above the listed links, and becomes the current row.
             const QString sample = QStringView(kSampleUrl).toString();
             QCOMPARE(Urls(w), (QStringList{sample, a, b, c}));
             QCOMPARE(f.dialogs.editAsked, QStringList{sample});
             QCOMPARE(w.listView()->currentRow(), 0);
             // The link and its address are one step; a cancelled edit adds nothing and
             // leaves no step.
             QUndoStack& steps = *w.document()->undoStack();
             // Counted before the next Insert: adding the link and giving it its address must
             // raise the count by one, so that a single undo takes both back.
             const int count = steps.count();
             f.dialogs.editAnswer = u"https://typed.example/"_s;
             Press(w, Qt::Key_Insert);
             QCOMPARE(Urls(w).first(), u"https://typed.example/"_s);
             QCOMPARE(steps.count(), count + 1);
             Press(w, Qt::Key_Z, Qt::ControlModifier);
             QCOMPARE(Urls(w), (QStringList{sample, a, b, c}));
             // Drops the steps so far, the undone one included. After the cancelled edit, a count
             // of 0 and nothing to redo then show that no step was left behind.
             steps.clear();
             f.dialogs.editAnswer = QString();
             Press(w, Qt::Key_Insert);
             // Three edits were asked for: the loop's key press, the typed address and the
             // cancelled one.
             QCOMPARE(f.dialogs.editAsked.size(), 3);
             QCOMPARE(Urls(w), (QStringList{sample, a, b, c}));
             QCOMPARE(steps.count(), 0);
             QVERIFY(!steps.canRedo());
         }},
        {"Ctrl+S writes the list now", Qt::Key_S, Qt::ControlModifier,
         [&](WindowFixture& f, MainWindow& w) {
             QVERIFY(!w.document()->isModified());
             // The file began with a unticked; finding it ticked shows that the list was written
             // after the Space in the loop.
             QVERIFY(ReadFile(f.home().defaultListFile).contains(ListLine(1, 5, a)));
         }},
        {"Ctrl+Shift+S is Save As", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier,
         [&](WindowFixture& f, MainWindow&) { QCOMPARE(f.dialogs.saveAsked.size(), 1); }},
        {"Ctrl+Q closes the window as its close box does", Qt::Key_Q, Qt::ControlModifier,
         [&](WindowFixture& f, MainWindow& w) {
             // The window is closed, yet the object still exists, so the check may go on asking
             // it.
             QVERIFY(!w.isVisible());
             // The close saved the list and the settings.
             QVERIFY(ReadFile(f.home().defaultListFile).contains(ListLine(1, 5, a)));
             QVERIFY(QFile::exists(f.home().settingsPath));
         }},
        {"Ctrl+F opens the find bar with the focus in it", Qt::Key_F, Qt::ControlModifier,
         [&](WindowFixture&, MainWindow& w) {
             QVERIFY(w.findBar()->isVisible());
             QCOMPARE(QApplication::focusWidget(), w.findBar()->field());
             // Typing goes to the first match from the current row on; F3 and Shift+F3 go on
             // and back round the list's end; Enter in the field is the next match, not the
             // link opened in the browser.
             QTest::keyClicks(w.findBar()->field(), u"ALPHA"_s);
             // "ALPHA" matches rows 0 and 2, whatever the case. The current row 0 counts while
             // typing, so the highlight stays; the keys that follow move it 2, 0, 2 and 0.
             QCOMPARE(w.listView()->currentRow(), 0);
             Press(w, Qt::Key_F3);
             QCOMPARE(w.listView()->currentRow(), 2);
             Press(w, Qt::Key_F3);
             QCOMPARE(w.listView()->currentRow(), 0);
             Press(w, Qt::Key_F3, Qt::ShiftModifier);
             QCOMPARE(w.listView()->currentRow(), 2);
             QTest::keyClick(w.findBar()->field(), Qt::Key_Return);
             QCOMPARE(w.listView()->currentRow(), 0);
             // Delete in the field edits the text, and no row goes.
             QTest::keyClick(w.findBar()->field(), Qt::Key_Home);
             // With the cursor at the start, Delete takes the "A" away and leaves "LPHA"; the
             // window's own Delete key must not act while the field has the focus.
             QTest::keyClick(w.findBar()->field(), Qt::Key_Delete);
             QCOMPARE(w.findBar()->text(), u"LPHA"_s);
             QCOMPARE(Urls(w), (QStringList{a, b, c}));
             QVERIFY(w.findBar()->geometry().bottom() < w.listView()->geometry().top());
         }},
        {"F10 opens the primary menu", Qt::Key_F10, Qt::NoModifier,
         [&](WindowFixture&, MainWindow& w) {
             QVERIFY(w.primaryMenu()->isVisible());
             // Closes the popup before the fixture goes, so that it does not hold on to the
             // keyboard for the next case.
             w.primaryMenu()->hide();
         }},
    };
    for (const Case& test : cases) {
        WindowFixture fixture;
        // Only b is ticked at first; the loop ticks a as well, so "the ticked links" are a and b,
        // while c stays unticked.
        fixture.writeListFile(ListLine(0, 5, a) + ListLine(1, 5, b) + ListLine(0, 5, c));
        MainWindow& window = fixture.start();
        // Puts the list's delayed saves far beyond the length of a case, so a changed file was
        // written by the key under test and not by a timer.
        window.document()->setSaveDelays(600'000, 600'000);
        // A change since the list was read: a is ticked beside b.
        window.listView()->highlightRow(0);
        QTest::keyClick(window.listView(), Qt::Key_Space);
        QCOMPARE(window.links().at(0).Selected, 1);
        QTest::keyClick(window.listView(), static_cast<Qt::Key>(test.key), test.modifiers);
        test.check(fixture, window);
        // A failed check inside a lambda returns from the lambda alone. Without this test the loop
        // would go on to the next case, and the output would not say which key had failed.
        if (QTest::currentTestFailed()) {
            qWarning("case: %s", test.name);
            return;
        }
    }
}

// Esc has two meanings, and the find bar comes first: one press closes it and gives the list the
// focus while the run goes on, and the next press cancels the run.
void EverydayUseTest::escClosesTheFindBarBeforeItCancelsARun() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    QVERIFY(server.listening());
    WindowFixture fixture;
    fixture.writeListFile(ListLine(1, 5, Url(server, u"/good-1"_s)));
    MainWindow& window = fixture.start();
    // The server keeps its answer back, so the run cannot end by itself between the two presses.
    QVERIFY(fixture.startHeldCheck(server));
    Press(window, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(window.findBar()->isVisible());
    Press(window, Qt::Key_Escape);
    QVERIFY(!window.findBar()->isVisible());
    QCOMPARE(QApplication::focusWidget(), window.listView());
    QVERIFY(window.runController().isChecking());
    Press(window, Qt::Key_Escape);
    QVERIFY(fixture.waitForRunEnd());
    // Released only after the run has ended: the run had to stop through the cancel, with the
    // answer still outstanding.
    server.release();
    QVERIFY2(window.statusText().startsWith(u"  Link checking cancelled!"_s),
             qPrintable(window.statusText()));
}

void EverydayUseTest::f5ChecksAndTheButtonStopsTheRun() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    QVERIFY(server.listening());
    WindowFixture fixture;
    fixture.writeListFile(ListLine(1, 5, Url(server, u"/good-1"_s)));
    MainWindow& window = fixture.start();
    // The tool bar makes its own button for the action. The test holds on to that one widget, as
    // it must turn into Stop and back instead of being replaced.
    auto* button = qobject_cast<QToolButton*>(
        window.toolBar()->widgetForAction(window.action(ID_CHECK_LINKS)));
    QVERIFY(button != nullptr);
    // Measured before the run, as "Stop" is shorter than "Check Links" and the buttons beside it
    // must not shift.
    const int width = button->width();
    server.hold();
    Press(window, Qt::Key_F5);
    // Waits until a request is held at the server, which proves that the run is under way before
    // the button is looked at.
    QVERIFY(
        QTest::qWaitFor([&server] { return server.waiting() >= 1; }, WindowFixture::kRunTimeoutMs));
    QVERIFY(window.runController().isChecking());
    QCOMPARE(button->defaultAction(), window.action(ID_STOP));
    QCOMPARE(button->text(), u"Stop"_s);
    QCOMPARE(button->width(), width);
    // The keys keep starting checks (a run under way only beeps); they never stop one.
    Press(window, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(window.runController().isChecking());
    // The same button that started out as Check Links now cancels, and it takes its first action
    // and text back once the run has ended.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(fixture.waitForRunEnd());
    server.release();
    QVERIFY2(window.statusText().startsWith(u"  Link checking cancelled!"_s),
             qPrintable(window.statusText()));
    QCOMPARE(button->defaultAction(), window.action(ID_CHECK_LINKS));
    QCOMPARE(button->text(), u"Check Links"_s);
}

// Tests the search behind the find bar by itself, on a list of four links and without a window.
void EverydayUseTest::findRowGoesRoundTheList() {
    LinkList links;
    QList<LinkEntry> entries;
    for (const char16_t* url : {u"https://one.example/", u"https://TWO.example/x",
                                u"https://three.example/", u"https://two.example/y"}) {
        LinkEntry entry;
        entry.Url = QStringView(url).toString();
        entries.append(entry);
    }
    links.replaceAll(entries);
    // `from` is the current row, or -1 for none; `direction` is 1 or -1; `includeFrom` lets the
    // starting row itself match; an `expected` of -1 means that no row matches.
    struct Case {
        QString text;
        int from;
        int direction;
        bool includeFrom;
        int expected;
    };
    // "two" is found in rows 1 and 3. From row 3 forwards the search goes on at row 0 and stops at
    // 1; from row 1 backwards it passes 0 and comes round to 3. "three" from row 2 passes 3, 0 and
    // 1 and ends at row 2 again. Unknown and empty texts match nothing.
    const Case cases[] = {
        {u"two"_s, 0, 1, false, 1},    // case does not matter
        {u"two"_s, 1, 1, true, 1},     // typing: the current row counts
        {u"two"_s, 1, 1, false, 3},    // next
        {u"two"_s, 3, 1, false, 1},    // round the end
        {u"two"_s, 1, -1, false, 3},   // previous, round the start
        {u"two"_s, -1, 1, false, 1},   // no current row: from the top
        {u"two"_s, -1, -1, false, 3},  // no current row, backwards: from the bottom
        {u"three"_s, 2, 1, false, 2},  // the only match is the current row
        {u"four"_s, 0, 1, true, -1},  {QString(), 0, 1, true, -1},
    };
    for (const Case& c : cases) {
        QCOMPARE(FindRow(links, c.text, c.from, c.direction, c.includeFrom), c.expected);
    }
    // An empty list has no row to begin from and must give -1 too.
    QCOMPARE(FindRow(LinkList(), u"x"_s, 0, 1, true), -1);
}

// Compares the menu with the window's other places for commands, so that an action added to the
// popup or the tool bar but not to the menu fails here. It then checks the keys, and at last the
// About box.
void EverydayUseTest::primaryMenuHoldsEveryCommandWithItsKey() {
    WindowFixture fixture;
    MainWindow& window = fixture.start();
    QMenu* menu = window.primaryMenu();
    QCOMPARE(window.menuButton()->menu(), menu);
    QStringList titles;
    for (const QAction* group : menu->actions()) {
        titles.append(group->text());
    }
    QCOMPARE(titles, (QStringList{u"&File"_s, u"&Edit"_s, u"&Select"_s, u"&Check"_s, u"&Help"_s}));
    // Each group in sections with separators between them, never at an end nor two together;
    // Quit ends File.
    for (const QAction* group : menu->actions()) {
        const QList<QAction*> members = group->menu()->actions();
        // More than two entries are needed for a separator to stand between two commands.
        QVERIFY2(members.size() > 2, qPrintable(group->text()));
        QVERIFY(!members.first()->isSeparator() && !members.last()->isSeparator());
        int separators = 0;
        // Begins at 1 because each entry is compared with the one before it.
        for (qsizetype i = 1; i < members.size(); ++i) {
            QVERIFY(!(members[i]->isSeparator() && members[i - 1]->isSeparator()));
            separators += members[i]->isSeparator() ? 1 : 0;
        }
        QVERIFY2(separators > 0, qPrintable(group->text()));
    }
    const QList<QAction*> file = menu->actions().first()->menu()->actions();
    QCOMPARE(file.last(), window.action(ID_QUIT));
    QVERIFY(file[file.size() - 2]->isSeparator());
    QCOMPARE(file.first(), window.action(ID_OPEN));
    // The five groups flattened into one list, which the checks below search.
    const QList<QAction*> items = MenuActions(menu);
    // The window's own actions, once each: the popup's, the tool bar's, Undo, Redo, About.
    QCOMPARE(QSet<QAction*>(items.begin(), items.end()).size(), items.size());
    for (QAction* action : window.popupMenu()->actions()) {
        if (action->isSeparator() || action->objectName().startsWith(u"popup"_s)) {
            // The popup's Select All and UnSelect All are the tool bar's twins, its row
            // actions those of Delete, Ctrl+Shift+C, a double click and Ctrl+B.
            continue;
        }
        QVERIFY2(items.contains(action), qPrintable(action->text()));
    }
    for (QAction* action : window.toolBar()->actions()) {
        // The menu button cannot be an entry of its own menu, and entries without a text, such as
        // separators, are no commands.
        if (window.toolBar()->widgetForAction(action) != window.menuButton() &&
            !action->text().isEmpty()) {
            QVERIFY2(items.contains(action), qPrintable(action->text()));
        }
    }
    for (const Command id : {ID_UNDO, ID_REDO, ID_SAVE, ID_QUIT, ID_FIND, ID_FIND_NEXT,
                             ID_FIND_PREVIOUS, ID_ABOUT, IDCANCEL}) {
        QVERIFY2(items.contains(window.action(id)), qPrintable(window.action(id)->text()));
    }
    QVERIFY(!items.contains(window.action(ID_MENU)));
    // The keys shown in the menu are the ones that work.
    struct Key {
        Command id;
        QString key;
    };
    // For an action with several keys this is the first one, which shortcut() returns and the menu
    // shows.
    const Key keys[] = {
        {ID_REMOVE, u"Ctrl+X"_s},
        {ID_EDIT_URL, u"F2"_s},
        {ID_NEW_LINK, u"Ins"_s},
        {ID_SAVE, u"Ctrl+S"_s},
        {ID_SAVE_AS, u"Ctrl+Shift+S"_s},
        {ID_QUIT, u"Ctrl+Q"_s},
        {ID_FIND, u"Ctrl+F"_s},
        {ID_FIND_NEXT, u"F3"_s},
        {ID_FIND_PREVIOUS, u"Shift+F3"_s},
        {ID_UNDO, u"Ctrl+Z"_s},
        {ID_CHECK_LINKS, u"Ctrl+C"_s},
        {IDCANCEL, u"Esc"_s},
    };
    for (const Key& key : keys) {
        // The portable form is the same in any language and on any platform, so the names can be
        // compared as they are written here.
        QCOMPARE(window.action(key.id)->shortcut().toString(QKeySequence::PortableText), key.key);
    }
    // Delete is the highlighted rows'; the ticked links' Remove keeps Ctrl+X and the button.
    QVERIFY(!window.action(ID_REMOVE)->shortcuts().contains(QKeySequence(Qt::Key_Delete)));
    QCOMPARE(window.action(ID_REMOVE_ROWS)->shortcut(), QKeySequence(Qt::Key_Delete));
    QCOMPARE(window.action(ID_REMOVE_TICKED_ASKING)->shortcut(),
             QKeySequence(Qt::ShiftModifier | Qt::Key_Delete));
    QCOMPARE(window.action(ID_COPY_ROWS)->shortcut().toString(QKeySequence::PortableText),
             u"Ctrl+Shift+C"_s);
    // The order counts: Ctrl+C comes first and is the key shown, with F5 as the second.
    QCOMPARE(window.action(ID_CHECK_LINKS)->shortcuts(),
             (QList<QKeySequence>{QKeySequence(u"Ctrl+C"_s), QKeySequence(Qt::Key_F5)}));

    // About names the version, the licence and the homepage.
    window.action(ID_ABOUT)->trigger();
    // The trigger returns while the box is still open, so the box can be found by its object name,
    // read and then closed.
    auto* about = window.findChild<QMessageBox*>(u"aboutBox"_s);
    QVERIFY(about != nullptr);
    QVERIFY(about->text().contains(u"Tarnwick " TARNWICK_VERSION ""_s));
    QVERIFY(about->text().contains(u"GPL-3.0-or-later"_s));
    QVERIFY(about->text().contains(u"https://tarnwick.org/"_s));
    about->close();
}

// A run over a list with no tick ends at once with its ordinary summary. The hint on how to tick
// stands in a field of its own, and the first tick takes it away.
void EverydayUseTest::nothingTickedSaysHowToTick() {
    const QString hint = u"No link is ticked: tick links with Space, or Select All (Ctrl+A)"_s;
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 5, u"https://a.example/"_s) +
                          ListLine(0, 5, u"https://b.example/"_s));
    MainWindow& window = fixture.start();
    // Found by object name; the pointer is kept, as the same label is expected to change its text
    // with each tick.
    const QLabel* tickedCount = window.statusBar()->findChild<QLabel*>(u"tickedCount"_s);
    QVERIFY(tickedCount != nullptr);
    QCOMPARE(tickedCount->text(), u"Ticked: 0"_s);
    QVERIFY(fixture.checkLinks());
    // The run's own summary stays where it was; the hint stands beside it.
    QVERIFY2(window.statusText().startsWith(u"  Link check completed."_s),
             qPrintable(window.statusText()));
    QCOMPARE(window.runController().progress()->hint(), hint);
    QVERIFY(window.statusBar()->findChild<QLabel*>(u"runHint"_s)->isVisible());
    // A tick counts at once, and the hint has done its work.
    Press(window, Qt::Key_Space);
    // Space ticks the current row, one of two; Ctrl+A then ticks both and Ctrl+U unticks them.
    QCOMPARE(tickedCount->text(), u"Ticked: 1"_s);
    QVERIFY(window.runController().progress()->hint().isEmpty());
    Press(window, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(tickedCount->text(), u"Ticked: 2"_s);
    Press(window, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(tickedCount->text(), u"Ticked: 0"_s);
}

// Runs each command on a fresh window and compares the start of what the window says it did. The
// list is a (ticked), b (not ticked) and a again (ticked).
void EverydayUseTest::commandsSayWhatTheyDidBesideTheStatusText() {
    const QString a = u"https://a.example/"_s;
    const QString b = u"https://b.example/"_s;
    // The name is more than a label: the loop reads "Append" at its start and "not one" within it
    // to decide which further checks apply, so a renamed case may lose them.
    struct Case {
        const char* name;
        std::function<void(MainWindow&)> command;
        QString feedback;
    };
    const Case cases[] = {
        {"Append",
         [&](MainWindow& w) {
             // Three lines are pasted: a and b are listed and one is new, hence 1 added and 2
             // already there.
             QGuiApplication::clipboard()->setText(a + u"\r\nhttps://new.example/\r\n"_s + b);
             w.action(ID_APPEND)->trigger();
         },
         u"Added 1 link, 2 were already in the list"_s},
        {"Append of a new link and a listed one",
         [&](MainWindow& w) {
             QGuiApplication::clipboard()->setText(b + u"\r\nhttps://new.example/"_s);
             w.action(ID_APPEND)->trigger();
         },
         u"Added 1 link, 1 was already in the list"_s},
        {"Append of links the list holds, in any case",
         [&](MainWindow& w) {
             // The pasted address is in capitals and still counts as the listed one.
             QGuiApplication::clipboard()->setText(a.toUpper() + u"\r\n"_s + b);
             w.action(ID_APPEND)->trigger();
         },
         u"Nothing added: 2 were already in the list"_s},
        {"Append of a link twice, one of them listed",
         [&](MainWindow& w) {
             // The second copy of the new link meets the first, just added, and so counts as
             // already listed: 1 added, and 2 with b.
             QGuiApplication::clipboard()->setText(u"https://new.example/\r\n"_s + b +
                                                   u"\r\nhttps://new.example/"_s);
             w.action(ID_APPEND)->trigger();
         },
         u"Added 1 link, 2 were already in the list"_s},
        {"Append of a web link and a text that is not one, refused",
         [&](MainWindow& w) {
             // The text that is no address is asked about, and the fixture's answer leaves it out;
             // the feedback counts only the web link.
             QGuiApplication::clipboard()->setText(u"not a url at all\r\nhttps://new.example/"_s);
             w.action(ID_APPEND)->trigger();
         },
         u"Added 1 link"_s},
        {"Append one",
         [](MainWindow& w) {
             QGuiApplication::clipboard()->setText(u"https://new.example/"_s);
             w.action(ID_APPEND)->trigger();
         },
         u"Added 1 link"_s},
        {"Remove", [](MainWindow& w) { w.action(ID_REMOVE)->trigger(); }, u"Removed 2 links"_s},
        {"Remove Duplicates", [](MainWindow& w) { w.action(ID_REMOVE_DUPLICATES)->trigger(); },
         u"Removed 1 duplicate"_s},
        {"Copy", [](MainWindow& w) { w.action(ID_COPY)->trigger(); }, u"Copied 2 links"_s},
        {"Ctrl+S", [](MainWindow& w) { w.action(ID_SAVE)->trigger(); }, u"Saved 3 links to "_s},
    };
    // Every text has the arguments it asks for.
    QTest::failOnWarning(QRegularExpression(u"QString::arg"_s));
    for (const Case& c : cases) {
        WindowFixture fixture;
        // Remove and Copy take the 2 ticked rows, Remove Duplicates the 1 repeated address, and
        // saving writes all 3.
        fixture.writeListFile(ListLine(1, 5, a) + ListLine(0, 3, b) + ListLine(1, 4, a));
        MainWindow& window = fixture.start();
        // Taken before the command, so that the growth of the list can be compared with what the
        // feedback claims.
        const int entries = window.links().size();
        c.command(window);
        if (QByteArrayView(c.name).startsWith("Append")) {
            // Each paste adds one new link, or none when every link was listed.
            QCOMPARE(window.links().size() - entries, c.feedback.startsWith(u"Nothing"_s) ? 0 : 1);
            // Only web addresses, unless the user agrees to the others.
            QCOMPARE(window.links().entries().last().Url.startsWith(u"https://"_s), true);
            QCOMPARE(fixture.dialogs.notWebAsked.size(),
                     QByteArrayView(c.name).contains("not one") ? 1 : 0);
        }
        // Only the start is compared, as the text for a save goes on with more after "to ".
        QVERIFY2(window.feedbackText().startsWith(c.feedback),
                 qPrintable(QString::fromLatin1(c.name) + u": "_s + window.feedbackText()));
        // The status line keeps its own text: the summary, in its own field.
        QVERIFY2(window.statusText().startsWith(u"  Total Links: "_s),
                 qPrintable(QString::fromLatin1(c.name) + u": "_s + window.statusText()));
    }
}

// Two sessions in one fixture: the first chooses a file and closes, and the second must offer the
// folder and the kind of file chosen then.
void EverydayUseTest::openRemembersItsFolderAndKindAcrossSessions() {
    WindowFixture fixture;
    QVERIFY(QDir().mkpath(fixture.path(u"lists"_s)));
    const QString chosen = fixture.writeFile(u"lists/other.txt"_s, ListLine(0, 5, u"https://x/"_s));
    // The folder and filter that the Open dialog reports back. The filter is remembered as chosen,
    // even though the file opened is a .txt.
    const OpenPlace place{fixture.path(u"lists"_s), u"Browser bookmarks (*.html *.htm)"_s};
    {
        MainWindow& window = fixture.start();
        fixture.dialogs.openAnswer = chosen;
        fixture.dialogs.openPlaceAnswer = place;
        window.action(ID_OPEN)->trigger();
        QCOMPARE(Urls(window), QStringList{u"https://x/"_s});
        // The session is closed properly before the second start, which must find the place again.
        QVERIFY(fixture.close());
    }
    // The next session's Open starts where this one left off.
    fixture.dialogs.openAnswer.clear();
    MainWindow& again = fixture.start();
    again.action(ID_OPEN)->trigger();
    // One question from each session; the last one is the second session's.
    QCOMPARE(fixture.dialogs.openPlaceAsked.size(), 2);
    QCOMPARE(fixture.dialogs.openPlaceAsked.last().folder, place.folder);
    QCOMPARE(fixture.dialogs.openPlaceAsked.last().filter, place.filter);
}

void EverydayUseTest::progressTextFitsFromTheMinimumWidthUp() {
    WindowFixture fixture;
    MainWindow& window = fixture.start();
    RunProgress& progress = *window.runController().progress();
    QProgressBar* bar = progress.bar();
    const int minimum = window.minimumWidth();
    // The narrowest widths are where the text has to shorten; 595 is the width from which the long
    // form is expected, and the larger ones show that it stays.
    for (const int width : {minimum, minimum + 1, minimum + 40, 595, 800, 1600}) {
        window.resize(width, window.height());
        progress.start(RunProgress::kWidestTotal);
        // One short of the total: the widest numbers, 9999999 and 10000000, while the run still
        // counts as unfinished.
        progress.addDone(RunProgress::kWidestTotal - 1);
        QTRY_VERIFY(bar->isVisible());
        // Lets the layout take in the new width and the bar that has just appeared; measured
        // earlier, the room could still be the old one.
        QApplication::processEvents();
        const QString text = progress.fittedText();
        QVERIFY2(text.startsWith(u"9999999"_s), qPrintable(text));
        QVERIFY2(text.contains(u"10000000"_s), qPrintable(text));
        // The text is measured in the bar's own font against the room inside the bar, so a text
        // that would be cut off fails.
        QVERIFY2(bar->fontMetrics().horizontalAdvance(text) <= ProgressTextRoom(*bar),
                 qPrintable(QStringLiteral("%1 px: %2").arg(width).arg(text)));
        QVERIFY(bar->geometry().right() < window.statusBar()->width());
        // The shortest form of the largest run always has room; the whole text of a run of
        // ten million links past its 999th minute has room from the window's first width on.
        const QFontMetrics metrics = bar->fontMetrics();
        QVERIFY(metrics.horizontalAdvance(u"10000000/10000000"_s) <= ProgressTextRoom(*bar));
        if (width >= 595) {
            QVERIFY2(text.contains(u" of "_s), qPrintable(QStringLiteral("%1 px").arg(width)));
            QVERIFY2(metrics.horizontalAdvance(u"10000000 of 10000000  999:59"_s) <=
                         ProgressTextRoom(*bar),
                     qPrintable(QStringLiteral("%1 px").arg(width)));
        }
        // Ends the run, so the next width starts a new one from zero.
        progress.finish();
    }
}

void EverydayUseTest::smallestWindowKeepsItsPartsApart() {
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 5, u"https://a.example/"_s));
    MainWindow& window = fixture.start();
    QCOMPARE(window.minimumSize(), window.minimumWindowSize());
    QVERIFY(window.minimumWidth() <= 595);
    QVERIFY(window.minimumHeight() <= 270);
    // Far below the minimum, so the window must stop at its minimum size, where the parts have
    // least room.
    window.resize(50, 50);
    QCOMPARE(window.size(), window.minimumSize());
    Press(window, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(window.findBar()->isVisible());
    // Top to bottom: tool bar, find bar, list, status bar, none over another.
    const int toolBarBottom = window.toolBar()->geometry().bottom();
    const QRect list = window.listView()->geometry();
    const QRect find = window.findBar()->geometry();
    const QRect status = window.statusBar()->geometry();
    QVERIFY2(toolBarBottom < find.top(), qPrintable(QString::number(toolBarBottom)));
    // The list is the part that gives way, but it must not vanish altogether.
    QVERIFY(list.height() > 0);
    QVERIFY(find.bottom() < list.top());
    QVERIFY(find.height() >= window.findBar()->minimumSizeHint().height());
    QVERIFY(list.bottom() < status.top());
    QVERIFY(status.bottom() < window.height());
    // Along the status bar, with a run under way: the fields side by side.
    window.runController().progress()->start(RunProgress::kWidestTotal);
    // The bar appears some time after the start, and its place means nothing until it is visible.
    QTRY_VERIFY(window.runController().progress()->bar()->isVisible());
    const QRect ticked = window.statusBar()->findChild<QLabel*>(u"tickedCount"_s)->geometry();
    const QRect bar = window.runController().progress()->bar()->geometry();
    QVERIFY2(ticked.right() < bar.left(),
             qPrintable(QStringLiteral("%1 %2").arg(ticked.right()).arg(bar.left())));
    QVERIFY(bar.right() < window.statusBar()->width());
    // Ends the pretended run before the window is taken down.
    window.runController().progress()->finish();
}

void EverydayUseTest::statusBarFieldsKeepApartAndWhole() {
    WindowFixture fixture;
    MainWindow& window = fixture.start();
    // At the first width the counts show whole beside the longest feedback; in a narrower
    // window the fields shorten, and none is ever cut off or runs into another.
    QCOMPARE(window.width(), SettingsValues().Width);
    // The counts of a list of tens of thousands.
    const StatusCounts counts{76'543, 12'345, 23'456, 40'742};
    // An empty answer means that no problem was found; otherwise it says what is wrong and becomes
    // the failure's message.
    const QString first = StatusBarProblem(window, counts, true);
    QVERIFY2(first.isEmpty(), qPrintable(first));
    window.resize(window.minimumWidth(), window.height());
    // The new size may arrive with a later event, so it is waited for before the fields are
    // measured.
    QTRY_COMPARE(window.width(), window.minimumWidth());
    const QString narrow = StatusBarProblem(window, counts, false);
    QVERIFY2(narrow.isEmpty(), qPrintable(narrow));
    // The whole texts stay what the window reads and says.
    QVERIFY(window.statusText().startsWith(u"  Total Links:  76543"_s));
    QVERIFY(window.feedbackText().endsWith(u"were already in the list"_s) ||
            window.feedbackText().contains(u"Saved"_s));
}

// Paints each visible cell through the view's own delegate into an image, twice, and compares the
// pixels. No screenshot is needed, and a failure names the column.
void EverydayUseTest::highlightedRowHasNoFocusFrame() {
    WindowFixture fixture;
    fixture.writeListFile(ListLine(1, 3, u"https://a.example/"_s));
    MainWindow& window = fixture.start();
    LinkTableView& view = *window.listView();
    // Each cell of the highlighted row drawn with and without the focus: the same pixels.
    for (int column = 0; column < view.model()->columnCount(); ++column) {
        if (view.isColumnHidden(column)) {
            continue;
        }
        const QModelIndex index = view.model()->index(0, column);
        const QRect cell = view.visualRect(index);
        // Two empty images would be equal and prove nothing, so the cell must have a size.
        QVERIFY(!cell.isEmpty());
        auto draw = [&](bool focus) {
            QImage image(cell.size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.initFrom(view.viewport());
            // The image is only as large as the cell, so the cell is drawn at its origin and not
            // at its place in the view.
            option.rect = QRect(QPoint(0, 0), cell.size());
            // Drawn as a highlighted row of an active window; the focus flag set in the next line
            // is all that differs between the two images.
            option.state |= QStyle::State_Selected | QStyle::State_Active;
            option.state.setFlag(QStyle::State_HasFocus, focus);
            option.showDecorationSelected = true;
            option.decorationSize = view.iconSize();
            view.itemDelegate()->paint(&painter, option, index);
            // The painter has to let go of the image before the image is returned.
            painter.end();
            return image;
        };
        QVERIFY2(draw(true) == draw(false), qPrintable(QString::number(column)));
    }
}

// Starts the built program as a process of its own and checks its exit code and both output
// streams. Help and version must work without a display; a plain start cannot, and must say so and
// point to the command-line checker.
void EverydayUseTest::commandLineAnswersWithoutADisplay() {
    struct Case {
        QStringList arguments;
        int exitCode;
        QString out;  // the start of standard output
        QString err;  // a part of standard error
    };
    const Case cases[] = {
        {{u"--help"_s}, 0, u"Usage: tarnwick"_s, QString()},
        {{u"-h"_s}, 0, u"Usage: tarnwick"_s, QString()},
        {{u"--version"_s}, 0, u"tarnwick " TARNWICK_VERSION "\n"_s, QString()},
        {{}, 1, QString(), u"tarnwick-check"_s},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The test itself may run with a display or a chosen Qt platform. The program would inherit
    // either one and could open its window, so all three names are removed from its environment.
    for (const char16_t* name : {u"DISPLAY", u"WAYLAND_DISPLAY", u"QT_QPA_PLATFORM"}) {
        environment.remove(QStringView(name).toString());
    }
    for (const Case& c : cases) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TARNWICK_PATH), c.arguments);
        QVERIFY(process.waitForFinished(30000));
        // Keeps a crash apart from an ordinary exit with code 1.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), c.exitCode);
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(out.startsWith(c.out), qPrintable(out));
        // An expectation left empty is strict for standard error: nothing at all may be written
        // there.
        if (c.err.isEmpty()) {
            QVERIFY2(err.isEmpty(), qPrintable(err));
        } else {
            // One line that names the problem and what to use instead.
            QVERIFY2(err.contains(c.err) && err.contains(u"display"_s), qPrintable(err));
            QCOMPARE(err.count(u'\n'), 1);
            QVERIFY(err.endsWith(u'\n'));
            QVERIFY(out.isEmpty());
        }
    }
}

// Written out in place of QTEST_MAIN because the font has to be set between the making of the
// application and the first window.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The window's own font, as the program sets it: the widths measured here are its widths.
    MainWindow::installDialogFont();
    EverydayUseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "everyday_use_test.moc"
