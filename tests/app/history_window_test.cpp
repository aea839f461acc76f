// The window and the history of its checks: the Result column after a run and after a
// restart, the column hidden and remembered, only the rows seen looked up, Select Bad in 3
// Checks in a Row, Clear History, and a history that cannot be used.
#include "commands.h"
#include "history_cache.h"
#include "history_session.h"
#include "history_store.h"
#include "icons.h"
#include "html_dom.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "list_document.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <atomic>
#include <string>

#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarnwick::testing {

namespace {

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString HistoryPath(const WindowFixture& fixture) {
    return HistoryStore::DefaultPath(fixture.home());
}

QString ResultCell(MainWindow& window, int row, int role = Qt::DisplayRole) {
    return window.listModel()->index(row, LinkTableModel::ResultColumn).data(role).toString();
}

// A check as a run of long ago recorded it.
CheckRecord Check(std::int32_t status, qint64 daysAgo) {
    CheckRecord check;
    check.status = status;
    check.httpStatus = status == Good ? 200 : 404;
    check.reason = status == Good ? u"HTTP 200"_s : u"HTTP 404"_s;
    check.checkedAt = QDateTime::currentMSecsSinceEpoch() - daysAgo * 24 * 3600 * 1000;
    return check;
}

// A history at `path` holding, for each URL, its checks in the order they were made ('G' Good,
// 'B' Bad), one run for each position.
void PrepareHistory(const QString& path, const QList<QPair<QString, QByteArray>>& checks) {
    QString why;
    const std::unique_ptr<HistoryStore> store = HistoryStore::Open(path, &why);
    QVERIFY2(store, qPrintable(why));
    qsizetype runs = 0;
    for (const auto& [url, verdicts] : checks) {
        runs = std::max(runs, verdicts.size());
    }
    for (qsizetype run = 0; run < runs; ++run) {
        const qint64 runId = store->beginRun(u"cli");
        QList<QPair<QString, CheckRecord>> batch;
        for (const auto& [url, verdicts] : checks) {
            if (run < verdicts.size()) {
                CheckRecord check = Check(verdicts[run] == 'G' ? Good : Bad, runs - run);
                check.runId = runId;
                batch.append({url, check});
            }
        }
        QVERIFY2(store->record(runId, batch), qPrintable(store->lastError()));
    }
}

// A history file that is no database at all: its bytes.
QByteArray WriteDamagedHistory(const QString& path) {
    const QByteArray damaged(8192, '\x5a');
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(damaged) != damaged.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return damaged;
}

}  // namespace

class HistoryWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resultColumnAfterARunAndAfterARestart();
    void resultColumnSaysAFailingLinksArchivedCopy();
    void badLinksAreLookedUpInTheArchiveOnceTheUserAgreed();
    void closingDuringTheLookupsKeepsTheListAndTheAnswersSoFar();
    void hiddenResultColumnIsRemembered();
    void resultColumnStaysInView();
    void onlyTheRowsSeenAreLookedUp();
    void selectBadInThreeChecksInARow();
    void kindsComeBackAfterARestart();
    void selectionsRedoneTickTheBox();
    void saveReportTellsTheStatusesShownAndTheRuns();
    void clearHistoryAsksFirst();
    void clearHistoryBeginsADamagedHistoryAnew();
    void unusableHistoryIsSaidOnceAndTheWindowWorks();
    void historyLockedDuringARunIsSaidOnce();
    void maxAgeTakesLinksGoodLatelyFromTheHistory();
    void notBrokenHasItsOwnLookUntilTheKindChanges();
    void useNewAddressTakesPermanentMovesOnly();
};

void HistoryWindowTest::resultColumnAfterARunAndAfterARestart() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    QVERIFY(server.listening());
    WindowFixture fixture;
    const QString good = Url(server, u"/good"_s);
    const QString bad = Url(server, u"/missing"_s);
    fixture.writeListFile(ListLine(1, 5, good) + ListLine(1, 5, bad) +
                          ListLine(0, 5, Url(server, u"/good/unticked"_s)));
    MainWindow& window = fixture.start();
    QCOMPARE(window.listModel()->headerData(2, Qt::Horizontal).toString(), u"Result"_s);
    // Sorted by URL: good, good/unticked, missing.
    QCOMPARE(window.links().at(2).Url, bad);
    QCOMPARE(ResultCell(window, 0), QString());

    QVERIFY(fixture.checkLinks());
    // The column follows the writer's thread as the results are written.
    QTRY_VERIFY_WITH_TIMEOUT(ResultCell(window, 0).startsWith(u"OK, checked "_s), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(ResultCell(window, 2).startsWith(u"HTTP 404, checked "_s), 10000);
    QCOMPARE(ResultCell(window, 1), QString());  // not checked

    // A second run: the failing link says since when and how often.
    QVERIFY(fixture.checkLinks());
    QTRY_VERIFY_WITH_TIMEOUT(ResultCell(window, 2).contains(u"(2 checks)"_s), 10000);
    QVERIFY2(ResultCell(window, 2).startsWith(u"HTTP 404, since "_s),
             qPrintable(ResultCell(window, 2)));
    const QStringList tip = ResultCell(window, 2, Qt::ToolTipRole).split(u'\n');
    QCOMPARE(tip.size(), 2);
    for (const QString& line : tip) {
        QVERIFY2(line.endsWith(u"  HTTP 404"_s), qPrintable(line));
    }
    const QStringList shown = {ResultCell(window, 0), ResultCell(window, 1), ResultCell(window, 2)};

    // A restart: a new window on the same home shows what the old one showed.
    QVERIFY(fixture.close());
    fixture.destroyWindow();
    MainWindow& again = fixture.start();
    QCOMPARE((QStringList{ResultCell(again, 0), ResultCell(again, 1), ResultCell(again, 2)}),
             shown);
    QVERIFY(again.history().offReason().isEmpty());
}

