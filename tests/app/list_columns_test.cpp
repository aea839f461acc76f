// The list's columns: the Result column's part of the width as the window grows and as the user
// drags it, the Title and Folder columns an import shows, and all of it kept to the next start.
#include "link_table_model.h"
#include "link_table_view.h"
#include "test_support.h"
#include "window_fixture.h"

#include <QHeaderView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace tarnwick::testing {

namespace {

// A browser's bookmarks export: two links in a folder, one at the top.
const QByteArray kBookmarks =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
    "<TITLE>Bookmarks</TITLE>\n"
    "<H1>Bookmarks</H1>\n"
    "<DL><p>\n"
    "    <DT><H3>News</H3>\n"
    "    <DL><p>\n"
    "        <DT><A HREF=\"https://alpha.example/\">Alpha &amp; Co</A>\n"
    "        <DT><A HREF=\"https://beta.example/\">Beta</A>\n"
    "    </DL><p>\n"
    "    <DT><A HREF=\"https://gamma.example/\">Gamma</A>\n"
    "</DL><p>\n";

QString Cell(MainWindow& window, int row, int column) {
    return window.listModel()->index(row, column).data().toString();
}

}  // namespace

class ListColumnsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void importShowsTitlesAndFoldersAndARestartKeepsThem();
    void draggedWidthsAndOrderAreKept();
};

void ListColumnsTest::importShowsTitlesAndFoldersAndARestartKeepsThem() {
    WindowFixture fixture;
    {
        MainWindow& window = fixture.start();
        LinkTableView& view = *window.listView();
        // Hidden until something imported fills them.
        QVERIFY(view.isColumnHidden(LinkTableModel::TitleColumn));
        QVERIFY(view.isColumnHidden(LinkTableModel::FolderColumn));
        QVERIFY(fixture.close());
        fixture.destroyWindow();
    }
    const QString bookmarks = fixture.writeFile(u"bookmarks.html"_s, kBookmarks);
    {
        MainWindow& window = fixture.start(bookmarks);
        LinkTableView& view = *window.listView();
        QTRY_VERIFY(Urls(window.links()).contains(u"https://gamma.example/"_s));
        QVERIFY(!view.isColumnHidden(LinkTableModel::TitleColumn));
        QVERIFY(!view.isColumnHidden(LinkTableModel::FolderColumn));
        QVERIFY(view.titleColumnAction()->isChecked());
        const int alpha =
            static_cast<int>(Urls(window.links()).indexOf(u"https://alpha.example/"_s));
        const int gamma =
            static_cast<int>(Urls(window.links()).indexOf(u"https://gamma.example/"_s));
        QCOMPARE(Cell(window, alpha, LinkTableModel::TitleColumn), u"Alpha & Co"_s);
        QCOMPARE(Cell(window, alpha, LinkTableModel::FolderColumn), u"News"_s);
        QCOMPARE(Cell(window, gamma, LinkTableModel::TitleColumn), u"Gamma"_s);
        QCOMPARE(Cell(window, gamma, LinkTableModel::FolderColumn), QString());
        QCOMPARE(window.listModel()->headerData(3, Qt::Horizontal).toString(), u"Title"_s);
        QVERIFY(fixture.close());
        fixture.destroyWindow();
    }
    // The next start shows the columns again, filled from what the history kept.
    MainWindow& window = fixture.start();
    LinkTableView& view = *window.listView();
    QVERIFY(!view.isColumnHidden(LinkTableModel::TitleColumn));
    const int beta = static_cast<int>(Urls(window.links()).indexOf(u"https://beta.example/"_s));
    QVERIFY(beta >= 0);
    QCOMPARE(Cell(window, beta, LinkTableModel::TitleColumn), u"Beta"_s);
    QCOMPARE(Cell(window, beta, LinkTableModel::FolderColumn), u"News"_s);
    // Hidden from the header's menu, hidden at the next start.
    view.folderColumnAction()->trigger();
    QVERIFY(view.isColumnHidden(LinkTableModel::FolderColumn));
    QVERIFY(fixture.close());
    fixture.destroyWindow();
    MainWindow& again = fixture.start();
    QVERIFY(again.listView()->isColumnHidden(LinkTableModel::FolderColumn));
    QVERIFY(!again.listView()->isColumnHidden(LinkTableModel::TitleColumn));
}

void ListColumnsTest::draggedWidthsAndOrderAreKept() {
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 5, u"https://a.example/"_s));
    int urlAndResult = 0;
    {
        MainWindow& window = fixture.start();
        window.resize(595, 270);
        LinkTableView& view = *window.listView();
        QHeaderView& header = *view.horizontalHeader();
        QCOMPARE(view.columnWidth(LinkTableModel::ResultColumn), 180);
        urlAndResult = view.columnWidth(1) + view.columnWidth(2);
        // The user drags the Result column wider: the URL column gives the room.
        header.resizeSection(LinkTableModel::ResultColumn, 250);
        QCOMPARE(view.columnWidth(LinkTableModel::ResultColumn), 250);
        QCOMPARE(view.columnWidth(1) + view.columnWidth(2), urlAndResult);
        // A wider window: both grow, the Result column keeping its part.
        window.resize(1024, 700);
        // Its part kept per mille: 250 / 493 is 507, and 922 * 0.507 is 467.
        QCOMPARE(view.columnWidth(LinkTableModel::ResultColumn), 467);
        // The Title column shown and moved before the Result; nothing goes before the status
        // column.
        view.titleColumnAction()->trigger();
        header.moveSection(header.visualIndex(LinkTableModel::TitleColumn), 2);
        header.moveSection(header.visualIndex(LinkTableModel::UrlColumn), 0);
        QCOMPARE(header.logicalIndex(0), int{LinkTableModel::StatusColumn});
        QCOMPARE(header.logicalIndex(2), int{LinkTableModel::TitleColumn});
        window.resize(595, 270);
        QVERIFY(fixture.close());
        fixture.destroyWindow();
    }
    MainWindow& window = fixture.start();
    LinkTableView& view = *window.listView();
    const QHeaderView& header = *view.horizontalHeader();
    QCOMPARE(view.columnWidth(LinkTableModel::ResultColumn), 250);
    QVERIFY(!view.isColumnHidden(LinkTableModel::TitleColumn));
    QCOMPARE(header.logicalIndex(1), int{LinkTableModel::UrlColumn});
    QCOMPARE(header.logicalIndex(2), int{LinkTableModel::TitleColumn});
    QCOMPARE(header.logicalIndex(3), int{LinkTableModel::ResultColumn});
}

}  // namespace tarnwick::testing

QTEST_MAIN(tarnwick::testing::ListColumnsTest)
#include "list_columns_test.moc"
