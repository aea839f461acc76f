/*
 * Runs the import from browsers and the bookmarks export through the real window, with the dialogs
 * answered by the fixture and what they were asked kept for the checks. A test that looks for
 * profiles points HOME and XDG_CONFIG_HOME into its fixture's folder and lays out profile files
 * there, then starts the window and triggers the command. The profile choice arrives some time
 * after the trigger, so it is waited for, and its answer must be set beforehand. Results are read
 * from the link list, the exported HTML parsed back, and the history store once the window has
 * closed.
 */
#include "bookmarks_export.h"
#include "bookmarks_file.h"
#include "browser_fixtures.h"
#include "browser_profiles.h"
#include "commands.h"
#include "file_kinds.h"
#include "history_store.h"
#include "link_table_view.h"
#include "list_document.h"
#include "main_window.h"
#include "read_back.h"
#include "test_support.h"
#include "window_fixture.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUndoStack>

using namespace Qt::StringLiterals;
using namespace tarnwick;
using namespace tarnwick::testing;
using tarnwick::test::Describe;
using tarnwick::test::ReadBack;

namespace {

// The three links shared by the tests: kListed is mostly the one already in the list, and kNews
// has an "&" in its query, which must come through the HTML export and back unchanged.
const QString kListed = u"https://listed.example/"_s;
const QString kNews = u"https://news.example/a?x=1&y=2"_s;
const QString kOther = u"https://other.example/"_s;

}  // namespace

// The browsers are looked for under a home folder of the test's own.
class BrowserImportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void importsAProfileAsABookmarksFileIsImportedAndExportsItBack();
    void nothingFoundOrCancelledChangesNothing();
    void aBookmarksFileOpenedKeepsTitlesAndFoldersForTheExport();
    void theChoiceStartsOnTheProfileInUseElseTheFullest();
    void aFileThatCannotBeReadIsALineOfTheChoiceAndTheOthersImport();
};