// What --suggest kept of the links' archived copies: said for a failing link that has one.
void HistoryWindowTest::resultColumnSaysAFailingLinksArchivedCopy() {
    WindowFixture fixture;
    const QString found = u"https://a.example/"_s;
    const QString none = u"https://b.example/"_s;
    const QString good = u"https://c.example/"_s;
    fixture.writeListFile(ListLine(0, 4, found) + ListLine(0, 4, none) + ListLine(0, 3, good));
    PrepareHistory(HistoryPath(fixture), {{found, "GB"}, {none, "B"}, {good, "G"}});
    {
        QString why;
        const std::unique_ptr<HistoryStore> store = HistoryStore::Open(HistoryPath(fixture), &why);
        QVERIFY2(store, qPrintable(why));
        const qint64 captured =
            QDateTime(QDate(2023, 3, 12), QTime(10, 15), Qt::UTC).toMSecsSinceEpoch();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(store->keepArchivedCopies({
            {found, now, u"https://web.archive.org/web/20230312101500/"_s + found, captured, {}},
            {none, now, {}, 0, u"not in the archive"_s},
            {good, now, u"https://web.archive.org/web/20230312101500/"_s + good, captured, {}},
        }));
    }
    MainWindow& window = fixture.start();
    QTRY_VERIFY(!ResultCell(window, 0).isEmpty());
    QVERIFY2(ResultCell(window, 0).startsWith(u"HTTP 404, checked "_s),
             qPrintable(ResultCell(window, 0)));
    QVERIFY2(ResultCell(window, 0).endsWith(u"; archived copy from 12 Mar 2023"_s),
             qPrintable(ResultCell(window, 0)));
    QVERIFY2(!ResultCell(window, 1).contains(u"archived"_s), qPrintable(ResultCell(window, 1)));
    QVERIFY2(!ResultCell(window, 2).contains(u"archived"_s), qPrintable(ResultCell(window, 2)));

    // Open Archived Copy: the current link's copy goes to the browser; a link without one beeps.
    const QString copy = u"https://web.archive.org/web/20230312101500/"_s + found;
    window.listView()->highlightRow(0);
    window.action(ID_OPEN_ARCHIVED_COPY)->trigger();
    QCOMPARE(fixture.desktop.opened, QList<QUrl>{QUrl(copy)});
    window.listView()->highlightRow(1);
    window.action(ID_OPEN_ARCHIVED_COPY)->trigger();
    QCOMPARE(fixture.desktop.opened.size(), 1);
    QCOMPARE(fixture.desktop.beeps, 1);

    // Use Archived Copy on the ticked links: those with a copy take its address, in one step.
    window.action(ID_USE_ARCHIVED_COPY)->trigger();  // none ticked
    QCOMPARE(fixture.desktop.beeps, 2);
    QVERIFY(!window.document()->isModified());
    window.action(ID_SELECT_ALL)->trigger();
    window.action(ID_USE_ARCHIVED_COPY)->trigger();
    QStringList urls;
    for (const LinkEntry& entry : window.links().entries()) {
        urls.append(entry.Url);
    }
    // The Good link keeps its own address, copy or not.
    QVERIFY2(urls.contains(copy) && urls.contains(none) && urls.contains(good) &&
                 !urls.contains(found) && urls.size() == 3,
             qPrintable(urls.join(u' ')));
    window.action(ID_UNDO)->trigger();
    urls.clear();
    for (const LinkEntry& entry : window.links().entries()) {
        urls.append(entry.Url);
    }
    QCOMPARE(urls, (QStringList{found, none, good}));
}

// After a run with Bad links the window asks once whether they may go to the archive; agreed,
// they are looked up in the background and the Result column shows the copy; refused, nothing
// is sent. The answer is kept in the settings.
void HistoryWindowTest::badLinksAreLookedUpInTheArchiveOnceTheUserAgreed() {
    for (const bool agreed : {true, false}) {
        HttpTestServer server;
        ServeGoodAndMissing(server);
        HttpTestServer archive;
        QVERIFY(server.listening() && archive.listening());
        std::atomic<int> pages{0};
        archive.handle("*", [&pages](const std::string& head) {
            const std::string target = head.substr(4, head.find(' ', 4) - 4);
            ++pages;
            Reply r;
            r.status = 302;
            r.headers = "Location: /web/20230304000000/" + target.substr(20) + "\r\n";
            return r;
        });
        WindowFixture fixture;
        fixture.writeSettings({u"ArchiveUrl="_s + QString::fromStdString(archive.origin())});
        fixture.dialogs.archiveAnswer = agreed;
        const QString good = Url(server, u"/good"_s);
        const QString bad = Url(server, u"/missing"_s);
        fixture.writeListFile(ListLine(1, 5, good) + ListLine(1, 5, bad));
        MainWindow& window = fixture.start();
        QVERIFY(fixture.checkLinks());
        QCOMPARE(fixture.dialogs.archiveAsked,
                 QStringList{QString::fromStdString(archive.origin())});
        if (agreed) {
            QTRY_VERIFY_WITH_TIMEOUT(
                ResultCell(window, 1).endsWith(u"; archived copy from 4 Mar 2023"_s), 10000);
            QCOMPARE(pages.load(), 1);  // the Bad link alone
            QVERIFY(!ResultCell(window, 0).contains(u"archived"_s));
        }
        // A second run asks nothing, and the answer kept lately is not asked again.
        QVERIFY(fixture.checkLinks());
        QTest::qWait(300);
        QCOMPARE(fixture.dialogs.archiveAsked.size(), 1);
        QCOMPARE(pages.load(), agreed ? 1 : 0);
        QCOMPARE(window.links().at(1).Url, bad);  // nothing replaced
        QCOMPARE(window.links().at(1).Status, std::int32_t{Bad});
        QVERIFY(fixture.close());
        const QByteArray settings = ReadBytes(fixture.home().settingsPath);
        QVERIFY2(
            settings.contains(agreed ? "\r\nArchiveLookups=yes\r\n" : "\r\nArchiveLookups=no\r\n"),
            settings.constData());
        if (agreed) {
            fixture.destroyWindow();
            QString why;
            const std::unique_ptr<HistoryStore> store =
                HistoryStore::Open(HistoryPath(fixture), &why);
            QVERIFY2(store, qPrintable(why));
            QVERIFY(store->archivedCopies({bad}).value(bad).found());
        }
    }
}

