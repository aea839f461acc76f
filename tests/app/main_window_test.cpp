/*
 * Drives the main window through key presses, mouse events, actions and the clipboard, and
 * compares what it shows and writes with exact texts, rows and bytes. Apart from the last test,
 * which drives the progress texts alone, each test builds a WindowFixture, writes whatever
 * settings and list it needs before the window starts, because they are read at start-up, then
 * acts and reads back links, status text and files. The fixture's dialogs give scripted answers
 * and record each question, and its desktop records beeps and opened addresses, so answers have to
 * be set before the action that asks. Check runs go to a local test server that can hold its
 * answers, which lets a test act in the middle of a run and call release() afterwards.
 */
#include "main_window.h"
#include "bot_walls.h"
#include "exit_signals.h"
#include "help_window.h"
#include "icons.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "list_document.h"
#include "moved_home.h"
#include "run_controller.h"
#include "run_progress.h"
#include "sort_header_view.h"
#include "test_support.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidgetAction>

#include <cmath>
#include <csignal>
#include <functional>

using namespace Qt::StringLiterals;
using namespace tarnwick;
using namespace tarnwick::testing;

namespace {

constexpr int kRunTimeoutMs = WindowFixture::kRunTimeoutMs;
// The counts follow this text, so it is compared with startsWith(). A cancelled run ends on a
// different text, so the prefix also tells a run that went to its end from one that was stopped.
const QString kCompleted = u"  Link check completed."_s;

// Takes the first entry when two have the same URL and gives nullptr when none has it. Some
// callers read ->Id or ->Selected without a check, so they must ask for a URL known to be in the
// list. The pointer goes to an entry of the window's list: use it at once, as the callers do,
// rather than keep it over a sort, a removal or an append.
const LinkEntry* EntryWithUrl(const MainWindow& window, const QString& url) {
    for (const LinkEntry& entry : window.links().entries()) {
        if (entry.Url == url) {
            return &entry;
        }
    }
    return nullptr;
}

// A link that is not in the list gives -1, which is none of the statuses 3 (Good), 4 (Bad) and 5
// (Unknown). A comparison with any of those then fails with a readable message instead of reading
// through a null pointer.
int StatusOf(const MainWindow& window, const QString& url) {
    const LinkEntry* entry = EntryWithUrl(window, url);
    return entry != nullptr ? entry->Status : -1;
}

// The click goes to the header's viewport, since that is the widget that receives a scroll area's
// mouse events. It aims at the middle of the section because a press near an edge would start a
// column resize instead of a sort. With the first section at 0 and 77 pixels wide, x is 0 + 77 / 2
// = 38.
void ClickHeader(MainWindow& window, int section) {
    QHeaderView* header = window.listView()->sortHeader();
    const QPoint centre(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

// Keys are sent to the list, the widget that has the focus in normal use, so both the list's own
// keys (Space, arrows, Home, End) and the window's shortcuts are reached the way a user reaches
// them. The key is an int so that test tables can hold it plainly.
void Press(MainWindow& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window.listView(), static_cast<Qt::Key>(key), modifiers);
}

// Opens the menu as a right click near the top left would, over the first row if the list has one.
// sendEvent() delivers the event before it returns, so callers can look at the menu and the beep
// count on the next line without turning the event loop.
void OpenContextMenu(MainWindow& window) {
    QWidget* viewport = window.listView()->viewport();
    const QPoint at(30, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
}

// The centre of the check box drawn in a row's first cell.
QPoint CheckBoxCentre(LinkTableView* view, int row) {
    // The style works out the box's place from this option alone, so it has to describe the cell
    // as the list draws it: the cell's rectangle, a check box, a status image and the image's
    // size. Without one of these the style may lay the cell out differently and the click would
    // miss the box. visualRect() is in viewport coordinates, and so is the point returned, which
    // is what a click on the viewport needs.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(view->model()->index(row, 0));
    option.features |=
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    option.decorationSize = view->iconSize();
    return view->style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view)
        .center();
}

// A list of one unticked link to `held`, a wait long enough for the server to hold its answer,
// and another list file of the same link to open; the other file's path.
QString WriteHeldListAndAnother(WindowFixture& fixture, const QString& held) {
    fixture.writeSettings({u"nWait= 30000"_s});
    fixture.writeListFile(ListLine(0, 5, held));
    // Both files hold the same link, unticked and Unknown. A result of the old list's run that
    // strayed into the newly opened list would therefore show as a changed status, and a tick
    // found in the first file can only come from a change made in the window.
    return fixture.writeFile(u"other.txt"_s, ListLine(0, 5, held));
}

// The page is looked for beside the running test program, so help.html has to be in the same
// folder as the test's executable.
QString HelpUrl() {
    return QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + u"/help.html"_s).toString();
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. They share no members, but the
// clipboard and the override cursor belong to the whole application and outlast a test. A test
// that reads the clipboard therefore fills it first, and several tests check that a run has given
// the cursor back.
class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void freshStartUsesTheDefaultPlacementAndAnEmptyList();
    void captionNamesTheListFileOnceLoaded();
    void listHasTheFocusAndIsTheOnlyTabStop();
    void layoutFollowsTheClientSize();
    void startUpAppliesSettingsSortAndListFont();
    void listFontFollowsSizeAndAttributes();
    void toolBarShowsTenButtonsAndThreeSeparators();
    void acceleratorsWorkWithTheFocusInTheList();
    void escapeCancelsARunAndNeverCloses();
    void enterAndCtrlBOpenOnlyWebAddresses();
    void helpAndListFolderOpenLocalPages();
    void popupBeepsWithoutACurrentRow();
    void popupShowsItsItemsAndTheTimeoutMark();
    void popupRowActionsGoToTheRowUnderThePointer();
    void headerClicksFlipDirectionAndArrows();
    void ticksReachSelectedAtOnce();
    void clickingARowKeepsTheCheckBoxesInView();
    void checkRunMarksRowsAndEndsOnTheCompletionText();
    void markingByHandDropsTheCheckReason();
    void selectBlockedMovedHomeAndSuspiciousTickByTheLastCheckAndUndo();
    void secondStartDuringARunBeeps();
    void doubleClickChecksTheCurrentRowAlone();
    void changesDuringARunKeepResultsOnTheirLinks();
    void closingWritesListAndSettingsByteForByte();
    void closingDuringARunSavesTheListAsItStands();
    void failedSaveAtExitAsks();
    void openSavesFirstAndLoadsTheChosenFile();
    void saveAsWritesTheNewFileAndNamesIt();
    void editUrlTrimsKeepsTheTickAndForgetsTheVerdict();
    void copyAppendAndNewLink();
    void impossibleGeometryGivesTheDefault();
    void failedOpeningsSayWhatFailed();
    void newLinkAndAppendShowTheirRows();
    void escapeAbortsProbesUnderWay();
    void openDuringARunEndsItFirst();
    void terminationSignalWhileARunEndsSavesAndOpensNothing();
    void progressBarCountsTheRun();
    void progressTextsChangeAtMostTenTimesASecond();
};

// With neither a settings file nor a list file written, everything seen here is a default: the
// place and size, a caption without a file name, zero counts and no current row. It also shows
// that starting creates the folder for the list files.
void MainWindowTest::freshStartUsesTheDefaultPlacementAndAnEmptyList() {
    WindowFixture fixture;
    MainWindow& window = fixture.start();
    // Offscreen windows have no frame, so the outer corner is the client area's.
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(300, 300));
    QCOMPARE(window.size(), QSize(595, 270));
    QCOMPARE(window.windowHandle()->title(), u"Tarnwick   v1.21"_s);
    QCOMPARE(window.statusText(), u"  Total Links:  0   Unknown: 0   Bad: 0   Good: 0"_s);
    QCOMPARE(window.links().size(), 0);
    QCOMPARE(window.listView()->currentRow(), -1);
    QVERIFY(QFileInfo(fixture.home().filesFolder).isDir());
    QVERIFY(!window.windowIcon().isNull());
    const QList<QSize> logoSizes = window.windowIcon().availableSizes();
    for (int side : {16, 24, 32, 48}) {
        // availableSizes() names the sizes the icon really has images for. A size missing from it
        // would otherwise only show as a blurred, scaled logo.
        QVERIFY2(logoSizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
    }
    // The dialog font, also the tool bar's; the list has its own from the settings.
    for (QWidget* widget : {static_cast<QWidget*>(&window), static_cast<QWidget*>(window.toolBar()),
                            static_cast<QWidget*>(window.statusBar())}) {
        QCOMPARE(widget->font().family(), u"Tahoma"_s);
        QCOMPARE(widget->font().pointSize(), 10);
    }
}

void MainWindowTest::captionNamesTheListFileOnceLoaded() {
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 5, u"https://a.example/"_s));
    MainWindow& window = fixture.start();
    QCOMPARE(window.windowHandle()->title(),
             u"Tarnwick   v1.21    "_s + fixture.home().defaultListFile);
    QCOMPARE(window.listView()->currentRow(), 0);
    QCOMPARE(window.statusText(), u"  Total Links:  1   Unknown: 1   Bad: 0   Good: 0"_s);
    // The changed mark while there are changes not saved: after a change, gone with its undo
    // and with a save.
    const QString caption = window.windowHandle()->title();
    // The delays are set to 600,000 ms, ten minutes, so that no automatic save comes due while the
    // loop runs. Such a save would clear the changed mark by itself and the steps below would
    // prove nothing.
    window.document()->setSaveDelays(600'000, 600'000);
    // The link starts unticked, so Select All is a real change and the caption gains its "*". Undo
    // brings back the saved state and the mark goes, the second Select All sets it again, and Save
    // clears it. The mark is thus expected after the two ID_SELECT_ALL steps and after no other.
    for (const Command id : {ID_SELECT_ALL, ID_UNDO, ID_SELECT_ALL, ID_SAVE}) {
        window.action(id)->trigger();
        const bool changed = id == ID_SELECT_ALL;
        QCOMPARE(window.isWindowModified(), changed);
        QCOMPARE(window.windowHandle()->title(), changed ? caption + u"*"_s : caption);
    }
}

void MainWindowTest::listHasTheFocusAndIsTheOnlyTabStop() {
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 5, u"https://a.example/"_s));
    // Started as the program starts it, without the fixture's help with the focus.
    MainWindow window(fixture.home(), fixture.desktop, fixture.dialogs);
    window.show();
    // Qt gives the keyboard focus only inside the active window, so the window is made active and
    // waited for before focusWidget() is asked. Without that the next comparison could see no
    // focus widget at all.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), window.listView());
    // The space bar ticks the highlighted link rather than pressing a tool bar button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(window.links().at(0).Selected, 1);
    QVERIFY(fixture.dialogs.openAsked.isEmpty());
    // A button with Qt::TabFocus would be a second stop for the Tab key, and Space would then
    // press that button instead of ticking a link.
    for (QToolButton* button : window.toolBar()->findChildren<QToolButton*>()) {
        QVERIFY2(!(button->focusPolicy() & Qt::TabFocus), qPrintable(button->text()));
    }
}

