#include "link_table_model.h"
#include "link_table_view.h"
#include "translation_loader.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QFileInfo>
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

int main(int argc, char** argv) {
    qputenv("LANGUAGE", "de");
    QApplication app(argc, argv);
    WindowLanguageTest test(LoadTranslations(QCoreApplication::applicationDirPath()));
    return QTest::qExec(&test, argc, argv);
}

#include "window_language_test.moc"