// The window closes while lookups are under way (the next one waits for the archive's pace):
// the lookups end, the list is saved and the answer that came is in the history.
void HistoryWindowTest::closingDuringTheLookupsKeepsTheListAndTheAnswersSoFar() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    HttpTestServer archive;
    QVERIFY(server.listening() && archive.listening());
    std::atomic<int> pages{0};
    archive.handle("*", [&pages](const std::string& head) {
        const std::string target = head.substr(4, head.find(' ', 4) - 4);
        Reply r;
        r.status = 302;
        r.headers = "Location: /web/20230304000000/" + target.substr(20) + "\r\n";
        r.delayMs = ++pages == 1 ? 0 : 20000;  // the second never answers in time
        return r;
    });
    WindowFixture fixture;
    fixture.writeSettings(
        {u"ArchiveUrl="_s + QString::fromStdString(archive.origin()), u"ArchiveLookups=yes"_s});
    const QString first = Url(server, u"/missing/a"_s);
    const QString second = Url(server, u"/missing/b"_s);
    fixture.writeListFile(ListLine(1, 5, first) + ListLine(1, 5, second));
    MainWindow& window = fixture.start();
    QVERIFY(fixture.checkLinks());
    QVERIFY(fixture.dialogs.archiveAsked.isEmpty());  // answered before, in the settings
    QTRY_VERIFY_WITH_TIMEOUT(ResultCell(window, 0).contains(u"archived copy"_s), 10000);
    QVERIFY(fixture.close());
    fixture.destroyWindow();
    QString why;
    const std::unique_ptr<HistoryStore> store = HistoryStore::Open(HistoryPath(fixture), &why);
    QVERIFY2(store, qPrintable(why));
    const QHash<QString, ArchivedCopy> kept = store->archivedCopies({first, second});
    QVERIFY(kept.value(first).found());
    QVERIFY(!kept.contains(second));  // given up, so nothing is kept of it
    const QByteArray list = ReadBytes(fixture.home().defaultListFile);
    QVERIFY2(list.contains(ListLine(1, 4, first)) && list.contains(ListLine(1, 4, second)),
             list.constData());
}

void HistoryWindowTest::hiddenResultColumnIsRemembered() {
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 5, u"https://a.example/"_s));
    {
        MainWindow& window = fixture.start();
        LinkTableView& view = *window.listView();
        QVERIFY(!view.isColumnHidden(LinkTableModel::ResultColumn));
        QVERIFY(view.headerMenu()->actions().contains(view.resultColumnAction()));
        view.resultColumnAction()->trigger();  // as a click on the menu's item
        QVERIFY(view.isColumnHidden(LinkTableModel::ResultColumn));
        // A refill of the rows (a load, a sort) keeps it hidden.
        window.listModel()->LoadList();
        QVERIFY(view.isColumnHidden(LinkTableModel::ResultColumn));
        QVERIFY(fixture.close());
    }
    QVERIFY(ReadBytes(fixture.home().settingsPath).contains("\r\nResultColumn= 0\r\n"));
    fixture.destroyWindow();
    {
        MainWindow& window = fixture.start();
        LinkTableView& view = *window.listView();
        QVERIFY(view.isColumnHidden(LinkTableModel::ResultColumn));
        QVERIFY(!view.resultColumnAction()->isChecked());
        view.resultColumnAction()->trigger();
        QVERIFY(!view.isColumnHidden(LinkTableModel::ResultColumn));
        QVERIFY(fixture.close());
    }
    QVERIFY(ReadBytes(fixture.home().settingsPath).contains("\r\nResultColumn= 1\r\n"));
}

// However long a URL, a shown Result column stays in view; hidden, the URL column grows to the
// widest URL and the list scrolls sideways.
void HistoryWindowTest::resultColumnStaysInView() {
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 5, u"https://wide.example/"_s + QString(400, u'w')));
    MainWindow& window = fixture.start();
    LinkTableView& view = *window.listView();
    QCoreApplication::processEvents();
    QCOMPARE(view.horizontalScrollBar()->maximum(), 0);
    const QRect result = view.visualRect(view.model()->index(0, LinkTableModel::ResultColumn));
    QVERIFY(view.viewport()->rect().contains(result));
    view.setResultColumnShown(false);
    QTRY_VERIFY(view.horizontalScrollBar()->maximum() > 0);
    view.setResultColumnShown(true);
    QTRY_COMPARE(view.horizontalScrollBar()->maximum(), 0);
}

void HistoryWindowTest::onlyTheRowsSeenAreLookedUp() {
    constexpr int kLinks = 20000;
    WindowFixture fixture;
    QByteArray list;
    QList<QPair<QString, QByteArray>> checks;
    for (int i = 0; i < kLinks; ++i) {
        const QString url = u"https://site%1.example/"_s.arg(i, 5, 10, QChar(u'0'));
        list += ListLine(0, 4, url);
        checks.append({url, "B"});
    }
    fixture.writeListFile(list);
    PrepareHistory(HistoryPath(fixture), checks);
    MainWindow& window = fixture.start();
    HistoryCache* cache = window.history().cache();
    QVERIFY(cache != nullptr);
    QTRY_VERIFY(cache->urlsLookedUp() > 0);
    QTest::qWait(50);
    // The first screen of rows: a block or two, not the list.
    const qint64 atStart = cache->urlsLookedUp();
    QVERIFY2(atStart <= 2 * HistoryCache::kBlockRows, qPrintable(QString::number(atStart)));
    QVERIFY(ResultCell(window, 0).startsWith(u"HTTP 404, checked "_s));
    // The end of the list: the rows there, and nothing in between.
    LinkTableView& view = *window.listView();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    QTRY_VERIFY(cache->urlsLookedUp() > atStart);
    QTest::qWait(50);
    QVERIFY2(cache->urlsLookedUp() - atStart <= 2 * HistoryCache::kBlockRows,
             qPrintable(QString::number(cache->urlsLookedUp())));
    // Scrolling back costs nothing: what was seen is known.
    const qint64 seen = cache->urlsLookedUp();
    view.verticalScrollBar()->setValue(0);
    QTest::qWait(50);
    QCOMPARE(cache->urlsLookedUp(), seen);
}