void MainWindowTest::layoutFollowsTheClientSize() {
    struct Case {
        QSize client;
        QRect listView;
        int urlColumn;     // what the URL and Result columns share
        int resultColumn;  // 180 at the first-start size; its part of the room as it grows
    };
    // The list keeps 10 pixels free at each side, 60 above and 30 below: 600 x 350 gives 600 - 20
    // = 580 by 350 - 90 = 260. Column 0 takes 77 and 5 more stay free, which leaves 580 - 77 - 5 =
    // 498 for URL and Result together. Result keeps its share of that room from the first-start
    // size, 180 of 493: for 498 this is 181.8, so 182, and for 922 it is 336.6, so 337.
    const Case cases[] = {
        {{600, 350}, {10, 60, 580, 260}, 498, 182},
        {{595, 270}, {10, 60, 575, 180}, 493, 180},
        {{1024, 700}, {10, 60, 1004, 610}, 922, 337},
    };
    WindowFixture fixture;
    MainWindow& window = fixture.start();
    LinkTableView& view = *window.listView();
    for (const Case& c : cases) {
        window.resize(c.client);
        QCOMPARE(window.size(), c.client);
        QCOMPARE(view.geometry(), c.listView);
        // The Result column, shown, takes its room from the URL column; hidden, it gives it
        // back.
        QVERIFY(view.isResultColumnShown());
        QCOMPARE(view.columnWidth(2), c.resultColumn);
        QCOMPARE(view.columnWidth(1) + view.columnWidth(2), c.urlColumn);
        // Hiding the Result column must leave the URL column as wide as the two were together,
        // which would fail if the room were only shared out on a resize. The column is shown again
        // at once because the next size starts by expecting it.
        view.setResultColumnShown(false);
        QCOMPARE(view.columnWidth(1), c.urlColumn);
        view.setResultColumnShown(true);
        QCOMPARE(view.columnWidth(0), 77);
        const QRect toolBar = window.toolBar()->geometry();
        QCOMPARE(toolBar.topLeft(), QPoint(0, 0));
        // The menu button takes the rest of the width, at the bar's end.
        QCOMPARE(toolBar.width() + window.menuButton()->width(), c.client.width());
        // QRect::right() and bottom() name the last pixel inside the rectangle, one less than
        // position plus size. Hence a neighbour begins at right() + 1, and a bar that touches the
        // window's lower edge has its bottom at height - 1.
        QCOMPARE(window.menuButton()->geometry().left(), toolBar.right() + 1);
        // The limit is the list's top edge at 60. The status bar's limit of 30 further down is the
        // strip left free below the list. A larger font or icon could push either bar over the
        // rows.
        QVERIFY2(toolBar.height() <= 60, "the tool bar overlaps the list");
        const QRect statusBar = window.statusBar()->geometry();
        QCOMPARE(statusBar.left(), 0);
        QCOMPARE(statusBar.width(), c.client.width());
        QCOMPARE(statusBar.bottom(), c.client.height() - 1);
        QVERIFY2(statusBar.height() <= 30, "the status bar overlaps the list");
    }
}

void MainWindowTest::startUpAppliesSettingsSortAndListFont() {
    WindowFixture fixture;
    // The settings have to be written before start(). SortColumn counts from 1, so 1 is the status
    // column, header section 0; SortDirection 1 sorts descending. An nWait of 30000 is what ticks
    // the Long Timeout item.
    fixture.writeSettings({u"Left= 120"_s, u"Top= 80"_s, u"Width= 700"_s, u"Height= 400"_s,
                           u"SortDirection= 1"_s, u"SortColumn= 1"_s, u"nWait= 30000"_s});
    fixture.writeListFile(ListLine(0, 4, u"https://bad.example/"_s) +
                          ListLine(1, 3, u"https://good.example/"_s) +
                          ListLine(0, 5, u"https://new.example/"_s));
    MainWindow& window = fixture.start();
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(120, 80));
    QCOMPARE(window.size(), QSize(700, 400));
    // Descending by status: Unknown, Bad, Good.
    QCOMPARE(Urls(window.links()),
             (QStringList{u"https://new.example/"_s, u"https://bad.example/"_s,
                          u"https://good.example/"_s}));
    // The sorted section shows the image whose index is the direction, here 1. The other section
    // has 4, the value for a section without an arrow.
    QCOMPARE(window.listView()->sortHeader()->sectionImage(0), 1);
    QCOMPARE(window.listView()->sortHeader()->sectionImage(1), 4);
    QCOMPARE(window.listView()->currentRow(), 0);
    QVERIFY(window.action(ID_LONG_TIMEOUT)->isChecked());
    QCOMPARE(window.statusText(), u"  Total Links:  3   Unknown: 1   Bad: 1   Good: 1"_s);
}

void MainWindowTest::listFontFollowsSizeAndAttributes() {
    struct Case {
        int size;
        int attributes;
        int points;  // the size used
        bool bold, italic, underline, strikeOut;
    };
    // A size of 0 falls back to 8 points. The attributes are bits added together: 1 and 2 give
    // bold and italic, 4 and 8 give underline and strike-out. The pairs are tested together, so a
    // mistake that drops one bit of a pair shows up as one wrong flag.
    const Case cases[] = {
        {10, 0, 10, false, false, false, false},
        {0, 0, 8, false, false, false, false},
        {12, 1 | 2, 12, true, true, false, false},
        {9, 4 | 8, 9, false, false, true, true},
    };
    for (const Case& c : cases) {
        WindowFixture fixture;
        fixture.writeSettings({u"FontName=DejaVu Sans"_s, u"FontSize= %1"_s.arg(c.size),
                               u"FontAttr= %1"_s.arg(c.attributes)});
        MainWindow& window = fixture.start();
        const QFont font = window.listView()->font();
        QCOMPARE(font.family(), u"DejaVu Sans"_s);
        // The font is set in pixels, worked out from points at 72 to the inch and the widget's own
        // resolution, then rounded. At 96 dots per inch 12 points are 12 * 96 / 72 = 16 pixels,
        // and 10 points are 13.33, so 13.
        const int pixels =
            static_cast<int>(std::lround(window.listView()->logicalDpiY() * c.points / 72.0));
        QCOMPARE(font.pixelSize(), pixels);
        QCOMPARE(font.bold(), c.bold);
        QCOMPARE(font.italic(), c.italic);
        QCOMPARE(font.underline(), c.underline);
        QCOMPARE(font.strikeOut(), c.strikeOut);
    }
    // Bit 16: the size is the whole cell's height.
    WindowFixture fixture;
    fixture.writeSettings({u"FontName=DejaVu Sans"_s, u"FontSize= 20"_s, u"FontAttr= 16"_s});
    MainWindow& window = fixture.start();
    // At 96 dots per inch 20 points are 26.67, so the cell is 27 pixels high. With bit 16 the
    // whole line has to fit in it, ascent and descent included. The pixel size must therefore come
    // out below 27, which is what tells this case from the plain one, where the pixel size itself
    // would be 27.
    const int cell = static_cast<int>(std::lround(window.listView()->logicalDpiY() * 20 / 72.0));
    QVERIFY(QFontMetrics(window.listView()->font()).height() <= cell);
    QVERIFY(window.listView()->font().pixelSize() < cell);
}

void MainWindowTest::toolBarShowsTenButtonsAndThreeSeparators() {
    struct Button {
        QString label;  // empty: a separator
        QString toolTip;
    };
    // The order matters, since the loop below compares action by action. The ten buttons and three
    // empty entries make 13 actions. The Help button comes last.
    const Button expected[] = {
        {u"Open"_s, u"Select File Containing Links"_s},
        {u"Save As"_s, u"Save Link List to New File"_s},
        {u"New Link"_s, u"Add New Link to List"_s},
        {},
        {u"Select All"_s, u"Select All Items in List"_s},
        {u"UnSelect All"_s, u"UnSelect All Items in List"_s},
        {u"Check Links"_s, u"Check Selected Links (ESC to Cancel)"_s},
        {},
        {u"Remove"_s, u"Remove Selected Items From List"_s},
        {u"Copy"_s, u"Copy Selected Items to Clipboard"_s},
        {u"Append"_s, u"Append Links From Clipboard"_s},
        {},
        {u"Help"_s, u"Online Help"_s},
    };
    WindowFixture fixture;
    MainWindow& window = fixture.start();
    QToolBar* toolBar = window.toolBar();
    QCOMPARE(toolBar->iconSize(), QSize(24, 24));
    const QList<QAction*> actions = toolBar->actions();
    // The ten buttons; the primary menu's button stands at the bar's end, beside it.
    QCOMPARE(actions.size(), std::ssize(expected));
    for (int i = 0; i < std::ssize(expected); ++i) {
        const Button& button = expected[i];
        QWidget* widget = toolBar->widgetForAction(actions[i]);
        QVERIFY(widget != nullptr);
        // The separators are widget actions 9 pixels wide rather than Qt's own, so
        // QAction::isSeparator() is not what tells them apart here. The loop goes on to the next
        // entry because a separator has no label, tool tip or icon to compare.
        if (button.label.isEmpty()) {
            QVERIFY(qobject_cast<QWidgetAction*>(actions[i]) != nullptr);
            QCOMPARE(widget->width(), 9);
            continue;
        }
        auto* toolButton = qobject_cast<QToolButton*>(widget);
        QVERIFY(toolButton != nullptr);
        QCOMPARE(toolButton->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(actions[i]->text(), button.label);
        QCOMPARE(actions[i]->toolTip(), button.toolTip);
        QVERIFY2(!actions[i]->icon().isNull(), qPrintable(button.label + u" has no icon"_s));
        // All ten fit the default width, none hides behind the extension button.
        QVERIFY2(toolButton->isVisible(), qPrintable(button.label));
        QVERIFY(toolButton->geometry().right() < toolBar->width());
    }
    // The menu button: at the window's right edge after the bar, an icon at least as wide as a
    // button's, whether the ten fit or a narrow window sends some into the overflow.
    QToolButton* menu = window.menuButton();
    QVERIFY(!menu->icon().isNull());
    QCOMPARE(menu->iconSize(), QSize(24, 24));
    const int firstWidth = SettingsValues().Width;
    QCOMPARE(window.width(), firstWidth);
    // resize() never goes below a window's minimum size. Without lifting the minimum, the narrow
    // step might never reach 300 pixels and the overflow would not be seen.
    window.setMinimumSize(0, 0);
    for (const int width : {firstWidth, 300}) {
        window.resize(width, window.height());
        QTRY_COMPARE(window.width(), width);
        QVERIFY2(menu->isVisible(), qPrintable(QString::number(width)));
        QVERIFY(menu->width() >= menu->iconSize().width());
        QCOMPARE(menu->geometry().right(), width - 1);
        QVERIFY(menu->geometry().left() > toolBar->geometry().right());
        QCOMPARE(menu->geometry().top(), toolBar->geometry().top());
        // This is the object name QToolBar gives its own overflow button. The button should be
        // visible at 300 pixels, where not every button fits, and hidden at the first-start width.
        // It may not be found at all, hence the null check.
        const auto* more = toolBar->findChild<QToolButton*>(u"qt_toolbar_ext_button"_s);
        QCOMPARE(more != nullptr && more->isVisible(), width == 300);
    }
}

void MainWindowTest::acceleratorsWorkWithTheFocusInTheList() {
    // One server serves all the cases, but each case gets a new fixture and window, because
    // commands such as Remove or Check Links change the list the next case would start from. Links
    // a and c are ticked and b is not, which lets each check tell the ticked rows from the rest.
    HttpTestServer server;
    ServeGoodAndMissing(server);
    QVERIFY(server.listening());
    const QString a = Url(server, u"/good-a"_s);
    const QString b = Url(server, u"/missing-b"_s);
    const QString c = Url(server, u"/good-c"_s);
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        Command command;
        std::function<void(WindowFixture&)> check;
    };
    const Case cases[] = {
        {"F1", Qt::Key_F1, Qt::NoModifier, ID_HELP,
         [](WindowFixture& f) {
             QVERIFY(f.desktop.opened.isEmpty());
             auto* help = f.window().findChild<HelpWindow*>(u"helpWindow"_s);
             QVERIFY(help != nullptr && help->isVisible());
             // The section part of the address is dropped before comparing, so the check holds
             // whichever section of the page F1 opens at.
             QCOMPARE(help->browser()->source().adjusted(QUrl::RemoveFragment).toString(),
                      HelpUrl());
         }},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, ID_SELECT_ALL,
         [](WindowFixture& f) {
             for (const LinkEntry& entry : f.window().links().entries()) {
                 QCOMPARE(entry.Selected, 1);
             }
             QCOMPARE(f.window().listView()->currentRow(), 0);
         }},
        {"Ctrl+U", Qt::Key_U, Qt::ControlModifier, ID_UNSELECT_ALL,
         [](WindowFixture& f) {
             for (const LinkEntry& entry : f.window().links().entries()) {
                 QCOMPARE(entry.Selected, 0);
             }
         }},
        {"Ctrl+B", Qt::Key_B, Qt::ControlModifier, ID_OPEN_IN_BROWSER,
         [a](WindowFixture& f) { QCOMPARE(f.desktop.opened, QList<QUrl>{QUrl(a)}); }},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, ID_CHECK_LINKS,
         [a, b, c](WindowFixture& f) {
             // Ctrl+C starts a check in this program, so the run has to be waited for. The
             // clipboard must still hold its old text afterwards, which shows that the list's
             // usual copy key did not act as well.
             QTRY_VERIFY_WITH_TIMEOUT(f.window().statusText().startsWith(kCompleted),
                                      kRunTimeoutMs);
             QCOMPARE(QGuiApplication::clipboard()->text(), u"clipboard before"_s);
             QCOMPARE(StatusOf(f.window(), a), int{Good});
             QCOMPARE(StatusOf(f.window(), b), int{Unknown});  // not ticked
             QCOMPARE(StatusOf(f.window(), c), int{Good});
         }},
        {"Ctrl+O", Qt::Key_O, Qt::ControlModifier, ID_OPEN,
         [](WindowFixture& f) {
             // No answer was scripted for the Open dialog, so this shows only that it was asked
             // once and was given the current file to start from.
             QCOMPARE(f.dialogs.openAsked, QStringList{f.home().defaultListFile});
         }},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, ID_REMOVE,
         [b](WindowFixture& f) {
             QCOMPARE(Urls(f.window().links()), QStringList{b});
             QCOMPARE(f.window().statusText(),
                      u"  Total Links:  1   Unknown: 1   Bad: 0   Good: 0"_s);
         }},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, ID_APPEND,
         [a, b, c](WindowFixture& f) {
             // Sorted by URL at the start: the "good" ones first.
             // A text that is not a web address goes in once the user has agreed.
             QCOMPARE(f.dialogs.notWebAsked, QList<QStringList>{{u"clipboard before"_s}});
             QCOMPARE(Urls(f.window().links()), (QStringList{a, c, b, u"clipboard before"_s}));
             QCOMPARE(f.window().statusText(),
                      u"  Total Links:  4   Unknown: 4   Bad: 0   Good: 0"_s);
         }},
    };
    for (const Case& key : cases) {
        WindowFixture fixture;
        fixture.writeListFile(ListLine(1, 5, a) + ListLine(0, 5, b) + ListLine(1, 5, c));
        MainWindow& window = fixture.start();
        QVERIFY(window.listView()->hasFocus());
        QGuiApplication::clipboard()->setText(u"clipboard before"_s);
        fixture.dialogs.notWebAnswer = true;
        // Exactly one trigger is expected. Zero would mean that the key went to the list itself or
        // was claimed by two actions at once, which Qt treats as ambiguous and does not trigger.
        QSignalSpy triggered(window.action(key.command), &QAction::triggered);
        Press(window, key.key, key.modifiers);
        QVERIFY2(triggered.count() == 1, key.name);
        key.check(fixture);
        // A failed QCOMPARE or QVERIFY inside the lambda returns from the lambda only. Without
        // this look at currentTestFailed() the loop would go on with the next key, and the report
        // would not say which key had failed.
        if (QTest::currentTestFailed()) {
            qWarning("failed for %s", key.name);
            return;
        }
    }
}

