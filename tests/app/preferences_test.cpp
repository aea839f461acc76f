// Preferences: what is set there reaches the window, the next run and the settings file; Cancel
// changes nothing; a value left as shown keeps what the file holds; with the history off the
// runs are not recorded and the column still shows what was.
#include "commands.h"
#include "history_session.h"
#include "history_store.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "list_document.h"
#include "preferences_dialog.h"
#include "settings_table.h"
#include "test_support.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTest>

using namespace Qt::StringLiterals;

namespace tarnwick::testing {

namespace {

// Anything the dialog should do must be put in fixture.dialogs.onPreferences before this call, as
// the callers check its effects straight afterwards. A QVERIFY or QCOMPARE that fails in here is
// recorded, but it returns from this helper only, so the calling test still runs on.
void TriggerPreferences(MainWindow& window) {
    QAction* preferences = window.findChild<QAction*>(u"preferences"_s);
    QVERIFY(preferences != nullptr);
    QCOMPARE(preferences->shortcut(), QKeySequence(u"Ctrl+,"_s));
    preferences->trigger();
}

// Reads the history through a store of its own rather than through the window, so it also works
// once the window is closed. Gives -1 when the store cannot be opened, which keeps that case apart
// from 0 checks; the count stops at 100.
int ChecksOf(const WindowFixture& fixture, const QString& url) {
    QString why;
    const std::unique_ptr<HistoryStore> store =
        HistoryStore::Open(HistoryStore::DefaultPath(fixture.home()), &why, true);
    return store ? static_cast<int>(store->checks(url, 100).size()) : -1;
}

}  // namespace

// Each test builds its own WindowFixture, so no settings or history pass from one to the next. A
// settings or list file has to be written before start(), and the lambda in onPreferences plays
// the user: it reads and sets the dialog's fields, then ends with accept() or reject().
class PreferencesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cancelChangesNothing();
    void chosenValuesReachTheWindowAndTheFile();
    void untouchedFieldsKeepWhatTheFileHolds();
    void historyOffRecordsNoCheck();
};

void PreferencesTest::cancelChangesNothing() {
    WindowFixture fixture;
    fixture.writeSettings({u"Parallel= 12"_s});
    // Taken before the window starts, so the comparison at the end would also catch a write made
    // by the start itself.
    const QByteArray before = ReadBytes(fixture.home().settingsPath);
    MainWindow& window = fixture.start();
    fixture.dialogs.onPreferences = [](PreferencesDialog& dialog) {
        dialog.parallelField()->setValue(3);
        dialog.longTimeoutBox()->setChecked(true);
        dialog.resultColumnBox()->setChecked(false);
        dialog.reject();
    };
    TriggerPreferences(window);
    QCOMPARE(fixture.dialogs.preferencesAsked, 1);
    QCOMPARE(window.settings().Parallel, 12);
    // The file has no nWait line, so the default must still stand; had the ticked Long Timeout
    // leaked through, this would differ.
    QCOMPARE(window.settings().nWait, Setting(u"nWait").defaultNumber);
    QVERIFY(!window.listView()->isColumnHidden(LinkTableModel::ResultColumn));
    QVERIFY(!window.findChild<QAction*>(u"longTimeout"_s)->isChecked());
    QCOMPARE(ReadBytes(fixture.home().settingsPath), before);
}