void HistoryWindowTest::kindsComeBackAfterARestart() {
    struct Case {
        QString url;
        std::int32_t listStatus;              // in the list file
        std::int32_t checked;                 // the history's last check
        QString kind;                         // its kind's token
        bool suspicious, blocked, movedHome;  // ticked by each command
        bool lookAgainImage, heldBackImage;
    };
    const Case cases[] = {
        {u"https://a-soft-404.example/"_s, Good, Good, u"soft-404"_s, true, false, false, true,
         false},
        {u"https://b-blocked.example/"_s, Bad, Bad, u"blocked"_s, false, true, false, false, true},
        {u"https://c-moved-home.example/"_s, Good, Good, u"moved-home"_s, false, false, true, true,
         false},
        {u"https://d-ok.example/"_s, Good, Good, u"ok"_s, false, false, false, false, false},
        // Marked Bad by hand since: the history's Good check does not explain it.
        {u"https://e-login-then-marked.example/"_s, Bad, Good, u"login"_s, false, false, false,
         false, false},
        {u"https://f-newer-kind.example/"_s, Bad, Bad, u"from-a-newer-build"_s, false, false, false,
         false, false},
        {u"https://g-never-checked.example/"_s, Good, 0, QString(), false, false, false, false,
         false},
    };
    WindowFixture fixture;
    QByteArray list;
    QList<QPair<QString, CheckRecord>> batch;
    for (const Case& c : cases) {
        list += ListLine(0, c.listStatus, c.url);
        if (c.checked != 0) {
            CheckRecord check = Check(c.checked, 1);
            check.kind = c.kind;
            check.reason =
                c.kind == u"soft-404"_s ? u"the page says 'Page not found'"_s : check.reason;
            batch.append({c.url, check});
        }
    }
    fixture.writeListFile(list);
    {
        QString why;
        const std::unique_ptr<HistoryStore> store = HistoryStore::Open(HistoryPath(fixture), &why);
        QVERIFY2(store, qPrintable(why));
        const qint64 runId = store->beginRun(u"cli");
        for (auto& [url, check] : batch) {
            check.runId = runId;
        }
        QVERIFY2(store->record(runId, batch), qPrintable(store->lastError()));
    }
    MainWindow& window = fixture.start();
    QCOMPARE(window.links().size(), std::ssize(cases));  // sorted by URL: the table's order

    const KindImages images = StatusKindImages();
    for (int row = 0; row < std::ssize(cases); ++row) {
        const QImage shown =
            window.listModel()->index(row, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
        QVERIFY2((shown == images.lookAgain.toImage()) == cases[row].lookAgainImage,
                 qPrintable(cases[row].url));
        QVERIFY2((shown == images.heldBack.toImage()) == cases[row].heldBackImage,
                 qPrintable(cases[row].url));
    }
    // The words: the reason with its kind, in the tooltip and in the Result column.
    QCOMPARE(window.listModel()->index(0, 0).data(Qt::ToolTipRole).toString(),
             u"the page says 'Page not found' (soft 404)"_s);
    QVERIFY2(ResultCell(window, 0).startsWith(u"the page says 'Page not found' (soft 404), "
                                              u"checked "_s),
             qPrintable(ResultCell(window, 0)));
    QVERIFY2(ResultCell(window, 3).startsWith(u"OK, checked "_s),
             qPrintable(ResultCell(window, 3)));

    const struct {
        Command command;
        bool Case::*ticked;
    } commands[] = {{ID_SELECT_SUSPICIOUS, &Case::suspicious},
                    {ID_SELECT_BLOCKED, &Case::blocked},
                    {ID_SELECT_MOVED_HOME, &Case::movedHome}};
    for (const auto& command : commands) {
        window.action(command.command)->trigger();
        for (int row = 0; row < std::ssize(cases); ++row) {
            QVERIFY2((window.links().at(row).Selected != 0) == cases[row].*command.ticked,
                     qPrintable(cases[row].url));
        }
        window.action(ID_UNDO)->trigger();
    }
    // A command that finds nothing says so.
    window.action(ID_SELECT_SUSPICIOUS)->trigger();
    window.action(ID_SELECT_SUSPICIOUS)->trigger();
    QVERIFY2(window.feedbackText().startsWith(u"Nothing more ticked"_s),
             qPrintable(window.feedbackText()));
}

void HistoryWindowTest::selectBadInThreeChecksInARow() {
    struct Case {
        QString url;
        QByteArray checks;  // oldest first
        int selected;       // in the list file
        bool ticked;        // after the command
    };
    const Case cases[] = {
        {u"https://a-three-bad.example/"_s, "BBB", 0, true},
        {u"https://b-two-bad.example/"_s, "BB", 0, false},
        {u"https://c-good-then-three-bad.example/"_s, "GBBB", 0, true},
        {u"https://d-three-bad-then-good.example/"_s, "BBBG", 0, false},
        {u"https://e-five-bad.example/"_s, "BBBBB", 0, true},
        {u"https://f-never-checked.example/"_s, "", 0, false},
        {u"https://g-bad-interrupted.example/"_s, "BBGBB", 0, false},
        {u"https://h-already-ticked.example/"_s, "BBB", 1, true},
        {u"https://i-ticked-good.example/"_s, "GGG", 1, true},
    };
    WindowFixture fixture;
    QByteArray list;
    QList<QPair<QString, QByteArray>> checks;
    for (const Case& c : cases) {
        list += ListLine(c.selected, 5, c.url);
        if (!c.checks.isEmpty()) {
            checks.append({c.url, c.checks});
        }
    }
    fixture.writeListFile(list);
    PrepareHistory(HistoryPath(fixture), checks);
    MainWindow& window = fixture.start();
    QCOMPARE(window.links().size(), std::ssize(cases));  // sorted by URL: the table's order
    window.action(ID_SELECT_BAD_IN_A_ROW)->trigger();
    for (int row = 0; row < std::ssize(cases); ++row) {
        QCOMPARE(window.links().at(row).Url, cases[row].url);
        QVERIFY2((window.links().at(row).Selected != 0) == cases[row].ticked,
                 qPrintable(cases[row].url));
    }
    // One undo step: the boxes as they were.
    QVERIFY(window.document()->isModified());
    window.action(ID_UNDO)->trigger();
    for (int row = 0; row < std::ssize(cases); ++row) {
        QCOMPARE(window.links().at(row).Selected, cases[row].selected);
    }
    window.action(ID_REDO)->trigger();
    for (int row = 0; row < std::ssize(cases); ++row) {
        QCOMPARE(window.links().at(row).Selected, cases[row].ticked ? 1 : 0);
    }
}

// Undone and redone, a selection ticks the box (1) again, whatever the command was given.
void HistoryWindowTest::selectionsRedoneTickTheBox() {
    struct Case {
        Command command;
        int row;  // the one row it ticks
    };
    const Case cases[] = {{ID_SELECT_GOOD, 0},
                          {ID_SELECT_BAD, 1},
                          {ID_SELECT_UNTESTED, 2},
                          {ID_SELECT_BAD_IN_A_ROW, 1},
                          {ID_POPUP_SELECT_ALL, -1}};
    WindowFixture fixture;
    fixture.writeListFile(ListLine(0, 3, u"https://a.example/"_s) +
                          ListLine(0, 4, u"https://b.example/"_s) +
                          ListLine(0, 5, u"https://c.example/"_s));
    PrepareHistory(HistoryPath(fixture), {{u"https://b.example/"_s, "BBB"}});
    MainWindow& window = fixture.start();
    for (const Case& c : cases) {
        window.action(c.command)->trigger();
        window.action(ID_UNDO)->trigger();
        window.action(ID_REDO)->trigger();
        for (int row = 0; row < 3; ++row) {
            const int expected = c.row < 0 || c.row == row ? 1 : 0;
            QVERIFY2(window.links().at(row).Selected == expected,
                     qPrintable(u"command %1, row %2"_s.arg(c.command).arg(row)));
        }
        window.action(ID_UNDO)->trigger();
    }
}

// Save Report: the page of the statuses the window shows, each Bad link with the history's
// count of its failures, and the history's runs; never over the list.
void HistoryWindowTest::saveReportTellsTheStatusesShownAndTheRuns() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    QVERIFY(server.listening());
    WindowFixture fixture;
    const QString good = Url(server, u"/good"_s);
    const QString bad = Url(server, u"/missing"_s);
    fixture.writeListFile(ListLine(1, 5, good) + ListLine(1, 5, bad) +
                          ListLine(0, 5, Url(server, u"/good/unticked"_s)));
    MainWindow& window = fixture.start();
    QVERIFY(fixture.checkLinks());
    QVERIFY(fixture.checkLinks());
    const QString report = fixture.path(u"report.html"_s);
    fixture.dialogs.reportSaveAnswer = report;
    window.action(ID_SAVE_REPORT)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(report), 10000);
    QCOMPARE(fixture.dialogs.reportSaveAsked.size(), 1);
    QVERIFY(fixture.dialogs.reportSaveAsked.first().endsWith(u"-report.html"_s));
    const HtmlDom dom(ReadBytes(report));
    QVERIFY(dom.parsed());
    // The entry never checked is left out; the Bad one failed in both runs.
    QCOMPARE(dom.texts("//td[@id='totals']"),
             QStringList{u"2 links: 1 Good, 1 Bad, 0 suspicious"_s});
    QCOMPARE(dom.texts("//section[@data-kind='not-found']//tbody/tr/@data-url"), QStringList{bad});
    QCOMPARE(dom.texts("//section[@data-kind='not-found']//td[@class='row']"), QStringList{u"2"_s});
    QCOMPARE(dom.count("//table[@id='runs']/tbody/tr"), 2);
    QVERIFY(fixture.dialogs.problems.isEmpty());

    // An entry marked Bad by hand is told as Bad, with no check to say why.
    window.action(ID_UNSELECT_ALL)->trigger();
    window.action(ID_SELECT_UNTESTED)->trigger();
    window.action(ID_SET_BAD)->trigger();
    QCOMPARE(window.links().at(1).Status, Bad);
    window.action(ID_SAVE_REPORT)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(ReadBytes(report).contains("3 links: 1 Good, 2 Bad"), 10000);
    const HtmlDom marked(ReadBytes(report));
    QCOMPARE(marked.texts("//section[@data-kind='']//tbody/tr/@data-url"),
             QStringList{Url(server, u"/good/unticked"_s)});
    QVERIFY(
        marked.texts("//section[@data-kind='']/h3").value(0).startsWith(u"no check tells why"_s));

    // The list is no report page: it stays as it was, and the problem is said.
    const QString listFile = window.document()->fileName();
    const QByteArray list = ReadBytes(listFile);
    fixture.dialogs.reportSaveAnswer = listFile;
    window.action(ID_SAVE_REPORT)->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.dialogs.problems.size(), 1, 10000);
    QVERIFY2(fixture.dialogs.problems.first().contains(u"is not a report page"_s),
             qPrintable(fixture.dialogs.problems.first()));
    QCOMPARE(ReadBytes(listFile), list);
    QVERIFY(fixture.close());
}

