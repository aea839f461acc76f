#include "help_page.h"
#include "help_window.h"
#include "history_store.h"
#include "history_texts.h"
#include "home_folder.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "result_kind.h"
#include "status_fields.h"
#include "translation_loader.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

using namespace Qt::StringLiterals;
using namespace tarnwick;
using namespace tarnwick::testing;

// The window as a German user sees it: LANGUAGE=de, the catalogues loaded as the program
// loads them at start.
class WindowLanguageTest : public QObject {
    Q_OBJECT

public:
    explicit WindowLanguageTest(QStringList loaded) : m_loaded(std::move(loaded)) {}

private Q_SLOTS:
    void theGermanCataloguesAreLoaded();
    void statusAndListSpeakGerman();
    void commandsAndMenuSpeakGerman();
    void theToolBarFitsTheFirstWidth();
    void theStatusBarFitsTheFirstWidth();
    void theTooltipNamesTheKindInGerman();
    void theResultColumnSpeaksGerman();
    void commandLineSpeaksGerman();
    void theHelpPageIsTheGermanOne();

private:
    QStringList m_loaded;
};

void WindowLanguageTest::theGermanCataloguesAreLoaded() {
    QVERIFY(!m_loaded.isEmpty());
    QCOMPARE(QFileInfo(m_loaded.first()).fileName(), u"tarnwick_de.qm"_s);
}

void WindowLanguageTest::statusAndListSpeakGerman() {
    WindowFixture f;
    f.writeListFile(ListLine(1, 3, u"https://good.example/"_s) +
                    ListLine(0, 4, u"https://bad.example/"_s));
    MainWindow& window = f.start();
    QCOMPARE(window.statusText(),
             u"  Links gesamt:  2   Unbekannt: 0   Fehlerhaft: 1   In Ordnung: 1"_s);
    LinkTableModel& model = *window.listModel();
    QCOMPARE(model.headerData(LinkTableModel::StatusColumn, Qt::Horizontal).toString(),
             u"Status"_s);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(window.listView());
    QVERIFY(table != nullptr && table->tableInterface() != nullptr);
    QSet<QString> statuses;
    for (int r = 0; r < model.rowCount(); ++r) {
        statuses.insert(table->tableInterface()->cellAt(r, 0)->text(QAccessible::Name));
    }
    QCOMPARE(statuses, (QSet<QString>{u"In Ordnung"_s, u"Fehlerhaft"_s}));
    QCOMPARE(window.toolBar()->windowTitle(), u"Werkzeugleiste"_s);
}

// The commands as the tool bar, the keys and the menus show them.
void WindowLanguageTest::commandsAndMenuSpeakGerman() {
    WindowFixture f;
    MainWindow& window = f.start();
    struct Case {
        Command id;
        QString text;
        QString toolTip;
    };
    const Case cases[] = {
        {ID_CHECK_LINKS, u"Links prüfen"_s, u"Ausgewählte Links prüfen (Esc bricht ab)"_s},
        {ID_OPEN, u"Öffnen"_s, u"Datei mit Links wählen"_s},
        {ID_UNSELECT_ALL, u"Alle abwählen"_s, u"Alle Einträge der Liste abwählen"_s},
        {ID_HELP, u"Hilfe"_s, u"Online-Hilfe"_s},
        {ID_REMOVE_DUPLICATES, u"Doppelte Einträge entfernen"_s, u"Doppelte Einträge entfernen"_s},
    };
    for (const Case& c : cases) {
        QAction* action = window.action(c.id);
        QVERIFY(action != nullptr);
        QCOMPARE(action->text(), c.text);
        QCOMPARE(action->toolTip(), c.toolTip);
    }
    QStringList groups;
    for (QAction* group : window.primaryMenu()->actions()) {
        if (group->menu() != nullptr) {
            groups.append(group->text());
        }
    }
    QCOMPARE(groups, (QStringList{u"&Datei"_s, u"&Bearbeiten"_s, u"Aus&wählen"_s, u"&Prüfen"_s,
                                  u"&Hilfe"_s}));
}