void MainWindowTest::escapeCancelsARunAndNeverCloses() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    WindowFixture fixture;
    // One probe at a time for six links, so a run that is held has most of its links still ahead
    // of it when Esc is pressed.
    fixture.writeSettings({u"PerHost= 1"_s, u"Parallel= 1"_s});
    QByteArray list;
    for (int i = 0; i < 6; ++i) {
        list += ListLine(1, 5, Url(server, u"/good-%1"_s.arg(i)));
    }
    fixture.writeListFile(list);
    MainWindow& window = fixture.start();

    // Esc with no run: nothing happens, and the next run is not cancelled by it.
    Press(window, Qt::Key_Escape);
    QVERIFY(window.isVisible());
    QCOMPARE(fixture.desktop.beeps, 0);
    // A whole run right after the idle Esc. If Esc left a cancel request behind, this run would
    // take it up and end on the cancelled text instead of the completed one.
    QVERIFY(fixture.checkLinks());
    QVERIFY2(window.statusText().startsWith(kCompleted), qPrintable(window.statusText()));

    QVERIFY(fixture.startHeldCheck(server));
    Press(window, Qt::Key_Escape);
    // The end is waited for before release(). The server is still holding its answers here, so
    // only the cancel can have ended the run.
    QVERIFY(fixture.waitForRunEnd());
    server.release();
    QVERIFY(window.isVisible());
    QVERIFY2(window.statusText().startsWith(u"  Link checking cancelled!"_s),
             qPrintable(window.statusText()));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void MainWindowTest::enterAndCtrlBOpenOnlyWebAddresses() {
    struct Case {
        QString url;
        bool opens;
    };
    const Case cases[] = {
        {u"http://example.com/"_s, true},
        {u"https://example.com/a?b=1#c"_s, true},
        {u"HTTPS://EXAMPLE.COM/"_s, true},
        {u"ftp://files.example.com/f.txt"_s, true},
        // Web links as lists hold them, not yet percent-encoded: the browser gets them encoded.
        {u"https://example.com/my page.html"_s, true},
        {u"https://example.com/items/{id}?q=a^b"_s, true},
        {u"file:///etc/passwd"_s, false},
        {u"javascript:alert(1)"_s, false},
        {u"/usr/bin/xterm"_s, false},
        {u"tarnwick-custom://run"_s, false},
        {u"example.com"_s, false},
        {u"http:///no-host"_s, false},
        {QString(), false},
    };
    // Qt has separate key codes for the main Return key and for Enter on the number pad, and the
    // latter comes with the keypad modifier. Both have to be bound for both to work, so both are
    // pressed here along with Ctrl+B.
    const std::pair<int, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Return, Qt::NoModifier},
                                                          {Qt::Key_Enter, Qt::KeypadModifier},
                                                          {Qt::Key_B, Qt::ControlModifier}};
    for (const auto& [key, modifiers] : keys) {
        for (const Case& c : cases) {
            WindowFixture fixture;
            fixture.writeListFile(ListLine(0, 5, c.url));
            MainWindow& window = fixture.start();
            Press(window, key, modifiers);
            if (c.opens) {
                // QUrl parses tolerantly by default, so a space or a brace in the list's text
                // becomes a valid, encoded address. The comparison is made between parsed
                // addresses, not between texts.
                QCOMPARE(fixture.desktop.opened, QList<QUrl>{QUrl(c.url)});
                QCOMPARE(fixture.desktop.beeps, 0);
            } else {
                QVERIFY2(fixture.desktop.opened.isEmpty(), qPrintable(c.url));
                QCOMPARE(fixture.desktop.beeps, 1);
                // The refused address is shown as it stands in the list. For the empty address the
                // text ends right after the colon and space: an entry with no URL is still a row,
                // unlike the empty list further down, which only beeps.
                QCOMPARE(window.statusText(), u"  Not a web address: "_s + c.url);
            }
        }
    }
    // No current row: only a beep.
    WindowFixture fixture;
    MainWindow& window = fixture.start();
    Press(window, Qt::Key_Return);
    QVERIFY(fixture.desktop.opened.isEmpty());
    QCOMPARE(fixture.desktop.beeps, 1);
    QVERIFY(window.isVisible());
}

void MainWindowTest::helpAndListFolderOpenLocalPages() {
    WindowFixture fixture;
    const QString listFile = fixture.path(u"lists/mine.txt"_s);
    // The folder opened at the end of the test comes from this setting, not from the default list
    // file: the path without its last part, "lists".
    fixture.writeSettings({u"FileName="_s + listFile});
    MainWindow& window = fixture.start();
    // F1 needs no browser: with none on the desktop the page shows in its own window.
    fixture.desktop.opens = false;
    window.action(ID_HELP)->trigger();
    auto* help = window.findChild<HelpWindow*>(u"helpWindow"_s);
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());
    QVERIFY(fixture.desktop.opened.isEmpty());
    QVERIFY(fixture.dialogs.problems.isEmpty());
    QVERIFY(help->browser()->toPlainText().contains(u"tarnwick-check"_s));

    // Its table of contents lists the page's sections and moves to them.
    QStringList anchors;
    for (int i = 0; i < help->contents()->topLevelItemCount(); ++i) {
        // Each entry of the contents keeps its section's anchor in the user data of column 0. The
        // test looks sections up by that anchor, so their visible titles can be reworded freely.
        anchors.append(help->contents()->topLevelItem(i)->data(0, Qt::UserRole).toString());
    }
    for (const QString& section : {u"toolbar"_s, u"keys"_s, u"settings"_s, u"cli"_s}) {
        QVERIFY2(anchors.contains(section), qPrintable(anchors.join(u' ')));
    }
    QTreeWidgetItem* keys = help->contents()->topLevelItem(int(anchors.indexOf(u"keys"_s)));
    // Emitting the tree's own signal does what a click on the entry would do, without having to
    // find where the entry is drawn.
    help->contents()->itemClicked(keys, 0);
    QCOMPARE(help->browser()->source().fragment(), u"keys"_s);

    // Find goes round the page's end and says when nothing matches.
    help->findField()->setText(u"tarnwick-check"_s);
    // find() returns whether there was a match, and a match becomes the selection in the browser,
    // which the next line reads. A search without a match returns false and is explained in the
    // note beside the field.
    QVERIFY(help->find(1));
    QCOMPARE(help->browser()->textCursor().selectedText(), u"tarnwick-check"_s);
    help->findField()->setText(u"no such words on the page"_s);
    QVERIFY(!help->find(1));
    QCOMPARE(help->findChild<QLabel*>(u"helpFindNote"_s)->text(), u"Not found"_s);

    // A second F1 shows the same window again.
    help->close();
    // Closing must hide the help window, not delete it: the same pointer is used after the close,
    // and only one HelpWindow may be found below the main window. A new window for each F1 would
    // make the count 2.
    window.action(ID_HELP)->trigger();
    QCOMPARE(window.findChildren<HelpWindow*>().size(), 1);
    QVERIFY(help->isVisible());

    // Open in Browser hands the page to the desktop; so does the list's folder.
    fixture.desktop.opens = true;
    help->findChild<QPushButton*>(u"helpOpenInBrowser"_s)->click();
    window.action(ID_OPEN_LIST_FOLDER)->trigger();
    // Both openings go through the desktop, in the order they were made: first the page, then the
    // folder. Nothing before this point may have used it, which is why the count is exact.
    QCOMPARE(fixture.desktop.opened.size(), 2);
    const QUrl page = fixture.desktop.opened[0];
    QVERIFY(page.isLocalFile());
    QVERIFY(page.toLocalFile().endsWith(u"/help.html"_s));
    QVERIFY2(QFileInfo(page.toLocalFile()).size() > 0, qPrintable(page.toLocalFile()));
    QCOMPARE(fixture.desktop.opened[1], QUrl::fromLocalFile(fixture.path(u"lists"_s)));
    QCOMPARE(fixture.desktop.beeps, 0);
    QVERIFY(fixture.dialogs.problems.isEmpty());
}

void MainWindowTest::popupBeepsWithoutACurrentRow() {
    WindowFixture fixture;
    MainWindow& window = fixture.start();
    // An empty list has no current row for the row commands to act on, so the request is answered
    // with one beep and the menu stays closed.
    OpenContextMenu(window);
    QCOMPARE(fixture.desktop.beeps, 1);
    QVERIFY(!window.popupMenu()->isVisible());
}

void MainWindowTest::popupShowsItsItemsAndTheTimeoutMark() {
    const QStringList expected = {
        u"Check This Link"_s,
        u"Open in Browser"_s,
        u"Copy URL"_s,
        u"Remove This Link"_s,
        QString(),
        u"Select All"_s,
        u"UnSelect All"_s,
        QString(),
        u"Select All Untested Links"_s,
        u"Select All Good Links"_s,
        u"Select All Bad Links"_s,
        u"Select Blocked"_s,
        u"Select Moved Home"_s,
        u"Select Suspicious"_s,
        u"Select Bad in 3 Checks in a Row"_s,
        QString(),
        u"Set Selected Links as Unknown"_s,
        u"Set Selected Links as Good"_s,
        u"Set Selected Links as Bad"_s,
        u"Mark as Not Broken"_s,
        u"Unmark Not Broken"_s,
        QString(),
        u"Open Link List File Folder"_s,
        u"Open Link in Browser"_s,
        u"Edit URL"_s,
        u"Use New Address"_s,
        u"Open Archived Copy"_s,
        u"Use Archived Copy"_s,
        QString(),
        u"Remove Duplicates"_s,
        u"Clear History"_s,
        QString(),
        u"Long Timeout (30s)"_s,
    };
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 5, u"https://a.example/"_s));
    MainWindow& window = fixture.start();
    OpenContextMenu(window);
    QMenu* popup = window.popupMenu();
    QVERIFY(popup->isVisible());
    QCOMPARE(fixture.desktop.beeps, 0);
    QStringList texts;
    for (QAction* item : popup->actions()) {
        // A separator goes in as an empty string, so the comparison covers the grouping as well as
        // the items. Since each action adds one text, an index in the texts is also an index in
        // the menu's actions, which the last check of this test uses. The Long Timeout item is
        // taken as the last action, so an item added after it would break the lines below.
        texts.append(item->isSeparator() ? QString() : item->text());
    }
    QCOMPARE(texts, expected);
    QAction* longTimeout = popup->actions().last();
    QVERIFY(longTimeout->isCheckable());
    QVERIFY(!longTimeout->isChecked());
    popup->close();

    // The item is a switch between two waits: 30000 ms when ticked and 5000 when not. The menu is
    // opened again between the two triggers to see that the tick shown follows the setting.
    longTimeout->trigger();
    QCOMPARE(window.settings().nWait, 30000);
    OpenContextMenu(window);
    QVERIFY(longTimeout->isChecked());
    popup->close();
    longTimeout->trigger();
    QCOMPARE(window.settings().nWait, 5000);
    QVERIFY(!longTimeout->isChecked());
    // The popup's items are the same commands as the tool bar's keys and buttons.
    QCOMPARE(popup->actions()[texts.indexOf(u"Open Link in Browser"_s)],
             window.action(ID_OPEN_IN_BROWSER));
}

