// A check that cannot be started because no thread can be made for it is named to the user
// in a message box, not only beeped at; once threads can be made again the same command
// checks the list.
#include "commands.h"
#include "main_window.h"
#include "run_controller.h"
#include "test_faults.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <cstring>
#include <thread>

using namespace Qt::StringLiterals;
using namespace tarnwick;
using namespace tarnwick::testing;

class CheckNotStartedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesWhatFailedThenChecksWhenItCan();
};

void CheckNotStartedTest::namesWhatFailedThenChecksWhenItCan() {
    ClearFaultsAtExit clear;
    HttpTestServer server;
    ServeGoodAndMissing(server);
    WindowFixture fixture;
    fixture.writeListFile(ListLine(1, 5, Url(server, u"/good-1"_s)));
    MainWindow& window = fixture.start();
    // The sanitizers' runtimes start a thread of their own along with the process's first.
    std::thread([] {}).join();

    TarnwickTestAllowThreads(0);
    window.action(ID_CHECK_LINKS)->trigger();
    TarnwickTestAllowThreads(-1);
    QCOMPARE(fixture.dialogs.notStarted,
             QStringList{u"no thread for the check could be made (%1)"_s.arg(
                 QString::fromLocal8Bit(std::strerror(EAGAIN)))});
    QCOMPARE(fixture.desktop.beeps, 0);
    QVERIFY(!window.runController().isChecking());
    QCOMPARE(window.links().at(0).Status, int{Unknown});

    QVERIFY(fixture.checkLinks());
    QCOMPARE(window.statusText(),
             u"  Link check completed.    Links Checked:  1    Bad URLs:  0"_s);
    QCOMPARE(window.links().at(0).Status, int{Good});
    QCOMPARE(fixture.dialogs.notStarted.size(), 1);
    QCOMPARE(fixture.desktop.beeps, 0);
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    MainWindow::installDialogFont();
    CheckNotStartedTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "check_not_started_test.moc"
