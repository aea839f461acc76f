// A window killed with SIGKILL at any moment leaves a whole list file, at most a few seconds
// old. In a test program of its own: the child process it starts must be the last thing the
// program forks (ThreadSanitizer allows no new threads after a fork).
#include "link_table_model.h"
#include "list_document.h"
#include "main_window.h"
#include "test_support.h"
#include "window_fixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace tarnwick;
using namespace tarnwick::testing;

namespace {

const QString kA = u"https://a.example/"_s;
// How often the child's list is saved while it changes without a pause.
constexpr int kKillChildSaveMs = 300;

}  // namespace

class WindowKillTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedAtAnyMomentTheFileIsWholeAndRecent();
};

void WindowKillTest::killedAtAnyMomentTheFileIsWholeAndRecent() {
    // A child process runs a window on this home folder and adds a link every few
    // milliseconds, without a pause (so saves come at the document's longest delay, not after
    // a pause); it is killed with SIGKILL once it has saved twice, whatever it is doing then.
    WindowFixture fixture;
    const QByteArray original = ListLine(0, 5, kA);
    fixture.writeListFile(original);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--kill-child"_s, QFileInfo(fixture.home().settingsPath).absolutePath()});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    QDeadlineTimer deadline(60000);
    while (said.count("saved\n") < 2 && !deadline.hasExpired() &&
           child.state() == QProcess::Running) {
        child.waitForReadyRead(500);
        said += child.readAllStandardOutput();
    }
    QVERIFY2(said.count("saved\n") >= 2, said.constData());
    child.kill();
    QVERIFY(child.waitForFinished(10000));
    said += child.readAllStandardOutput();
    // Whole: some number of new links above the original line, and nothing torn.
    const QByteArray bytes = ReadBytes(fixture.home().defaultListFile);
    const QByteArray sample = ListLine(0, 5, QStringView(kSampleUrl).toString());
    QVERIFY(bytes.endsWith(original));
    const QByteArray added = bytes.first(bytes.size() - original.size());
    QCOMPARE(added.size() % sample.size(), 0);
    QCOMPARE(added, sample.repeated(added.size() / sample.size()));
    // Recent: at least as far as the last save the child reported.
    const qsizetype last = said.lastIndexOf("saved\n");
    const qsizetype start = said.lastIndexOf('\n', last - 1) + 1;
    const int savedLinks = said.mid(start, last - start).trimmed().toInt();
    QVERIFY2(added.size() / sample.size() >= savedLinks, said.constData());
    QVERIFY(savedLinks > 1);
}

namespace {

// The child of killedAtAnyMomentTheFileIsWholeAndRecent: a window on `folder` that adds a
// link every 5 ms and prints the number of links each time the list file is saved, at most
// kKillChildSaveMs apart (not the 10 s a window waits). It ends by itself after a minute.
int RunKillChild(const QString& folder) {
    HomeFolder home;
    home.settingsPath = folder + u"/tarnwick.ini"_s;
    home.filesFolder = folder + u"/files"_s;
    home.defaultListFile = folder + u"/files/linklist.txt"_s;
    FakeDesktop desktop;
    FakeDialogs dialogs;
    MainWindow window(home, desktop, dialogs);
    window.document()->setSaveDelays(ListDocument::kIdleSaveMs, kKillChildSaveMs);
    window.show();
    QTimer adder;
    QObject::connect(&adder, &QTimer::timeout, &window,
                     [&window] { window.action(ID_NEW_LINK)->trigger(); });
    // A save shows as a new list file in the folder (written beside it, then renamed over
    // it); the links are counted as the file holds them. The list keeps changing while the
    // save thread writes it, so the document itself may never be unchanged.
    QFileSystemWatcher folderWatch({home.filesFolder});
    qsizetype lastLines = 1;
    QObject::connect(&folderWatch, &QFileSystemWatcher::directoryChanged, &window, [&] {
        const qsizetype lines = ReadBytes(home.defaultListFile).count("\r\n");
        if (lines != lastLines) {
            lastLines = lines;
            std::printf("%lld saved\n", static_cast<long long>(lines - 1));
            std::fflush(stdout);
        }
    });
    adder.start(5);
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    MainWindow::installDialogFont();
    if (argc == 3 && QByteArrayView(argv[1]) == "--kill-child") {
        return RunKillChild(QString::fromLocal8Bit(argv[2]));
    }
    WindowKillTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_kill_test.moc"
