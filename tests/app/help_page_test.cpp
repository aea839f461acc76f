/*
 * Asks HelpPagePath for the help page of throwaway folders and checks which of three it picks: the
 * page beside the executable, the installed one, or the built-in one written under the cache
 * location. Each test creates only the files its case needs, so the returned path shows the order
 * of preference.
 */
#include "help_page.h"
#include "home_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tarnwick;

namespace {

// Parent folders come first because QFile does not create them. The chain stops at the first
// failure, and a short write counts as one.
bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(bytes) == bytes.size();
}

}  // namespace

// F1's page, wherever the executable runs from.
class HelpPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests; in test mode the cache location is not the user's real one.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void aBuildTreeOpensThePageBesideTheExecutable();
    void anInstalledCopyOpensTheInstallTreesPage();
    void elsewhereTheBuiltInPageIsWrittenToTheCache();
};

void HelpPageTest::aBuildTreeOpensThePageBesideTheExecutable() {
    QTemporaryDir dir;
    const QString bin = dir.filePath(u"bin"_s);
    QVERIFY(Write(bin + u"/help.html"_s, "beside"));
    // With both pages present, the comparison proves that the one beside the executable wins.
    QVERIFY(Write(InstalledDataFolder(bin) + u"/help.html"_s, "installed"));
    QCOMPARE(HelpPagePath(bin), bin + u"/help.html"_s);
}

void HelpPageTest::anInstalledCopyOpensTheInstallTreesPage() {
    QTemporaryDir dir;
    const QString bin = dir.filePath(u"usr/bin"_s);
    QVERIFY(QDir().mkpath(bin));
    const QString installed = InstalledDataFolder(bin) + u"/help.html"_s;
    QVERIFY(installed.startsWith(dir.filePath(u"usr/"_s)));
    QVERIFY(Write(installed, "installed"));
    QCOMPARE(HelpPagePath(bin), installed);
}

void HelpPageTest::elsewhereTheBuiltInPageIsWrittenToTheCache() {
    QTemporaryDir dir;
    const QString page = HelpPagePath(dir.filePath(u"copied"_s));
    QVERIFY(page.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    QFile file(page);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("<title>Tarnwick Help</title>"));
}

QTEST_MAIN(HelpPageTest)
#include "help_page_test.moc"