void MainWindowTest::popupRowActionsGoToTheRowUnderThePointer() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    QVERIFY(server.listening());
    // In the order the list sorts them.
    const QString a = Url(server, u"/a-good"_s);
    const QString b = Url(server, u"/b-missing"_s);
    const QString c = Url(server, u"/c-good"_s);
    struct Case {
        Command id;
        std::function<void(WindowFixture&, MainWindow&)> check;
    };
    const Case cases[] = {
        {ID_REMOVE_THIS_LINK,
         [&](WindowFixture&, MainWindow& w) {
             // The ticked row and the current row stay.
             QCOMPARE(w.links().size(), 2);
             QCOMPARE(w.links().at(0).Url, a);
             QCOMPARE(w.links().at(1).Url, c);
             // Undo has to put b back at row 1, between a and c, not at the end of the list.
             Press(w, Qt::Key_Z, Qt::ControlModifier);
             QCOMPARE(w.links().size(), 3);
             QCOMPARE(w.links().at(1).Url, b);
         }},
        {ID_COPY_THIS_URL,
         [&](WindowFixture&, MainWindow&) { QCOMPARE(QGuiApplication::clipboard()->text(), b); }},
        {ID_OPEN_THIS_LINK,
         [&](WindowFixture& f, MainWindow&) { QCOMPARE(f.desktop.opened, QList<QUrl>{QUrl(b)}); }},
        {ID_CHECK_THIS_LINK,
         [&](WindowFixture& f, MainWindow& w) {
             // Only the second row may get a verdict. Row 0 is both ticked and current, so if the
             // command used the ticks or the current row instead, a would no longer be Unknown.
             QVERIFY(f.waitForRunEnd());
             QCOMPARE(w.links().at(0).Status, Unknown);
             QCOMPARE(w.links().at(1).Status, Bad);
             QCOMPARE(w.links().at(2).Status, Unknown);
         }},
    };
    for (const Case& test : cases) {
        WindowFixture fixture;
        fixture.writeListFile(ListLine(1, 5, a) + ListLine(0, 5, b) + ListLine(0, 5, c));
        MainWindow& window = fixture.start();
        QCOMPARE(window.listView()->currentRow(), 0);
        // Opened on the second row, its context menu key: the highlight stays on the first.
        QWidget* viewport = window.listView()->viewport();
        const QPoint at =
            window.listView()->visualRect(window.listView()->model()->index(1, 1)).center();
        // The event carries the keyboard as its reason, and no mouse button is pressed, so the
        // current row does not move to b. The menu's row and the current row then differ, which
        // the cases above need.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        QVERIFY(window.popupMenu()->isVisible());
        // The menu is closed before the command is triggered, so the window must still know which
        // row the menu was opened on after the menu has gone.
        window.popupMenu()->close();
        window.action(test.id)->trigger();
        test.check(fixture, window);
        if (QTest::currentTestFailed()) {
            qWarning("case: %s", qPrintable(window.action(test.id)->text()));
            return;
        }
    }
}

void MainWindowTest::headerClicksFlipDirectionAndArrows() {
    struct Step {
        int section;
        int direction;
        int column;
        QStringList order;
        std::array<int, 2> images;
    };
    const QString a = u"https://A.example/"_s;  // Unknown
    const QString b = u"https://b.example/"_s;  // Good
    const QString c = u"https://c.example/"_s;  // Bad
    // A click flips the direction whichever section it hits, and sets the column to that section
    // plus 1. From direction 0, the first click gives 1 on status, so 5, 4, 3: a, c, b. The next
    // gives 0 on the URL: a, b, c. The third gives 1 on the URL: c, b, a. The last gives 0 on
    // status, so 3, 4, 5: b, c, a. The clicked section shows the direction as its image and the
    // other shows 4.
    const Step steps[] = {
        {0, 1, 1, {a, c, b}, {1, 4}},
        {1, 0, 2, {a, b, c}, {4, 0}},
        {1, 1, 2, {c, b, a}, {4, 1}},
        {0, 0, 1, {b, c, a}, {0, 4}},
    };
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 3, b) + ListLine(0, 5, a) + ListLine(0, 4, c));
    MainWindow& window = fixture.start();
    QCOMPARE(Urls(window.links()), (QStringList{a, b, c}));
    for (const Step& step : steps) {
        // The highlight is moved to the last row before each click, so that finding it on row 0
        // afterwards shows that the sort put it there.
        window.listView()->highlightRow(2);
        ClickHeader(window, step.section);
        QCOMPARE(window.settings().SortDirection, step.direction);
        QCOMPARE(window.settings().SortColumn, step.column);
        QCOMPARE(Urls(window.links()), step.order);
        QCOMPARE(window.listView()->sortHeader()->sectionImage(0), step.images[0]);
        QCOMPARE(window.listView()->sortHeader()->sectionImage(1), step.images[1]);
        QCOMPARE(window.listView()->currentRow(), 0);
        QCOMPARE(window.statusText(), u"  Total Links:  3   Unknown: 1   Bad: 1   Good: 1"_s);
    }

    // Values written by hand into the settings: any direction but 0 sorts descending and shows
    // the image of that index, if there is one; another column sorts nothing and shows none.
    struct Odd {
        int direction;
        int column;
        QStringList order;
        std::array<int, 2> images;
        int clicked;  // then a click on this section
        QStringList orderAfter;
        std::array<int, 2> imagesAfter;
    };
    // The file holds b, a, c. Direction 2 on column 2 is descending, c, b, a, and a click makes it
    // 3, which is still descending. Direction -1 becomes -2 and stays descending too. Column 3
    // sorts nothing, so the file's order stays and both sections show 4 until the click sets
    // column 1 and direction 1.
    const Odd odds[] = {
        {2, 2, {c, b, a}, {4, 2}, 1, {c, b, a}, {4, 3}},
        {-1, 1, {a, c, b}, {-1, 4}, 0, {a, c, b}, {-2, 4}},
        {0, 3, {b, a, c}, {4, 4}, 0, {a, c, b}, {1, 4}},
    };
    for (const Odd& odd : odds) {
        WindowFixture oddFixture;
        oddFixture.writeSettings(
            {u"SortDirection=%1"_s.arg(odd.direction), u"SortColumn=%1"_s.arg(odd.column)});
        oddFixture.writeListFile(ListLine(0, 3, b) + ListLine(0, 5, a) + ListLine(0, 4, c));
        MainWindow& oddWindow = oddFixture.start();
        SortHeaderView* header = oddWindow.listView()->sortHeader();
        QCOMPARE(Urls(oddWindow.links()), odd.order);
        QCOMPARE((std::array{header->sectionImage(0), header->sectionImage(1)}), odd.images);
        ClickHeader(oddWindow, odd.clicked);
        // The flip changes the lowest bit only, so 0 and 1 change places, while 2 becomes 3 and -1
        // becomes -2. An odd value is thus never brought back to 0 or 1 by clicking.
        QCOMPARE(oddWindow.settings().SortDirection, odd.direction ^ 1);
        QCOMPARE(Urls(oddWindow.links()), odd.orderAfter);
        QCOMPARE((std::array{header->sectionImage(0), header->sectionImage(1)}), odd.imagesAfter);
    }

    // An empty list: the click still flips and sets the sort, the arrows stay as they were.
    WindowFixture empty;
    MainWindow& emptyWindow = empty.start();
    // The settings change all the same, so the next list loaded is sorted the way that was
    // clicked, while with no rows to sort both sections keep the image 4.
    ClickHeader(emptyWindow, 0);
    QCOMPARE(emptyWindow.settings().SortDirection, 1);
    QCOMPARE(emptyWindow.settings().SortColumn, 1);
    QCOMPARE(emptyWindow.listView()->sortHeader()->sectionImage(0), 4);
    QCOMPARE(emptyWindow.listView()->sortHeader()->sectionImage(1), 4);
}

void MainWindowTest::ticksReachSelectedAtOnce() {
    const QString a = u"https://a.example/"_s;
    const QString b = u"https://b.example/"_s;
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 5, a) + ListLine(0, 5, b));
    MainWindow& window = fixture.start();
    LinkTableView* view = window.listView();

    // Space bar with the focus on the URL cell of the second row.
    view->setCurrentIndex(view->model()->index(1, 1));
    QCOMPARE(view->currentRow(), 1);
    // The current cell is the URL cell, which has no check box. Space must still tick the row's
    // box in column 0, since a user who clicked on the address expects it to.
    Press(window, Qt::Key_Space);
    QCOMPARE(EntryWithUrl(window, b)->Selected, 1);
    QCOMPARE(view->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int{Qt::Checked});
    // A sort refills the view from the entries: the tick stays.
    ClickHeader(window, 1);
    QCOMPARE(Urls(window.links()), (QStringList{b, a}));
    QCOMPARE(EntryWithUrl(window, b)->Selected, 1);
    QCOMPARE(view->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int{Qt::Checked});
    // After the descending sort b stands in row 0 and a in row 1. The row numbers used from here
    // on follow that new order, not the file's.
    view->highlightRow(0);
    Press(window, Qt::Key_Space);
    QCOMPARE(EntryWithUrl(window, b)->Selected, 0);

    // A mouse click on the box of the second row (entry a).
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CheckBoxCentre(view, 1));
    // The same box is clicked twice, and both changes are read from the entries, not from the
    // view. This shows that a click reaches the data at once in both directions and that one click
    // does not toggle twice.
    QCOMPARE(EntryWithUrl(window, a)->Selected, 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CheckBoxCentre(view, 1));
    QCOMPARE(EntryWithUrl(window, a)->Selected, 0);
}

void MainWindowTest::clickingARowKeepsTheCheckBoxesInView() {
    // Enough rows for a vertical scroll bar; every URL fits, so there is no sideways bar.
    QByteArray list;
    // Twenty rows here and one appended below make 21, so the last row is 20, the number the End
    // key is checked against. The numbers are padded to two digits so that sorting by URL keeps
    // them in order.
    for (int i = 0; i < 20; ++i) {
        list += ListLine(0, 5, u"https://site-%1.example/page"_s.arg(i, 2, 10, QChar(u'0')));
    }
    WindowFixture fixture;
    fixture.writeListFile(list);
    MainWindow& window = fixture.start();
    LinkTableView* view = window.listView();
    // The widest URL widens the URL column while the Result column is hidden.
    view->setResultColumnShown(false);
    QVERIFY(view->verticalScrollBar()->maximum() > 0);
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);

    // One URL wider than the view: now the list scrolls sideways, but never by itself.
    QGuiApplication::clipboard()->setText(u"https://wide.example/"_s + QString(400, u'w'));
    window.action(ID_APPEND)->trigger();
    // The column's new width and the scroll bar's range may be worked out only at a later turn of
    // the event loop, so this waits for them. Checking at once could find no sideways bar, and the
    // checks after it would then hold without proving anything.
    QTRY_VERIFY(view->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
    // Append brings its new row into view at the bottom. The click below is aimed at row 1, so the
    // list has to be scrolled back first.
    view->scrollToTop();

    const QPoint urlCell = view->visualRect(view->model()->index(1, 1)).center();
    // An item view scrolls by itself to show a cell that becomes current. With an address wider
    // than the view this would push column 0, and the check boxes in it, out at the left. The
    // sideways position must therefore stay 0 after a left click, a right click and the arrow key.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, urlCell);
    QCOMPARE(view->currentRow(), 1);
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, urlCell);
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
    Press(window, Qt::Key_Down);
    QCOMPARE(view->currentRow(), 2);
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
    // Moving down the list still scrolls it up and down; End and Home go to the last and the
    // first row, as Ctrl+End and Ctrl+Home do.
    Press(window, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(view->currentRow(), 20);
    QVERIFY(view->verticalScrollBar()->value() > 0);
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
    Press(window, Qt::Key_Home);
    QCOMPARE(view->currentRow(), 0);
    QCOMPARE(view->verticalScrollBar()->value(), 0);
    Press(window, Qt::Key_End);
    QCOMPARE(view->currentRow(), 20);
    QVERIFY(view->verticalScrollBar()->value() > 0);
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
}

