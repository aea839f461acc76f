/*
 * Checks which help page HelpPagePath() picks for the folder an executable runs from. A page
 * beside the executable comes first, then the one in the installed data folder, and failing both
 * the built-in page is written to the cache. The tests of that choice lay out folders in a
 * temporary directory, which goes when the test ends. The last test reads the pages from the
 * resources and holds each translation against the English one.
 */
#include "help_page.h"
#include "home_folder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tarnwick;

namespace {

// The folder is made before the file is opened, since open() does not create folders. False if a
// step fails or fewer bytes are written than given.
bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(bytes) == bytes.size();
}

// Empty if the file cannot be opened, so a caller has to check that it got a page.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a translation of the page must keep: the sections' ids (the contents and the links
// within the page go to them), and as many tables and pictures.
QStringList Ids(const QString& page) {
    // The \b keeps out attributes whose names merely end in these letters, such as grid="x".
    static const QRegularExpression id(u"\\bid=\"([^\"]+)\""_s);
    QStringList ids;
    for (const QRegularExpressionMatch& m : id.globalMatch(page)) {
        ids.append(m.captured(1));
    }
    return ids;
}

}  // namespace

// F1's page, wherever the executable runs from.
class HelpPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Sends the standard paths to test locations, so the user's own cache is not written to.
        QStandardPaths::setTestModeEnabled(true);
        // Resources linked in from a static library are not registered by themselves; the ":/"
        // paths below need them.
        Q_INIT_RESOURCE(resources);
    }
    void aBuildTreeOpensThePageBesideTheExecutable();
    void anInstalledCopyOpensTheInstallTreesPage();
    void elsewhereTheBuiltInPageIsWrittenToTheCache();
    void everyTranslationKeepsThePagesSections();
};

void HelpPageTest::aBuildTreeOpensThePageBesideTheExecutable() {
    QTemporaryDir dir;
    const QString bin = dir.filePath(u"bin"_s);
    QVERIFY(Write(bin + u"/help.html"_s, "beside"));
    QVERIFY(Write(InstalledDataFolder(bin) + u"/help.html"_s, "installed"));
    QCOMPARE(HelpPagePath(bin), bin + u"/help.html"_s);
}

void HelpPageTest::anInstalledCopyOpensTheInstallTreesPage() {
    QTemporaryDir dir;
    const QString bin = dir.filePath(u"usr/bin"_s);
    QVERIFY(QDir().mkpath(bin));
    const QString installed = InstalledDataFolder(bin) + u"/help.html"_s;
    // The data folder must lie under the same usr/ as bin. This comes before the Write, so nothing
    // is written outside the temporary directory.
    QVERIFY(installed.startsWith(dir.filePath(u"usr/"_s)));
    QVERIFY(Write(installed, "installed"));
    QCOMPARE(HelpPagePath(bin), installed);
}

void HelpPageTest::elsewhereTheBuiltInPageIsWrittenToTheCache() {
    QTemporaryDir dir;
    // This folder is never created, so no page can be found from it.
    const QString page = HelpPagePath(dir.filePath(u"copied"_s));
    QVERIFY(page.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    QFile file(page);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("<title>Tarnwick Help</title>"));
}

void HelpPageTest::everyTranslationKeepsThePagesSections() {
    const QString english = QString::fromUtf8(Read(u":/help.html"_s));
    const QStringList ids = Ids(english);
    // Had the English page not been read, the loops below would have nothing to compare and would
    // pass.
    QVERIFY(ids.contains(u"toolbar"_s) && ids.contains(u"history"_s));
    const QStringList translations = QDir(u":/"_s).entryList({u"help_*.html"_s});
    QVERIFY(translations.contains(u"help_de.html"_s));
    for (const QString& name : translations) {
        const QString page = QString::fromUtf8(Read(u":/"_s + name));
        const QStringList theirs = Ids(page);
        // Only ids missing from the translation fail; it may have more of its own.
        for (const QString& id : ids) {
            QVERIFY2(theirs.contains(id), qPrintable(name + u" has no id "_s + id));
        }
        for (const QString& tag : {u"<table"_s, u"<svg"_s, u"<h2"_s}) {
            QVERIFY2(page.count(tag) == english.count(tag), qPrintable(name + u' ' + tag));
        }
        // Cuts "help_" and ".html", five characters each: "help_de.html" has 12, so mid(5, 2)
        // gives "de".
        const QString language = name.mid(5, name.size() - 10);
        QVERIFY2(page.contains(u"<html lang=\""_s + language + u'"'), qPrintable(name));
    }
}

QTEST_MAIN(HelpPageTest)
#include "help_page_test.moc"
