// The window and tarnwick-check follow the same rules on the same files: they take a file for
// the same kind of thing, and run a check with the same options from the same settings.
#include "browser_fixtures.h"
#include "file_kind.h"
#include "history_store.h"
#include "home_folder.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "list_document.h"
#include "list_file.h"
#include "main_window.h"
#include "result_kind.h"
#include "run_controller.h"
#include "run_options.h"
#include "settings_file.h"
#include "test_support.h"
#include "window_fixture.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <sys/prctl.h>

using namespace Qt::StringLiterals;
using namespace tarnwick;
using namespace tarnwick::testing;

namespace {

// When this time is up, RunChecker kills the process and reports exit code -1.
constexpr int kProcessTimeoutMs = 20000;

// The -1 stands for a program that could not be copied, crashed or was killed. No test here
// accepts it, so such a run fails at the test's exit code check.
struct CheckerOutcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// tarnwick-check copied into the fixture's home folder, so that it reads that home's
// settings and list; the test's event loop keeps turning meanwhile (the loopback server
// answers from it).
// tarnwick-check beside the fixture's settings, so that both programs share its home folder;
// empty when it cannot be put there.
QString CheckerIn(const WindowFixture& fixture) {
    const QString program = fixture.path(u"tarnwick-check"_s);
    if (!QFile::exists(program) && !QFile::copy(QStringLiteral(TARNWICK_CHECK_PATH), program)) {
        qWarning("cannot copy tarnwick-check");
        return {};
    }
    return program;
}

CheckerOutcome RunChecker(const WindowFixture& fixture, const QStringList& arguments) {
    const QString program = CheckerIn(fixture);
    if (program.isEmpty()) {
        return {};
    }
    QProcess p;
    p.start(program, arguments);
    if (!QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, kProcessTimeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Drops the file on the list, as a file manager does.
void DropFile(MainWindow& window, const QString& path) {
    // The events hold only a pointer to this data. It may live on the stack because sendEvent
    // returns after the handlers have run.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QWidget* viewport = window.listView()->viewport();
    const QPoint at = viewport->rect().center();
    // Qt passes a drop to the widget that accepted the drag before it, so the enter event has to
    // go first; a drop sent alone would reach no widget.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
}

// Bookmarks with one link inside a folder and one beside it. The folder name holds a non-ASCII
// letter, so the bytes differ by encoding in more than width. Both addresses go into one arg call,
// so a percent sign in the first is not taken for a place marker.
QByteArray BookmarksHtml(const QString& a, const QString& b) {
    return u"<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
           "CONTENT=\"text/html; charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n<DL><p>\n"
           "<DT><H3>Caf\u00E9</H3>\n<DL><p>\n<DT><A HREF=\"%1\">one</A>\n</DL><p>\n"
           "<DT><A HREF=\"%2\">two</A>\n</DL>\n"_s.arg(a, b)
               .toUtf8();
}

// What the history of `home` knows of each of `urls`, one line each.
QStringList HistoryLines(const HomeFolder& home, const QStringList& urls) {
    QString why;
    const std::unique_ptr<HistoryStore> store =
        HistoryStore::Open(HistoryStore::DefaultPath(home), &why, true);
    if (!store) {
        return {why};
    }
    QStringList lines;
    for (const QString& url : urls) {
        const std::optional<UrlHistory> known = store->summary(url);
        if (!known) {
            lines.append(url + u": never checked"_s);
            continue;
        }
        const CheckRecord& last = known->last;
        lines.append(u"%1: %2 checks, %3 failures in a row, last Good %4, %5 %6 %7 %8"_s.arg(
            url, QString::number(store->checks(url, 10).size()),
            QString::number(known->failuresInARow), known->lastGood != 0 ? u"yes"_s : u"no"_s,
            QString::number(last.status), QString::number(last.httpStatus), last.kind,
            last.reason));
    }
    return lines;
}

// A places.sqlite as Firefox leaves it, holding `a` and `b` on its toolbar.
QByteArray PlacesBytes(const QString& a, const QString& b) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"places.sqlite"_s);
    {
        test::PlacesFixture places(path);
        places.bookmark(test::PlacesFixture::kToolbar, a, u"one"_s);
        places.bookmark(test::PlacesFixture::kToolbar, b, u"two"_s);
        places.close();
    }
    return ReadBytes(path);
}

QByteArray ChromiumBytes(const QString& a, const QString& b) {
    return test::ChromiumBookmarksFile(
        {{u"bookmark_bar"_s,
          test::ChromiumFolder(u"Bookmarks bar"_s,
                               {test::ChromiumUrl(u"one"_s, a), test::ChromiumUrl(u"two"_s, b)})}});
}

// An encoder made for Utf16LE writes no byte order mark unless asked to, so the mark is put in
// front by hand. Each ASCII character gets a zero byte after it: "<" becomes 3C 00. The result is
// full of zero bytes and must still count as text.
QByteArray Utf16WithMark(const QByteArray& utf8) {
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return QByteArray("\xFF\xFE") + QByteArray(encoder(QString::fromUtf8(utf8)));
}

}  // namespace

class SameRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFileIsTakenForTheSameKindByOpenADropAndTheChecker();
    void handEditedRunSettingsGiveBothProgramsTheSameRun();
    void aSiteFileOthersMayReadStopsBothProgramsRuns();
    void aRunRecordsTheSameHistoryInBothPrograms();
    void aCheckerRunKeepsWhatTheWindowSavedMeanwhile();
    void aSitesRulesGiveBothProgramsTheSameVerdicts();
};

void SameRulesTest::aFileIsTakenForTheSameKindByOpenADropAndTheChecker() {
    // Addresses nobody answers: the checker's verdicts do not matter here, only how it read.
    const QString a = u"http://127.0.0.1:1/a"_s;
    const QString b = u"http://127.0.0.1:1/b"_s;
    const QByteArray bookmarks = BookmarksHtml(a, b);
    struct Case {
        const char* name;
        QByteArray bytes;
        FileKind kind;
    };
    const Case cases[] = {
        {"list.txt", ListLine(1, 5, a) + ListLine(0, 3, b) + b.toUtf8() + "\r\n", FileKind::List},
        {"bookmarks-utf8.html", bookmarks, FileKind::Bookmarks},
        {"bookmarks-utf16.html", Utf16WithMark(bookmarks), FileKind::Bookmarks},
        {"page.htm",
         "<html><body><a href=\"" + a.toUtf8() + "\">a</a> <a href=\"" + b.toUtf8() +
             "\">b</a></body></html>",
         FileKind::Html},
        {"after-a-line.txt", "My bookmarks of today\r\n" + bookmarks, FileKind::Bookmarks},
        {"notes.md", "# Notes\n\n- read " + a.toUtf8() + " later\n- and " + b.toUtf8() + "\n",
         FileKind::OtherText},
        {"picture.bin", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20),
         FileKind::Binary},
        {"Bookmarks", ChromiumBytes(a, b), FileKind::ChromiumBookmarks},
        {"places.sqlite", PlacesBytes(a, b), FileKind::FirefoxPlaces},
        {"page.html", ListLine(1, 5, a) + ListLine(0, 3, b), FileKind::List},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        qInfo("%s", c.name);
        QCOMPARE(ClassifyFile(c.bytes), c.kind);
        QCOMPARE(ClassifyFile(c.bytes.first(std::min<qsizetype>(c.bytes.size(), 10)), false) ==
                     FileKind::Binary,
                 c.kind == FileKind::Binary);
        const bool html = IsHtml(c.kind);
        const bool store = IsBrowserStore(c.kind);
        // A name that promises a web page is never taken for a list, whatever it holds.
        const bool refused = !html && !store && HasHtmlName(name);
        const bool list = !html && !store && !refused;

        WindowFixture fixture;
        const QString path = fixture.path(name);
        QVERIFY(WriteBytes(path, c.bytes));

        // Open and the start-up file: bookmarks and browser stores are imported (appended,
        // the list file stays the current one), a list becomes the current one, binary with
        // a warning; a list named .html is turned down.
        // The settings' own list may name such a file too (an older version took a browser's
        // store for a list): it is imported into the default list then.
        enum class Door { Open, StartUp, Settings };
        for (const Door door : {Door::Open, Door::StartUp, Door::Settings}) {
            qInfo("%s", door == Door::Open      ? "Open"
                        : door == Door::StartUp ? "start-up file"
                                                : "the settings' list");
            fixture.writeListFile(ListLine(0, 5, u"https://listed.example/"_s));
            fixture.writeSettings(door == Door::Settings ? QStringList{u"FileName="_s + path}
                                                         : QStringList{});
            fixture.dialogs.problems.clear();
            MainWindow& window = fixture.start(door == Door::StartUp ? path : QString());
            if (door == Door::Open) {
                fixture.dialogs.openAnswer = path;
                window.action(ID_OPEN)->trigger();
            }
            QCOMPARE(window.settings().FileName == path, list);
            if (html || store) {
                QCOMPARE(window.links().size(), 3);
                QCOMPARE(window.links().at(1).Url, a);
                QCOMPARE(window.links().at(2).Url, b);
            }
            if (refused) {
                QCOMPARE(window.links().size(), 1);
                QVERIFY2(window.statusText().contains(u"not an HTML file"_s),
                         qPrintable(window.statusText()));
            }
            QCOMPARE(!fixture.dialogs.problems.isEmpty(), c.kind == FileKind::Binary);
            if (!list) {
                // The list is saved to its own file, never to the one imported.
                QVERIFY(window.document()->save());
                QCOMPARE(window.document()->fileName(), fixture.home().defaultListFile);
                QCOMPARE(DecodeListFile(ReadBytes(fixture.home().defaultListFile)).size(),
                         window.links().size());
            }
            fixture.dialogs.saveAnswer.clear();
            fixture.destroyWindow();
            QCOMPARE(ReadBytes(path), c.bytes);
        }
        // A drop: HTML and browser stores are imported, binary refused, a list named .html
        // refused, any other text appended line by line.
        {
            fixture.writeListFile(ListLine(0, 5, u"https://listed.example/"_s));
            fixture.writeSettings({});
            MainWindow& window = fixture.start();
            DropFile(window, path);
            const int added = window.links().size() - 1;
            if (html || store) {
                QCOMPARE(added, 2);
                QVERIFY2(window.statusText().contains(u"Added 2 links from"_s),
                         qPrintable(window.statusText()));
            } else if (c.kind == FileKind::Binary || refused) {
                QCOMPARE(added, 0);
                QVERIFY2(window.statusText().contains(refused ? u"not an HTML file"_s
                                                              : u"not a text file"_s),
                         qPrintable(window.statusText()));
            } else {
                QVERIFY(added >= 2);
            }
            fixture.destroyWindow();
        }
        // The checker: HTML and browser stores are read for their web links and never
        // written; a list named .html is turned down; anything else is read as a list.
        QCOMPARE(ReadBytes(path), c.bytes);
        for (const bool dryRun : {true, false}) {
            if (!dryRun && list) {
                continue;  // a list gets its statuses: that is another test's
            }
            QStringList arguments{u"--all"_s, path};
            if (dryRun) {
                arguments.prepend(u"--dry-run"_s);
            }
            const CheckerOutcome checked = RunChecker(fixture, arguments);
            if (refused) {
                QCOMPARE(checked.exitCode, 2);
                QVERIFY2(checked.err.contains(u"not an HTML file"_s), qPrintable(checked.err));
            } else {
                QVERIFY2(checked.exitCode == 0 || checked.exitCode == 1, qPrintable(checked.err));
            }
            QCOMPARE(checked.err.contains(u"read as HTML bookmarks, 2 web links"_s), html);
            QCOMPARE(checked.err.contains(u"read as a browser's bookmarks, 2 web links"_s), store);
            QCOMPARE(ReadBytes(path), c.bytes);
        }
        QVERIFY(!QFile::exists(path + u".bak"_s));
    }
}