void MainWindowTest::checkRunMarksRowsAndEndsOnTheCompletionText() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    const QString good1 = Url(server, u"/good-1"_s);
    const QString missing = Url(server, u"/missing"_s);
    const QString unticked = Url(server, u"/good-unticked"_s);
    const QString good3 = Url(server, u"/good-3"_s);
    WindowFixture fixture;
    // The starting statuses are chosen against the outcome: the missing page starts as Good and
    // good3 as Bad. Finding them the other way round at the end shows that the run replaced the
    // old marks. The unticked link would be Good if it were probed, so Unknown shows that it was
    // left alone.
    fixture.writeListFile(ListLine(1, 5, good1) + ListLine(1, 3, missing) +
                          ListLine(0, 5, unticked) + ListLine(1, 4, good3));
    MainWindow& window = fixture.start();
    Press(window, Qt::Key_C, Qt::ControlModifier);
    // Checked straight after the key press, with no turn of the event loop between: the run and
    // its wait cursor must be there as soon as the command returns.
    QVERIFY(window.runController().isChecking());
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QVERIFY(fixture.waitForRunEnd());
    QCOMPARE(window.statusText(),
             u"  Link check completed.    Links Checked:  3    Bad URLs:  1"_s);
    QCOMPARE(StatusOf(window, good1), int{Good});
    QCOMPARE(StatusOf(window, missing), int{Bad});
    QCOMPARE(StatusOf(window, unticked), int{Unknown});
    QCOMPARE(StatusOf(window, good3), int{Good});
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QCOMPARE(fixture.desktop.beeps, 0);
    // The rows show the verdicts, with the reason on the status cell.
    const int missingRow = window.links().indexOfId(EntryWithUrl(window, missing)->Id);
    // The row is found by the entry's id, because the list is sorted at start-up and the order
    // written in the file says nothing certain about rows.
    const QModelIndex missingCell = window.listModel()->index(missingRow, 0);
    QVERIFY(!missingCell.data(Qt::DecorationRole).value<QPixmap>().isNull());
    QVERIFY(!missingCell.data(Qt::ToolTipRole).toString().isEmpty());

    // Nothing ticked: the run probes nothing and beeps.
    Press(window, Qt::Key_U, Qt::ControlModifier);
    // With no ticks left the run still ends on the completed text, with zero counts. The beep is
    // what tells the user that there was nothing to check.
    QVERIFY(fixture.checkLinks());
    QCOMPARE(window.statusText(),
             u"  Link check completed.    Links Checked:  0    Bad URLs:  0"_s);
    QCOMPARE(fixture.desktop.beeps, 1);
}

void MainWindowTest::markingByHandDropsTheCheckReason() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    const QString missing = Url(server, u"/missing"_s);
    const QString good = Url(server, u"/good"_s);
    WindowFixture fixture;
    fixture.writeListFile(ListLine(1, 5, missing) + ListLine(0, 5, good));
    MainWindow& window = fixture.start();
    // Both links are ticked so that both get a verdict with a reason. Only one is marked by hand
    // afterwards, and the other shows that the reasons of unmarked links stay.
    window.action(ID_SELECT_ALL)->trigger();
    QVERIFY(fixture.checkLinks());
    const auto toolTip = [&window](const QString& url) {
        const int row = window.links().indexOfId(EntryWithUrl(window, url)->Id);
        return window.listModel()->index(row, 0).data(Qt::ToolTipRole).toString();
    };
    QVERIFY(!toolTip(missing).isEmpty());
    QVERIFY(!toolTip(good).isEmpty());

    // The reason explained the checked verdict; a status set by hand has none.
    window.action(ID_UNSELECT_ALL)->trigger();
    // Ticks one row through the model, as its check box would. The Set commands work on the ticked
    // links, not on the current row, so this tick decides which link is marked.
    window.listModel()->setData(
        window.listModel()->index(window.links().indexOfId(EntryWithUrl(window, missing)->Id), 0),
        Qt::Checked, Qt::CheckStateRole);
    window.action(ID_SET_GOOD)->trigger();
    QCOMPARE(StatusOf(window, missing), int{Good});
    QCOMPARE(toolTip(missing), QString());
    QVERIFY(!toolTip(good).isEmpty());  // not ticked, not marked
}

void MainWindowTest::selectBlockedMovedHomeAndSuspiciousTickByTheLastCheckAndUndo() {
    const QString wall = u"https://wall.example/a"_s;
    const QString home = u"https://home.example/old"_s;
    const QString missing = u"https://missing.example/x"_s;
    const QString unchecked = u"https://unchecked.example/"_s;
    const QString soft = u"https://soft.example/gone"_s;
    const QString login = u"https://login.example/private"_s;
    const QString refresh = u"https://refresh.example/old"_s;
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 4, wall) + ListLine(0, 3, home) + ListLine(0, 4, missing) +
                          ListLine(0, 5, unchecked) + ListLine(0, 3, soft) + ListLine(0, 3, login) +
                          ListLine(0, 3, refresh));
    MainWindow& window = fixture.start();
    QList<LinkResult> results;
    // Builds a verdict by hand, carrying the id of the entry it belongs to. This gives the test
    // kinds of result that the local server's plain good and missing answers do not produce, and
    // needs no run.
    const auto result = [&](const QString& url, std::int32_t status, ResultKind kind,
                            const QString& reason) {
        LinkResult r;
        r.id = EntryWithUrl(window, url)->Id;
        r.url = url;
        r.status = status;
        r.kind = kind;
        r.reason = reason;
        results.append(r);
    };
    result(wall, Bad, ResultKind::Blocked, BotWallText("Cloudflare"));
    result(home, Good, ResultKind::MovedHome, MovedHomeText());
    result(missing, Bad, ResultKind::NotFound, u"HTTP 404"_s);
    result(soft, Good, ResultKind::Soft404, u"the page says 'Not found'"_s);
    result(login, Good, ResultKind::Login, u"redirected to a login page"_s);
    result(refresh, Good, ResultKind::RefreshToBroken,
           u"the page moves on to https://refresh.example/new, which answers 404"_s);
    window.listModel()->applyResults(results);
    const auto ticked = [&window] {
        QStringList urls;
        for (const LinkEntry& e : window.links().entries()) {
            if (e.Selected != 0) {
                urls.append(e.Url);
            }
        }
        urls.sort();  // whatever order the list is sorted in
        return urls;
    };
    const auto toolTip = [&window](const QString& url) {
        const int row = window.links().indexOfId(EntryWithUrl(window, url)->Id);
        return window.listModel()->index(row, 0).data(Qt::ToolTipRole).toString();
    };
    // The tool tip is the reason followed by the kind in brackets. A bot wall's reason is shown
    // alone, as the last check of this test compares.
    QCOMPARE(toolTip(missing), u"HTTP 404 (not found)"_s);
    QCOMPARE(toolTip(home), MovedHomeText() + u" (moved home)"_s);
    QCOMPARE(toolTip(soft), u"the page says 'Not found' (soft 404)"_s);

    struct Step {
        Command command;
        QStringList ticked;
    };
    // Each Select command adds to the ticks already there: after Suspicious, which takes the
    // login, refresh and soft 404 results, Blocked adds the wall and leaves the other three. Each
    // command is one undo step, so the two undos take back Blocked and then Suspicious, and Redo
    // brings back Suspicious alone. The home link was Good and is ticked only by its own command.
    const Step steps[] = {
        {ID_SELECT_SUSPICIOUS, {login, refresh, soft}},
        {ID_SELECT_BLOCKED, {login, refresh, soft, wall}},
        {ID_UNDO, {login, refresh, soft}},
        {ID_UNDO, {}},
        {ID_REDO, {login, refresh, soft}},
        {ID_SELECT_MOVED_HOME, {home, login, refresh, soft}},
        {ID_SELECT_BLOCKED, {home, login, refresh, soft, wall}},
    };
    for (const Step& step : steps) {
        window.action(step.command)->trigger();
        QCOMPARE(ticked(), step.ticked);
    }
    // A status set by hand drops the verdict, and with it the kind.
    window.action(ID_SET_GOOD)->trigger();
    window.action(ID_UNSELECT_ALL)->trigger();
    window.action(ID_SELECT_BLOCKED)->trigger();
    QCOMPARE(ticked(), QStringList());
    // The Select Blocked just above ticked nothing and so left no undo step. That is why two undos
    // are enough to get back past Unselect All and Set Good. If commands without effect were
    // recorded, the second undo would stop one step short and the wall would have no verdict here.
    window.action(ID_UNDO)->trigger();  // Unselect All
    window.action(ID_UNDO)->trigger();  // Set Good: the verdict comes back with its kind
    window.action(ID_UNSELECT_ALL)->trigger();
    window.action(ID_SELECT_BLOCKED)->trigger();
    QCOMPARE(ticked(), QStringList{wall});
    QCOMPARE(toolTip(wall), BotWallText("Cloudflare"));
}

void MainWindowTest::secondStartDuringARunBeeps() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    WindowFixture fixture;
    fixture.writeListFile(ListLine(1, 5, Url(server, u"/good-1"_s)) +
                          ListLine(1, 5, Url(server, u"/missing-2"_s)));
    MainWindow& window = fixture.start();
    QVERIFY(fixture.startHeldCheck(server));
    // Waits until both requests are held at the server. The total of 2 checked at the end then
    // means that the second start sent nothing, neither a repeat nor a new probe.
    QTRY_VERIFY_WITH_TIMEOUT(server.waiting() == 2, kRunTimeoutMs);
    window.action(ID_CHECK_LINKS)->trigger();
    QCOMPARE(fixture.desktop.beeps, 1);
    QVERIFY(window.runController().isChecking());
    server.release();
    QVERIFY(fixture.waitForRunEnd());
    QCOMPARE(window.statusText(),
             u"  Link check completed.    Links Checked:  2    Bad URLs:  1"_s);
    QCOMPARE(server.totalRequests(), 2);
}

void MainWindowTest::doubleClickChecksTheCurrentRowAlone() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    const QString first = Url(server, u"/good-first"_s);
    const QString second = Url(server, u"/good-second"_s);
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 5, first) + ListLine(1, 5, second));
    MainWindow& window = fixture.start();
    LinkTableView* view = window.listView();
    const QPoint urlCell = view->visualRect(view->model()->index(0, 1)).center();
    // The ticks are set the other way round on purpose: the row clicked is unticked and the other
    // is ticked. A double click that started an ordinary run would check the second link instead
    // of the first.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, urlCell);
    QVERIFY(window.runController().isChecking());
    QVERIFY(fixture.waitForRunEnd());
    QCOMPARE(StatusOf(window, first), int{Good});  // probed although not ticked
    QCOMPARE(StatusOf(window, second), int{Unknown});
    QCOMPARE(window.statusText(),
             u"  Link check completed.    Links Checked:  1    Bad URLs:  0"_s);

    // Below the last row there is no current row: a beep and no run.
    WindowFixture emptyFixture;
    MainWindow& empty = emptyFixture.start();
    // With no rows any point in the viewport lies below the last one, so the same event finds no
    // current row.
    QTest::mouseDClick(empty.listView()->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    QCOMPARE(emptyFixture.desktop.beeps, 1);
    QVERIFY(!empty.runController().isChecking());
}