void HistoryWindowTest::clearHistoryAsksFirst() {
    WindowFixture fixture;
    const QString url = u"https://a.example/"_s;
    fixture.writeListFile(ListLine(0, 4, url));
    PrepareHistory(HistoryPath(fixture), {{url, "BB"}});
    MainWindow& window = fixture.start();
    const QString before = ResultCell(window, 0);
    QVERIFY2(before.startsWith(u"HTTP 404, since "_s), qPrintable(before));

    fixture.dialogs.clearHistoryAnswer = false;
    window.action(ID_CLEAR_HISTORY)->trigger();
    QCOMPARE(fixture.dialogs.clearHistoryAsked, 1);
    QTest::qWait(100);
    QCOMPARE(ResultCell(window, 0), before);

    fixture.dialogs.clearHistoryAnswer = true;
    window.action(ID_CLEAR_HISTORY)->trigger();
    QCOMPARE(fixture.dialogs.clearHistoryAsked, 2);
    QTRY_COMPARE(ResultCell(window, 0), QString());
    QCOMPARE(window.statusText(), u"  History cleared."_s);
    // The list is the user's and stays; only its history went.
    QCOMPARE(window.links().size(), 1);
    QCOMPARE(window.links().at(0).Status, 4);
    QString why;
    const std::unique_ptr<HistoryStore> store = HistoryStore::Open(HistoryPath(fixture), &why);
    QVERIFY2(store, qPrintable(why));
    QVERIFY(!store->summary(url).has_value());
}

