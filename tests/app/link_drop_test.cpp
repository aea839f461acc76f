/*
 * Feeds links to a running MainWindow by drop, paste and the open command, then checks the list,
 * the status line and the files on disk. Each test starts its window through WindowFixture, most
 * after writing a list file for it to load. Drop plays a drag on the list's viewport with data
 * from UriList or FileUrl, and Entries turns the result into strings to compare. Tests that read
 * the saved list close the window first, because closing writes it.
 */
#include "link_table_view.h"
#include "main_window.h"
#include "test_support.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tarnwick;
using namespace tarnwick::testing;

namespace {

const QString kListed = u"https://listed.example/"_s;

// TARNWICK_BOOKMARK_FIXTURES has to be defined as a quoted string, since it is joined with the
// slash into one literal.
QByteArray Fixture(const QString& name) {
    return ReadBytes(QStringLiteral(TARNWICK_BOOKMARK_FIXTURES "/") + name);
}

struct DropOutcome {
    bool entered = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Drags `data` over the list and drops it there, as a file manager or a browser does.
DropOutcome Drop(MainWindow& window, const QMimeData& data,
                 Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) {
    // Qt delivers drag events for a scroll area to its viewport, so the events go there and not to
    // the view itself.
    QWidget* viewport = window.listView()->viewport();
    const QPoint at = viewport->rect().center();
    DropOutcome outcome;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    outcome.entered = enter.isAccepted();
    if (outcome.entered) {
        QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        // dropAction() holds a value even when nobody took the drop, so it counts only after
        // isAccepted().
        outcome.action = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
    return outcome;
}

// Each entry as "selected status url", for one comparison that shows every difference.
QStringList Entries(const MainWindow& window) {
    QStringList lines;
    for (const LinkEntry& e : window.links().entries()) {
        // The URL has to go in last: each arg() fills the lowest numbered marker, and the %20 of
        // an address filled in earlier would be taken for one.
        lines.append(u"%1 %2 %3"_s.arg(e.Selected).arg(e.Status).arg(e.Url));
    }
    return lines;
}

std::unique_ptr<QMimeData> UriList(const QByteArray& lines) {
    auto data = std::make_unique<QMimeData>();
    data->setData(u"text/uri-list"_s, lines);
    return data;
}

std::unique_ptr<QMimeData> FileUrl(const QString& path) {
    return UriList(QUrl::fromLocalFile(path).toEncoded() + "\r\n");
}

}  // namespace

class LinkDropTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void droppedAddressesAndTextAreAppendedAsAppendDoes();
    void aDroppedListFileIsAppendedNotOpened();
    void aDroppedBookmarksFileAddsOnlyNewLinksAndStaysAsItWas();
    void aDroppedBrowserStoreAddsItsBookmarksAndIsNeverTakenForAList();
    void dropsOfNothingUsableAreRefusedOrExplained();
    void pastedHtmlAppendsTheLinksInIt();
    void openingABookmarksFileAppendsAndKeepsTheCurrentList();
};

// Dropped addresses come in unselected with status 5, unknown, while a dropped list line brings
// its own fields, here 1 and 4.
void LinkDropTest::droppedAddressesAndTextAreAppendedAsAppendDoes() {
    WindowFixture f;
    f.writeListFile(ListLine(1, 3, kListed));
    MainWindow& window = f.start();

    // A link dragged from a browser: the address as sent, encoding and all; never a move.
    const auto link =
        UriList("# a comment line\r\nhttps://a.example/x%20y\r\nhttps://b.example/\r\n");
    const DropOutcome dropped = Drop(window, *link);
    QVERIFY(dropped.entered);
    QCOMPARE(dropped.action, Qt::CopyAction);
    // Plain text is read as Append reads the clipboard: list lines keep their fields.
    QMimeData text;
    text.setText(u" 1 | 4 | https://c.example/\r\nhttps://listed.example/"_s);
    // Without copy on offer the answer is link, though move is offered too: a source may delete
    // its original after a move.
    QCOMPARE(Drop(window, text, Qt::MoveAction | Qt::LinkAction).action, Qt::LinkAction);
    // A link the list holds already is not added again.
    QCOMPARE(window.feedbackText(), u"Added 1 link, 1 was already in the list"_s);

    QCOMPARE(Entries(window),
             (QStringList{u"1 3 https://listed.example/"_s, u"0 5 https://a.example/x%20y"_s,
                          u"0 5 https://b.example/"_s, u"1 4 https://c.example/"_s}));
    QCOMPARE(window.statusText(), u"  Total Links:  4   Unknown: 2   Bad: 1   Good: 1"_s);
    QCOMPARE(window.settings().FileName, f.home().defaultListFile);
}

// A dropped list file only gives its entries: the caption and the file name in the settings stay
// those of the list in the window.
void LinkDropTest::aDroppedListFileIsAppendedNotOpened() {
    WindowFixture f;
    f.writeListFile(ListLine(0, 5, kListed));
    MainWindow& window = f.start();
    const QString caption = window.windowTitle();
    const QString other = f.path(u"other.txt"_s);
    const QByteArray otherBytes =
        ListLine(1, 3, u"https://o.example/"_s) + "https://p.example/\r\n";
    QVERIFY(WriteBytes(other, otherBytes));

    QCOMPARE(Drop(window, *FileUrl(other)).action, Qt::CopyAction);
    QCOMPARE(Entries(window),
             (QStringList{u"0 5 https://listed.example/"_s, u"1 3 https://o.example/"_s,
                          u"0 5 https://p.example/"_s}));
    QCOMPARE(window.settings().FileName, f.home().defaultListFile);
    QCOMPARE(window.windowTitle(), caption);
    QVERIFY(f.close());
    QCOMPARE(ReadBytes(other), otherBytes);
    // Closing saved the list to its own file, one CRLF for each entry: the listed link and the two
    // dropped ones.
    QCOMPARE(ReadBytes(f.home().defaultListFile).count("\r\n"), 3);
}

void LinkDropTest::aDroppedBookmarksFileAddsOnlyNewLinksAndStaysAsItWas() {
    WindowFixture f;
    // Listed already, in another case: not added again.
    f.writeListFile(ListLine(1, 3, u"https://WWW.KERNEL.ORG/"_s));
    MainWindow& window = f.start();
    const QByteArray html = Fixture(u"chromium.html"_s);
    const QString path = f.path(u"bookmarks.html"_s);
    QVERIFY(WriteBytes(path, html));

    QCOMPARE(Drop(window, *FileUrl(path)).action, Qt::CopyAction);
    QCOMPARE(
        Entries(window),
        (QStringList{u"1 3 https://WWW.KERNEL.ORG/"_s, u"0 5 https://search.example/?q=a&b=c"_s,
                     u"0 5 https://after-empty.example/"_s, u"0 5 http://bar.example/"_s}));
    // The list held a single link, so 2 already there means that a link met twice in the file
    // counts as well.
    QCOMPARE(window.statusText(),
             u"  Added 3 links from bookmarks.html;  2 already in the list,  3 not web links"_s);
    QCOMPARE(f.desktop.beeps, 0);
    QVERIFY(f.close());
    QCOMPARE(ReadBytes(path), html);
}

// The store is JSON spread over several lines; read as a plain list, each line could become an
// entry, so only the one address inside may appear.
void LinkDropTest::aDroppedBrowserStoreAddsItsBookmarksAndIsNeverTakenForAList() {
    WindowFixture f;
    MainWindow& window = f.start();
    const QByteArray json =
        "{\n   \"checksum\": \"0f\",\n   \"roots\": {\n      \"bookmark_bar\": { \"children\": [ "
        "{ \"name\": \"A\", \"type\": \"url\", \"url\": \"https://a.example/\" } ], "
        "\"name\": \"Bookmarks bar\", \"type\": \"folder\" }\n   },\n   \"version\": 1\n}\n";
    const QString path = f.path(u"Bookmarks"_s);
    QVERIFY(WriteBytes(path, json));
    QCOMPARE(Drop(window, *FileUrl(path)).action, Qt::CopyAction);
    QCOMPARE(Entries(window), QStringList{u"0 5 https://a.example/"_s});

    // Cut short: named, and nothing of it becomes a line of the list.
    const QString cut = f.path(u"cut/Bookmarks"_s);
    QVERIFY(QDir().mkpath(f.path(u"cut"_s)));
    // Forty bytes end just after the brace that opens roots, so the JSON is incomplete and has no
    // address in it.
    QVERIFY(WriteBytes(cut, json.first(40)));
    Drop(window, *FileUrl(cut));
    QCOMPARE(Entries(window), QStringList{u"0 5 https://a.example/"_s});
    QVERIFY2(window.statusText().contains(cut), qPrintable(window.statusText()));
    QVERIFY(f.close());
    QCOMPARE(ReadBytes(path), json);
}

// There are two ways to end with nothing: data of an unusable type is refused at drag entry, while
// for a file the status line tells what became of it.
void LinkDropTest::dropsOfNothingUsableAreRefusedOrExplained() {
    WindowFixture f;
    f.writeListFile(ListLine(0, 5, kListed));
    MainWindow& window = f.start();

    QMimeData picture;
    picture.setData(u"image/png"_s, "\x89PNG");
    QVERIFY(!Drop(window, picture).entered);

    struct Case {
        QString name;
        QByteArray bytes;
        QString status;
    };
    // The photo's length is given because its bytes contain zeros, where a plain C string would
    // end: 8 for the signature, 4 before IHDR and 4 for IHDR make 16. The last case is a bookmarks
    // file without links, so its status counts 0 instead of giving a reason.
    const QList<Case> cases = {
        {u"notes.html"_s, "just text, https://x.example/ and no markup",
         u"  Nothing added: notes.html: not an HTML file"_s},
        {u"photo.txt"_s, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         u"  Nothing added: photo.txt: not a text file"_s},
        {u"empty.html"_s, "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n</DL>\n",
         u"  Added 0 links from empty.html"_s},
    };
    for (const Case& c : cases) {
        const QString path = f.path(c.name);
        QVERIFY(WriteBytes(path, c.bytes));
        // The window and its beep count are shared by the cases, so each is measured from where
        // the last one stopped.
        const int beeps = f.desktop.beeps;
        Drop(window, *FileUrl(path));
        QCOMPARE(window.statusText(), c.status);
        QCOMPARE(f.desktop.beeps, beeps + 1);
        QCOMPARE(Urls(window.links()), QStringList{kListed});
        QCOMPARE(ReadBytes(path), c.bytes);
    }
    Drop(window, *FileUrl(f.path(u"missing.txt"_s)));
    QCOMPARE(window.statusText(), u"  Nothing added: missing.txt: not a file"_s);
}

void LinkDropTest::pastedHtmlAppendsTheLinksInIt() {
    WindowFixture f;
    MainWindow& window = f.start();
    QClipboard* clipboard = QGuiApplication::clipboard();

    // A browser's copied selection: HTML with links, and its plain text beside it.
    auto selection = std::make_unique<QMimeData>();
    selection->setHtml(
        u"<meta charset='utf-8'><p>See <a href=\"https://a.example/caf%C3%A9\">the caf\u00e9</a>"
        " and <a href=\"mailto:x@example.com\">mail</a> or <A HREF='http://b.example/'>b</A>"_s);
    selection->setText(u"See the caf\u00e9 and mail or b"_s);
    // The clipboard takes ownership of the data, so the unique_ptr has to let go of it.
    clipboard->setMimeData(selection.release());
    QTest::keyClick(window.listView(), Qt::Key_V, Qt::ControlModifier);
    // The HTML wins over the plain text: both web links come in, whichever quotes or case the
    // markup uses, and the mailto link is left out.
    QCOMPARE(Entries(window),
             (QStringList{u"0 5 https://a.example/caf%C3%A9"_s, u"0 5 http://b.example/"_s}));

    // HTML without links: its text is appended as ever.
    auto plain = std::make_unique<QMimeData>();
    plain->setHtml(u"<b>https://c.example/</b>"_s);
    plain->setText(u"https://c.example/"_s);
    clipboard->setMimeData(plain.release());
    QTest::keyClick(window.listView(), Qt::Key_V, Qt::ControlModifier);
    // The address here is only bold text, not a link, so it comes from the plain text.
    QCOMPARE(Urls(window.links()).last(), u"https://c.example/"_s);
    QCOMPARE(window.statusText(), u"  Total Links:  3   Unknown: 3   Bad: 0   Good: 0"_s);
}

// Opening a bookmarks file imports it: the window keeps its caption and its list file, so the save
// on closing does not write list lines over the bookmarks.
void LinkDropTest::openingABookmarksFileAppendsAndKeepsTheCurrentList() {
    WindowFixture f;
    f.writeListFile(ListLine(0, 5, kListed));
    MainWindow& window = f.start();
    const QString caption = window.windowTitle();
    const QByteArray html = Fixture(u"firefox.html"_s);
    const QString path = f.path(u"bookmarks.html"_s);
    QVERIFY(WriteBytes(path, html));

    // The fake dialog returns this path, so it has to be set before Ctrl+O asks for one.
    f.dialogs.openAnswer = path;
    QTest::keyClick(window.listView(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(window.links().size(), 6);
    QCOMPARE(window.links().at(1).Url, u"https://support.mozilla.org/en-US/products/firefox"_s);
    QCOMPARE(window.links().at(5).Url, u"HTTP://Upper.Example/Path"_s);
    QCOMPARE(window.statusText(), u"  Added 5 links from bookmarks.html;  3 not web links"_s);
    QCOMPARE(window.settings().FileName, f.home().defaultListFile);
    QCOMPARE(window.windowTitle(), caption);

    // Once more: everything is listed already. A list file holding HTML is imported too,
    // whatever its name, and so never saved over.
    const QString disguised = f.path(u"bookmarks.txt"_s);
    QVERIFY(WriteBytes(disguised, html));
    f.dialogs.openAnswer = disguised;
    QTest::keyClick(window.listView(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(window.links().size(), 6);
    // The same eight links as before: the five added then are now duplicates, and the three others
    // are skipped again.
    QCOMPARE(window.statusText(),
             u"  Added 0 links from bookmarks.txt;  5 already in the list,  3 not web links"_s);
    QCOMPARE(window.settings().FileName, f.home().defaultListFile);

    QVERIFY(f.close());
    QCOMPARE(ReadBytes(path), html);
    QCOMPARE(ReadBytes(disguised), html);
    QCOMPARE(ReadBytes(f.home().defaultListFile).count("\r\n"), 6);
}

QTEST_MAIN(LinkDropTest)
#include "link_drop_test.moc"
