// tarnwick-check --export-bookmarks: the checked links as a bookmarks file, their titles and
// folders from what an import kept in the history, read back through Tarnwick's own reader.
#include "bookmarks_file.h"
#include "file_kinds.h"
#include "history_store.h"
#include "http_test_server.h"
#include "list_file.h"
#include "read_back.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using namespace Qt::StringLiterals;
using test::ReadBack;
using testing::HttpTestServer;
using testing::Reply;

// A file that cannot be opened gives empty bytes, so a source file that an export deleted would
// differ from the bytes read before it.
QByteArray BytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The checker copied into a folder of its own: its history is files/history.sqlite there.
class CliExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_server.listening());
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(u"files"_s)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARNWICK_CHECK_PATH), program()));
        // The two default replies make their links Good and the 404 makes its link Bad, which is
        // what the exit statuses and the order of the exports rest on.
        Reply missing;
        missing.status = 404;
        m_server.route("/ok", {Reply{}});
        m_server.route("/other", {Reply{}});
        m_server.route("/missing", {missing});
    }
    QString program() const { return m_dir.filePath(u"tarnwick-check"_s); }
    QString path(const QString& name) const { return m_dir.filePath(u"files/"_s + name); }
    QString url(const std::string& p) const { return QString::fromStdString(m_server.url(p)); }
    // Returns -1 when the checker crashed, which matches none of the exit statuses expected here.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. Pass err only
    // where the message matters.
    int run(const QStringList& arguments, QString* err = nullptr) {
        QProcess p;
        p.start(program(), arguments);
        EXPECT_TRUE(p.waitForFinished(30000));
        const QString errors = QString::fromUtf8(p.readAllStandardError());
        if (err) {
            *err = errors;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A list of three links; what an import knew of two of them is in the history.
    void writeListAndMetadata() {
        writeFile(u"links.txt"_s, EncodeListFile({{url("/ok"), Unknown, 1, 0},
                                                  {url("/missing"), Unknown, 1, 0},
                                                  {url("/other"), Unknown, 1, 0}}));
        QString why;
        // The metadata goes in before any checker has run, so this call makes the history file.
        // The store is local and is let go on return, before a test starts the checker on the same
        // file.
        const auto store = HistoryStore::Open(path(u"history.sqlite"_s), &why);
        ASSERT_TRUE(store) << why.toStdString();
        // /other is left out on purpose: with nothing known of it, the export has to fall back to
        // its URL as the title and to no folder.
        ASSERT_TRUE(store->keepMetadata(
            {{url("/ok"), u"Fine & dandy"_s, {u"Bar"_s}, u"Firefox/default"_s, 1},
             {url("/missing"), u"Gone <old>"_s, {u"Bar"_s, u"Old"_s}, u"Firefox/default"_s, 1}}));
    }

    QTemporaryDir m_dir;
    HttpTestServer m_server;
};

TEST_F(CliExportTest, ExportsTheListInItsImportedFoldersWithTheBadOnesGathered) {
    writeListAndMetadata();
    const QString out = path(u"checked.html"_s);
    QString err;
    EXPECT_EQ(
        run({u"--all"_s, u"--quiet"_s, u"--export-bookmarks"_s, out, path(u"links.txt"_s)}, &err),
        1)
        << err.toStdString();
    const QString broken =
        u"Broken links (checked %1)"_s.arg(QDate::currentDate().toString(Qt::ISODate));
    // Good links come first in list order, then the Bad ones under the dated folder with their own
    // folders kept below it. So /other moves ahead of /missing, which ends up in Broken links,
    // then Bar, then Old.
    const QList<ReadBack> expected{
        {url("/ok"), u"Fine & dandy"_s, {u"Bar"_s}},
        {url("/other"), url("/other"), {}},
        {url("/missing"), u"Gone <old>"_s, {broken, u"Bar"_s, u"Old"_s}},
    };
    EXPECT_EQ(test::ReadBackFile(out), expected);
    // The list itself is written back as ever.
    QList<std::int32_t> statuses;
    // Statuses are compared in list order, Good, Bad, Good, so the regrouping in the export must
    // not reorder the list file.
    for (const LinkEntry& e : DecodeListFile(BytesOf(path(u"links.txt"_s)))) {
        statuses.append(e.Status);
    }
    EXPECT_EQ(statuses, (QList<std::int32_t>{Good, Bad, Good}));

    // Left out with --without-bad; the file of the first export is replaced.
    EXPECT_EQ(run({u"--all"_s, u"--quiet"_s, u"--export-bookmarks"_s, out, u"--without-bad"_s,
                   path(u"links.txt"_s)}),
              1);
    // The first two expected links are the Good ones. The dated folder has to go along with its
    // only link.
    EXPECT_EQ(test::ReadBackFile(out), expected.first(2));
}

// Entries that are no web links are checked as ever but never become bookmarks a browser
// would run or open; how many were left out is said once.
TEST_F(CliExportTest, OnlyWebLinksAreExportedAndTheOthersAreCounted) {
    writeFile(u"links.txt"_s,
              EncodeListFile({{u"javascript:alert(document.cookie)"_s, Bad, 1, 0},
                              {url("/ok"), Unknown, 1, 0},
                              {u"data:text/html,<script>alert(1)</script>"_s, Unknown, 1, 0},
                              {u"file:///etc/passwd"_s, Unknown, 1, 0}}));
    const QString out = path(u"checked.html"_s);
    QString err;
    run({u"--all"_s, u"--quiet"_s, u"--export-bookmarks"_s, out, path(u"links.txt"_s)}, &err);
    EXPECT_EQ(err.count(u"3 entries that are not web links were not exported"_s), 1)
        << err.toStdString();
    const QByteArray written = BytesOf(out);
    for (const char* scheme : {"javascript:", "data:", "file:"}) {
        EXPECT_FALSE(written.contains(scheme)) << scheme << "\n" << written.toStdString();
    }
    EXPECT_EQ(test::ReadBackFile(out), (QList<ReadBack>{{url("/ok"), url("/ok"), {}}}));
}

TEST_F(CliExportTest, ABookmarksFileExportsWithItsOwnTitlesAndFolders) {
    writeFile(u"bookmarks.html"_s,
              QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                             "<DT><H3>Bar</H3>\n<DL><p>\n"
                             "<DT><A HREF=\"%1\">Fine</A>\n<DT><A HREF=\"%2\">Gone</A>\n"
                             "</DL><p>\n</DL><p>\n")
                  .arg(url("/ok"), url("/missing"))
                  .toUtf8());
    // Here the source is a bookmarks file, which a run must only read; its bytes are compared
    // again after the export.
    const QByteArray before = BytesOf(path(u"bookmarks.html"_s));
    const QString out = path(u"checked.html"_s);
    EXPECT_EQ(run({u"--quiet"_s, u"--export-bookmarks"_s, out, u"--without-bad"_s,
                   path(u"bookmarks.html"_s)}),
              1);
    // Only /ok is left, with the title and folder from the source file, as no metadata was put in
    // the history. The run still exits with 1, so leaving /missing out of the export does not
    // leave it out of the result.
    EXPECT_EQ(test::ReadBackFile(out), (QList<ReadBack>{{url("/ok"), u"Fine"_s, {u"Bar"_s}}}));
    EXPECT_EQ(BytesOf(path(u"bookmarks.html"_s)), before);
}

