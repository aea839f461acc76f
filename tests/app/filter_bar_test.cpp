// The find bar as a filter: the links shown for each text and choice, the rows the commands act
// on while some are hidden, and the list as it was once the bar is closed.
#include "commands.h"
#include "find_bar.h"
#include "history_store.h"
#include "link_filter_model.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "test_support.h"
#include "window_fixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace tarnwick::testing {

namespace {

// The URLs the view shows, top to bottom.
QStringList ShownUrls(MainWindow& window) {
    QStringList urls;
    // The view's own model is read, not window.links(), so hidden rows are left out and the order
    // is the one on screen.
    const QAbstractItemModel* shown = window.listView()->model();
    for (int row = 0; row < shown->rowCount(); ++row) {
        urls.append(shown->index(row, LinkTableModel::UrlColumn).data().toString());
    }
    return urls;
}

// Works the find bar as a user would: opens it, types the text and picks the choice. Called again
// in the same window, it replaces the filter set before, which the tests below rely on.
void SetFilter(MainWindow& window, FilterChoice choice, const QString& text) {
    FindBar* bar = window.findBar();
    window.action(ID_FIND)->trigger();
    // Text left from an earlier call would otherwise be mixed with what is typed next.
    bar->field()->clear();
    if (!text.isEmpty()) {
        QTest::keyClicks(bar->field(), text);
    }
    const int index = bar->choiceBox()->findData(static_cast<int>(choice));
    bar->choiceBox()->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is sent by hand.
    Q_EMIT bar->choiceBox()->activated(index);
}

// The letter that begins each host fixes the sorted order, so these six are rows 0 to 5 of the
// list. The words in them matter to the text searches: "good" is in kGood and kTicked, "404" in
// kSoft404, "missing" in kMissing.
const QString kGood = u"https://a-good.example/"_s;
const QString kSoft404 = u"https://b-soft-404.example/"_s;
const QString kBlocked = u"https://c-blocked.example/page"_s;
const QString kMissing = u"https://d-missing.example/"_s;
const QString kUnknown = u"https://e-unknown.example/"_s;
const QString kTicked = u"https://f-ticked.example/good"_s;

// Six links, sorted by URL as listed above, with this session's checks.
MainWindow& StartWithSixLinks(WindowFixture& fixture) {
    // kSoft404 is listed as plain Good and kBlocked as plain Bad; what sets them apart comes from
    // the checks below. Only kTicked starts with its box ticked.
    fixture.writeListFile(ListLine(0, Good, kGood) + ListLine(0, Good, kSoft404) +
                          ListLine(0, Bad, kBlocked) + ListLine(0, Bad, kMissing) +
                          ListLine(0, Unknown, kUnknown) + ListLine(1, Good, kTicked));
    MainWindow& window = fixture.start();
    LinkTableModel& model = *window.listModel();
    // Takes a row, but files the check under the Id of the link in that row.
    const auto check = [&](int row, const QString& reason, ResultKind kind) {
        model.setLastCheck(model.list().at(row).Id, LastCheck{reason, kind});
    };
    check(0, u"HTTP 200"_s, ResultKind::Ok);
    check(1, u"the page says 'Gone fishing'"_s, ResultKind::Soft404);
    check(2, u"blocked by the site's bot protection (Cloudflare)"_s, ResultKind::Blocked);
    check(3, u"HTTP 404"_s, ResultKind::NotFound);
    // Row 4, kUnknown, is passed over: it has no check, in keeping with its status.
    check(5, u"HTTP 200"_s, ResultKind::Ok);
    return window;
}

}  // namespace

class FilterBarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filterModelPassesTheModelTester();
    void showsTheLinksOfEachTextAndChoice();
    void commandsActOnHiddenTickedLinksAndSaySo();
    void highlightedRowsAreTheListsRows();
    void closingShowsEveryLinkAndKeepsTheOneFound();
    void linksNotCheckedYetGoByTheHistory();
};