void MainWindowTest::changesDuringARunKeepResultsOnTheirLinks() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    const QString a = Url(server, u"/a-good"_s);
    const QString b = Url(server, u"/b-missing"_s);
    const QString c = Url(server, u"/c-good"_s);
    const QString d = Url(server, u"/d-missing"_s);
    const QString e = Url(server, u"/e-good"_s);
    const QString edited = Url(server, u"/d-good-edited"_s);
    const QString appended = Url(server, u"/f-good-appended"_s);
    WindowFixture fixture;
    fixture.writeListFile(ListLine(1, 5, a) + ListLine(1, 5, b) + ListLine(1, 5, c) +
                          ListLine(1, 5, d) + ListLine(1, 5, e));
    MainWindow& window = fixture.start();
    // The server holds its answers from here to release(), so each change below is made while the
    // run still has its five links out or waiting.
    QVERIFY(fixture.startHeldCheck(server));

    ClickHeader(window, 1);  // descending by URL: e, d, c, b, a
    QCOMPARE(Urls(window.links()), (QStringList{e, d, c, b, a}));
    Press(window, Qt::Key_U, Qt::ControlModifier);
    // Row 0 is e after the sort. Unticking everything first and then ticking only this row makes
    // Remove take e and nothing else, while a probe for it may still be under way.
    window.listModel()->setData(window.listModel()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    Press(window, Qt::Key_X, Qt::ControlModifier);  // removes e
    QCOMPARE(Urls(window.links()), (QStringList{d, c, b, a}));
    fixture.dialogs.editAnswer = edited;
    window.listView()->highlightRow(0);
    window.action(ID_EDIT_URL)->trigger();  // d's verdict no longer belongs to this entry
    QGuiApplication::clipboard()->setText(appended);
    Press(window, Qt::Key_V, Qt::ControlModifier);
    // One link removed and one appended leaves five. The appended link goes to the end, since
    // Append does not sort, and the edited one keeps its place.
    QCOMPARE(Urls(window.links()), (QStringList{edited, c, b, a, appended}));

    server.release();
    QVERIFY(fixture.waitForRunEnd());
    QVERIFY2(window.statusText().startsWith(kCompleted), qPrintable(window.statusText()));
    QCOMPARE(StatusOf(window, a), int{Good});
    QCOMPARE(StatusOf(window, b), int{Bad});
    QCOMPARE(StatusOf(window, c), int{Good});
    // The edited address would be answered as good and the old one as missing. Unknown therefore
    // rules out both mistakes: the old address's Bad landing on the entry, and a verdict for an
    // address that the run never started on.
    QCOMPARE(StatusOf(window, edited), int{Unknown});
    QCOMPARE(StatusOf(window, appended), int{Unknown});
    QCOMPARE(window.links().size(), 5);
    // Each row's image is its own entry's.
    const QImage unknownImage = StatusKindImages().unknown.toImage();
    for (int row = 0; row < window.links().size(); ++row) {
        const bool marked = window.links().at(row).Status != Unknown;
        const QPixmap shown =
            window.listModel()->index(row, 0).data(Qt::DecorationRole).value<QPixmap>();
        QVERIFY(!shown.isNull());
        // A row must show something other than the Unknown image exactly when its entry has a
        // verdict. After the sort, the removal and the append, an image kept by row number would
        // be on the wrong line.
        QCOMPARE(shown.toImage() != unknownImage, marked);
    }
}

void MainWindowTest::closingWritesListAndSettingsByteForByte() {
    WindowFixture fixture;
    fixture.writeListFile(ListLine(1, 3, u"https://a.example/"_s) +
                          ListLine(0, 5, u"https://b.example/"_s));
    MainWindow& window = fixture.start();
    window.move(150, 120);
    window.resize(640, 300);
    // The window starts sorted by URL with direction 0. One click on the status header makes it
    // direction 1 and column 1, the two values expected in the settings below, and puts b (5)
    // before a (3) in the file.
    ClickHeader(window, 0);  // descending by status: b, a
    window.action(ID_LONG_TIMEOUT)->trigger();
    QVERIFY(fixture.close());
    QCOMPARE(ReadBytes(fixture.home().defaultListFile),
             QByteArray(" 0 | 5 | https://b.example/\r\n 1 | 3 | https://a.example/\r\n"));
    // Text values follow the "=" directly and numbers have one space before them; the lines end in
    // CR LF and the keys come in this order. Settings the test never touched, such as Parallel=
    // 64, are written with their defaults. Both files are spelled out as literal bytes, so a
    // change to the format cannot hide behind a helper that changed with it.
    const QByteArray settings =
        "[All]\r\nLeft= 150\r\nTop= 120\r\nWidth= 640\r\nHeight= 300\r\n"
        "FontName=Tahoma\r\nFileName=" +
        fixture.home().defaultListFile.toUtf8() +
        "\r\nFontSize= 10\r\nFontAttr= 0\r\nSortDirection= 1\r\n"
        "SortColumn= 1\r\nnWait= 30000\r\nParallel= 64\r\nPerHost= 4\r\nResultColumn= 1\r\n";
    QCOMPARE(ReadBytes(fixture.home().settingsPath), settings);
}

void MainWindowTest::closingDuringARunSavesTheListAsItStands() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    const QString done = Url(server, u"/good-done"_s);
    const QString pending = Url(server, u"/good-pending"_s);
    WindowFixture fixture;
    fixture.writeListFile(ListLine(1, 5, done) + ListLine(0, 5, pending));
    {
        MainWindow& window = fixture.start();
        // Only the first link is ticked, so this first run gives it status 3 and leaves the other
        // at 5. Select All then ticks both, and the second run starts on both but gets no answer.
        // The file must hold exactly that state: two ticks, one old verdict and one Unknown.
        QVERIFY(fixture.checkLinks());
        window.listView()->highlightRow(1);
        window.action(ID_SELECT_ALL)->trigger();
        QVERIFY(fixture.startHeldCheck(server));
        QVERIFY(fixture.close());
    }
    // The window goes while its run is under way; the run stops with it.
    fixture.destroyWindow();
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QCOMPARE(ReadBytes(fixture.home().defaultListFile),
             ListLine(1, 3, done) + ListLine(1, 5, pending));
    server.release();
}

void MainWindowTest::failedSaveAtExitAsks() {
    struct Case {
        const char* name;
        QList<SaveFailureChoice> answers;
        bool createFolderOnAsk;  // the user fixes the cause before Retry
        bool saveAsElsewhere;
        bool closes;
        int asked;
    };
    // Answers are used up in order, one for each failed save. With "retry, cancel" the first save
    // fails and Retry tries again, which fails too, so the question comes twice. In "retry after a
    // fix" the folder exists by the time Retry saves, so one question is enough.
    const Case cases[] = {
        {"cancel", {SaveFailureChoice::Cancel}, false, false, false, 1},
        {"retry, cancel",
         {SaveFailureChoice::Retry, SaveFailureChoice::Cancel},
         false,
         false,
         false,
         2},
        {"retry after a fix", {SaveFailureChoice::Retry}, true, false, true, 1},
        {"save as", {SaveFailureChoice::SaveAs}, false, true, true, 1},
        {"quit", {SaveFailureChoice::Quit}, false, false, true, 1},
    };
    for (const Case& c : cases) {
        WindowFixture fixture;
        // The folder "missing" is never made here, so saving the list has to fail. The new link
        // below is the change that makes a save necessary at all.
        const QString listFile = fixture.path(u"missing/list.txt"_s);
        const QString rescue = fixture.path(u"rescued.txt"_s);
        fixture.writeSettings({u"FileName="_s + listFile});
        MainWindow& window = fixture.start();
        window.action(ID_NEW_LINK)->trigger();
        fixture.dialogs.failureAnswers = c.answers;
        if (c.saveAsElsewhere) {
            fixture.dialogs.saveAnswer = rescue;
        }
        if (c.createFolderOnAsk) {
            // Runs while the question is up, just as a user would create the folder in another
            // program before pressing Retry. Creating it earlier would let the first save succeed,
            // and nothing would be asked.
            fixture.dialogs.onAsked = [&fixture] { QDir().mkpath(fixture.path(u"missing"_s)); };
        }
        const bool closed = fixture.close();
        QVERIFY2(closed == c.closes, c.name);
        QVERIFY2(fixture.dialogs.failureAsked.size() == c.asked, c.name);
        QVERIFY(fixture.dialogs.failureAsked[0].startsWith(listFile + u": "_s));
        // The question starts with the file's path, a colon and a space. Being longer than that
        // means that a reason follows.
        QVERIFY(fixture.dialogs.failureAsked[0].size() > listFile.size() + 2);
        QCOMPARE(window.isVisible(), !c.closes);
        const QByteArray line = ListLine(0, 5, QStringView(kSampleUrl).toString());
        if (c.createFolderOnAsk) {
            QCOMPARE(ReadBytes(listFile), line);
        }
        if (c.saveAsElsewhere) {
            QCOMPARE(ReadBytes(rescue), line);
            QVERIFY(ReadBytes(fixture.home().settingsPath)
                        .contains("FileName=" + rescue.toUtf8() + "\r\n"));
        }
        if (!c.closes) {
            // A window that stays open has not written its settings either: the file still holds
            // just the one line written at the start of the case. Only a close that goes through
            // fills in the rest.
            QCOMPARE(ReadBytes(fixture.home().settingsPath),
                     "[All]\r\nFileName=" + listFile.toUtf8() + "\r\n");
        } else if (!c.saveAsElsewhere) {
            QVERIFY(ReadBytes(fixture.home().settingsPath)
                        .contains("FileName=" + listFile.toUtf8() + "\r\n"));
        }
        // Quit is the one answer that gives up the list. The file must not appear, but the
        // settings are saved all the same and still name it.
        if (c.answers.last() == SaveFailureChoice::Quit) {
            QVERIFY(!QFileInfo::exists(listFile));
        }
    }
}

void MainWindowTest::openSavesFirstAndLoadsTheChosenFile() {
    const QString a = u"https://a.example/"_s;
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 5, a));
    // The second line is a bare address without tick or status, and it is read as a link with
    // status Unknown. The file has z before y, so the order checked below also shows that a list
    // is sorted when it is opened.
    const QString other = fixture.writeFile(
        u"other.txt"_s, ListLine(1, 3, u"https://z.example/"_s) + "https://y.example/\r\n");
    MainWindow& window = fixture.start();
    Press(window, Qt::Key_A, Qt::ControlModifier);

    // Cancelled: the changed list was still saved first, and stays loaded.
    Press(window, Qt::Key_O, Qt::ControlModifier);
    // The old list is saved before the dialog is shown, so the tick from Ctrl+A is in the file
    // even though nothing was chosen. The dialog gets the current file as its starting point.
    QCOMPARE(fixture.dialogs.openAsked, QStringList{fixture.home().defaultListFile});
    QCOMPARE(ReadBytes(fixture.home().defaultListFile), ListLine(1, 5, a));
    QCOMPARE(Urls(window.links()), QStringList{a});

    fixture.dialogs.openAnswer = other;
    Press(window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(window.settings().FileName, other);
    QCOMPARE(Urls(window.links()), (QStringList{u"https://y.example/"_s, u"https://z.example/"_s}));
    QCOMPARE(window.windowHandle()->title(), u"Tarnwick   v1.21    "_s + other);
    QCOMPARE(window.listView()->currentRow(), 0);
    QCOMPARE(window.statusText(), u"  Total Links:  2   Unknown: 1   Bad: 0   Good: 1"_s);

    // The list cannot be saved and the question is cancelled: Open says so and keeps it.
    WindowFixture failing;
    failing.writeSettings({u"FileName="_s + failing.path(u"missing/list.txt"_s)});
    MainWindow& failingWindow = failing.start();
    failingWindow.action(ID_NEW_LINK)->trigger();
    failing.dialogs.openAnswer = other;
    failingWindow.action(ID_OPEN)->trigger();
    // The dialog does not even come up. Had a file been chosen first, the new link, which exists
    // only in the window, would be lost when the other list replaced it.
    QVERIFY(failing.dialogs.openAsked.isEmpty());
    QVERIFY2(failingWindow.statusText().startsWith(u"  List not saved, nothing opened: "_s),
             qPrintable(failingWindow.statusText()));
    QCOMPARE(failingWindow.links().size(), 1);
}