void SameRulesTest::handEditedRunSettingsGiveBothProgramsTheSameRun() {
    // Settings a hand edit may leave; every one of them runs with the defaults' wait, so
    // that a server answering after a moment gives Good in both programs.
    const QList<QStringList> cases = {
        {u"nWait= 0"_s},
        {u"nWait="_s},
        {u"nWait=-5000"_s},
        {u"nWait= 2147483647"_s},
        {u"nWait=five seconds"_s},
        {u"Parallel= 0"_s, u"PerHost=-1"_s},
        {u"Parallel= 2147483647"_s, u"PerHost= 0"_s},
    };
    for (const QStringList& lines : cases) {
        qInfo("%s", qPrintable(lines.join(u", "_s)));
        WindowFixture fixture;
        fixture.writeSettings(lines);
        const RunOptions options =
            RunOptionsFrom(LoadSettings(fixture.home().settingsPath, QString()));
        QCOMPARE(options.waitMs, RunOptions{}.waitMs);
        QCOMPARE(options.parallel, RunOptions{}.parallel);
        QCOMPARE(options.perHost, RunOptions{}.perHost);

        HttpTestServer server;
        ServeGoodAndMissing(server);
        QByteArray list;
        for (int i = 0; i < 3; ++i) {
            list += ListLine(1, 5, Url(server, u"/good-%1"_s.arg(i)));
        }
        fixture.writeListFile(list);
        const auto answerAfterAMoment = [&server] {
            server.hold();
            QTimer::singleShot(300, qApp, [&server] { server.release(); });
        };

        answerAfterAMoment();
        const CheckerOutcome checked = RunChecker(fixture, {u"--dry-run"_s});
        QVERIFY2(checked.exitCode == 0, qPrintable(checked.out + checked.err));
        QCOMPARE(checked.out.count(u"Good 200"_s), 3);

        MainWindow& window = fixture.start();
        answerAfterAMoment();
        QVERIFY(fixture.checkLinks());
        for (const LinkEntry& entry : window.links().entries()) {
            QCOMPARE(entry.Status, std::int32_t{Good});
        }
        QCOMPARE(window.settings().nWait, LoadSettings(fixture.home().settingsPath, {}).nWait);
    }
}