// At the width the window first opens with, every button of the tool bar shows in German as
// in English, the menu button last; none goes behind the overflow button. The buttons carry
// short labels of their own, the menus the commands' full names.
// In German, whose words run longer, the counts and the longest feedback share the first
// width: both shortened a little where the room runs out, neither cut off; the narrowest
// window shortens them more.
void WindowLanguageTest::theStatusBarFitsTheFirstWidth() {
    WindowFixture f;
    MainWindow& window = f.start();
    const StatusCounts large{76'543, 12'345, 23'456, 40'742};
    const QString first = StatusBarProblem(window, large, false);
    QVERIFY2(first.isEmpty(), qPrintable(first));
    QVERIFY2(window.statusText().startsWith(u"  Links gesamt:  76543"_s),
             qPrintable(window.statusText()));
    // Most of the counts show, and some of the feedback.
    const auto* counts = window.statusBar()->findChild<ElidedLabel*>(u"statusText"_s);
    const auto* feedback = window.statusBar()->findChild<ElidedLabel*>(u"feedbackText"_s);
    QVERIFY(counts != nullptr && feedback != nullptr);
    QVERIFY2(counts->shownText().size() * 4 > counts->text().size() * 3,
             qPrintable(counts->shownText()));
    QVERIFY2(feedback->isVisible() && feedback->shownText().size() > 1,
             qPrintable(feedback->shownText()));
    QVERIFY2(!window.feedbackText().contains(u"already"_s), qPrintable(window.feedbackText()));
    window.resize(window.minimumWidth(), window.height());
    QTRY_COMPARE(window.width(), window.minimumWidth());
    const QString narrow = StatusBarProblem(window, large, false);
    QVERIFY2(narrow.isEmpty(), qPrintable(narrow));
}

void WindowLanguageTest::theToolBarFitsTheFirstWidth() {
    WindowFixture f;
    MainWindow& window = f.start();
    QToolBar* toolBar = window.toolBar();
    QVERIFY(window.menuButton()->isVisible());
    QVERIFY(window.menuButton()->geometry().left() > toolBar->geometry().right());
    QCOMPARE(window.menuButton()->geometry().right(), window.width() - 1);
    int buttons = 0;
    for (QAction* action : toolBar->actions()) {
        if (qobject_cast<QWidgetAction*>(action) != nullptr) {
            continue;  // a separator
        }
        auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
        QVERIFY(button != nullptr);
        if (button == window.menuButton()) {
            continue;
        }
        ++buttons;
        QVERIFY2(button->isVisible(), qPrintable(button->text()));
        QVERIFY2(button->geometry().right() < toolBar->width(), qPrintable(button->text()));
        // The whole label shows: the button is at least as wide as its text.
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= button->width(),
                 qPrintable(button->text()));
    }
    QCOMPARE(buttons, 10);
    struct Case {
        Command id;
        QString button;
        QString menu;
    };
    const Case cases[] = {
        {ID_CHECK_LINKS, u"Prüfen"_s, u"Links prüfen"_s},
        {ID_SAVE_AS, u"Speichern unter"_s, u"Speichern unter"_s},
        {ID_UNSELECT_ALL, u"Keine"_s, u"Alle abwählen"_s},
        {ID_OPEN, u"Öffnen"_s, u"Öffnen"_s},
    };
    for (const Case& c : cases) {
        QAction* action = window.action(c.id);
        QCOMPARE(action->text(), c.menu);
        QCOMPARE(qobject_cast<QToolButton*>(toolBar->widgetForAction(action))->text(), c.button);
    }
}