void MainWindowTest::saveAsWritesTheNewFileAndNamesIt() {
    const QString a = u"https://a.example/"_s;
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 5, a));
    MainWindow& window = fixture.start();
    const QString chosen = fixture.path(u"saved.txt"_s);
    fixture.dialogs.saveAnswer = chosen;
    window.action(ID_NEW_LINK)->trigger();
    window.action(ID_SAVE_AS)->trigger();
    QCOMPARE(fixture.dialogs.saveAsked, QStringList{fixture.home().defaultListFile});
    const QByteArray sample = ListLine(0, 5, QStringView(kSampleUrl).toString());
    // A new link goes in at the top, so the sample line comes first. The old file keeps its one
    // line: Save As writes the change to the new name only.
    QCOMPARE(ReadBytes(chosen), sample + ListLine(0, 5, a));
    QCOMPARE(ReadBytes(fixture.home().defaultListFile), ListLine(0, 5, a));
    QCOMPARE(window.windowHandle()->title(), u"Tarnwick   v1.21    "_s + chosen);
    QCOMPARE(window.settings().FileName, chosen);

    // A failed save says why and leaves the current file as it was.
    const QString status = window.statusText();
    fixture.dialogs.saveAnswer = fixture.path(u"missing/saved.txt"_s);
    window.action(ID_SAVE_AS)->trigger();
    QVERIFY2(window.statusText().startsWith(u"  List not saved: "_s),
             qPrintable(window.statusText()));
    QVERIFY(window.statusText() != status);
    // The name in the settings and the caption change only once a save has succeeded. Otherwise
    // later saves would go to a file that could not be written.
    QCOMPARE(window.settings().FileName, chosen);
    QCOMPARE(window.windowHandle()->title(), u"Tarnwick   v1.21    "_s + chosen);

    // Cancelled: nothing changes.
    fixture.dialogs.saveAnswer.clear();
    window.action(ID_SAVE_AS)->trigger();
    QCOMPARE(window.settings().FileName, chosen);
}

void MainWindowTest::editUrlTrimsKeepsTheTickAndForgetsTheVerdict() {
    struct Case {
        QString answer;
        bool notWebAnswer;  // added all the same when it is not a web address?
        QString expected;
        int status;
        QList<QStringList> notWebAsked;
    };
    const QString original = u"https://old.example/"_s;
    // The first case is a null string, which means cancelled; three blanks are an answer, which
    // trims to an empty address. Empty text or "not a url at all" makes the window ask first, and
    // a No keeps the old address with its verdict. The last case differs only by a blank, so after
    // trimming nothing has changed and the verdict stays Bad.
    const Case cases[] = {
        {QString(), true, original, Bad, {}},  // cancelled
        {u"   "_s, true, QString(), Unknown, {{QString()}}},
        {u"not a url at all"_s, false, original, Bad, {{u"not a url at all"_s}}},
        {u"  https://new.example/p  "_s, false, u"https://new.example/p"_s, Unknown, {}},
        {original + u" "_s, false, original, Bad, {}},  // the same address: nothing changed
    };
    for (const Case& c : cases) {
        WindowFixture fixture;
        fixture.writeListFile(ListLine(1, 4, original));
        MainWindow& window = fixture.start();
        LinkTableModel& model = *window.listModel();
        const EntryId id = window.links().at(0).Id;
        // The list file holds a status but no reason. One is set here as a run would have left it,
        // so that the test can see it being dropped, kept or brought back.
        model.setLastCheck(id, {u"HTTP 404"_s, ResultKind::Other});
        fixture.dialogs.editAnswer = c.answer;
        fixture.dialogs.notWebAnswer = c.notWebAnswer;
        window.action(ID_EDIT_URL)->trigger();
        QCOMPARE(fixture.dialogs.editAsked, QStringList{original});
        QCOMPARE(fixture.dialogs.notWebAsked, c.notWebAsked);
        QCOMPARE(window.links().at(0).Url, c.expected);
        // A new address has not been checked: Unknown, and the old verdict is gone.
        QCOMPARE(window.links().at(0).Status, c.status);
        QCOMPARE(model.lastCheck(id).reason.isEmpty(), c.status == Unknown);
        QCOMPARE(window.links().at(0).Selected, 1);
        QCOMPARE(model.index(0, 1).data().toString(), c.expected);
        QVERIFY(model.index(0, 2).data().toString().isEmpty());
        if (c.status == Unknown) {
            // Undo has to bring back address, status and reason together. With the address alone,
            // the old link would stand as Unknown though it had been checked.
            window.action(ID_UNDO)->trigger();
            QCOMPARE(window.links().at(0).Url, original);
            QCOMPARE(window.links().at(0).Status, int{Bad});
            QCOMPARE(model.lastCheck(id).reason, u"HTTP 404"_s);
        }
    }
    // The box gets the whole URL, however long, and gives back the whole edit; no current
    // row only beeps.
    WindowFixture fixture;
    // At more than 2000 characters, a limit on the way into or out of the dialog would cut the
    // address, and one of the two comparisons would fail.
    const QString longUrl = u"https://long.example/"_s + QString(2000, u'x');
    fixture.writeListFile(ListLine(0, 5, longUrl));
    MainWindow& window = fixture.start();
    fixture.dialogs.editAnswer = longUrl + u"/y"_s;
    window.action(ID_EDIT_URL)->trigger();
    QCOMPARE(fixture.dialogs.editAsked, QStringList{longUrl});
    QCOMPARE(window.links().at(0).Url, longUrl + u"/y"_s);
    WindowFixture empty;
    MainWindow& emptyWindow = empty.start();
    emptyWindow.action(ID_EDIT_URL)->trigger();
    QVERIFY(empty.dialogs.editAsked.isEmpty());
    QCOMPARE(empty.desktop.beeps, 1);
}

void MainWindowTest::copyAppendAndNewLink() {
    const QString u1 = u"https://1.example/"_s;
    const QString u2 = u"https://2.example/"_s;
    const QString u3 = u"https://3.example/"_s;
    const QString u4 = u"https://4.example/"_s;
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 5, u1) + ListLine(1, 5, u2) + ListLine(0, 5, u3) +
                          ListLine(0, 5, u4));
    MainWindow& window = fixture.start();
    QClipboard* clipboard = QGuiApplication::clipboard();

    // A box ticked with the space bar counts at once.
    window.listView()->highlightRow(3);
    // Ticks row 3, u4, just before the copy. Together with u2 from the file that makes two links,
    // and they are copied from the bottom of the list up, with CR LF between them and none after
    // the last.
    Press(window, Qt::Key_Space);
    window.action(ID_COPY)->trigger();
    QCOMPARE(clipboard->text(), u4 + u"\r\n"_s + u2);
    QCOMPARE(fixture.desktop.beeps, 0);

    Press(window, Qt::Key_U, Qt::ControlModifier);
    clipboard->setText(u"before"_s);
    window.action(ID_COPY)->trigger();
    // A copy without ticked links leaves the clipboard as it was, so text copied in another
    // program is not lost to a slip.
    QCOMPARE(clipboard->text(), u"before"_s);
    QCOMPARE(fixture.desktop.beeps, 1);
    QCOMPARE(window.statusText(), u"  Nothing copied. No links were selected!"_s);

    clipboard->setText(u"  \r\n  "_s);
    window.action(ID_APPEND)->trigger();
    // The text holds only blanks and a line end, so there is no link to add. The count is now 2
    // because the beep of the empty copy above is still in it.
    QCOMPARE(fixture.desktop.beeps, 2);
    QCOMPARE(window.links().size(), 4);

    // Lines in the list's own format keep their tick and status, so links can be moved between two
    // windows without a new check. The statuses 3 and 4 are the one Good and the one Bad in the
    // summary below.
    clipboard->setText(u" 1 | 3 | https://5.example/\r\n 0 | 4 | https://6.example/\r\n"_s);
    window.action(ID_APPEND)->trigger();
    QCOMPARE(Urls(window.links()),
             (QStringList{u1, u2, u3, u4, u"https://5.example/"_s, u"https://6.example/"_s}));
    QCOMPARE(window.links().at(4).Selected, 1);
    QCOMPARE(window.links().at(4).Status, int{Good});
    QCOMPARE(window.statusText(), u"  Total Links:  6   Unknown: 4   Bad: 1   Good: 1"_s);

    window.action(ID_NEW_LINK)->trigger();
    QCOMPARE(window.links().size(), 7);
    QCOMPARE(window.links().at(0).Url, QStringView(kSampleUrl).toString());
    QCOMPARE(window.links().at(0).Status, int{Unknown});
    QCOMPARE(window.links().at(0).Selected, 0);
    QCOMPARE(window.listModel()->rowCount(), 7);
    QCOMPARE(window.statusText(), u"  Total Links:  7   Unknown: 5   Bad: 1   Good: 1"_s);
}

void MainWindowTest::impossibleGeometryGivesTheDefault() {
    struct Case {
        QStringList settings;
        QRect expected;
    };
    const QRect fallback(300, 300, 595, 270);
    // One impossible value drops the whole rectangle, not just itself: with a Width of "abc" the
    // valid Height of 200 is ignored as well and the window opens at 595 x 270. Values that are
    // merely absent take their own defaults, as in the last case, where the given place is kept
    // with the default size. At Left -200 the window still shows 595 - 200 = 395 pixels of its
    // width.
    const Case cases[] = {
        {{u"Width= 0"_s}, fallback},
        {{u"Height= -5"_s}, fallback},
        {{u"Width=abc"_s, u"Height= 200"_s}, fallback},
        {{u"Left= 5000"_s, u"Top= 5000"_s}, fallback},
        {{u"Left= -3000"_s, u"Top= 100"_s}, fallback},
        {{u"Left= 40"_s, u"Top= 50"_s, u"Width= 500"_s, u"Height= 200"_s}, {40, 50, 500, 200}},
        // Partly off the screen, but its top edge can be grabbed: left where it is.
        {{u"Left= -200"_s, u"Top= 10"_s}, {-200, 10, 595, 270}},
    };
    for (const Case& c : cases) {
        WindowFixture fixture;
        fixture.writeSettings(c.settings);
        MainWindow& window = fixture.start();
        QVERIFY2(window.isVisible(), qPrintable(c.settings.join(u' ')));
        QCOMPARE(QRect(window.frameGeometry().topLeft(), window.size()), c.expected);
        QVERIFY(fixture.close());
        // Closing writes the geometry really used, so a broken value in the settings file is
        // replaced and does not come back at the next start.
        QVERIFY(ReadBytes(fixture.home().settingsPath)
                    .contains("Width= " + QByteArray::number(c.expected.width()) + "\r\n"));
    }
}

void MainWindowTest::failedOpeningsSayWhatFailed() {
    WindowFixture fixture;
    const QString listFile = fixture.path(u"lists/mine.txt"_s);
    fixture.writeSettings({u"FileName="_s + listFile});
    MainWindow& window = fixture.start();
    window.action(ID_NEW_LINK)->trigger();
    fixture.desktop.opens = false;
    window.action(ID_HELP)->trigger();
    window.findChild<QPushButton*>(u"helpOpenInBrowser"_s)->click();
    window.action(ID_OPEN_LIST_FOLDER)->trigger();
    window.listView()->highlightRow(0);
    window.action(ID_OPEN_IN_BROWSER)->trigger();
    // Three refusals by the desktop: the help page's button, the list's folder and the link. The
    // Help command itself adds none, since the page shows in the program's own window. The order
    // of the messages is the order of the actions above.
    QCOMPARE(fixture.dialogs.problems.size(), 3);
    QVERIFY2(fixture.dialogs.problems[0].startsWith(u"The help page could not be opened"_s) &&
                 fixture.dialogs.problems[0].contains(u"help.html"_s),
             qPrintable(fixture.dialogs.problems[0]));
    QVERIFY(fixture.dialogs.problems[1].contains(fixture.path(u"lists"_s)));
    QVERIFY(fixture.dialogs.problems[2].contains(QStringView(kSampleUrl).toString()));

    // With no list file set, the question at close says so instead of naming a blank path.
    WindowFixture unnamed;
    unnamed.writeSettings({u"FileName="_s});
    MainWindow& unnamedWindow = unnamed.start();
    unnamedWindow.action(ID_NEW_LINK)->trigger();
    unnamed.dialogs.failureAnswers = {SaveFailureChoice::Quit};
    QVERIFY(unnamed.close());
    // The message normally begins with the path and a colon. With no path only the colon and the
    // reason are left, and that reason has to make sense alone.
    QCOMPARE(unnamed.dialogs.failureAsked, QStringList{u": no list file is set"_s});
}