void PreferencesTest::chosenValuesReachTheWindowAndTheFile() {
    WindowFixture fixture;
    MainWindow& window = fixture.start();
    // A copy, since the view's font is about to change.
    const QFont fontBefore = window.listView()->font();
    fixture.dialogs.onPreferences = [](PreferencesDialog& dialog) {
        // What the dialog shows first is what the window uses.
        QCOMPARE(dialog.waitField()->value(), 5.0);
        QCOMPARE(dialog.parallelField()->value(), 64);
        QVERIFY(dialog.resultColumnBox()->isChecked());
        QVERIFY(dialog.historyBox()->isChecked());
        dialog.waitField()->setValue(12.5);
        dialog.parallelField()->setValue(8);
        dialog.perHostField()->setValue(2);
        // Relative to the size shown, so the font must grow whatever size it starts from.
        dialog.fontSizeField()->setValue(dialog.fontSizeField()->value() + 6);
        dialog.boldBox()->setChecked(true);
        dialog.resultColumnBox()->setChecked(false);
        dialog.saveDelayField()->setValue(30);
        // Not asked yet: off until the user says yes, here or to the window's question.
        QVERIFY(!dialog.archiveBox()->isChecked());
        dialog.archiveBox()->setChecked(true);
        dialog.accept();
    };
    TriggerPreferences(window);
    const SettingsValues& set = window.settings();
    // The dialog's field is in seconds and the setting in milliseconds: 12.5 becomes 12500.
    QCOMPARE(set.nWait, 12500);
    QCOMPARE(set.Parallel, 8);
    QCOMPARE(set.PerHost, 2);
    QCOMPARE(set.SaveDelay, 30);
    // Bit 1 of FontAttr is bold; the mask leaves the other style bits out of the comparison.
    QCOMPARE(set.FontAttr & 1, 1);
    QVERIFY(window.listView()->isColumnHidden(LinkTableModel::ResultColumn));
    QVERIFY(window.listView()->font().bold());
    QVERIFY(window.listView()->font().pixelSize() > fontBefore.pixelSize());
    // Written at once, through the settings file's own table.
    const QByteArray file = ReadBytes(fixture.home().settingsPath);
    // The line ends on both sides make each a match of a whole line: "Parallel= 8" alone would
    // also be found in "Parallel= 80".
    for (const char* line :
         {"\r\nnWait= 12500\r\n", "\r\nParallel= 8\r\n", "\r\nPerHost= 2\r\n",
          "\r\nResultColumn= 0\r\n", "\r\nSaveDelay= 30\r\n", "\r\nArchiveLookups=yes\r\n"}) {
        QVERIFY2(file.contains(line), line);
    }

    // Long Timeout there is the menu's Long Timeout.
    fixture.dialogs.onPreferences = [](PreferencesDialog& dialog) {
        QVERIFY(dialog.waitField()->isEnabled());
        dialog.longTimeoutBox()->setChecked(true);
        QVERIFY(!dialog.waitField()->isEnabled());
        dialog.accept();
    };
    TriggerPreferences(window);
    QCOMPARE(window.settings().nWait, kLongWaitMs);
    QAction* longTimeout = window.findChild<QAction*>(u"longTimeout"_s);
    QVERIFY(longTimeout->isChecked());
    // Unticks it again from the menu. The wait then goes back to the default 5 seconds, not to the
    // 12.5 chosen earlier, as the next dialog shows.
    longTimeout->trigger();
    fixture.dialogs.onPreferences = [](PreferencesDialog& dialog) {
        QVERIFY(!dialog.longTimeoutBox()->isChecked());
        QCOMPARE(dialog.waitField()->value(), 5.0);
        dialog.accept();
    };
    TriggerPreferences(window);
    QCOMPARE(window.settings().nWait, Setting(u"nWait").defaultNumber);

    // A restart keeps them.
    QVERIFY(fixture.close());
    // The first window has to go before the second start, so that the values can only come from
    // what was saved. The old window reference must not be used after this.
    fixture.destroyWindow();
    MainWindow& again = fixture.start();
    QCOMPARE(again.settings().Parallel, 8);
    QVERIFY(again.listView()->isColumnHidden(LinkTableModel::ResultColumn));
}

void PreferencesTest::untouchedFieldsKeepWhatTheFileHolds() {
    WindowFixture fixture;
    // Out of range: the window uses the default, and the file keeps what the user wrote.
    fixture.writeSettings({u"Parallel= 5000"_s, u"FontAttr= 12"_s});
    MainWindow& window = fixture.start();
    fixture.dialogs.onPreferences = [](PreferencesDialog& dialog) {
        QCOMPARE(dialog.parallelField()->value(), Setting(u"Parallel").defaultNumber);
        QVERIFY(!dialog.boldBox()->isChecked());
        dialog.italicBox()->setChecked(true);
        dialog.accept();
    };
    TriggerPreferences(window);
    // The dialog showed the default, yet accepting it did not write that number over the 5000,
    // because the field was never changed.
    QCOMPARE(window.settings().Parallel, 5000);
    // Italic added; underline and strikeout kept.
    QCOMPARE(window.settings().FontAttr, 12 | 2);
    QVERIFY(ReadBytes(fixture.home().settingsPath).contains("\r\nParallel= 5000\r\n"));
}

void PreferencesTest::historyOffRecordsNoCheck() {
    // Declared before the fixture and so destroyed after it: the server outlives the window that
    // sends it requests.
    HttpTestServer server;
    ServeGoodAndMissing(server);
    QVERIFY(server.listening());
    WindowFixture fixture;
    const QString good = Url(server, u"/good"_s);
    fixture.writeListFile(ListLine(1, 5, good));
    MainWindow& window = fixture.start();
    QVERIFY(fixture.checkLinks());
    // Polled, because the record may reach the store a little after the run ends.
    QTRY_COMPARE_WITH_TIMEOUT(ChecksOf(fixture, good), 1, 10000);

    fixture.dialogs.onPreferences = [](PreferencesDialog& dialog) {
        dialog.historyBox()->setChecked(false);
        dialog.accept();
    };
    TriggerPreferences(window);
    QVERIFY(ReadBytes(fixture.home().settingsPath).contains("\r\nHistory= 0\r\n"));
    // Counted just before the second run; only a rise is asked for, not an exact number of
    // requests.
    const int requests = server.requests("/good");
    QVERIFY(fixture.checkLinks());
    QVERIFY(server.requests("/good") > requests);  // it was checked, and not recorded
    QVERIFY(fixture.close());
    // Two runs were made and one is recorded. Closing the window first gives a late write its
    // chance to show up here.
    QCOMPARE(ChecksOf(fixture, good), 1);
    // The column still shows the check the history holds.
    fixture.destroyWindow();
    MainWindow& again = fixture.start();
    QVERIFY(!again.history().isRecording());
    QVERIFY(again.listModel()
                ->index(0, LinkTableModel::ResultColumn)
                .data()
                .toString()
                .startsWith(u"OK, checked "_s));
}

}  // namespace tarnwick::testing

// The widgets need the QApplication this main() creates. The moc file is included below because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tarnwick::testing::PreferencesTest)
#include "preferences_test.moc"