void SameRulesTest::aSiteFileOthersMayReadStopsBothProgramsRuns() {
    WindowFixture fixture;
    HttpTestServer server;
    ServeGoodAndMissing(server);
    fixture.writeListFile(ListLine(1, 5, Url(server, u"/good"_s)));
    const QString sites = fixture.writeFile(u"sites.ini"_s, "[127.0.0.1]\nRate=10/s\n");
    QCOMPARE(sites, SitesFilePath(fixture.home()));
    QVERIFY(QFile::setPermissions(
        sites, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));

    const CheckerOutcome refused = RunChecker(fixture, {u"--dry-run"_s});
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.err.contains(sites) && refused.err.contains(u"chmod 600"_s),
             qPrintable(refused.err));

    MainWindow& window = fixture.start();
    QTest::keyClick(window.listView(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(!window.runController().isChecking());
    QVERIFY2(window.statusText().contains(sites) && window.statusText().contains(u"chmod 600"_s),
             qPrintable(window.statusText()));
    QCOMPARE(server.totalRequests(), 0);
    QCOMPARE(window.links().entries().at(0).Status, std::int32_t{Unknown});

    // A header pasted without its key is refused by its line number alone, in both.
    QVERIFY(QFile::setPermissions(sites, QFile::ReadOwner | QFile::WriteOwner));
    fixture.writeFile(u"sites.ini"_s, "[127.0.0.1]\nAuthorization: Basic YWxpY2U6czNjcmV0==\n");
    const CheckerOutcome pasted = RunChecker(fixture, {u"--dry-run"_s});
    QCOMPARE(pasted.exitCode, 2);
    QVERIFY2(pasted.err.contains(u" line 2: not understood"_s) && !pasted.err.contains(u"YWxp"_s),
             qPrintable(pasted.err));
    QTest::keyClick(window.listView(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(!window.runController().isChecking());
    QVERIFY2(window.statusText().contains(u" line 2: not understood"_s) &&
                 !window.statusText().contains(u"YWxp"_s),
             qPrintable(window.statusText()));
    QCOMPARE(server.totalRequests(), 0);

    // Once it is the user's alone, both run with it, and the window holding its secrets can no
    // longer be dumped.
    fixture.writeFile(u"sites.ini"_s, "[127.0.0.1]\nRate=10/s\n");
    QCOMPARE(::prctl(PR_SET_DUMPABLE, 1), 0);
    QVERIFY(fixture.checkLinks());
    QCOMPARE(window.links().entries().at(0).Status, std::int32_t{Good});
    QCOMPARE(::prctl(PR_GET_DUMPABLE), 0);
    const CheckerOutcome checked = RunChecker(fixture, {u"--dry-run"_s});
    QVERIFY2(checked.exitCode == 0, qPrintable(checked.out + checked.err));
    QCOMPARE(server.totalRequests(), 2);
}

void SameRulesTest::aRunRecordsTheSameHistoryInBothPrograms() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    const QString missing = Url(server, u"/missing"_s);
    const QString good = Url(server, u"/good"_s);
    struct Case {
        const char* name;
        QByteArray list;
    };
    const Case cases[] = {
        {"a URL listed twice", ListLine(1, 5, missing) + ListLine(1, 5, good) +
                                   ListLine(1, 5, missing) + ListLine(1, 5, good)},
        {"listed twice, one entry unticked", ListLine(1, 5, missing) + ListLine(0, 5, missing)},
    };
    for (const Case& c : cases) {
        qInfo("%s", c.name);
        // One run of each program, each on a home and a history of its own.
        WindowFixture inWindow;
        inWindow.writeListFile(c.list);
        inWindow.start();
        QVERIFY(inWindow.checkLinks());
        QVERIFY(inWindow.close());
        inWindow.destroyWindow();  // what the window still had to write is written

        WindowFixture inChecker;
        inChecker.writeListFile(c.list);
        const CheckerOutcome checked = RunChecker(inChecker, {u"--dry-run"_s});
        QCOMPARE(checked.exitCode, 1);

        const QStringList urls{missing, good};
        const QStringList window = HistoryLines(inWindow.home(), urls);
        QCOMPARE(window, HistoryLines(inChecker.home(), urls));
        // One check per URL and run, however many entries have it.
        QVERIFY2(window.first().startsWith(missing + u": 1 checks, 1 failures in a row"_s),
                 qPrintable(window.join(u'\n')));
    }
}

// A check of the list the window has open (a scheduled run, say) while the window saves an
// edit: the checker's statuses and the window's edit both end up in the file, and the window
// shows the checker's statuses once it has read the file again.
void SameRulesTest::aCheckerRunKeepsWhatTheWindowSavedMeanwhile() {
    HttpTestServer server;
    ServeGoodAndMissing(server);
    const QString good = Url(server, u"/good"_s);
    const QString added = u"https://added.example/"_s;
    WindowFixture fixture;
    const QString list = fixture.home().defaultListFile;
    fixture.writeListFile(ListLine(1, 5, good));
    MainWindow& window = fixture.start();
    window.document()->setSaveDelays(50, 50);
    const QString program = CheckerIn(fixture);
    QVERIFY(!program.isEmpty());

    server.hold();
    QProcess checker;
    checker.start(program, {list});
    QTRY_VERIFY_WITH_TIMEOUT(server.waiting() > 0, kProcessTimeoutMs);
    fixture.dialogs.editAnswer = added;
    window.action(ID_NEW_LINK)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(ReadBytes(list).contains(added.toUtf8()), kProcessTimeoutMs);
    QVERIFY(!window.document()->isModified());
    server.release();
    QVERIFY(checker.waitForFinished(kProcessTimeoutMs));
    QVERIFY2(checker.exitCode() == 0, checker.readAllStandardError().constData());

    const QByteArray bytes = ReadBytes(list);
    QVERIFY2(bytes.contains(ListLine(1, 3, good)), bytes.constData());
    QVERIFY2(bytes.contains(added.toUtf8()), bytes.constData());
    QVERIFY(!QFile::exists(list + u".results.txt"_s));
    const auto statusOf = [&window](const QString& url) {
        for (const LinkEntry& entry : window.links().entries()) {
            if (entry.Url == url) {
                return entry.Status;
            }
        }
        return std::int32_t{-1};
    };
    QTRY_COMPARE_WITH_TIMEOUT(statusOf(good), std::int32_t{Good}, kProcessTimeoutMs);
    QCOMPARE(statusOf(added), std::int32_t{Unknown});
}

// The per-site rules of sites.ini decide the same verdicts in both: a site's accepted status is
// Good (kind accepted), a skipped site is asked nothing and its link is counted apart.
void SameRulesTest::aSitesRulesGiveBothProgramsTheSameVerdicts() {
    WindowFixture fixture;
    HttpTestServer accepting;
    ServeGoodAndMissing(accepting);
    HttpTestServer skipped;
    ServeGoodAndMissing(skipped);
    QVERIFY(accepting.listening() && skipped.listening());
    const QString missing = Url(accepting, u"/missing"_s);
    const QString good = Url(accepting, u"/good"_s);
    const QString skippedGood = Url(skipped, u"/good"_s);
    fixture.writeListFile(ListLine(1, 5, good) + ListLine(1, 5, missing) +
                          ListLine(1, 5, skippedGood));
    fixture.writeFile(u"sites.ini"_s, u"[127.0.0.1:%1]\nAccept=404\n[127.0.0.1:%2]\nSkip=yes\n"_s
                                          .arg(accepting.port())
                                          .arg(skipped.port())
                                          .toUtf8());
    QVERIFY(
        QFile::setPermissions(SitesFilePath(fixture.home()), QFile::ReadOwner | QFile::WriteOwner));

    const CheckerOutcome checked =
        RunChecker(fixture, {u"--dry-run"_s, u"--format"_s, u"json"_s, u"--no-history"_s});
    QVERIFY2(checked.exitCode == 0, qPrintable(checked.out + checked.err));
    QHash<QString, QPair<QString, QString>> byChecker;  // URL: status, kind
    for (const QJsonValue& value : QJsonDocument::fromJson(checked.out.toUtf8()).array()) {
        const QJsonObject o = value.toObject();
        byChecker.insert(o[u"url"_s].toString(),
                         {o[u"status"_s].toString(), o[u"kind"_s].toString()});
    }
    QCOMPARE(byChecker.value(missing), (QPair<QString, QString>{u"Good"_s, u"accepted"_s}));
    QCOMPARE(byChecker.value(skippedGood).second, u"skipped"_s);

    MainWindow& window = fixture.start();
    QVERIFY(fixture.checkLinks());
    for (const LinkEntry& entry : window.links().entries()) {
        const LastCheck check = window.listModel()->lastCheck(entry.Id);
        QCOMPARE(LinkTableModel::StatusName(entry.Status), byChecker.value(entry.Url).first);
        QCOMPARE(KindName(check.kind), byChecker.value(entry.Url).second);
    }
    // Neither program asked the skipped site anything.
    QCOMPARE(skipped.totalRequests(), 0);
}

QTEST_MAIN(SameRulesTest)
#include "same_rules_test.moc"
