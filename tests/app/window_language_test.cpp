#include "link_table_model.h"
#include "link_table_view.h"
#include "translation_loader.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QToolBar>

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
    void commandLineSpeaksGerman();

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

// The window's own command line: its help, and the line that says no display is there.
void WindowLanguageTest::commandLineSpeaksGerman() {
    struct Case {
        QStringList arguments;
        int exitCode;
        QString startOfOutput;
    };
    const Case cases[] = {
        {{u"--help"_s}, 0, u"Aufruf: tarnwick [Qt-Optionen]\n"_s},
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

int main(int argc, char** argv) {
    qputenv("LANGUAGE", "de");
    QApplication app(argc, argv);
    WindowLanguageTest test(LoadTranslations(QCoreApplication::applicationDirPath()));
    return QTest::qExec(&test, argc, argv);
}

#include "window_language_test.moc"