void MainWindowTest::newLinkAndAppendShowTheirRows() {
    QByteArray list;
    for (int i = 0; i < 60; ++i) {
        list += ListLine(0, 5, u"https://site-%1.example/"_s.arg(i, 2, 10, QChar(u'0')));
    }
    WindowFixture fixture;
    fixture.writeListFile(list);
    MainWindow& window = fixture.start();
    LinkTableView* view = window.listView();
    // A row that shows only in part counts as in view, because intersects() needs just one common
    // pixel.
    const auto inView = [view](int row) {
        return view->viewport()->rect().intersects(view->visualRect(view->model()->index(row, 0)));
    };
    view->highlightRow(45);
    view->scrollTo(view->model()->index(45, 0));
    // Makes sure that row 0 really is scrolled away. If all the rows fitted, the checks after New
    // Link would hold whether or not the window scrolled.
    QVERIFY(!inView(0));
    window.action(ID_NEW_LINK)->trigger();
    QCOMPARE(view->currentRow(), 0);
    QVERIFY(inView(0));
    // Edit URL now edits the new link.
    fixture.dialogs.editAnswer = u"https://new.example/"_s;
    window.action(ID_EDIT_URL)->trigger();
    QCOMPARE(window.links().at(0).Url, u"https://new.example/"_s);

    QGuiApplication::clipboard()->setText(
        u"https://appended-1.example/\r\nhttps://appended-2.example/"_s);
    window.action(ID_APPEND)->trigger();
    // Sixty links, the new one and two appended make 63, so the appended rows are 61 and 62. Both
    // have to be in view, not just the first of them.
    QCOMPARE(window.links().size(), 63);
    QVERIFY(inView(61));
    QVERIFY(inView(62));
}

void MainWindowTest::escapeAbortsProbesUnderWay() {
    HttpTestServer server(HttpTestServer::Family::V4, std::chrono::seconds(60));
    ServeGoodAndMissing(server);
    WindowFixture fixture;
    // A long wait: the run could not end by itself while the server holds the answers.
    fixture.writeSettings({u"nWait= 30000"_s});
    fixture.writeListFile(ListLine(1, 3, Url(server, u"/good-a"_s)) +
                          ListLine(1, 4, Url(server, u"/good-b"_s)) +
                          ListLine(1, 5, Url(server, u"/good-c"_s)));
    MainWindow& window = fixture.start();
    QVERIFY(fixture.startHeldCheck(server));
    Press(window, Qt::Key_Escape);
    QVERIFY(fixture.waitForRunEnd());
    // Ended while every answer was still held, long before a probe's wait was up: the probes
    // were given up, the links keep the marks they had, and the cancel line counts them.
    QCOMPARE(Urls(window.links()).size(), 3);
    // The three links start as Good, Bad and Unknown, one of each. A cancelled probe that counted
    // as a failure would turn some of them Bad, so each has to be as it was in the file.
    QCOMPARE(window.links().at(0).Status, int{Good});
    QCOMPARE(window.links().at(1).Status, int{Bad});
    QCOMPARE(window.links().at(2).Status, int{Unknown});
    QCOMPARE(window.statusText(), u"  Link checking cancelled!    3 threads not checked."_s);
    QVERIFY(!window.runController().progress()->bar()->isVisible());
    server.release();
}

void MainWindowTest::openDuringARunEndsItFirst() {
    HttpTestServer server(HttpTestServer::Family::V4, std::chrono::seconds(60));
    ServeGoodAndMissing(server);
    WindowFixture fixture;
    const QString held = Url(server, u"/good-held"_s);
    const QString other = WriteHeldListAndAnother(fixture, held);
    MainWindow& window = fixture.start();
    // The tick is a change that exists only in the window. Finding it later in the old file shows
    // that Open saved the list before replacing it.
    window.action(ID_SELECT_ALL)->trigger();
    QVERIFY(fixture.startHeldCheck(server));
    fixture.dialogs.openAnswer = other;
    window.action(ID_OPEN)->trigger();
    // Open waits for the run, asked to end at once, to report its end.
    QVERIFY(fixture.dialogs.openAsked.isEmpty());
    // Open returns at once and does the rest when the run reports its end, so the result has to be
    // waited for. The list's new file name is the last sign that the old list has been left
    // behind.
    QTRY_COMPARE_WITH_TIMEOUT(window.settings().FileName, other, kRunTimeoutMs);
    // The run ended before the list was saved and replaced; nothing of it reaches the new one.
    QVERIFY(!window.runController().isChecking());
    QCOMPARE(fixture.dialogs.openAsked.size(), 1);
    QCOMPARE(ReadBytes(fixture.home().defaultListFile), ListLine(1, 5, held));
    // The new list's summary, not the old run's last words.
    QCOMPARE(window.statusText(), u"  Total Links:  1   Unknown: 1   Bad: 0   Good: 0"_s);
    QVERIFY(!window.runController().progress()->bar()->isVisible());
    server.release();
    // Gives answers that were held until now time to arrive. The new list has the same address, so
    // a late result matched by address would change its status or mark the list as changed.
    QTest::qWait(100);
    QCOMPARE(window.links().at(0).Status, int{Unknown});
    QVERIFY(!window.document()->isModified());

    // Save As too: the run ends before the list is written under its new name.
    window.action(ID_SELECT_ALL)->trigger();
    QVERIFY(fixture.startHeldCheck(server));
    const QString saved = fixture.path(u"saved.txt"_s);
    fixture.dialogs.saveAnswer = saved;
    window.action(ID_SAVE_AS)->trigger();
    QVERIFY(fixture.dialogs.saveAsked.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(window.settings().FileName, saved, kRunTimeoutMs);
    QVERIFY(!window.runController().isChecking());
    // The saved copy has the tick but still the status Unknown: the run was ended, not waited out,
    // and gave no verdict.
    QCOMPARE(ReadBytes(saved), ListLine(1, 5, held));
    server.release();
}

void MainWindowTest::terminationSignalWhileARunEndsSavesAndOpensNothing() {
    HttpTestServer server(HttpTestServer::Family::V4, std::chrono::seconds(60));
    ServeGoodAndMissing(server);
    WindowFixture fixture;
    const QString held = Url(server, u"/good-held"_s);
    const QString other = WriteHeldListAndAnother(fixture, held);
    MainWindow& window = fixture.start();
    ExitSignals signals;
    // The signals object has to exist, and the window to be connected to it, before SIGTERM is
    // raised. Without a handler the signal would end the test program itself.
    window.closeOn(signals);
    // Connected after the window: tells how many Opens had asked when the signal closed it.
    qsizetype askedAtClose = -1;
    // Slots are called in the order they were connected, so this one runs after the window's own.
    // The value stays -1 unless the signal arrives, which is checked before the number is used.
    QObject::connect(&signals, &ExitSignals::received, &window,
                     [&] { askedAtClose = fixture.dialogs.openAsked.size(); });
    window.action(ID_SELECT_ALL)->trigger();  // a change that only the close can save
    QVERIFY(fixture.startHeldCheck(server));

    // The signal is there before Open is pressed; the window handles it at its next turn of
    // the event loop, which Open must not take while it waits for the run's end.
    fixture.dialogs.openAnswer = other;
    QCOMPARE(::raise(SIGTERM), 0);
    window.action(ID_OPEN)->trigger();
    QVERIFY(window.isVisible());
    QVERIFY(window.runController().isChecking());
    QVERIFY(fixture.dialogs.openAsked.isEmpty());

    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible() && !window.runController().isChecking(),
                             kRunTimeoutMs);
    // Anything still queued for the Open would run now.
    QTest::qWait(200);
    server.release();
    QVERIFY(askedAtClose >= 0);
    // Nothing of an Open runs once the window has closed, and an Open that ran had finished.
    QCOMPARE(fixture.dialogs.openAsked.size(), askedAtClose);
    // Two orders of events are allowed. If the signal came first, no Open dialog was shown and the
    // old list and name are still there. If the run's end came first, the Open went through
    // completely and the new list is loaded without changes. A mixture, such as the new name with
    // the old list's change lost, fails in either branch or at the file check below.
    if (askedAtClose == 0) {
        QCOMPARE(window.settings().FileName, fixture.home().defaultListFile);
        QCOMPARE(Urls(window.links()), QStringList{held});
    } else {
        QCOMPARE(window.settings().FileName, other);
        QCOMPARE(Urls(window.links()), QStringList{held});
        QVERIFY(!window.document()->isModified());
    }
    // Saved either way: by the signal, or by the Open before it replaced the list.
    QCOMPARE(ReadBytes(fixture.home().defaultListFile), ListLine(1, 5, held));
    QVERIFY(ReadBytes(fixture.home().settingsPath)
                .contains("FileName=" + window.settings().FileName.toUtf8() + "\r\n"));
}

void MainWindowTest::progressBarCountsTheRun() {
    HttpTestServer server(HttpTestServer::Family::V4, std::chrono::seconds(60));
    ServeGoodAndMissing(server);
    WindowFixture fixture;
    // One probe at a time, so that while the first answer is held the run stays at its beginning
    // and the bar and the status text can be looked at in peace.
    fixture.writeSettings({u"Parallel= 1"_s, u"PerHost= 1"_s});
    fixture.writeListFile(
        ListLine(1, 5, Url(server, u"/good-1"_s)) + ListLine(0, 5, Url(server, u"/good-2"_s)) +
        ListLine(1, 5, Url(server, u"/good-3"_s)) + ListLine(1, 5, Url(server, u"/missing-4"_s)));
    MainWindow& window = fixture.start();
    QProgressBar* bar = window.runController().progress()->bar();
    QVERIFY(!bar->isVisible());
    QVERIFY(fixture.startHeldCheck(server));
    QVERIFY(bar->isVisible());
    // In the status bar, to the right of the status text.
    QVERIFY(bar->geometry().left() > window.statusBar()->findChild<QLabel*>()->geometry().left());
    // The total is 3, not 4, because the unticked link is not part of the run. The count is
    // followed by two spaces and a time in minutes and seconds, which is matched by its form only
    // since it depends on the machine.
    const QRegularExpression counted(u"^(\\d) of 3  \\d+:\\d\\d$"_s);
    QVERIFY2(counted.match(bar->format()).hasMatch(), qPrintable(bar->format()));
    QTRY_VERIFY(window.statusText().startsWith(u"  Validating Link:  "_s));
    server.release();
    QVERIFY(fixture.waitForRunEnd());
    QVERIFY(!bar->isVisible());
    QCOMPARE(window.statusText(),
             u"  Link check completed.    Links Checked:  3    Bad URLs:  1"_s);
    // The bar is hidden when the run ends, but its last text can still be read. It must have
    // reached the total, not stopped at the last update that was shown.
    QCOMPARE(window.runController().progress()->barText().left(6), u"3 of 3"_s);
}

void MainWindowTest::progressTextsChangeAtMostTenTimesASecond() {
    QStatusBar statusBar;
    QStringList shown;
    // RunProgress is used here without a window: the function it is given collects each text that
    // would have reached the status line, so their number can be counted.
    RunProgress progress(&statusBar, [&shown](const QString& text) { shown.append(text); });
    QElapsedTimer clock;
    clock.start();
    progress.start(5000);
    // A text per probe started, thousands a second: the status line takes the latest only.
    for (int i = 0; i < 5000; ++i) {
        progress.setText(u"  Validating Link:  https://%1.example/"_s.arg(i));
        progress.addDone(1);
        // Turns the event loop for 5 ms after every 50 steps, 100 times in all, so that a timer
        // can fire in the middle of the run. Without these turns the texts would pile up and at
        // most a few would be shown, which would prove little about the rate.
        if (i % 50 == 0) {
            QTest::qWait(5);
        }
    }
    // Two whole intervals, enough for the last waiting text to be shown. The time is read after
    // this wait, so that it covers each text counted below.
    QTest::qWait(2 * RunProgress::kUpdateMs);
    const qint64 elapsed = clock.elapsed();
    progress.finish();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last(), u"  Validating Link:  https://4999.example/"_s);
    // One text may come at the very start and then one for each full interval. With an interval of
    // 100 ms and 750 ms gone by, that allows 7 + 1 = 8 texts out of the 5000 set. The check above
    // adds the other half of the rule: texts in between may be dropped, but the latest must be
    // shown.
    QVERIFY2(shown.size() <= elapsed / RunProgress::kUpdateMs + 1,
             qPrintable(u"%1 texts in %2 ms"_s.arg(shown.size()).arg(elapsed)));
    QCOMPARE(progress.barText().left(12), u"5000 of 5000"_s);
    QVERIFY(!progress.bar()->isVisible());
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // This has to come after the QApplication exists and before the first window is made, and that
    // is why the test has its own main() instead of QTEST_MAIN. The first test checks that the
    // window and its bars use this font.
    MainWindow::installDialogFont();
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