// The status cell's tooltip: the reason as the check gave it, which scripts read in English
// too, and the kind's words in German; the checker's own lines keep the English words.
void WindowLanguageTest::theTooltipNamesTheKindInGerman() {
    WindowFixture f;
    f.writeListFile(
        ListLine(0, 4, u"https://a.example/"_s) + ListLine(0, 4, u"https://b.example/"_s) +
        ListLine(0, 4, u"https://c.example/"_s) + ListLine(0, 4, u"https://d.example/"_s) +
        ListLine(0, 4, u"https://e.example/"_s));
    MainWindow& window = f.start();
    LinkTableModel& model = *window.listModel();
    struct Case {
        QString reason;
        ResultKind kind;
        QString tooltip;
        QString checkerLine;
    };
    const Case cases[] = {
        {u"HTTP 404"_s, ResultKind::NotFound, u"HTTP 404 (nicht gefunden)"_s,
         u"HTTP 404 (not found)"_s},
        // A reason that already says its kind in English gets no second name for it; the
        // window shows the reason's own words in German, the checker's line stays English.
        {u"connection refused"_s, ResultKind::Refused, u"Verbindung abgelehnt"_s,
         u"connection refused"_s},
        {u"timed out after 5 s"_s, ResultKind::Timeout, u"Zeitüberschreitung nach 5 s"_s,
         u"timed out after 5 s"_s},
        {u"the page says 'Gone'"_s, ResultKind::Soft404,
         u"die Seite sagt „Gone“ (verstecktes 404)"_s, u"the page says 'Gone' (soft 404)"_s},
        // A server's or curl's own words stay as they came.
        {u"Recv failure: weird"_s, ResultKind::Other, u"Recv failure: weird (anderer Fehler)"_s,
         u"Recv failure: weird (other failure)"_s},
    };
    for (int row = 0; row < std::ssize(cases); ++row) {
        const Case& c = cases[row];
        model.setLastCheck(model.list().at(row).Id, LastCheck{c.reason, c.kind});
        QCOMPARE(model.index(row, LinkTableModel::StatusColumn).data(Qt::ToolTipRole).toString(),
                 c.tooltip);
        QCOMPARE(ReasonWithKind(c.reason, c.kind), c.checkerLine);
    }
}

// The Result column's words in German; the "since" that follows a result line of the
// checker stays English, as scripts read it.
void WindowLanguageTest::theResultColumnSpeaksGerman() {
    const qint64 checked = QDateTime::currentDateTime().addDays(-1).toMSecsSinceEpoch();
    const auto history = [checked](std::int32_t status, int failures, const QString& kind) {
        UrlHistory h;
        h.lastChecked = checked;
        h.failuresInARow = failures;
        h.failingSince = failures > 0 ? checked - 86'400'000LL : 0;
        h.last.checkedAt = checked;
        h.last.status = status;
        h.last.kind = kind;
        h.last.reason = status == Good ? u"HTTP 200"_s : u"HTTP 404"_s;
        h.last.finalUrl = u"https://new.example/"_s;
        return h;
    };
    struct Case {
        UrlHistory history;
        QString starts;
        QString ends;
    };
    const Case cases[] = {
        {history(Good, 0, u"ok"_s), u"OK, geprüft am "_s, QString()},
        {history(Good, 0, u"moved"_s), u"dauerhaft verschoben nach https://new.example/"_s,
         QString()},
        {history(Bad, 1, u"not-found"_s), u"HTTP 404, geprüft am "_s, QString()},
        {history(Bad, 4, u"not-found"_s), u"HTTP 404, seit "_s, u" (4 Prüfungen)"_s},
    };
    for (const Case& c : cases) {
        const QString shown = ResultText(c.history);
        QVERIFY2(shown.startsWith(c.starts) && shown.endsWith(c.ends), qPrintable(shown));
    }
    QVERIFY(FailingSinceText(history(Bad, 4, u"not-found"_s)).startsWith(u"since "_s));
    // Dates in German form and German month names: "seit 2. Jan." (this year's, so no year).
    const QDate day = QDateTime::fromMSecsSinceEpoch(checked - 86'400'000LL).toLocalTime().date();
    const QString since = ResultText(history(Bad, 4, u"not-found"_s));
    const QString germanDay =
        QLocale(QLocale::German).toString(day, u"d. MMM"_s) +
        (day.year() == QDate::currentDate().year() ? QString() : u" %1"_s.arg(day.year()));
    QVERIFY2(since.contains(u"seit "_s + germanDay + u" ("_s),
             qPrintable(since + u" / "_s + germanDay));
}