void FilterBarTest::filterModelPassesTheModelTester() {
    LinkTableModel model;
    model.replaceAll({MakeEntry(u"https://b.example/"_s, Bad, 1),
                      MakeEntry(u"https://a.example/"_s, Good, 0),
                      MakeEntry(u"https://c.example/"_s, Bad, 0)});
    // The filter asks this function which rows pass. It holds the model by reference, so the model
    // is declared first and outlives the filter.
    LinkFilterModel filter(nullptr, [&model](FilterChoice choice, const QString& text) {
        return model.rowsPassing(choice, text);
    });
    filter.setSourceModel(&model);
    // Attached before the first change, the tester watches the signals of those that follow and
    // reports a breach of the model rules as a test failure.
    QAbstractItemModelTester tester(&filter,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Without a filter, row for row; every change passes.
    QCOMPARE(filter.rowCount(), 3);
    // The new link goes in at row 0 and moves b, a and c to rows 1, 2 and 3.
    model.addNewLink();
    QCOMPARE(filter.rowCount(), 4);
    model.setStatuses({{0, Bad}});
    // With one, only the rows that pass, and changes of rows filter anew.
    filter.setFilter(FilterChoice::Bad, {});
    // The Bad links are the new one (row 0), b (row 1) and c (row 3), so the second row shown is
    // also row 1 of the list.
    QCOMPARE(filter.rowCount(), 3);
    QCOMPARE(filter.listRow(1), 1);
    QCOMPARE(filter.shownRow(2), -1);  // a.example is Good
    model.addNewLink();                // Unknown: not shown
    QCOMPARE(filter.rowCount(), 3);
    model.setStatuses({{0, Bad}});
    // The list is now the second new link, the first one, b, a, c. Taking row 1 drops a link that
    // was shown, while filtering anew lets in the one at row 0, Bad since the line above: three
    // again. Without the new filtering only b and c would be left.
    model.takeRows({1});
    QCOMPARE(filter.rowCount(), 3);
    // A row changed in place stays until the next filtering.
    model.setStatuses({{1, Good}});
    // Row 1 is b, Good by now but still shown; refilter() then leaves the new link and c.
    QCOMPARE(filter.rowCount(), 3);
    filter.refilter();
    QCOMPARE(filter.rowCount(), 2);
    filter.setFilter(FilterChoice::All, {});
    QCOMPARE(filter.rowCount(), model.rowCount());
    QCOMPARE(filter.listRow(3), 3);
}

void FilterBarTest::showsTheLinksOfEachTextAndChoice() {
    WindowFixture fixture;
    MainWindow& window = StartWithSixLinks(fixture);
    struct Case {
        FilterChoice choice;
        QString text;
        QStringList shown;
    };
    // A link can pass several choices: kSoft404 has the status Good and a suspicious kind, so it
    // is under both. Text and choice must both pass, which is why "good" under Bad finds nothing.
    // "/page" finds kBlocked by its URL, but not kSoft404, whose reason has "page" without the
    // slash.
    const Case cases[] = {
        {FilterChoice::All, {}, {kGood, kSoft404, kBlocked, kMissing, kUnknown, kTicked}},
        {FilterChoice::Bad, {}, {kBlocked, kMissing}},
        {FilterChoice::Good, {}, {kGood, kSoft404, kTicked}},
        {FilterChoice::Suspicious, {}, {kSoft404}},
        {FilterChoice::Blocked, {}, {kBlocked}},
        {FilterChoice::Unknown, {}, {kUnknown}},
        {FilterChoice::Ticked, {}, {kTicked}},
        // The text is looked for in the URL and the reason, in any case.
        {FilterChoice::All, u"GOOD"_s, {kGood, kTicked}},
        {FilterChoice::All, u"cloudflare"_s, {kBlocked}},
        {FilterChoice::All, u"http 404"_s, {kMissing}},
        {FilterChoice::Good, u"fishing"_s, {kSoft404}},
        {FilterChoice::Bad, u"good"_s, {}},
        {FilterChoice::All, u"/page"_s, {kBlocked}},
    };
    for (const Case& c : cases) {
        SetFilter(window, c.choice, c.text);
        const QString name = c.text + u" / "_s + QString::number(static_cast<int>(c.choice));
        QCOMPARE(ShownUrls(window), c.shown);
        // The first case filters nothing, so no count is looked for there. A filter that finds
        // nothing still has one: "Showing 0 of 6".
        if (c.choice != FilterChoice::All || !c.text.isEmpty()) {
            QVERIFY2(window.statusText().endsWith(u"Showing %1 of 6"_s.arg(c.shown.size())),
                     qPrintable(name + u": "_s + window.statusText()));
        }
    }
}

void FilterBarTest::commandsActOnHiddenTickedLinksAndSaySo() {
    WindowFixture fixture;
    MainWindow& window = StartWithSixLinks(fixture);
    window.listModel()->setSelections({{3, 1}});  // the missing link, shown under Bad
    // kTicked (row 5) was ticked in the list file and is Good, so this filter hides it while its
    // box stays ticked.
    SetFilter(window, FilterChoice::Bad, {});
    QCOMPARE(ShownUrls(window), (QStringList{kBlocked, kMissing}));
    window.action(ID_REMOVE)->trigger();
    // Both ticked links went, the one hidden too, and the feedback says so.
    QCOMPARE(window.links().size(), 4);
    QVERIFY(!Urls(window.links()).contains(kTicked));
    QVERIFY(!Urls(window.links()).contains(kMissing));
    QCOMPARE(window.feedbackText(), u"Removed 2 links, 1 of them hidden by the filter"_s);
    QCOMPARE(ShownUrls(window), (QStringList{kBlocked}));
    window.action(ID_UNDO)->trigger();
    QCOMPARE(window.links().size(), 6);
    // The filter is still on after the undo: both links are back in the list, but only kMissing
    // comes back into view.
    QCOMPARE(ShownUrls(window), (QStringList{kBlocked, kMissing}));
}

// currentRow() and highlightRow() count rows of the whole list, not of the screen. Under Good,
// list rows 0, 1 and 5 are shown as 0, 1 and 2, so a command that mixed the two would change
// another link.
void FilterBarTest::highlightedRowsAreTheListsRows() {
    WindowFixture fixture;
    MainWindow& window = StartWithSixLinks(fixture);
    SetFilter(window, FilterChoice::Good, {});
    LinkTableView& view = *window.listView();
    QCOMPARE(view.currentRow(), 0);  // the first shown: a-good
    view.highlightRow(5);            // f-ticked, shown third
    QCOMPARE(view.currentRow(), 5);
    QCOMPARE(view.shownRowOf(5), 2);
    view.highlightRow(3);  // hidden: the highlight stays
    QCOMPARE(view.currentRow(), 5);
    // Edit URL works on the link highlighted, not on the list's third row.
    fixture.dialogs.editAnswer = u"https://f-edited.example/"_s;
    window.action(ID_EDIT_URL)->trigger();
    QCOMPARE(window.links().at(5).Url, u"https://f-edited.example/"_s);
    // The edited link stands at 2 on screen; row 2 of the list is kBlocked, which must keep its
    // URL.
    QCOMPARE(window.links().at(2).Url, kBlocked);
    // Space ticks the highlighted link.
    view.highlightRow(1);
    QTest::keyClick(&view, Qt::Key_Space);
    QCOMPARE(window.links().at(1).Selected, 1);
    QCOMPARE(window.links().at(3).Selected, 0);
}

void FilterBarTest::closingShowsEveryLinkAndKeepsTheOneFound() {
    WindowFixture fixture;
    MainWindow& window = StartWithSixLinks(fixture);
    SetFilter(window, FilterChoice::All, u"missing"_s);
    QCOMPARE(ShownUrls(window), (QStringList{kMissing}));
    // kMissing is the only row shown, yet the row reported is its place in the list, 3 and not 0.
    QCOMPARE(window.listView()->currentRow(), 3);
    QTest::keyClick(window.findBar()->field(), Qt::Key_Escape);
    QVERIFY(!window.findBar()->isVisible());
    QCOMPARE(ShownUrls(window).size(), 6);
    // The same link keeps the highlight, though its place on screen went from 0 to 3.
    QCOMPARE(window.listView()->currentRow(), 3);
    QVERIFY(!window.statusText().contains(u"Showing"_s));
}

// No link has a check of this session here, so kinds and reasons can only come from the history,
// written before the window starts. They count only while the status recorded there agrees with
// the one in the list.
void FilterBarTest::linksNotCheckedYetGoByTheHistory() {
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, Good, kGood) + ListLine(0, Good, kSoft404) +
                          ListLine(0, Bad, kBlocked) + ListLine(0, Bad, kMissing) +
                          // Marked Bad by hand after a soft-404 check: not suspicious now.
                          ListLine(0, Bad, kTicked));
    {
        QString why;
        const std::unique_ptr<HistoryStore> store =
            HistoryStore::Open(HistoryStore::DefaultPath(fixture.home()), &why);
        QVERIFY2(store, qPrintable(why));
        // The run is begun first because each record carries its id.
        const qint64 run = store->beginRun(u"cli");
        const auto check = [run](std::int32_t status, const QString& reason, const QString& kind) {
            CheckRecord c;
            c.checkedAt = QDateTime::currentMSecsSinceEpoch();
            c.status = status;
            c.reason = reason;
            c.kind = kind;
            c.runId = run;
            return c;
        };
        QVERIFY(store->record(
            run, {{kGood, check(Good, u"HTTP 200"_s, u"ok"_s)},
                  {kSoft404, check(Good, u"the page says 'Gone fishing'"_s, u"soft-404"_s)},
                  {kBlocked, check(Bad, u"blocked by the site's bot protection"_s, u"blocked"_s)},
                  {kMissing, check(Bad, u"HTTP 404"_s, u"not-found"_s)},
                  {kTicked, check(Good, u"the page says 'Fishing season'"_s, u"soft-404"_s)}}));
    }
    // The block above has ended and closed the store, so the window opens a history that is
    // already complete.
    MainWindow& window = fixture.start();
    // The last check of kTicked was a soft 404 recorded as Good, but the list says Bad, so its
    // kind is passed over here and its reason, "Fishing season", in the text search below.
    SetFilter(window, FilterChoice::Suspicious, {});
    QCOMPARE(ShownUrls(window), (QStringList{kSoft404}));
    SetFilter(window, FilterChoice::Blocked, {});
    QCOMPARE(ShownUrls(window), (QStringList{kBlocked}));
    SetFilter(window, FilterChoice::All, u"FISHING"_s);
    QCOMPARE(ShownUrls(window), (QStringList{kSoft404}));
    // kSoft404 has 404 in its URL, kMissing only in its recorded reason.
    SetFilter(window, FilterChoice::All, u"404"_s);
    QCOMPARE(ShownUrls(window), (QStringList{kSoft404, kMissing}));
}

}  // namespace tarnwick::testing

QTEST_MAIN(tarnwick::testing::FilterBarTest)
#include "filter_bar_test.moc"