// A damaged history is off until Clear History: then it is moved aside, whole, and a new one
// records the runs.
void HistoryWindowTest::clearHistoryBeginsADamagedHistoryAnew() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    QVERIFY(server.listening());
    WindowFixture fixture;
    const QString url = Url(server, u"/good"_s);
    fixture.writeListFile(ListLine(1, 5, url));
    const QString path = HistoryPath(fixture);
    const QByteArray damaged = WriteDamagedHistory(path);
    MainWindow& window = fixture.start();
    QVERIFY(!window.history().offReason().isEmpty());
    fixture.dialogs.clearHistoryAnswer = true;
    window.action(ID_CLEAR_HISTORY)->trigger();
    QCOMPARE(window.statusText(), u"  History cleared."_s);
    QVERIFY(window.history().offReason().isEmpty());
    const QStringList aside =
        QDir(QFileInfo(path).absolutePath())
            .entryList({QFileInfo(path).fileName() + u".broken-*"_s}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(ReadBytes(QFileInfo(path).absolutePath() + u'/' + aside.first()), damaged);

    QVERIFY(fixture.checkLinks());
    QTRY_VERIFY_WITH_TIMEOUT(ResultCell(window, 0).startsWith(u"OK, checked "_s), 10000);
}

void HistoryWindowTest::unusableHistoryIsSaidOnceAndTheWindowWorks() {
    struct Case {
        const char* name;
        std::function<void(const QString& path)> spoil;
        bool needsNonRoot;
    };
    const Case cases[] = {
        {"damaged", [](const QString& path) { WriteDamagedHistory(path); }, false},
        {"newer schema",
         [](const QString& path) {
             PrepareHistory(path, {{u"https://a.example/"_s, "B"}});
             sqlite3* db = nullptr;
             QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
             QCOMPARE(sqlite3_exec(db, "PRAGMA user_version = 999", nullptr, nullptr, nullptr),
                      SQLITE_OK);
             sqlite3_close(db);
         },
         false},
        {"read-only file",
         [](const QString& path) {
             PrepareHistory(path, {{u"https://a.example/"_s, "B"}});
             QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
         },
         true},
    };
    for (const Case& c : cases) {
        if (c.needsNonRoot && ::geteuid() == 0) {
            qInfo("%s: skipped, root writes anywhere", c.name);
            continue;
        }
        HttpTestServer server;
        ServeGoodAndMissing(server);
        QVERIFY(server.listening());
        WindowFixture fixture;
        const QString url = Url(server, u"/good"_s);
        fixture.writeListFile(ListLine(1, 5, url));
        const QString path = HistoryPath(fixture);
        QDir().mkpath(QFileInfo(path).absolutePath());
        c.spoil(path);
        const QByteArray spoilt = ReadBytes(path);
        MainWindow& window = fixture.start();
        QVERIFY2(window.statusText().startsWith(u"  history is off: "_s),
                 qPrintable(u"%1: %2"_s.arg(QString::fromUtf8(c.name), window.statusText())));
        QVERIFY2(!window.statusText().contains(u'\n'), c.name);
        // The run goes on as without a history, and the list gets its verdict.
        QVERIFY(fixture.checkLinks());
        QCOMPARE(window.links().at(0).Status, Good);
        QVERIFY2(window.statusText().contains(u"Link check completed"_s), c.name);
        QVERIFY(fixture.close());
        fixture.destroyWindow();
        // The file is left as it was.
        QCOMPARE(ReadBytes(path), spoilt);
    }
}