// The window's own command line: its help, and the line that says no display is there.
void WindowLanguageTest::commandLineSpeaksGerman() {
    struct Case {
        QStringList arguments;
        int exitCode;
        QString startOfOutput;
    };
    const Case cases[] = {
        {{u"--help"_s}, 0, u"Aufruf: tarnwick [Qt-Optionen] [LISTENDATEI]\n"_s},
        {{}, 1, u"tarnwick: keine Anzeige, auf der sich das Fenster öffnen ließe"_s},
    };
    for (const Case& c : cases) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL"}) {
            env.remove(QString::fromLatin1(name));
        }
        env.insert(u"LANGUAGE"_s, u"de"_s);
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(TARNWICK_PATH), c.arguments);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), c.exitCode);
        const QString output = QString::fromLocal8Bit(process.readAll());
        QVERIFY2(output.startsWith(c.startOfOutput), qPrintable(output));
    }
}

// The catalogue names the German help page; where that file is missing, the English one
// stands in. F1 shows the German page.
void WindowLanguageTest::theHelpPageIsTheGermanOne() {
    QCOMPARE(HelpPageName(), u"help_de.html"_s);
    QTemporaryDir dir;
    struct Case {
        const char* name;
        bool installed;  // the pages in the install tree's folder, else beside the executable
        QStringList pages;
        QString opened;
    };
    const Case cases[] = {
        {"both beside", false, {u"help.html"_s, u"help_de.html"_s}, u"help_de.html"_s},
        {"English only beside", false, {u"help.html"_s}, u"help.html"_s},
        {"both installed", true, {u"help.html"_s, u"help_de.html"_s}, u"help_de.html"_s},
        {"English only installed", true, {u"help.html"_s}, u"help.html"_s},
    };
    for (const Case& c : cases) {
        const QString bin = dir.filePath(QString::fromLatin1(c.name) + u"/bin"_s);
        const QString folder = c.installed ? InstalledDataFolder(bin) : bin;
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(folder));
        for (const QString& page : c.pages) {
            QFile file(folder + u'/' + page);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("page") == 4);
        }
        QVERIFY2(HelpPagePath(bin) == folder + u'/' + c.opened, c.name);
    }

    // With neither, the built-in German page is written out to the cache.
    const QByteArray cacheHome = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", dir.filePath(u"cache"_s).toUtf8());
    const QString cached = HelpPagePath(dir.filePath(u"elsewhere/bin"_s));
    cacheHome.isNull() ? qunsetenv("XDG_CACHE_HOME") : qputenv("XDG_CACHE_HOME", cacheHome);
    QVERIFY(cached.startsWith(dir.filePath(u"cache/"_s)));
    QCOMPARE(QFileInfo(cached).fileName(), u"help_de.html"_s);
    QFile page(cached);
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY(page.readAll().contains("<html lang=\"de\">"));

    WindowFixture f;
    MainWindow& window = f.start();
    f.desktop.opens = false;
    window.action(ID_HELP)->trigger();
    auto* help = window.findChild<HelpWindow*>(u"helpWindow"_s);
    QVERIFY(help != nullptr && help->isVisible());
    QCOMPARE(help->browser()->source().fileName(), u"help_de.html"_s);
    QStringList headings;
    for (const HelpSection& section : help->sections()) {
        headings.append(section.title);
    }
    QVERIFY2(headings.contains(u"Befehle der Werkzeugleiste"_s), qPrintable(headings.join(u'|')));
}

int main(int argc, char** argv) {
    qputenv("LANGUAGE", "de");
    QApplication app(argc, argv);
    WindowLanguageTest test(LoadTranslations(QCoreApplication::applicationDirPath()));
    return QTest::qExec(&test, argc, argv);
}

#include "window_language_test.moc"