// Goes the whole way round: a Chromium profile is imported, undone and redone, exported as HTML
// twice, and then looked up in the history. The profile holds three bookmarks, one of them already
// listed, so 3 are offered and 2 added.
void BrowserImportTest::importsAProfileAsABookmarksFileIsImportedAndExportsItBack() {
    WindowFixture f;
    // Environment variables last for the whole process, not for one fixture. Both are set before
    // the window starts, so that no profile of the person running the tests is found.
    qputenv("HOME", f.path(u"home"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", f.path(u"home/.config"_s).toUtf8());
    const QString profile = f.path(u"home/.config/chromium/Default"_s);
    // The folder name and the title hold "&", quotes, angle brackets and a non-ASCII letter, each
    // of which the export has to carry through HTML. One link sits two folders deep, one directly
    // in the bar and one under another root.
    test::WriteFile(
        profile + u"/Bookmarks"_s,
        test::ChromiumBookmarksFile(
            {{u"bookmark_bar"_s,
              test::ChromiumFolder(
                  u"Bookmarks bar"_s,
                  {test::ChromiumFolder(u"News & <Views>"_s,
                                        {test::ChromiumUrl(u"Fish \"&\" Chips \u00e9"_s, kNews)}),
                   test::ChromiumUrl(u"Listed"_s, kListed)})},
             {u"other"_s, test::ChromiumFolder(u"Other bookmarks"_s,
                                               {test::ChromiumUrl(u"Other"_s, kOther)})}}));
    // Kept to show at the end that the import only read the browser's file.
    const QByteArray storeBefore = ReadBytes(profile + u"/Bookmarks"_s);
    // Listed beforehand, so the import must count this link as known; marked Bad, so the export
    // must put it in the folder for broken links.
    f.writeListFile(ListLine(0, Bad, kListed));
    MainWindow& window = f.start();

    // The answer is the index of the line to take in the offered choice.
    f.dialogs.profileAnswer = 0;
    window.action(ID_IMPORT_FROM_BROWSER)->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(f.dialogs.profileChoices.size(), 1, 10000);
    const QStringList choices = f.dialogs.profileChoices.first();
    QCOMPARE(choices.size(), 1);
    QVERIFY2(choices.first().startsWith(u"Chromium ("_s) &&
                 choices.first().endsWith(u": 3 web bookmark(s)"_s),
             qPrintable(choices.first()));
    QTRY_COMPARE(window.links().size(), 3);
    // The listed link stays at row 0 and the new ones follow in the profile's order, kListed from
    // the bar being passed over.
    QCOMPARE(window.links().at(1).Url, kNews);
    QCOMPARE(window.links().at(2).Url, kOther);
    // What stands before the first colon names the source; the same text is expected in the status
    // line and, further down, in the history.
    const QString source = choices.first().section(u':', 0, 0);
    QCOMPARE(window.statusText(), u"  Added 2 links from %1;  1 already in the list"_s.arg(source));

    // One undo step, as a bookmarks file's import.
    QTest::keyClick(window.listView(), Qt::Key_Z, Qt::ControlModifier);
    // One undo takes both added links away, 3 to 1, and one redo brings both back.
    QCOMPARE(window.links().size(), 1);
    QTest::keyClick(window.listView(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(window.links().size(), 3);

    // The export puts them back in their folders with their titles, the Bad one apart.
    const QString exported = f.path(u"checked.html"_s);
    f.dialogs.bookmarksSaveAnswer = exported;
    window.action(ID_EXPORT_BOOKMARKS)->trigger();
    QTRY_VERIFY(QFile::exists(exported));
    // The imported links come back with the browser's titles and folder paths. The listed one
    // never had a title, so its address stands in for it.
    const QList<ReadBack> expected{
        {kNews, u"Fish \"&\" Chips \u00e9"_s, {u"Bookmarks bar"_s, u"News & <Views>"_s}},
        {kOther, u"Other"_s, {u"Other bookmarks"_s}},
        {kListed, kListed, {BrokenLinksFolder(QDate::currentDate())}},
    };
    QCOMPARE(Describe(tarnwick::test::ReadBackFile(exported)), Describe(expected));
    QCOMPARE(f.dialogs.bookmarksSaveAsked.size(), 1);
    QVERIFY(f.dialogs.bookmarksSaveAsked.first().endsWith(u".html"_s));

    f.dialogs.withoutBadAnswer = true;
    window.action(ID_EXPORT_BOOKMARKS)->trigger();
    // The second export goes to the same path, where a file already exists, so its existence
    // proves nothing; the content is polled until only the two links that are not Bad are left.
    QTRY_COMPARE(Describe(tarnwick::test::ReadBackFile(exported)), Describe(expected.first(2)));
    QVERIFY(window.statusText().contains(u"Exported 3 link"_s) ||
            window.feedbackText().contains(u"Exported 3 link"_s));

    QVERIFY(f.close());
    // The history keeps where each added link came from; the browser's file is as it was.
    QString why;
    // Opened only after the window has closed, so the checks read what the session left behind.
    const auto store = HistoryStore::Open(HistoryStore::DefaultPath(f.home()), &why, true);
    QVERIFY2(store, qPrintable(why));
    const QHash<QString, LinkMetadata> kept = store->metadata({kNews, kOther, kListed});
    // Three links are asked for and two have an entry: kListed was in the list before the import
    // and so has no source to tell.
    QCOMPARE(kept.size(), 2);
    QCOMPARE(kept.value(kNews).source, source);
    QCOMPARE(kept.value(kOther).folder, QStringList{u"Other bookmarks"_s});
    QCOMPARE(ReadBytes(profile + u"/Bookmarks"_s), storeBefore);
}

// Checks three ways of ending without a change: no profile at all, a profile choice cancelled, and
// an export cancelled. The same window goes through them in turn, so the recorded dialogs add up.
void BrowserImportTest::nothingFoundOrCancelledChangesNothing() {
    WindowFixture f;
    // Nothing has been created under this folder yet, so the first search finds no profile; the
    // second finds the one written further down.
    qputenv("HOME", f.path(u"empty"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", f.path(u"empty/.config"_s).toUtf8());
    f.writeListFile(ListLine(0, Unknown, kListed));
    MainWindow& window = f.start();
    window.action(ID_IMPORT_FROM_BROWSER)->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(f.dialogs.problems.size(), 1, 10000);
    QVERIFY2(f.dialogs.problems.first().contains(u"No browser profile"_s),
             qPrintable(f.dialogs.problems.first()));
    // With nothing to offer, the user gets the message alone and not an empty choice.
    QVERIFY(f.dialogs.profileChoices.isEmpty());

    // A profile found, the choice cancelled; then Export cancelled.
    test::WriteFile(
        f.path(u"empty/.config/chromium/Default/Bookmarks"_s),
        test::ChromiumBookmarksFile(
            {{u"bookmark_bar"_s,
              test::ChromiumFolder(u"Bookmarks bar"_s, {test::ChromiumUrl(u"Other"_s, kOther)})}}));
    // -1 stands for a cancelled choice.
    f.dialogs.profileAnswer = -1;
    window.action(ID_IMPORT_FROM_BROWSER)->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(f.dialogs.profileChoices.size(), 1, 10000);
    // Lets events already queued run first; otherwise a link added just after the choice would
    // escape the checks below.
    QTest::qWait(0);
    QCOMPARE(window.links().size(), 1);
    QVERIFY(!window.document()->undoStack()->canUndo());
    // An empty path is a cancelled save dialog: it was asked for once, and no HTML file may appear
    // in the fixture's folder.
    f.dialogs.bookmarksSaveAnswer.clear();
    window.action(ID_EXPORT_BOOKMARKS)->trigger();
    QCOMPARE(f.dialogs.bookmarksSaveAsked.size(), 1);
    QVERIFY(QDir(f.path(QString())).entryList({u"*.html"_s}).isEmpty());
}

// Titles and folders read from an opened bookmarks file have no place in the visible list, yet
// must return in the export. Three entries are listed and two opened, which makes 5; the
// javascript: and file: entries are left out, so 3 are exported.
void BrowserImportTest::aBookmarksFileOpenedKeepsTitlesAndFoldersForTheExport() {
    WindowFixture f;
    // Entries that are no web links stay in the list and out of the export.
    f.writeListFile(ListLine(0, Unknown, kListed) +
                    ListLine(0, Bad, u"javascript:alert(document.cookie)"_s) +
                    ListLine(0, Unknown, u"file:///etc/passwd"_s));
    MainWindow& window = f.start();
    const QString bookmarks = f.path(u"bookmarks.html"_s);
    const QString oneTitle = u"Fish & \"Chips\" \u65e5\u672c"_s;
    const QList<ReadBack> links{{kNews, oneTitle, {u"Menu"_s, u"Deep <1>"_s}},
                                {kOther, u"Other"_s, {}}};
    // The input is made with BookmarksHtml, so the escaped title and the folder "Deep <1>" are
    // read back by the window before it writes them again.
    QVERIFY(WriteBytes(bookmarks, BookmarksHtml({{kNews, oneTitle, links[0].folder, false},
                                                 {kOther, u"Other"_s, {}, false}},
                                                {})));
    f.dialogs.openAnswer = bookmarks;
    QTest::keyClick(window.listView(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(window.links().size(), 5);

    const QString exported = f.path(u"exported.html"_s);
    f.dialogs.bookmarksSaveAnswer = exported;
    window.action(ID_EXPORT_BOOKMARKS)->trigger();
    QTRY_VERIFY(QFile::exists(exported));
    // The export keeps the list's order: the link listed from the start comes first, under its
    // address, then the two opened ones.
    QCOMPARE(
        Describe(tarnwick::test::ReadBackFile(exported)),
        Describe(QList<ReadBack>{
            {kListed, kListed, {}}, {kNews, oneTitle, links[0].folder}, {kOther, u"Other"_s, {}}}));
    const QByteArray written = ReadBytes(exported);
    QVERIFY2(!written.contains("javascript:") && !written.contains("file:"), written.constData());
    QVERIFY2(window.feedbackText().contains(u"Exported 3 link(s) to "_s) &&
                 window.feedbackText().endsWith(
                     u"; 2 entries that are not web links were not exported"_s),
             qPrintable(window.feedbackText()));
    // An export goes over an earlier export, never over the list or the file imported.
    f.dialogs.bookmarksSaveAnswer = f.home().defaultListFile;
    // Read before the attempt, to show that the refused export left the list file byte for byte as
    // it was.
    const QByteArray list = ReadBytes(f.home().defaultListFile);
    window.action(ID_EXPORT_BOOKMARKS)->trigger();
    QTRY_COMPARE(f.dialogs.problems.size(), 1);
    QVERIFY2(f.dialogs.problems.first().contains(u"is not a bookmarks file"_s),
             qPrintable(f.dialogs.problems.first()));
    QCOMPARE(ReadBytes(f.home().defaultListFile), list);
    QVERIFY(f.close());

    QString why;
    const auto store = HistoryStore::Open(HistoryStore::DefaultPath(f.home()), &why, true);
    QVERIFY2(store, qPrintable(why));
    // The source is the opened file's bare name, without its folder.
    QCOMPARE(store->metadata({kNews}).value(kNews).source, u"bookmarks.html"_s);
}

// A device as a profile's bookmarks and a pipe as Firefox's profiles.ini: each is a line of
// the choice, at once, and the profile that can be read is imported into the open window.
void BrowserImportTest::theChoiceStartsOnTheProfileInUseElseTheFullest() {
    struct Case {
        bool installs;     // installs.ini names the profile Firefox starts with
        QString expected;  // the start of the choice preselected
    };
    // The same three profiles in both cases. With installs.ini, the Firefox profile it names wins
    // with its one bookmark over Chromium's two; without it, the count decides and Chromium's two
    // win.
    const Case cases[] = {
        {true, u"Firefox (default-release)"_s},
        {false, u"Chromium (Default)"_s},
    };
    for (const Case& c : cases) {
        WindowFixture f;
        qputenv("HOME", f.path(u"home"_s).toUtf8());
        qputenv("XDG_CONFIG_HOME", f.path(u"home/.config"_s).toUtf8());
        // An empty legacy profile listed first, the installation's with one bookmark, and a
        // Chromium profile with two.
        const QString firefox = f.path(u"home/.mozilla/firefox/"_s);
        // Default=1 stands on the empty profile, which must be preselected in neither case: the
        // mark in profiles.ini alone does not decide.
        test::WriteFile(firefox + u"profiles.ini"_s,
                        "[Profile0]\nName=default\nIsRelative=1\nPath=a1b2.default\nDefault=1\n\n"
                        "[Profile1]\nName=default-release\nIsRelative=1\n"
                        "Path=k2x8.default-release\n\n[General]\nStartWithLastProfile=1\n");
        if (c.installs) {
            test::WriteFile(firefox + u"installs.ini"_s,
                            "[4F96D1932A9F858E]\nDefault=k2x8.default-release\nLocked=1\n");
        }
        // Both folders exist, but only the second gets a places.sqlite; the first is still
        // offered, with 0 bookmarks.
        QVERIFY(QDir().mkpath(firefox + u"a1b2.default"_s));
        QVERIFY(QDir().mkpath(firefox + u"k2x8.default-release"_s));
        {
            // The inner block destroys the fixture object before the window starts and the import
            // reads the database.
            test::PlacesFixture places(firefox + u"k2x8.default-release/places.sqlite"_s);
            places.bookmark(test::PlacesFixture::kMenu, kNews, u"News"_s);
        }
        test::WriteFile(f.path(u"home/.config/chromium/Default/Bookmarks"_s),
                        test::ChromiumBookmarksFile(
                            {{u"bookmark_bar"_s,
                              test::ChromiumFolder(u"Bookmarks bar"_s,
                                                   {test::ChromiumUrl(u"Other"_s, kOther),
                                                    test::ChromiumUrl(u"Listed"_s, kListed)})}}));
        MainWindow& window = f.start();
        // Cancelled on purpose: the case is about which line was preselected, not about importing
        // it.
        f.dialogs.profileAnswer = -1;
        window.action(ID_IMPORT_FROM_BROWSER)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(f.dialogs.profileChoices.size(), 1, 10000);
        const QStringList choices = f.dialogs.profileChoices.first();
        QCOMPARE(choices.size(), 3);
        QVERIFY2(choices[0].startsWith(u"Firefox (default): 0 web"_s), qPrintable(choices[0]));
        const int preselected = f.dialogs.profilePreselected.first();
        // The index is checked before use, so a missing preselection fails the test rather than
        // reading outside the list.
        QVERIFY(preselected >= 0 && preselected < choices.size());
        QVERIFY2(choices[preselected].startsWith(c.expected), qPrintable(choices[preselected]));
    }
}

// Two of the three places hold something that is no regular file. Each must show up as a line with
// its reason, while the third is offered, preselected and imported.
void BrowserImportTest::aFileThatCannotBeReadIsALineOfTheChoiceAndTheOthersImport() {
    WindowFixture f;
    qputenv("HOME", f.path(u"home"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", f.path(u"home/.config"_s).toUtf8());
    test::PathMaker maker;
    // Reading a zero device never reaches an end, and opening a pipe without a writer can block,
    // so the import has to tell what they are before it reads.
    maker.make(f.path(u"home/.config/chromium/Default/Bookmarks"_s), test::PathKind::DevZero, {},
               0);
    maker.make(f.path(u"home/.mozilla/firefox/profiles.ini"_s), test::PathKind::Fifo, {}, 0);
    test::WriteFile(
        f.path(u"home/.config/google-chrome/Default/Bookmarks"_s),
        test::ChromiumBookmarksFile(
            {{u"bookmark_bar"_s,
              test::ChromiumFolder(u"Bookmarks bar"_s, {test::ChromiumUrl(u"Other"_s, kOther)})}}));
    f.writeListFile(ListLine(0, Unknown, kListed));
    MainWindow& window = f.start();
    f.dialogs.profileAnswer = 2;
    window.action(ID_IMPORT_FROM_BROWSER)->trigger();
    // Two seconds here, not the ten used elsewhere: a search that hung on the device or the pipe
    // must fail the test.
    QTRY_COMPARE_WITH_TIMEOUT(f.dialogs.profileChoices.size(), 1, 2000);
    const QStringList choices = f.dialogs.profileChoices.first();
    QCOMPARE(choices.size(), 3);
    // The lines come as Firefox, Chromium, Google Chrome, so the readable profile has index 2, the
    // answer given above.
    QVERIFY2(choices[0].startsWith(u"Firefox (profiles.ini): cannot be read ("_s) &&
                 choices[0].contains(u"is a pipe, not a file"_s),
             qPrintable(choices[0]));
    QVERIFY2(choices[1].startsWith(u"Chromium (Default): cannot be read ("_s) &&
                 choices[1].contains(u"is a device, not a file"_s),
             qPrintable(choices[1]));
    QVERIFY2(choices[2].endsWith(u": 1 web bookmark(s)"_s), qPrintable(choices[2]));
    // The one that can be read is the choice offered first.
    QCOMPARE(f.dialogs.profilePreselected, QList<int>{2});
    // One link listed and one imported; the unreadable lines add nothing.
    QTRY_COMPARE(window.links().size(), 2);
    QCOMPARE(window.links().at(1).Url, kOther);
    QVERIFY(f.close());
}

QTEST_MAIN(BrowserImportTest)
#include "browser_import_test.moc"