// Another program holds the history's write lock past the busy timeout: the runs go on, the
// status bar says once that the history is off, and nothing more is tried.
void HistoryWindowTest::historyLockedDuringARunIsSaidOnce() {
    HttpTestServer server(HttpTestServer::Family::V4, std::chrono::seconds(60));
    ServeGoodAndMissing(server);
    QVERIFY(server.listening());
    WindowFixture fixture;
    const QString url = Url(server, u"/good"_s);
    fixture.writeListFile(ListLine(1, 5, url));
    PrepareHistory(HistoryPath(fixture), {{url, "B"}});
    MainWindow& window = fixture.start();
    QVERIFY(window.history().offReason().isEmpty());

    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(HistoryPath(fixture)).constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QVERIFY(fixture.checkLinks());
    QCOMPARE(window.links().at(0).Status, Good);
    QTRY_VERIFY_WITH_TIMEOUT(window.statusText().startsWith(u"  history is off: "_s),
                             3 * HistoryStore::kBusyTimeoutMs);
    QVERIFY(!window.statusText().contains(u'\n'));
    QCOMPARE(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // Off for the session: the next run is not written and not said again.
    QVERIFY(fixture.checkLinks());
    QVERIFY2(window.statusText().contains(u"Link check completed"_s),
             qPrintable(window.statusText()));
    QTest::qWait(200);
    QVERIFY2(window.statusText().contains(u"Link check completed"_s),
             qPrintable(window.statusText()));
    QVERIFY(ResultCell(window, 0).startsWith(u"HTTP 404, checked "_s));
    // The list is the user's: it has its verdict whatever became of the history.
    QVERIFY(fixture.close());
    QCOMPARE(ReadBytes(fixture.home().defaultListFile), ListLine(1, 3, url));
}

// MaxAge= in the settings: Check Links takes a link Good an hour ago from the history; one
// Good two days ago, a Bad one and one never checked are requested. Without the setting every
// ticked link is.
void HistoryWindowTest::maxAgeTakesLinksGoodLatelyFromTheHistory() {
    struct Case {
        QStringList settings;
        int freshRequests;
    };
    const Case cases[] = {{{}, 1}, {{u"MaxAge=1d"_s}, 0}};
    for (const Case& c : cases) {
        HttpTestServer server;
        ServeGoodAndMissing(server);
        QVERIFY(server.listening());
        WindowFixture fixture;
        fixture.writeSettings(c.settings);
        const QString fresh = Url(server, u"/good/fresh"_s);
        const QString old = Url(server, u"/good/old"_s);
        const QString bad = Url(server, u"/missing"_s);
        const QString never = Url(server, u"/good/never"_s);
        fixture.writeListFile(ListLine(1, Good, fresh) + ListLine(1, Good, old) +
                              ListLine(1, Bad, bad) + ListLine(1, Unknown, never));
        {
            QString why;
            const std::unique_ptr<HistoryStore> store =
                HistoryStore::Open(HistoryPath(fixture), &why);
            QVERIFY2(store, qPrintable(why));
            const qint64 runId = store->beginRun(u"cli");
            const qint64 hour = 3600 * 1000;
            CheckRecord lately = Check(Good, 0);
            lately.checkedAt -= hour;
            CheckRecord badLately = Check(Bad, 0);
            badLately.checkedAt -= hour;
            QVERIFY(
                store->record(runId, {{fresh, lately}, {old, Check(Good, 2)}, {bad, badLately}}));
        }
        MainWindow& window = fixture.start();
        QVERIFY(fixture.checkLinks());
        const auto requests = [&server](const char* path) { return server.requests(path); };
        QCOMPARE(requests("/good/fresh"), c.freshRequests);
        QCOMPARE(requests("/good/old"), 1);
        QCOMPARE(requests("/missing"), 1);
        QCOMPARE(requests("/good/never"), 1);
        // Sorted by URL: fresh, never, old, missing.
        QCOMPARE(window.links().at(0).Url, fresh);
        QCOMPARE(window.links().at(0).Status, Good);
        const QString tip = window.listModel()->index(0, 0).data(Qt::ToolTipRole).toString();
        if (c.freshRequests == 0) {
            QVERIFY2(window.statusText().endsWith(u"    Taken from the history:  1"_s),
                     qPrintable(window.statusText()));
            QVERIFY2(window.statusText().contains(u"Links Checked:  3 "_s),
                     qPrintable(window.statusText()));
            QVERIFY2(tip.contains(u"taken from the history"_s), qPrintable(tip));
        } else {
            QVERIFY2(!window.statusText().contains(u"history"_s), qPrintable(window.statusText()));
            QVERIFY2(!tip.contains(u"history"_s), qPrintable(tip));
        }
        QCOMPARE(fixture.desktop.beeps, 0);
    }
}

// Mark as Not Broken on a Bad link: its own icon and words, left out of Select Bad and the
// summary's Bad count, undone and redone; kept in the history; still there after a check of
// the same kind, gone after one of another kind (404, then 500).
void HistoryWindowTest::notBrokenHasItsOwnLookUntilTheKindChanges() {
    HttpTestServer server;
    server.route("/good", {Reply{}});
    Reply missing;
    missing.status = 404;
    Reply failing;
    failing.status = 500;
    server.route("/walled", {missing, missing, failing});
    QVERIFY(server.listening());
    WindowFixture fixture;
    const QString walled = Url(server, u"/walled"_s);
    fixture.writeListFile(ListLine(1, Unknown, Url(server, u"/good"_s)) +
                          ListLine(1, Unknown, walled));
    // Bad for days: Select Bad in 3 Checks in a Row would tick it but for its mark.
    PrepareHistory(HistoryPath(fixture), {{walled, "BBB"}});
    MainWindow& window = fixture.start();
    QVERIFY(fixture.checkLinks());
    QCOMPARE(window.links().at(1).Url, walled);
    QCOMPARE(window.links().at(1).Status, Bad);
    const auto decoration = [&window] {
        return window.listModel()->index(1, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
    };
    const QImage badImage = decoration();
    const auto marks = [&fixture] {
        sqlite3* db = nullptr;
        qint64 count = -1;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(HistoryPath(fixture)).constData(), &db,
                            SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM not_broken WHERE kind = 'not-found'", -1,
                               &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            count = sqlite3_column_int64(s, 0);
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
        return count;
    };

    window.action(ID_MARK_NOT_BROKEN)->trigger();  // both are ticked; the Good one is passed by
    QCOMPARE(fixture.desktop.beeps, 0);
    QVERIFY2(ResultCell(window, 1).startsWith(u"not broken, marked "_s),
             qPrintable(ResultCell(window, 1)));
    QVERIFY(decoration() != badImage);
    QVERIFY2(window.statusText().endsWith(u"Bad: 0   Good: 1   Not broken: 1"_s),
             qPrintable(window.statusText()));
    QCOMPARE(window.links().at(1).Status, Bad);  // the list keeps its verdict
    QTRY_COMPARE_WITH_TIMEOUT(marks(), qint64{1}, 5000);
    window.action(ID_UNDO)->trigger();
    QVERIFY(!ResultCell(window, 1).startsWith(u"not broken"_s));
    QCOMPARE(decoration(), badImage);
    QVERIFY2(window.statusText().endsWith(u"Bad: 1   Good: 1"_s), qPrintable(window.statusText()));
    QTRY_COMPARE_WITH_TIMEOUT(marks(), qint64{0}, 5000);
    window.action(ID_REDO)->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(marks(), qint64{1}, 5000);

    window.action(ID_UNSELECT_ALL)->trigger();
    window.action(ID_SELECT_BAD)->trigger();
    QCOMPARE(window.links().at(1).Selected, 0);
    window.action(ID_SELECT_BAD_IN_A_ROW)->trigger();
    QCOMPARE(window.links().at(1).Selected, 0);
    window.action(ID_MARK_NOT_BROKEN)->trigger();  // nothing ticked
    QCOMPARE(fixture.desktop.beeps, 1);

    // Checked again: 404 as before, and the mark holds; then 500, and it is gone.
    window.action(ID_SELECT_ALL)->trigger();
    QVERIFY(fixture.checkLinks());
    QVERIFY(ResultCell(window, 1).startsWith(u"not broken, marked "_s));
    QVERIFY(decoration() != badImage);
    QVERIFY(fixture.checkLinks());
    QCOMPARE(server.requests("/walled"), 3);
    QCOMPARE(decoration(), badImage);
    window.UpdateStatusBar();
    QVERIFY2(window.statusText().endsWith(u"Bad: 1   Good: 1"_s), qPrintable(window.statusText()));
    QTRY_VERIFY_WITH_TIMEOUT(ResultCell(window, 1).startsWith(u"HTTP 500"_s), 10000);
    QCOMPARE(marks(), qint64{0});
    // Unmark has nothing to take off now.
    window.action(ID_UNMARK_NOT_BROKEN)->trigger();
    QCOMPARE(fixture.desktop.beeps, 2);
}

// Use New Address after a run: the link moved by a 301 takes its new address (one undo step,
// the status kept, "was OLD" in the Result column, its title carried over and exported); the
// one moved by a 302 keeps its URL, and so does the one whose new address is listed already.
void HistoryWindowTest::useNewAddressTakesPermanentMovesOnly() {
    HttpTestServer server;
    const auto moved = [](int status, const std::string& to) {
        Reply r;
        r.status = status;
        r.headers = "Location: " + to + "\r\n";
        return r;
    };
    server.route("/old", {moved(301, "/new")});
    server.route("/temp", {moved(302, "/elsewhere")});
    server.route("/dup", {moved(308, "/listed")});
    for (const char* path : {"/new", "/elsewhere", "/listed"}) {
        server.route(path, {Reply{}});
    }
    QVERIFY(server.listening());
    WindowFixture fixture;
    const QString old = Url(server, u"/old"_s);
    const QString fresh = Url(server, u"/new"_s);
    fixture.writeListFile(ListLine(1, Unknown, old) +
                          ListLine(1, Unknown, Url(server, u"/temp"_s)) +
                          ListLine(1, Unknown, Url(server, u"/dup"_s)) +
                          ListLine(0, Unknown, Url(server, u"/listed"_s)));
    {
        QString why;
        const std::unique_ptr<HistoryStore> store = HistoryStore::Open(HistoryPath(fixture), &why);
        QVERIFY2(store, qPrintable(why));
        QVERIFY(store->keepMetadata(
            {LinkMetadata{old, u"The old page"_s, {u"Docs"_s}, u"b.html"_s, 1}}));
    }
    MainWindow& window = fixture.start();
    QVERIFY(fixture.checkLinks());
    const auto rowOf = [&window](const QString& url) {
        for (int row = 0; row < window.links().size(); ++row) {
            if (window.links().at(row).Url == url) {
                return row;
            }
        }
        return -1;
    };
    QVERIFY(rowOf(old) >= 0);
    const QStringList before = [&window] {
        QStringList urls;
        for (const LinkEntry& entry : window.links().entries()) {
            urls.append(entry.Url);
        }
        return urls;
    }();

    window.action(ID_USE_NEW_ADDRESS)->trigger();
    QCOMPARE(window.feedbackText(),
             u"Used the new address of 1 link; 1 kept its address: its new "
             u"address is already in the list"_s);
    QCOMPARE(rowOf(old), -1);
    const int row = rowOf(fresh);
    QVERIFY(row >= 0);
    QCOMPARE(window.links().at(row).Status, Good);
    QVERIFY(rowOf(Url(server, u"/temp"_s)) >= 0);
    QVERIFY(rowOf(Url(server, u"/dup"_s)) >= 0);
    QCOMPARE(ResultCell(window, row), u"was "_s + old);
    const auto formerIn = [&fixture] {
        QString why;
        const auto store = HistoryStore::Open(HistoryPath(fixture), &why, true);
        return store ? store->formerAddresses() : QHash<QString, QString>{};
    };
    QTRY_COMPARE_WITH_TIMEOUT(formerIn().value(fresh), old, 5000);

    const QString exported = fixture.path(u"moved.html"_s);
    fixture.dialogs.bookmarksSaveAnswer = exported;
    window.action(ID_EXPORT_BOOKMARKS)->trigger();
    QTRY_VERIFY(QFile::exists(exported));
    const QByteArray html = ReadBytes(exported);
    QVERIFY2(html.contains(fresh.toUtf8()), html.constData());
    QVERIFY(!html.contains(old.toUtf8() + '"'));
    QVERIFY(html.contains("The old page"));

    window.action(ID_UNDO)->trigger();
    QStringList after;
    for (const LinkEntry& entry : window.links().entries()) {
        after.append(entry.Url);
    }
    QCOMPARE(after, before);
    QTRY_VERIFY_WITH_TIMEOUT(formerIn().isEmpty(), 5000);
    // Nothing left to take a new address from: the links are as the run left them, but moved.
    window.action(ID_REDO)->trigger();
    QCOMPARE(window.links().at(rowOf(fresh)).Status, Good);
    window.action(ID_USE_NEW_ADDRESS)->trigger();
    QCOMPARE(fixture.desktop.beeps, 1);
}

}  // namespace tarnwick::testing

QTEST_MAIN(tarnwick::testing::HistoryWindowTest)
#include "history_window_test.moc"
