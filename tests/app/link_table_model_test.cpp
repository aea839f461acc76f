/*
 * Drives LinkTableModel through its own calls and its Qt roles, without a main window, and checks
 * that entries, pictures, check boxes and tooltips agree. Each test builds what it needs, so none
 * depends on another having run. Entries carry an id that stays with them while rows move; the
 * results of checks are set and looked up by that id. One test saves through ListDocument into a
 * temporary folder, and one attaches a history cache that it has to detach again before the cache
 * goes.
 */
#include "link_table_model.h"
#include "history_cache.h"
#include "icons.h"
#include "link_list.h"
#include "list_document.h"
#include "result_kind.h"
#include "test_support.h"
#include "window_fixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDateTime>
#include <QPixmap>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace tarnwick;

class LinkTableModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void passesTheModelTesterThroughEveryChange();
    void statusImageIsStatusMinusOne();
    void kindsThatAskToLookHaveTheirOwnImage();
    void checkBoxIsAViewOfSelected();
    void onlyTheStatusColumnHasABox();
    void reasonIsTheStatusCellsToolTip();
    void imagesAreDrawnForTheScreensPixels();
    void aSaveWritesEverySelectionAsOneOrZero();
    void appendedEntriesGetIdsOfTheirOwn();
};

// The tester listens to the model's signals and rechecks it on them, so a change announced wrongly
// fails here even where no line compares its result. It has to exist before the first change, and
// it is destroyed before the model, being declared after it.
void LinkTableModelTest::passesTheModelTesterThroughEveryChange() {
    LinkTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.replaceAll({MakeEntry(u"https://b.example/"_s, 3, 1),
                      MakeEntry(u"https://a.example/"_s, 5, 0),
                      MakeEntry(u"https://B.example/"_s, 4, 1)});
    QCOMPARE(model.rowCount(), 3);
    model.addNewLink();
    QCOMPARE(model.rowCount(), 4);
    model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    // Two rows go out, leaving two, and come back from row 1 on with the ids they had.
    const QList<LinkEntry> top = model.takeEntries(0, 2);
    QCOMPARE(model.rowCount(), 2);
    model.insertEntries(1, top);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.list().at(1).Id, top.at(0).Id);
    model.setStatuses({{0, 4}, {3, 3}});
    model.setSelections({{2, 1}});
    model.setUrl(1, u"https://c.example/"_s);
    model.SelectAll(0);
    model.SelectOnStatus(3);
    model.MarkSelected(5);
    QVERIFY(model.SortData(2, 0));
    // One row goes, because the two b.example addresses differ only in case. What is returned is
    // enough for putBack to restore it.
    const QList<TakenEntry> duplicates = model.RemoveDuplicates();
    QCOMPARE(model.rowCount(), 3);
    model.putBack(duplicates);
    QCOMPARE(model.rowCount(), 4);
    // Rows 0 and 3 leave two behind, so the entry appended next lands at row 2, which is the value
    // returned.
    QCOMPARE(model.takeRows({0, 3}).size(), 2);
    QCOMPARE(model.appendEntries({MakeEntry(u"https://d.example/"_s)}), 2);
    QVERIFY(model.reorder({model.list().at(2).Id, model.list().at(0).Id, model.list().at(1).Id}));
    model.RemoveSelected();
    model.LoadList();
    model.replaceAll({});
    QCOMPARE(model.rowCount(), 0);
}

// Statuses 1 to 4 index the list pictures from 0 and 5 has one apart; anything else shows none.
// INT32_MIN is a case of its own because taking one from it overflows, so the range has to be
// checked before the subtraction.
void LinkTableModelTest::statusImageIsStatusMinusOne() {
    struct Case {
        std::int32_t status;
        bool hasImage;
    };
    // Unknown (5) has an image of its own (see kindsThatAskToLookHaveTheirOwnImage).
    const Case cases[] = {{1, true},          {2, true},         {3, true},  {4, true},
                          {5, true},          {6, false},        {0, false}, {-1, false},
                          {INT32_MAX, false}, {INT32_MIN, false}};
    QList<LinkEntry> entries;
    for (const Case& c : cases) {
        entries.append(MakeEntry(u"https://example.com/"_s, c.status, 0));
    }
    LinkTableModel model;
    model.replaceAll(entries);
    // Row for row with the cases; the comparison at the end counts on the five statuses that have
    // a picture coming first.
    QPixmap images[std::size(cases)];
    for (int row = 0; row < std::ssize(cases); ++row) {
        const QVariant shown = model.index(row, 0).data(Qt::DecorationRole);
        QVERIFY2(shown.isValid() == cases[row].hasImage,
                 qPrintable(u"status %1"_s.arg(cases[row].status)));
        if (cases[row].hasImage) {
            images[row] = shown.value<QPixmap>();
            QCOMPARE(images[row].size(), QSize(16, 16));
        }
        QVERIFY(!model.index(row, 1).data(Qt::DecorationRole).isValid());
    }
    // Five different pictures: up, down, good, bad, unknown.
    for (int i = 0; i < 5; ++i) {
        for (int j = i + 1; j < 5; ++j) {
            QVERIFY(images[i].toImage() != images[j].toImage());
        }
    }
}