// The file read, or any file that is no bookmarks, is never written over by an export.
TEST_F(CliExportTest, TheSourceFileOrAFileThatIsNoBookmarksIsNotWrittenOver) {
    writeListAndMetadata();
    writeFile(u"notes.txt"_s, "my notes\n");
    writeFile(u"bookmarks.html"_s, QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                                                  "<DT><A HREF=\"%1\">Gone</A>\n</DL><p>\n")
                                       .arg(url("/missing"))
                                       .toUtf8());
    // A pipe, a socket or a device, where a reader or a writer would wait or never end.
    test::PathMaker maker;
    maker.make(path(u"fifo.html"_s), test::PathKind::Fifo, {}, 0);
    maker.make(path(u"socket.html"_s), test::PathKind::Socket, {}, 0);
    maker.make(path(u"zero.html"_s), test::PathKind::DevZero, {}, 0);
    struct Case {
        const char* name;
        QString source;
        QString target;
        bool beforeAnyRequest;  // refused at once, else once the links are checked
    };
    const Case cases[] = {
        {"the list itself", path(u"links.txt"_s), path(u"links.txt"_s), true},
        {"another file", path(u"links.txt"_s), path(u"notes.txt"_s), true},
        {"the bookmarks read", path(u"bookmarks.html"_s), path(u"bookmarks.html"_s), false},
        {"a FIFO", path(u"links.txt"_s), path(u"fifo.html"_s), true},
        {"a socket", path(u"links.txt"_s), path(u"socket.html"_s), true},
        {"a link to a device", path(u"links.txt"_s), path(u"zero.html"_s), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = QFileInfo(c.target).isFile() ? BytesOf(c.target) : QByteArray();
        const int requests = m_server.totalRequests();
        QString err;
        EXPECT_EQ(run({u"--all"_s, u"--quiet"_s, u"--dry-run"_s, u"--export-bookmarks"_s, c.target,
                       c.source},
                      &err),
                  2);
        EXPECT_TRUE(err.contains(c.target)) << err.toStdString();
        EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
        if (c.beforeAnyRequest) {
            EXPECT_EQ(m_server.totalRequests(), requests);
        }
        if (QFileInfo(c.target).isFile()) {
            EXPECT_EQ(BytesOf(c.target), before);
        }
    }
    // Nothing was put in the pipe's place either.
    EXPECT_TRUE(QFileInfo::exists(path(u"fifo.html"_s)));
    EXPECT_FALSE(QFileInfo(path(u"fifo.html"_s)).isFile());
    QString err;
    EXPECT_EQ(run({u"--without-bad"_s, path(u"links.txt"_s)}, &err), 2);
    EXPECT_TRUE(err.contains(u"--export-bookmarks"_s)) << err.toStdString();
}

}  // namespace
}  // namespace tarnwick