// The picture depends on status and kind together: a good link whose kind raises doubt gets
// lookAgain, a bad one that was blocked or rate limited gets heldBack. Moved stays plain while
// MovedHome does not.
void LinkTableModelTest::kindsThatAskToLookHaveTheirOwnImage() {
    const std::array<QPixmap, 4> plain = ListImages();
    const KindImages kinds = StatusKindImages();
    struct Case {
        std::int32_t status;
        std::optional<ResultKind> kind;  // the last check's; none: not checked in this session
        QPixmap expected;
    };
    const Case cases[] = {
        {Good, ResultKind::Ok, plain[2]},
        {Good, ResultKind::Moved, plain[2]},
        {Good, ResultKind::Soft404, kinds.lookAgain},
        {Good, ResultKind::Login, kinds.lookAgain},
        {Good, ResultKind::RefreshToBroken, kinds.lookAgain},
        {Good, ResultKind::MovedHome, kinds.lookAgain},
        {Bad, ResultKind::NotFound, plain[3]},
        {Bad, ResultKind::Blocked, kinds.heldBack},
        {Bad, ResultKind::RateLimited, kinds.heldBack},
        // A kind that does not go with the status (a mark set by hand) is not shown.
        {Bad, ResultKind::Soft404, plain[3]},
        {Good, ResultKind::Blocked, plain[2]},
        {Unknown, ResultKind::Blocked, kinds.unknown},
        {Unknown, std::nullopt, kinds.unknown},
        {Good, std::nullopt, plain[2]},
    };
    QList<LinkEntry> entries;
    for (const Case& c : cases) {
        entries.append(MakeEntry(u"https://example.com/"_s, c.status, 0));
    }
    LinkTableModel model;
    model.replaceAll(entries);
    for (int row = 0; row < std::ssize(cases); ++row) {
        if (cases[row].kind) {
            // Rows without a kind get no check at all, as for a link not checked in this session.
            // All rows share one URL, so only the id can tell their checks apart.
            model.setLastCheck(model.list().at(row).Id, LastCheck{u"why"_s, *cases[row].kind});
        }
    }
    for (int row = 0; row < std::ssize(cases); ++row) {
        const QPixmap shown = model.index(row, 0).data(Qt::DecorationRole).value<QPixmap>();
        QVERIFY2(!shown.isNull() && shown.toImage() == cases[row].expected.toImage(),
                 qPrintable(u"row %1"_s.arg(row)));
    }
    // Each of the three is a picture of its own.
    QVERIFY(kinds.lookAgain.toImage() != kinds.heldBack.toImage());
    QVERIFY(kinds.lookAgain.toImage() != plain[2].toImage());
    QVERIFY(kinds.heldBack.toImage() != plain[3].toImage());
    QVERIFY(kinds.unknown.toImage() != kinds.heldBack.toImage());
}

void LinkTableModelTest::checkBoxIsAViewOfSelected() {
    LinkTableModel model;
    model.replaceAll({MakeEntry(u"https://a.example/"_s, 5, 0),
                      MakeEntry(u"https://b.example/"_s, 5, 1),
                      // any other value counts as ticked
                      MakeEntry(u"https://c.example/"_s, 5, 7)});
    QCOMPARE(model.index(0, 0).data(Qt::CheckStateRole).toInt(), int{Qt::Unchecked});
    // Passed on as it is, 1 would mean Qt::PartiallyChecked; a selected entry has to give
    // Qt::Checked, which is 2.
    QCOMPARE(model.index(1, 0).data(Qt::CheckStateRole).toInt(), int{Qt::Checked});
    QCOMPARE(model.index(2, 0).data(Qt::CheckStateRole).toInt(), int{Qt::Checked});

    // The other way round, the 2 of Qt::Checked has to be stored as 1.
    QVERIFY(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(model.list().at(0).Selected, 1);
    QVERIFY(model.setData(model.index(2, 0), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(model.list().at(2).Selected, 0);
    // Neither the URL cell nor another role changes an entry.
    QVERIFY(!model.setData(model.index(1, 1), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(!model.setData(model.index(1, 0), u"x"_s, Qt::EditRole));
    QCOMPARE(model.list().at(1).Selected, 1);
    QCOMPARE(model.index(1, 1).data().toString(), u"https://b.example/"_s);
}

void LinkTableModelTest::onlyTheStatusColumnHasABox() {
    LinkTableModel model;
    model.replaceAll({MakeEntry(u"https://a.example/"_s, 5, 0)});
    QVERIFY(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    QVERIFY(!model.flags(model.index(0, 1)).testFlag(Qt::ItemIsUserCheckable));
    QVERIFY(!model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
    // The default delegate draws a box wherever this role has a value, so dropping the checkable
    // flag alone would still leave one in the URL cell.
    QVERIFY(!model.index(0, 1).data(Qt::CheckStateRole).isValid());
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"Status"_s);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"URL"_s);
}

void LinkTableModelTest::reasonIsTheStatusCellsToolTip() {
    LinkTableModel model;
    model.replaceAll(
        {MakeEntry(u"https://a.example/"_s, 4, 0), MakeEntry(u"https://b.example/"_s, 4, 1)});
    // Taken now, because the sort below changes the rows and only the ids still point at the same
    // entries.
    const EntryId kept = model.list().at(0).Id;
    const EntryId removed = model.list().at(1).Id;
    QVERIFY(!model.index(0, 0).data(Qt::ToolTipRole).isValid());
    model.setLastCheck(kept, {u"HTTP 404"_s, ResultKind::NotFound});
    model.setLastCheck(removed, {u"timed out after 5 s"_s, ResultKind::Timeout});
    // The kind in words, unless the reason says it already.
    QCOMPARE(model.index(0, 0).data(Qt::ToolTipRole).toString(), u"HTTP 404 (not found)"_s);
    QCOMPARE(model.index(1, 0).data(Qt::ToolTipRole).toString(), u"timed out after 5 s"_s);
    // A reason goes with its entry through a sort, and with it when it is removed.
    model.SortData(2, 1);
    QCOMPARE(model.index(1, 0).data(Qt::ToolTipRole).toString(), u"HTTP 404 (not found)"_s);
    model.RemoveSelected();
    // A check asked for by an id that is gone gives an empty reason, not the old one.
    QCOMPARE(model.lastCheck(removed).reason, QString());
    QCOMPARE(model.lastCheck(kept).reason, u"HTTP 404"_s);
    QCOMPARE(model.lastCheck(kept).kind, ResultKind::NotFound);

    // What a page or a server said is shown with its control and direction characters
    // replaced, in the status cell's tooltip and in the Result column and its tooltip.
    const QString hostile = u"\x1b[2J\x1b]0;owned\x07\u202Egpj.exe"_s + QChar(0) + u"\nx"_s;
    // Six characters are replaced one for one: the two escapes, the bell, the direction override,
    // the zero and the line feed. What followed an escape, such as [2J, stays as plain text.
    const QString shown = u"\uFFFD[2J\uFFFD]0;owned\uFFFD\uFFFDgpj.exe\uFFFD\uFFFDx"_s;
    model.setLastCheck(kept, {hostile, ResultKind::Other});
    QTemporaryDir dir;
    QString why;
    std::unique_ptr<HistoryStore> store =
        HistoryStore::Open(dir.filePath(u"history.sqlite"_s), &why);
    QVERIFY2(store, qPrintable(why));
    CheckRecord check;
    check.checkedAt = QDateTime::currentMSecsSinceEpoch();
    check.status = Bad;
    check.reason = hostile;
    // History is recorded by URL, not by entry id, and under a run that is begun first. This has
    // to happen before the cache takes the store over.
    QVERIFY(store->record(store->beginRun(u"window"), {{model.list().at(0).Url, check}}));
    HistoryCache cache(std::move(store));
    model.setHistory(&cache);
    const QString texts[] = {
        model.index(0, 0).data(Qt::ToolTipRole).toString(),
        model.index(0, 0).data(Qt::AccessibleDescriptionRole).toString(),
        model.index(0, LinkTableModel::ResultColumn).data(Qt::DisplayRole).toString(),
        model.index(0, LinkTableModel::ResultColumn).data(Qt::ToolTipRole).toString(),
    };
    for (const QString& text : texts) {
        QVERIFY2(text.contains(shown), qPrintable(text));
        for (const QChar c : {QChar(0x1b), QChar(0x07), QChar(0x202e), QChar(0), QChar(u'\n')}) {
            QVERIFY2(!text.contains(c), qPrintable(text));
        }
    }
    // The cache is declared after the model and dies before it, so the model has to drop its
    // pointer here.
    model.setHistory(nullptr);
}

void LinkTableModelTest::imagesAreDrawnForTheScreensPixels() {
    // On a screen of two device pixels per pixel the pictures are drawn at twice the size,
    // not blown up from the small drawing.
    struct Case {
        const char* name;
        int size;
    };
    const Case cases[] = {{"xopen", 24}, {"xvalidate", 24}, {"logo", 16}, {"logo", 32}};
    for (const Case& c : cases) {
        const QIcon icon = LoadIcon(QString::fromLatin1(c.name), {c.size});
        // At ratio 2 a 24 pixel icon has to come as 48 by 48 device pixels and still measure 24 in
        // the layout.
        const QPixmap sharp = icon.pixmap(QSize(c.size, c.size), 2.0);
        QVERIFY2(sharp.size() == QSize(2 * c.size, 2 * c.size), c.name);
        QCOMPARE(sharp.deviceIndependentSize(), QSizeF(c.size, c.size));
        QCOMPARE(icon.pixmap(QSize(c.size, c.size), 1.0).size(), QSize(c.size, c.size));
    }
    for (qreal ratio : {1.0, 1.5, 2.0}) {
        for (const QPixmap& image : ListImages(ratio)) {
            QVERIFY(!image.isNull());
            QCOMPARE(image.deviceIndependentSize(), QSizeF(16, 16));
            QCOMPARE(image.devicePixelRatio(), ratio);
        }
    }
}

// Any selection but 0 is written as 1, so 7 and -1 both become 1, and saving changes the list
// itself along with the file.
void LinkTableModelTest::aSaveWritesEverySelectionAsOneOrZero() {
    QTemporaryDir dir;
    LinkTableModel model;
    testing::FakeDialogs dialogs;
    ListDocument document(model, dialogs, nullptr, dir.path());
    model.replaceAll({MakeEntry(u"a"_s, 3, 7), MakeEntry(u"b"_s, 3, -1), MakeEntry(u"c"_s, 3, 0)});
    // Started after replaceAll, so that only signals of the save are counted.
    QSignalSpy shown(&model, &QAbstractItemModel::dataChanged);
    const QString path = dir.filePath(u"list.txt"_s);
    QVERIFY(document.saveAs(path));
    QCOMPARE(ReadBytes(path), QByteArray(" 1 | 3 | a\r\n 1 | 3 | b\r\n 0 | 3 | c\r\n"));
    // The list holds what was written, and the view is told.
    QCOMPARE(model.list().at(0).Selected, 1);
    QCOMPARE(model.list().at(1).Selected, 1);
    QCOMPARE(model.list().at(2).Selected, 0);
    // One signal covers both changed rows; the third was 0 already.
    QCOMPARE(shown.size(), 1);
}

// A copied entry brings along an id that is already taken, and a lookup by id could then find the
// wrong row, so appending has to give out new ones.
void LinkTableModelTest::appendedEntriesGetIdsOfTheirOwn() {
    LinkTableModel model;
    model.replaceAll({MakeEntry(u"https://a.example/"_s), MakeEntry(u"https://b.example/"_s)});
    // Entries that still carry ids of this list, as copies of its own entries do.
    QCOMPARE(model.appendEntries(model.list().entries()), 2);
    QSet<EntryId> ids;
    for (const LinkEntry& entry : model.list().entries()) {
        ids.insert(entry.Id);
    }
    QCOMPARE(ids.size(), 4);
    for (int row = 0; row < model.rowCount(); ++row) {
        QCOMPARE(model.list().indexOfId(model.list().at(row).Id), row);
    }
}

// The application has to exist before any QPixmap is made. qExec returns nonzero when a test
// fails, which becomes the exit code.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    LinkTableModelTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "link_table_model_test.moc"
