/*
 * Runs the command-line checker as a child process against HTTP servers on the loopback and judges
 * it from outside: by its exit status, its two output streams, the files it leaves behind and the
 * number of requests the servers counted. The usual path is to encode a list into the fixture's
 * temporary folder, start the checker on it, wait for its end, then decode the list again and
 * compare. The signal, terminal and file-limit tests drive a QProcess themselves, because they
 * must act while the checker runs or change how it starts. Request counters add up over the runs
 * of one test, so a test with several runs takes a baseline first, uses fresh paths or expects the
 * sum.
 */
#include "html_dom.h"
#include "http_test_server.h"
#include "list_file.h"
#include "test_certificates.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarnwick {
namespace {

using testing::HttpTestServer;
using testing::Reply;

// What one finished run left behind. The exit statuses the tests tell apart are 0 for a pass, 1
// for a Bad link, 2 for a usage or file error and 130 for an interrupted run.
struct Outcome {
    // Stays outside the range of real exit statuses, so a checker killed by a signal cannot be
    // taken for one that ended with 0, 1 or 2.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs tarnwick-check on a list file in a temporary folder.
class CliTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so the bodies may use the folder
    // and the server without asking again. A default Reply is what the checker reports as "Good
    // 200", and a route given a single reply goes on giving it however often it is asked.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_server.listening());
        Reply missing;
        missing.status = 404;
        m_server.route("/ok", {Reply{}});
        m_server.route("/missing", {missing});
    }

    // An empty path gives the bare origin, which the long-URL test uses to measure how much to cut
    // off the front of an address.
    QString url(const std::string& path) const {
        return QString::fromStdString(m_server.url(path));
    }
    // The path is the same throughout a test, so a second writeList replaces the first list, and
    // listBytes reads whatever the last run left there.
    QString listPath() const { return m_dir.filePath(QStringLiteral("links.txt")); }

    // The file is closed, and with that flushed, when f goes out of scope, so a checker started
    // afterwards sees the whole list. The ASSERT leaves this helper but not the calling test,
    // which goes on to its own checks.
    void writeList(const QList<LinkEntry>& entries) {
        QFile f(listPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(EncodeListFile(entries));
    }
    // Reads the file afresh on each call, so a copy taken before a run can be compared with the
    // bytes after it. A file that cannot be opened gives empty bytes.
    QByteArray listBytes() const {
        QFile f(listPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Decodes the whole list, unticked entries included, so an index in the result is the entry's
    // place in the file. An entry that was not checked shows the status it was written with.
    QList<std::int32_t> statuses() const {
        QList<std::int32_t> s;
        for (const LinkEntry& e : DecodeListFile(listBytes())) {
            s.append(e.Status);
        }
        return s;
    }

    // Runs the checker to its end and collects both streams; QProcess keeps draining them while it
    // waits, so a long report cannot block the child on a full pipe. The wait uses EXPECT because
    // ASSERT is not allowed in a function that returns a value. By default the child gets the
    // test's own environment, so a test that depends on a variable being unset must pass an
    // environment without it.
    Outcome run(QStringList arguments, const QString& program = QStringLiteral(TARNWICK_CHECK_PATH),
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        QProcess p;
        p.setProcessEnvironment(environment);
        p.start(program, arguments);
        EXPECT_TRUE(p.waitForFinished(20000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Starts the checker on the list and reads its stdout until a first link is Good.
    bool startUntilAGoodLine(QProcess& p, QStringList arguments, QByteArray& out) {
        // The list path goes after the options. The process is left running on return, and out
        // holds just what was read so far, so the caller has to append the rest once the checker
        // has ended.
        p.start(QStringLiteral(TARNWICK_CHECK_PATH), arguments << listPath());
        if (!p.waitForStarted()) {
            return false;
        }
        // The text is gathered across reads, since one read may end in the middle of a line.
        // waitForReadyRead gives false after five silent seconds or when the process ends, and
        // either one ends the loop.
        while (!out.contains("Good") && p.waitForReadyRead(5000)) {
            out += p.readAllStandardOutput();
        }
        // On failure the checker gets a moment to end by itself, and then both streams are
        // printed, because the caller's ASSERT would show nothing but a false value.
        if (!out.contains("Good")) {
            p.waitForFinished(5000);
            std::fprintf(stderr, "OUT %s\nERR %s\n", out.constData(),
                         p.readAllStandardError().constData());
        }
        return out.contains("Good");
    }

    // Removed with all its contents when the fixture goes. googletest builds a new fixture for
    // each test, so neither files nor request counts pass from one test to the next.
    QTemporaryDir m_dir;
    HttpTestServer m_server;
};

// Builds an entry as it stands before a check: selected is 1 for a ticked entry and 0 for an
// unticked one. The status starts as Unknown, so a Good or Bad found after a run was written by
// that run.
LinkEntry Entry(const QString& url, std::int32_t selected) {
    return LinkEntry{url, Unknown, selected, 0};
}

// The list holds /ok twice and /missing both ticked and unticked. The unticked place must stay
// Unknown although its URL is found Bad at the ticked place, so statuses belong to places and not
// to URLs.
TEST_F(CliTest, ChecksTheSelectedEntriesWritesTheirStatusesBackAndExitsOneOnABadLink) {
    writeList({Entry(url("/ok"), 1), Entry(url("/missing"), 1), Entry(url("/missing"), 0),
               Entry(url("/ok"), 1)});
    const Outcome o = run({listPath()});
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    EXPECT_EQ(statuses(), (QList<std::int32_t>{Good, Bad, Unknown, Good}));
    const QStringList lines = o.out.split(u'\n', Qt::SkipEmptyParts);
    // Three checked places give three lines, and the completion line is the fourth. The unticked
    // entry prints nothing.
    ASSERT_EQ(lines.size(), 4);
    // The reason, and the result's kind in words.
    EXPECT_EQ(
        lines.count(QStringLiteral("Good 200 ") + url("/ok") + QStringLiteral("  HTTP 200 (ok)")),
        2);
    // A Bad link's line ends with since when it has failed, as the history knows it.
    const QRegularExpression bad(
        QStringLiteral("^Bad  404 ") + QRegularExpression::escape(url("/missing")) +
        QStringLiteral("  HTTP 404 \\(not found\\)  since .+ \\(\\d+\\)$"));
    EXPECT_EQ(lines.filter(bad).size(), 1) << o.out.toStdString();
    EXPECT_EQ(lines.last(),
              QStringLiteral("  Link check completed.    Links Checked:  3    Bad URLs:  1"));
    EXPECT_TRUE(o.err.isEmpty()) << o.err.toStdString();  // no progress line off a terminal
    // Both places of /ok became Good from a single request.
    EXPECT_EQ(m_server.requests("/ok"), 1);
}

// The first entry is unticked, so a plain run would leave it Unknown; Good at both places shows
// that --all took it in. The exit status is 0 because no link was Bad.
TEST_F(CliTest, ExitsZeroWhenEveryCheckedLinkIsGoodAndAllChecksUnselectedOnes) {
    writeList({Entry(url("/ok"), 0), Entry(url("/ok"), 1)});
    const Outcome o = run({QStringLiteral("--all"), listPath()});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_EQ(statuses(), (QList<std::int32_t>{Good, Good}));
}

TEST_F(CliTest, WritesBackAHandWrittenListAsTheWindowWouldSaveIt) {
    // Windows-1252, LF and CR line ends, a bare URL, blanks and no final line end.
    const QByteArray bytes = "https://bare.example/caf\xE9\n 1 | 5 | " + url("/ok").toUtf8() +
                             "\n  1|5|" + url("/missing").toUtf8() + " \r 0 | 4 | x";
    {
        QFile f(listPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // The expected file is built from what the decoder makes of the raw bytes, with two statuses
    // changed by hand. The two lines that begin with 1 are the ticked ones; the bare address and
    // the line that begins with 0 keep the status they were decoded with.
    QList<LinkEntry> expected = DecodeListFile(bytes);
    ASSERT_EQ(expected.size(), 4);
    expected[1].Status = Good;
    expected[2].Status = Bad;
    const Outcome o = run({QStringLiteral("--quiet"), listPath()});
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    // Compared with the encoder's output and not with the raw bytes, so the mixed line ends and
    // loose blanks must come back in the list format's own form.
    EXPECT_EQ(listBytes(), EncodeListFile(expected));
}

// A run that checks less than the file holds says so: plain addresses are each checked and the
// file only read, with or without --all; a list with nothing ticked checks nothing and says
// why, and passes.
TEST_F(CliTest, SaysWhatItDidNotDoWithPlainAddressesAndAListWithNothingTicked) {
    const QByteArray ok = url("/ok").toUtf8();
    const QByteArray missing = url("/missing").toUtf8();
    // Six addresses: /ok, /missing and four variants of /ok told apart by their query. The empty
    // line is not counted, and the last line ends in CR LF where the others end in LF.
    const QByteArray plain =
        ok + "\n" + missing + "\n\n" + ok + "?a\n" + ok + "?b\n" + ok + "?c\n" + ok + "?d\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList options;
        int exitCode;
        int checked;
        // The query variants are counted apart from /ok, so six links checked go with two requests
        // here.
        int asked;         // requests for /ok and /missing themselves
        const char* said;  // once on standard error
    };
    // The plain list exits 1 because /missing is in it. The unticked list exits 0 although it
    // holds /missing too, since nothing in it was checked.
    const Case cases[] = {
        {"plain addresses",
         plain,
         {},
         1,
         6,
         2,
         "read as plain addresses, 6 of them; the file is not written"},
        {"plain addresses with --all",
         plain,
         {QStringLiteral("--all")},
         1,
         6,
         2,
         "open it in Tarnwick and save it as a list"},
        {"nothing ticked",
         EncodeListFile({Entry(url("/missing"), 0), Entry(url("/ok"), 0)}),
         {},
         0,
         0,
         0,
         "No entry is ticked (2 entries); --all checks every one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile f(listPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(c.bytes), c.bytes.size());
        }
        // The server counts over the whole loop, so each case measures the difference its own run
        // made.
        const int asked = m_server.requests("/ok") + m_server.requests("/missing");
        // The options are copied before the path is appended, as the case itself is const.
        const Outcome o = run(QStringList(c.options) << listPath());
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err.toStdString();
        EXPECT_EQ(o.err.count(QString::fromUtf8(c.said)), 1) << o.err.toStdString();
        // The blank after the number ends it, so 6 would not be found in a count such as 60.
        EXPECT_TRUE(o.out.contains(QStringLiteral("Links Checked:  %1 ").arg(c.checked)))
            << o.out.toStdString();
        EXPECT_EQ(m_server.requests("/ok") + m_server.requests("/missing") - asked, c.asked);
        // Holds for all three cases: a plain list is not turned into the list format, and a list
        // in that format is left alone when nothing in it was checked.
        EXPECT_EQ(listBytes(), c.bytes);
    }
}

// The link is Bad on purpose: a write would change its Unknown status and with it the bytes. The
// exit status still tells of the Bad link although the file does not.
TEST_F(CliTest, DryRunLeavesTheFileAsItWas) {
    writeList({Entry(url("/missing"), 1)});
    const QByteArray before = listBytes();
    const Outcome o = run({QStringLiteral("--dry-run"), listPath()});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(listBytes(), before);
}

TEST_F(CliTest, QuietPrintsOnlyTheFinalLine) {
    writeList({Entry(url("/ok"), 1)});
    const Outcome o = run({QStringLiteral("--quiet"), listPath()});
    EXPECT_EQ(o.exitCode, 0);
    // Compared as a whole, final line end included, so a single line about a link would fail the
    // test.
    EXPECT_EQ(o.out,
              QStringLiteral("  Link check completed.    Links Checked:  1    Bad URLs:  0\n"));
}

TEST_F(CliTest, JsonOutputParsesAndDescribesEachCheckedLinkInListOrder) {
    Reply moved;
    moved.status = 301;
    moved.headers = "Location: /ok\r\n";
    m_server.route("/moved", {moved});
    // Three links with different ends: a 404, an address with a scheme the checker does not
    // request, and a redirect that arrives at /ok.
    writeList({Entry(url("/missing"), 1), Entry(QStringLiteral("file:///etc/passwd"), 1),
               Entry(url("/moved"), 1)});
    const Outcome o = run({QStringLiteral("--format"), QStringLiteral("json"), listPath()});
    EXPECT_EQ(o.exitCode, 1);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(o.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << o.out.toStdString();
    const QJsonArray array = doc.array();
    // The parsed document is printed again and compared byte for byte, so brackets, commas,
    // indentation and key order must all match what Qt writes. Valid JSON in another layout fails
    // here.
    ASSERT_EQ(array.size(), 3);
    // Written a record at a time, the output has the bytes QJsonDocument gives it.
    EXPECT_EQ(o.out.toUtf8(), doc.toJson(QJsonDocument::Indented));
    // What one record must say. A link that got no HTTP answer has http 0 and an empty final_url,
    // while a 404 without a redirect names its own address as the final one.
    struct Expected {
        QString url;
        const char* status;
        int http;
        QString finalUrl;
        int redirects;
        const char* kind;
    };
    const Expected expected[] = {
        {url("/missing"), "Bad", 404, url("/missing"), 0, "not-found"},
        {QStringLiteral("file:///etc/passwd"), "Bad", 0, QString(), 0, "other"},
        {url("/moved"), "Good", 200, url("/ok"), 1, "moved"}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject item = array[i].toObject();
        EXPECT_EQ(item.value(u"url").toString(), expected[i].url);
        EXPECT_EQ(item.value(u"status").toString(), QString::fromUtf8(expected[i].status));
        EXPECT_EQ(item.value(u"http").toInt(), expected[i].http);
        // The wording and the time differ from link to link and from run to run, so just the types
        // are checked here; the one exact reason is compared after the loop.
        EXPECT_TRUE(item.value(u"reason").isString());
        EXPECT_TRUE(item.value(u"ms").isDouble());
        EXPECT_EQ(item.value(u"final_url").toString(), expected[i].finalUrl);
        // The default of -1 tells a missing key from a real 0. With the usual default, a record
        // without redirects would pass for the first two links.
        EXPECT_EQ(item.value(u"redirects").toInt(-1), expected[i].redirects);
        EXPECT_EQ(item.value(u"kind").toString(), QString::fromUtf8(expected[i].kind));
    }
    EXPECT_EQ(array[2].toObject().value(u"reason").toString(),
              QStringLiteral("HTTP 200, moved permanently to ") + url("/ok"));
    // With JSON on standard output the completion line goes to standard error, which keeps the
    // output parseable. The two Bad links are the 404 and the file: address.
    EXPECT_EQ(o.err,
              QStringLiteral("  Link check completed.    Links Checked:  3    Bad URLs:  2\n"));
}

// The blocked link comes first in each case, so index 0 of the written statuses is its own. The
// option changes what counts towards the exit status and nothing else: the link is written as Bad
// in every case.
TEST_F(CliTest, IgnoreBlockedLeavesBotWallsOutOfTheExitStatusAndKeepsThemBad) {
    Reply wall;
    wall.status = 999;
    m_server.route("/wall", {wall});
    struct Case {
        const char* name;
        QList<LinkEntry> entries;
        QStringList options;
        int exitCode;
        bool since;  // the line tells since when the link fails
    };
    // The second and third cases differ in the other link alone. With /ok beside the blocked link
    // the exit status falls to 0; with /missing it stays 1, so the option does not hide ordinary
    // failures.
    const std::vector<Case> cases = {
        {"a bot wall is a bad link", {Entry(url("/wall"), 1), Entry(url("/ok"), 1)}, {}, 1, true},
        {"unless ignored",
         {Entry(url("/wall"), 1), Entry(url("/ok"), 1)},
         {QStringLiteral("--ignore-blocked")},
         0,
         true},
        {"a missing page still counts",
         {Entry(url("/wall"), 1), Entry(url("/missing"), 1)},
         {QStringLiteral("--ignore-blocked")},
         1,
         true},
        {"without the history the line tells no history",
         {Entry(url("/wall"), 1), Entry(url("/ok"), 1)},
         {QStringLiteral("--no-history")},
         1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeList(c.entries);
        const Outcome o = run(QStringList(c.options) << listPath());
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err.toStdString();
        EXPECT_EQ(statuses().value(0), Bad);
        // The text after the reason has to be either the start of the history part or the end of
        // the line, so with --no-history nothing may follow the reason.
        EXPECT_TRUE(o.out.contains(QStringLiteral("Bad  999 ") + url("/wall") +
                                   QStringLiteral("  blocked by the site's bot protection "
                                                  "(LinkedIn): it may open in a browser") +
                                   (c.since ? QStringLiteral("  since ") : QStringLiteral("\n"))))
            << o.out.toStdString();
        EXPECT_EQ(o.out.contains(QStringLiteral("since")), c.since) << o.out.toStdString();
        // The completion line counts it among the bad links all the same.
        EXPECT_TRUE(o.out.contains(QStringLiteral("Bad URLs:  ")));
    }
}

// Each route answers 429 once and then the default reply, so the number of requests tells whether
// the checker tried again. The second run uses a path of its own, because /busy has already used
// up its 429.
TEST_F(CliTest, MaxRetryWaitSetsTheLongestRetryAfterWaitedFor) {
    Reply busy;
    busy.status = 429;
    busy.headers = "Retry-After: 1\r\n";
    m_server.route("/busy", {busy, Reply{}});
    m_server.route("/limited", {busy, Reply{}});
    writeList({Entry(url("/busy"), 1)});
    // The one second asked for lies within the default limit, so the checker waits, asks again and
    // gets the good answer: two requests and exit status 0.
    const Outcome waited = run({QStringLiteral("--dry-run"), listPath()});
    EXPECT_EQ(waited.exitCode, 0) << waited.out.toStdString();
    EXPECT_EQ(m_server.requests("/busy"), 2);
    writeList({Entry(url("/limited"), 1)});
    const Outcome notWaited =
        run({QStringLiteral("--dry-run"), QStringLiteral("--max-retry-wait"), QStringLiteral("0"),
             QStringLiteral("--format"), QStringLiteral("json"), listPath()});
    // With a limit of 0 the one second asked for is too long. The link is Bad after a single
    // request, and the reason still tells the wait the server wanted.
    EXPECT_EQ(notWaited.exitCode, 1);
    EXPECT_EQ(m_server.requests("/limited"), 1);  // not retried
    const QJsonArray array = QJsonDocument::fromJson(notWaited.out.toUtf8()).array();
    ASSERT_EQ(array.size(), 1);
    EXPECT_EQ(array[0].toObject().value(u"reason").toString(),
              QStringLiteral("rate limited (Retry-After 1 s)"));
    EXPECT_EQ(array[0].toObject().value(u"kind").toString(), QStringLiteral("rate-limited"));
    // Below the range, not a number, above the range and not whole. Each must end the run with
    // status 2 before a request is sent, which the unchanged counter after the loop confirms.
    for (const char* value : {"-1", "x", "3601", "1.5"}) {
        SCOPED_TRACE(value);
        const Outcome o =
            run({QStringLiteral("--max-retry-wait"), QString::fromLatin1(value), listPath()});
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_TRUE(o.err.contains(QStringLiteral("--max-retry-wait needs a whole number")))
            << o.err.toStdString();
    }
    EXPECT_EQ(m_server.requests("/limited"), 1);
}

// When the machine refuses what a run needs before it begins (the test faults library,
// preloaded, makes the call fail), the checker names what failed, exits 2 and leaves the
// list as it was.
TEST_F(CliTest, ARunThatCannotBeginSaysWhyAndLeavesTheListAlone) {
    writeList({Entry(url("/ok"), 1), Entry(url("/missing"), 1)});
    const QByteArray before = listBytes();
    // One fault for each start-up step: fault is the name handed to the preloaded library, and
    // message is the whole of what standard error must hold.
    struct Case {
        const char* fault;
        QString message;
    };
    // The system's part of the message is taken from strerror here as well, so the comparison does
    // not depend on the C library's wording.
    const Case cases[] = {
        {"signalfd", QStringLiteral("tarnwick-check: cannot watch for Ctrl+C: ") +
                         QString::fromLocal8Bit(std::strerror(EMFILE)) + u'\n'},
        {"threads", QStringLiteral("tarnwick-check: no thread for the check could be made (") +
                        QString::fromLocal8Bit(std::strerror(EAGAIN)) + QStringLiteral(")\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // A fresh copy for each case, so one case's fault does not reach the next. Existing
        // ASAN_OPTIONS are kept and the new option is added behind them.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TARNWICK_TEST_FAULTS_PATH));
        env.insert(QStringLiteral("TARNWICK_TEST_FAULTS"), QString::fromLatin1(c.fault));
        // A sanitized checker takes the preloaded library for one loaded before its runtime.
        env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                       QStringLiteral(":verify_asan_link_order=0"));
        const Outcome o = run({listPath()}, QStringLiteral(TARNWICK_CHECK_PATH), env);
        EXPECT_EQ(o.exitCode, 2) << o.err.toStdString();
        EXPECT_EQ(o.err, c.message);
        EXPECT_TRUE(o.out.isEmpty()) << o.out.toStdString();
        EXPECT_EQ(listBytes(), before);
    }
    // Neither failing run got as far as a request, although both listed links could have been
    // reached.
    EXPECT_EQ(m_server.totalRequests(), 0);
}

// A company's own CA is trusted through any of the variables curl's tool reads, and only
// through them; a proxy that wants credentials is named as such and not asked twice.
TEST_F(CliTest, HonoursTheCaVariablesAndNamesAProxyWantingCredentials) {
    // This server's certificate comes from a test CA that the checker has no reason to trust until
    // a variable points to it.
    testing::HttpTestServer tls(testing::MakeServerCertificate());
    ASSERT_TRUE(tls.listening());
    tls.route("*", {testing::Reply{.keepAlive = true}});
    const QString caFile = m_dir.filePath(QStringLiteral("ca.pem"));
    const QString caDir = m_dir.filePath(QStringLiteral("certs"));
    {
        // The inner block closes the file, so the PEM text is on disk before it is copied into the
        // folder below.
        QFile f(caFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(tls.certificate().caPem));
    }
    ASSERT_TRUE(QDir().mkdir(caDir));
    // OpenSSL finds a CA in a folder by a file name made from a hash of its subject, so the copy
    // has to bear that name; under the name ca.pem the SSL_CERT_DIR case would not find it.
    ASSERT_TRUE(
        QFile::copy(caFile, caDir + u'/' + QString::fromStdString(tls.certificate().caHashName)));
    writeList({Entry(QString::fromStdString(tls.url("/secure")), 1)});
    struct Case {
        const char* variable;
        QString value;
        int exitCode;
    };
    // The first case sets no variable and has to fail. Without it, the three passing cases would
    // not show that the variable made the difference.
    const std::vector<Case> cases = {{"", {}, 1},
                                     {"CURL_CA_BUNDLE", caFile, 0},
                                     {"SSL_CERT_FILE", caFile, 0},
                                     {"SSL_CERT_DIR", caDir, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // All three are removed first, so a CA variable set on the machine that runs the tests
        // cannot decide a case.
        for (const char* name : {"CURL_CA_BUNDLE", "SSL_CERT_FILE", "SSL_CERT_DIR"}) {
            env.remove(QString::fromLatin1(name));
        }
        // An empty name means that no variable is set.
        if (c.variable[0]) {
            env.insert(QString::fromLatin1(c.variable), c.value);
        }
        const Outcome o = run({QStringLiteral("--dry-run"), listPath()},
                              QStringLiteral(TARNWICK_CHECK_PATH), env);
        EXPECT_EQ(o.exitCode, c.exitCode) << o.out.toStdString() << o.err.toStdString();
        // The link must be Bad for its certificate. A refused connection would give the same exit
        // status without saying anything about trust.
        if (c.exitCode == 1) {
            EXPECT_TRUE(o.out.contains(QStringLiteral("certificate chain incomplete")))
                << o.out.toStdString();
        }
    }

    // Answers 407 to whatever it is asked, so no request gets through it to either server.
    HttpTestServer proxy;
    ASSERT_TRUE(proxy.listening());
    Reply wantsCredentials;
    wantsCredentials.status = 407;
    wantsCredentials.headers = "Proxy-Authenticate: Basic realm=\"office\"\r\n";
    proxy.route("*", {wantsCredentials});
    writeList({Entry(url("/ok"), 1), Entry(QString::fromStdString(tls.url("/secure")), 1)});
    // The TLS server has already answered the three trusted runs above, so its count is compared
    // with this baseline instead of with 0.
    const int tlsRequests = tls.totalRequests();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both schemes go to the same proxy. The CA file is set as well, so the https link cannot fail
    // for its certificate and hide the proxy's refusal.
    env.insert(QStringLiteral("http_proxy"), QString::fromStdString(proxy.origin()));
    env.insert(QStringLiteral("https_proxy"), QString::fromStdString(proxy.origin()));
    env.insert(QStringLiteral("CURL_CA_BUNDLE"), caFile);
    const Outcome o =
        run({QStringLiteral("--dry-run"), listPath()}, QStringLiteral(TARNWICK_CHECK_PATH), env);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.out.count(QStringLiteral("proxy authentication required")), 2)
        << o.out.toStdString();
    // Two links, one request each. The two checks after this one show that the checker did not go
    // around the proxy to reach the servers directly.
    EXPECT_EQ(proxy.totalRequests(), 2);  // not retried
    EXPECT_EQ(m_server.requests("/ok"), 0);
    EXPECT_EQ(tls.totalRequests(), tlsRequests);
}

// The answer would come after 4 s and be good, so a Bad link here comes from the limit of 0.4 s
// alone. The reason repeats the limit as it was given, fraction included.
TEST_F(CliTest, TimeoutOptionBoundsEachProbe) {
    Reply slow;
    slow.delayMs = 4000;
    m_server.route("/slow", {slow});
    writeList({Entry(url("/slow"), 1)});
    const Outcome o = run({QStringLiteral("--timeout"), QStringLiteral("0.4"), listPath()});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.out.contains(QStringLiteral("timed out after 0.4 s"))) << o.out.toStdString();
}

TEST_F(CliTest, HelpAndVersionExitZero) {
    const Outcome version = run({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // The version is joined to the text at compile time and the whole output compared, so nothing
    // may be printed beside it.
    EXPECT_EQ(version.out, QStringLiteral("tarnwick-check " TARNWICK_VERSION "\n"));
    const Outcome help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    // Looks for the option names and not for the help text around them, so the wording can change
    // without touching this test.
    for (const char* option : {"--all", "--dry-run", "--format", "--parallel", "--per-host",
                               "--workers", "--timeout", "--quiet", "LISTFILE"}) {
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(option))) << option;
    }
    EXPECT_EQ(m_server.totalRequests(), 0);
}

// One way for the checker to find its list when none is named. The name also becomes the folder
// the checker is copied into, so it must be unique and usable as a folder name.
struct HomeCase {
    const char* name;
    bool settingsNameTheList;  // else the list is files/linklist.txt beside the checker
};

// A checker in a writable folder keeps its settings and list there, as the window does.
TEST_F(CliTest, WithoutAListFileChecksTheListOfTheSettingsWithTheirWait) {
    // The reply takes 3 s while the settings allow 400 ms, so the link turns Bad just when the
    // settings were read. The reason "0.4 s" then shows that nWait is taken in milliseconds.
    Reply slow;
    slow.delayMs = 3000;
    m_server.route("/slow", {slow});
    for (const HomeCase& c :
         {HomeCase{"FileName of the settings", true}, HomeCase{"the default list file", false}}) {
        SCOPED_TRACE(c.name);
        const QString home = m_dir.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/files")));
        const QString program = home + QStringLiteral("/tarnwick-check");
        // QFile::copy keeps the permissions, so the copy can be run. It does not replace an
        // existing file, which is one more reason for a folder per case.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARNWICK_CHECK_PATH), program));
        const QString list =
            c.settingsNameTheList ? listPath() : home + QStringLiteral("/files/linklist.txt");
        QFile ini(home + QStringLiteral("/tarnwick.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The value has a blank after the equals sign and the lines end in CR LF, so the reader of
        // the settings has to accept both.
        ini.write("[All]\r\nnWait= 400\r\n");
        if (c.settingsNameTheList) {
            ini.write("FileName=" + list.toUtf8() + "\r\n");
        }
        // Closed by hand, as the object lives on past the run and unflushed text would not be seen
        // by the checker. The list file is closed before the run for the same reason.
        ini.close();
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(EncodeListFile({Entry(url("/ok"), 1), Entry(url("/slow"), 1)}));
        file.close();

        // No arguments at all: the list comes from the folder the program lies in.
        const Outcome o = run({}, program);
        EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
        EXPECT_TRUE(o.out.contains(QStringLiteral("timed out after 0.4 s"))) << o.out.toStdString();
        // The list is read through its own path and not with statuses(), because in the second
        // case it is not the fixture's list.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QList<std::int32_t> written;
        for (const LinkEntry& e : DecodeListFile(file.readAll())) {
            written.append(e.Status);
        }
        EXPECT_EQ(written, (QList<std::int32_t>{Good, Bad}));
    }
}

TEST_F(CliTest, DrawsAProgressLineOnlyWhenStandardErrorIsATerminal) {
    writeList({Entry(url("/ok"), 1), Entry(url("/missing"), 1)});
    // Opens the controlling side of a pseudo-terminal. O_NOCTTY keeps it from becoming the test's
    // own controlling terminal. grantpt and unlockpt must both come before the other side can be
    // opened.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const QString terminal = QString::fromUtf8(::ptsname(master));
    const int keepOpen =
        ::open(::ptsname(master), O_RDWR | O_NOCTTY);  // the tty outlives the child
    ASSERT_GE(keepOpen, 0);
    QProcess p;
    // Just standard error is the terminal; standard output stays a pipe. That separates the two
    // streams, so the test can tell where each line went.
    p.setStandardErrorFile(terminal, QIODevice::Append);
    p.start(QStringLiteral(TARNWICK_CHECK_PATH), {listPath()});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 1);
    QByteArray drawn;
    char buffer[4096];
    // keepOpen still holds the terminal side, so a read from an emptied terminal would block and
    // not report an end. The poll that stays quiet for 200 ms is what ends the loop.
    pollfd ready{master, POLLIN, 0};
    while (::poll(&ready, 1, 200) > 0) {
        const auto n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        drawn.append(buffer, n);
    }
    ::close(keepOpen);
    ::close(master);
    // The 2 is the number of links in the run. The completion line must be missing here and
    // present in the pipe below, and the progress line the other way round.
    EXPECT_TRUE(drawn.contains("/2  good ")) << drawn.toStdString();
    EXPECT_TRUE(drawn.contains("links/s  ETA ")) << drawn.toStdString();
    EXPECT_FALSE(drawn.contains("Link check completed")) << drawn.toStdString();
    const QByteArray out = p.readAllStandardOutput();
    EXPECT_TRUE(out.contains("Link check completed")) << out.toStdString();
    EXPECT_FALSE(out.contains("links/s")) << out.toStdString();
}

// A command line that must be refused. The message is a part of the line that points to the wrong
// argument, such as the option's name or the file's.
struct UsageCase {
    const char* name;
    QStringList arguments;  // "LIST" stands for the list file
    const char* message;    // part of the one-line message
};

TEST_F(CliTest, UsageAndFileErrorsExitTwoWithOneLineNamingTheProblem) {
    writeList({Entry(url("/ok"), 1)});
    const QString missing = m_dir.filePath(QStringLiteral("absent.txt"));
    // The shard cases cover a part above the number of parts, no parts, a part 0 in a count that
    // starts at 1, text that is no pair of numbers, and auto without an index to take.
    const std::vector<UsageCase> cases = {
        {"missing file", {missing}, "absent.txt: no such file"},
        {"a folder", {m_dir.path()}, "is a folder"},
        {"unknown option", {QStringLiteral("--bogus"), QStringLiteral("LIST")}, "bogus"},
        {"unknown format",
         {QStringLiteral("--format"), QStringLiteral("xml"), QStringLiteral("LIST")},
         "--format"},
        {"parallel 0",
         {QStringLiteral("--parallel"), QStringLiteral("0"), QStringLiteral("LIST")},
         "--parallel"},
        {"per-host word",
         {QStringLiteral("--per-host"), QStringLiteral("many"), QStringLiteral("LIST")},
         "--per-host"},
        {"negative timeout",
         {QStringLiteral("--timeout"), QStringLiteral("-1"), QStringLiteral("LIST")},
         "--timeout"},
        {"two list files", {QStringLiteral("LIST"), QStringLiteral("LIST")}, "one list file"},
        {"shard past the parts",
         {QStringLiteral("--shard"), QStringLiteral("5/4"), QStringLiteral("LIST")},
         "--shard"},
        {"shard of no parts",
         {QStringLiteral("--shard"), QStringLiteral("0/0"), QStringLiteral("LIST")},
         "--shard"},
        {"shard 0",
         {QStringLiteral("--shard"), QStringLiteral("0/4"), QStringLiteral("LIST")},
         "--shard"},
        {"shard text",
         {QStringLiteral("--shard"), QStringLiteral("half"), QStringLiteral("LIST")},
         "--shard"},
        {"shard auto without a task index",
         {QStringLiteral("--shard"), QStringLiteral("auto/4"), QStringLiteral("LIST")},
         "JOB_COMPLETION_INDEX"},
    };
    // Run inside a batch job, the tests would inherit a task index, and auto/4 would then be a
    // valid shard instead of an error.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("JOB_COMPLETION_INDEX"));
    environment.remove(QStringLiteral("SLURM_ARRAY_TASK_ID"));
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments = c.arguments;
        // Replaces the text wherever it occurs inside an argument, so a new case must not use LIST
        // in another argument.
        arguments.replaceInStrings(QStringLiteral("LIST"), listPath());
        const Outcome o = run(arguments, QStringLiteral(TARNWICK_CHECK_PATH), environment);
        EXPECT_EQ(o.exitCode, 2);
        // Exactly one line end, so neither the usage text nor a second message may come along with
        // the error.
        EXPECT_EQ(o.err.count(u'\n'), 1) << o.err.toStdString();
        EXPECT_TRUE(o.err.startsWith(QStringLiteral("tarnwick-check: ")));
        EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.message))) << o.err.toStdString();
    }
    EXPECT_EQ(m_server.totalRequests(), 0);
}

// The URLs a --format json run reported, in list order.
QStringList JsonUrls(const QString& out) {
    QStringList urls;
    for (const QJsonValue& v : QJsonDocument::fromJson(out.toUtf8()).array()) {
        urls.append(v.toObject().value(u"url").toString());
    }
    return urls;
}

TEST_F(CliTest, ShardsSplitTheLinksByHostEachCheckedOnceOverAllParts) {
    // Eight hosts (a port makes a host of its own), two links each, and one link that is no
    // web link.
    std::vector<std::unique_ptr<HttpTestServer>> hosts;
    QList<LinkEntry> entries;
    // Maps each web link to its server. The mailto: link is left out, and the loop below tells it
    // from the others by that.
    QHash<QString, QString> hostOf;
    for (int i = 0; i < 8; ++i) {
        hosts.push_back(std::make_unique<HttpTestServer>());
        ASSERT_TRUE(hosts.back()->listening());
        hosts.back()->route("/ok", {Reply{}});
        const QString origin = QString::fromStdString(hosts.back()->origin());
        for (const char* path : {"/ok", "/missing"}) {
            entries.append(Entry(origin + QString::fromLatin1(path), 1));
            hostOf.insert(entries.last().Url, origin);
        }
    }
    entries.append(Entry(QStringLiteral("mailto:someone@example.com"), 1));
    writeList(entries);
    const QByteArray before = listBytes();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The parts are named by number in the loop below, and the auto cases set these variables
    // themselves, so inherited values must not be there to decide for them.
    environment.remove(QStringLiteral("JOB_COMPLETION_INDEX"));
    environment.remove(QStringLiteral("SLURM_ARRAY_TASK_ID"));
    const QStringList common{QStringLiteral("--dry-run"), QStringLiteral("--no-history"),
                             QStringLiteral("--format"), QStringLiteral("json")};
    QStringList seen;
    QHash<QString, int> partOfHost;
    for (int part = 1; part <= 4; ++part) {
        SCOPED_TRACE(part);
        const Outcome o = run(QStringList(common) << QStringLiteral("--shard")
                                                  << QStringLiteral("%1/4").arg(part) << listPath(),
                              QStringLiteral(TARNWICK_CHECK_PATH), environment);
        // A part that holds a host has its /missing link and exits 1, while a part without links
        // may exit 0, so both are accepted.
        EXPECT_TRUE(o.exitCode == 0 || o.exitCode == 1) << o.err.toStdString();
        const QStringList urls = JsonUrls(o.out);
        // The final line counts this part's links only.
        EXPECT_TRUE(o.err.contains(QStringLiteral("Links Checked:  %1 ").arg(urls.size())))
            << o.err.toStdString();
        for (const QString& u : urls) {
            if (hostOf.contains(u)) {
                // Every link of a host falls in the one part.
                EXPECT_EQ(partOfHost.value(hostOf.value(u), part), part) << u.toStdString();
                partOfHost.insert(hostOf.value(u), part);
            } else {
                EXPECT_EQ(part, 1) << "a link that is not requested is reported in the first part";
            }
        }
        seen += urls;
    }
    // The parts together are the whole list, each link in one of them, requested once.
    QStringList all;
    for (const LinkEntry& e : std::as_const(entries)) {
        all.append(e.Url);
    }
    // Both lists are sorted because the parts give the links grouped by part. Comparing them as
    // lists and not as sets also catches a link that two parts reported.
    std::sort(seen.begin(), seen.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(seen, all);
    // The counts are the sum over all four runs, so 1 means that one part asked and the others did
    // not. This has to stay ahead of the auto cases, whose further runs raise the counters.
    for (const auto& host : hosts) {
        EXPECT_EQ(host->requests("/ok"), 1);
        EXPECT_EQ(host->requests("/missing"), 1);
    }
    // Eight hosts over four parts: more than one part has work.
    EXPECT_GT(QSet<int>(partOfHost.cbegin(), partOfHost.cend()).size(), 1);

    // auto/N takes the part from the batch system's task index, counted from 0: Kubernetes's
    // JOB_COMPLETION_INDEX first, else Slurm's SLURM_ARRAY_TASK_ID.
    const auto urlsOfPart = [&](const QStringList& shardArguments, const QProcessEnvironment& env) {
        const Outcome o = run(QStringList(common) << shardArguments << listPath(),
                              QStringLiteral(TARNWICK_CHECK_PATH), env);
        EXPECT_TRUE(o.exitCode == 0 || o.exitCode == 1) << o.err.toStdString();
        return JsonUrls(o.out);
    };
    const struct {
        const char* variable;
        const char* value;
        const char* sameAs;
    } autoCases[] = {{"JOB_COMPLETION_INDEX", "0", "1/4"},
                     {"JOB_COMPLETION_INDEX", "3", "4/4"},
                     {"SLURM_ARRAY_TASK_ID", "1", "2/4"},
                     {"SLURM_ARRAY_TASK_ID", "3", "4/4"}};
    for (const auto& c : autoCases) {
        SCOPED_TRACE(c.variable);
        QProcessEnvironment env = environment;
        env.insert(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
        EXPECT_EQ(
            urlsOfPart({QStringLiteral("--shard"), QStringLiteral("auto/4")}, env),
            urlsOfPart({QStringLiteral("--shard"), QString::fromLatin1(c.sameAs)}, environment));
    }
    // Both set: the Kubernetes index counts; one past the last part is a usage error.
    QProcessEnvironment both = environment;
    // The two indexes name different parts, 3/4 and 1/4, so the result shows which variable was
    // followed.
    both.insert(QStringLiteral("JOB_COMPLETION_INDEX"), QStringLiteral("2"));
    both.insert(QStringLiteral("SLURM_ARRAY_TASK_ID"), QStringLiteral("0"));
    EXPECT_EQ(urlsOfPart({QStringLiteral("--shard"), QStringLiteral("auto/4")}, both),
              urlsOfPart({QStringLiteral("--shard"), QStringLiteral("3/4")}, environment));
    QProcessEnvironment past = environment;
    // Index 4 would be the fifth of four parts. The message has to name the variable, as the
    // command line itself says nothing but auto/4.
    past.insert(QStringLiteral("SLURM_ARRAY_TASK_ID"), QStringLiteral("4"));
    const Outcome o = run({QStringLiteral("--shard"), QStringLiteral("auto/4"), listPath()},
                          QStringLiteral(TARNWICK_CHECK_PATH), past);
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_TRUE(o.err.contains(QStringLiteral("SLURM_ARRAY_TASK_ID"))) << o.err.toStdString();
    EXPECT_EQ(listBytes(), before);
}

// The records of saved JSON lines as --from-results tells them in JSON, without what differs
// from run to run (the times), sorted: the same links at the same places.
QStringList MergedRecords(const QString& out) {
    QStringList records;
    for (const QJsonValue& v : QJsonDocument::fromJson(out.toUtf8()).array()) {
        // File, line, URL and verdict stay in the record. QJsonObject keeps its keys sorted, so
        // equal records give equal text and can be compared as strings.
        QJsonObject o = v.toObject();
        for (const char* timed : {"ms", "checked_at", "failing_since", "last_good"}) {
            o.remove(QLatin1StringView(timed));
        }
        records.append(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    }
    // Merged parts come in the order of the files and the whole run in its own, so the order is
    // taken out before comparing.
    records.sort();
    return records;
}

// A list split four ways, each part checked by a process of its own at once, then merged by
// --from-results: the merged report is the whole run's.
TEST_F(CliTest, FourShardsMergedReportWhatOneWholeRunReports) {
    std::vector<std::unique_ptr<HttpTestServer>> farm;
    QList<LinkEntry> entries;
    for (int i = 0; i < 8; ++i) {
        farm.push_back(std::make_unique<HttpTestServer>());
        ASSERT_TRUE(farm.back()->listening());
        Reply moved;
        moved.status = 301;
        moved.headers = "Location: /ok\r\n";
        farm.back()->route("/ok", {Reply{}});
        farm.back()->route("/moved", {moved});
        const QString origin = QString::fromStdString(farm.back()->origin());
        // /ok is listed twice on each host, so a repeated URL must survive the split and the merge
        // as two places. Eight hosts with four entries each and the mailto: link make 33 entries.
        for (const char* path : {"/ok", "/missing", "/moved", "/ok"}) {
            entries.append(Entry(origin + QString::fromLatin1(path), 1));
        }
    }
    entries.append(Entry(QStringLiteral("mailto:someone@example.com"), 1));
    writeList(entries);
    // Ends with --output, so the file name has to be the very next argument at each use.
    const QStringList common{QStringLiteral("--dry-run"), QStringLiteral("--no-history"),
                             QStringLiteral("--quiet"),   QStringLiteral("--format"),
                             QStringLiteral("jsonl"),     QStringLiteral("--output")};
    const QString whole = m_dir.filePath(QStringLiteral("whole.jsonl"));
    const Outcome wholeRun = run(QStringList(common) << whole << listPath());
    // Fatal, because the comparisons below need this run's file as their reference.
    ASSERT_EQ(wholeRun.exitCode, 1) << wholeRun.err.toStdString();

    QStringList parts;
    // Held by pointer, as a QProcess can be neither copied nor moved. All four are started before
    // the first wait, so they run side by side on one list; --dry-run keeps them from writing to
    // it.
    std::vector<std::unique_ptr<QProcess>> shards;
    for (int k = 1; k <= 4; ++k) {
        parts.append(m_dir.filePath(QStringLiteral("part-%1.jsonl").arg(k)));
        shards.push_back(std::make_unique<QProcess>());
        shards.back()->start(QStringLiteral(TARNWICK_CHECK_PATH),
                             QStringList(common) << parts.last() << QStringLiteral("--shard")
                                                 << QStringLiteral("%1/4").arg(k) << listPath());
    }
    for (auto& shard : shards) {
        ASSERT_TRUE(shard->waitForFinished(20000));
        // 0 and 1 are results of a finished check, while 2 would be a usage or file error.
        EXPECT_LE(shard->exitCode(), 1) << shard->readAllStandardError().toStdString();
    }
    // Each host's links were requested by one part only, once per run in all.
    for (const auto& host : farm) {
        // One request from the whole run and one from the single shard that owns the host. Two
        // shards sharing a host would bring it to 3.
        EXPECT_EQ(host->requests("/missing"), 2);
        // Two places of it and the redirect that ends there: two requests a run.
        EXPECT_EQ(host->requests("/ok"), 4);
    }

    const QStringList asJson{QStringLiteral("--format"), QStringLiteral("json"),
                             QStringLiteral("--from-results")};
    const Outcome merged = run(QStringList(asJson) << parts);
    const Outcome one = run(QStringList(asJson) << whole);
    EXPECT_EQ(merged.exitCode, 1) << merged.err.toStdString();
    EXPECT_EQ(one.exitCode, 1) << one.err.toStdString();
    const QStringList mergedRecords = MergedRecords(merged.out);
    // The size is checked against the list first, so two outputs that are equal but incomplete do
    // not pass.
    EXPECT_EQ(mergedRecords.size(), entries.size());
    EXPECT_EQ(mergedRecords, MergedRecords(one.out));
    // The final line counts the same links and Bad ones.
    EXPECT_EQ(merged.err, one.err);
    // And the summary the JSON lines end with.
    const auto summaryOf = [this](const QStringList& files) {
        const Outcome o = run(QStringList{QStringLiteral("--format"), QStringLiteral("jsonl"),
                                          QStringLiteral("--from-results")}
                              << files);
        return o.out.trimmed().split(u'\n').last();
    };
    EXPECT_EQ(summaryOf(parts), summaryOf({whole}));
    EXPECT_TRUE(summaryOf(parts).contains(QStringLiteral("\"checked\":33")))
        << summaryOf(parts).toStdString();
    // The report page of the merged parts lists the whole run's Bad links, each at its place.
    const auto badOnPage = [this](const QStringList& files, const QString& page) {
        const Outcome o =
            run(QStringList{QStringLiteral("--no-history"), QStringLiteral("--quiet"),
                            QStringLiteral("--report"), page, QStringLiteral("--from-results")}
                << files);
        EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
        QFile f(page);
        QStringList rows =
            testing::HtmlDom(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray())
                .texts("//section[@id='bad']//td[@class='where']");
        rows.sort();
        return rows;
    };
    // Eight hosts with one missing link each and the mailto: link make nine rows. The second page
    // is made from the whole run's file, so both go through the same path to HTML.
    const QStringList mergedBad = badOnPage(parts, m_dir.filePath(QStringLiteral("merged.html")));
    EXPECT_EQ(mergedBad.size(), 9);  // a missing link on each host, and the mailto: link
    EXPECT_EQ(mergedBad, badOnPage({whole}, m_dir.filePath(QStringLiteral("whole.html"))));
}

TEST_F(CliTest, AnUnwritableListIsAFileError) {
    writeList({Entry(url("/ok"), 1)});
    // The list can still be read, so the failure concerns writing it back. The write permission is
    // restored right after the run and before the checks, so it comes back whatever they find.
    QFile::setPermissions(listPath(), QFile::ReadOwner);
    const Outcome o = run({listPath()});
    QFile::setPermissions(listPath(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(o.exitCode, 2) << o.out.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("links.txt"))) << o.err.toStdString();
}

TEST_F(CliTest, CtrlCFinishesWhatIsUnderWayWritesTheResultsAndExits130) {
    Reply slow;
    // Twelve different URLs, one at a time, at 150 ms each take about 1.8 s, which leaves room to
    // send the signal after the first Good line and before the last link.
    slow.delayMs = 150;
    m_server.route("*", {slow});
    QList<LinkEntry> entries;
    for (int i = 0; i < 12; ++i) {
        entries.append(Entry(url("/p" + std::to_string(i)), 1));
    }
    writeList(entries);
    QProcess p;
    QByteArray out;
    ASSERT_TRUE(startUntilAGoodLine(p, {QStringLiteral("--parallel"), QStringLiteral("1")}, out));
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(10000));
    out += p.readAllStandardOutput();
    // 130 is 128 plus 2, the number of SIGINT, as shells report a program ended by Ctrl+C.
    EXPECT_EQ(p.exitCode(), 130);
    // The exact number depends on when the signal arrives, so the bounds are checked: at least the
    // link already seen, but not all twelve. Good and Unknown must add up to 12, so an interrupted
    // link is not written as Bad.
    const QList<std::int32_t> s = statuses();
    const auto good = s.count(Good);
    EXPECT_GE(good, 1);
    EXPECT_LT(good, 12);
    EXPECT_EQ(good + s.count(Unknown), 12);
    const QString last = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts).last();
    // The final line has to agree with the file: with 3 links written Good it must say that 9 were
    // not checked.
    EXPECT_EQ(
        last,
        QStringLiteral("  Link checking cancelled!    %1 threads not checked.").arg(12 - good));
}

TEST_F(CliTest, CtrlCWhileTheListIsReadExits130AndWritesNothing) {
    // Big enough that the reading is still going on when the signal comes: every entry would
    // be checked and written Good if it were read to the end.
    writeList(QList<LinkEntry>(2000000, Entry(url("/ok"), 1)));
    const QByteArray before = listBytes();
    QProcess p;
    p.start(QStringLiteral(TARNWICK_CHECK_PATH), {listPath()});
    ASSERT_TRUE(p.waitForStarted());
    // Sent once the checker holds SIGINT back for itself, as a shell's Ctrl+C would come.
    const QString status = QStringLiteral("/proc/%1/status").arg(p.processId());
    bool blocked = false;
    // Asks about every half millisecond, for a second or a little more, and stops early when the
    // checker has ended. The fatal check after the loop keeps the signal from being sent before
    // the checker is ready for it.
    for (int i = 0; i < 2000 && !blocked && p.state() == QProcess::Running; ++i) {
        QFile f(status);
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : f.readAll().split('\n')) {
                if (line.startsWith("SigBlk:")) {
                    // SigBlk is a hexadecimal mask in which signal n has bit n-1. SIGINT is 2, so
                    // its bit is the second lowest and a mask of 0000000000000002 means it is held
                    // back.
                    blocked = (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGINT - 1)) & 1;
                }
            }
        }
        if (!blocked) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    ASSERT_TRUE(blocked);
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(20000));
    // An ordinary exit with 130 and not a death by the signal, which QProcess would report as a
    // crash.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 130) << err.toStdString();
    // Stopped in the reading, not by cancelling a run that had begun.
    EXPECT_TRUE(err.contains(QStringLiteral("links.txt: reading interrupted; nothing written")))
        << err.toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both lists of two million entries
    // if they differed.
    EXPECT_TRUE(listBytes() == before);
}

TEST_F(CliTest, ASecondCtrlCGivesUpWhatIsUnderWayAndStillWritesTheResults) {
    Reply hang;
    // The answers take 20 s and the timeout given below is 30 s, so neither can end the run within
    // the 10 s allowed. /ok keeps its quick route from SetUp and supplies the first Good line.
    hang.delayMs = 20000;
    m_server.route("*", {hang});
    QList<LinkEntry> entries{Entry(url("/ok"), 1)};
    for (int i = 0; i < 5; ++i) {
        entries.append(Entry(url("/hang" + std::to_string(i)), 1));
    }
    writeList(entries);
    QProcess p;
    QByteArray out;
    // Two links run at once, so a hanging one is under way when the signals come. The pause
    // between the two signals matters: a second SIGINT sent while the first is still pending would
    // merge with it and count as one.
    ASSERT_TRUE(startUntilAGoodLine(p,
                                    {QStringLiteral("--parallel"), QStringLiteral("2"),
                                     QStringLiteral("--timeout"), QStringLiteral("30")},
                                    out));
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    ::usleep(100 * 1000);
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    // Well before the hanging answers would come.
    ASSERT_TRUE(p.waitForFinished(10000));
    out += p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 130);
    // The links given up stay Unknown and do not become Bad, and the result that was already there
    // is still written.
    EXPECT_EQ(statuses(), (QList<std::int32_t>{Good, Unknown, Unknown, Unknown, Unknown, Unknown}));
    EXPECT_TRUE(out.endsWith("  Link checking cancelled!    5 threads not checked.\n"))
        << out.toStdString();
}

// A bookmarks export with links to the loopback server in nested folders, and links of
// other schemes; `cut` leaves the file without its end.
QByteArray BookmarksHtml(const QString& ok, const QString& missing) {
    return QStringLiteral(
               "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
               "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
               "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n"
               "    <DT><H3>Bar</H3>\n    <DL><p>\n"
               "        <DT><A HREF=\"%1\">Fine &amp; dandy</A>\n"
               "        <DT><H3>Old</H3>\n        <DL><p>\n"
               "            <DT><A HREF=\"%2\">Gone</A>\n"
               "            <DT><A HREF=\"javascript:void(0)\">Bookmarklet</A>\n"
               "        </DL><p>\n    </DL><p>\n"
               "    <DT><A HREF=\"place:sort=8\">Most Visited</A>\n"
               "</DL><p>\n")
        .arg(ok, missing)
        .toUtf8();
}

TEST_F(CliTest, ChecksEveryWebLinkOfABookmarksFileAndNeverWritesIt) {
    const QString path = m_dir.filePath(QStringLiteral("bookmarks.txt"));  // known by content
    const QByteArray html = BookmarksHtml(url("/ok"), url("/missing"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html);
    }
    const Outcome o = run({QStringLiteral("--format"), QStringLiteral("json"), path});
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), html);
    // The two skipped links are the javascript: and the place: one. They are counted in the
    // message but have no record in the results.
    EXPECT_TRUE(o.err.contains(QStringLiteral("2 web links, 2 other links skipped")))
        << o.err.toStdString();
    const QJsonArray results = QJsonDocument::fromJson(o.out.toUtf8()).array();
    ASSERT_EQ(results.size(), 2) << o.out.toStdString();
    EXPECT_EQ(o.out.toUtf8(), QJsonDocument(results).toJson(QJsonDocument::Indented));
    const QJsonObject fine = results[0].toObject();
    EXPECT_EQ(fine[u"url"].toString(), url("/ok"));
    EXPECT_EQ(fine[u"status"].toString(), u"Good");
    // The entity in the file has become a plain ampersand. The folder names run from the outermost
    // inwards, so the link in the nested folder has Bar before Old.
    EXPECT_EQ(fine[u"title"].toString(), u"Fine & dandy");
    EXPECT_EQ(fine[u"folder"].toArray(), QJsonArray{u"Bar"_qs});
    EXPECT_EQ(fine[u"line"].toInt(), 8);
    EXPECT_EQ(fine[u"file"].toString(), path);
    const QJsonObject gone = results[1].toObject();
    EXPECT_EQ(gone[u"status"].toString(), u"Bad");
    EXPECT_EQ(gone[u"folder"].toArray(), (QJsonArray{u"Bar"_qs, u"Old"_qs}));
    EXPECT_EQ(gone[u"line"].toInt(), 11);
}

TEST_F(CliTest, ABookmarksFileCutShortIsCheckedAsFarAsItGoesAndLeftAsItWas) {
    const QString path = m_dir.filePath(QStringLiteral("bookmarks.html"));
    const QByteArray whole = BookmarksHtml(url("/ok"), url("/missing"));
    // The cut falls just behind the opening tag of the second link, so its address is complete
    // while its title and the closing tags are gone.
    const QByteArray cut = whole.first(whole.indexOf("Gone"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cut);
    }
    // Both links are checked, and the file is then compared with the cut bytes, so it is neither
    // completed nor rewritten.
    const Outcome o = run({path});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), cut);
    // The link being read when the file ended counts: its address was whole.
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    EXPECT_TRUE(o.out.endsWith(
        QStringLiteral("  Link check completed.    Links Checked:  2    Bad URLs:  1\n")))
        << o.out.toStdString();
}

// Only a regular file is read: what would block or never end is turned down at once.
TEST_F(CliTest, AnythingButARegularFileIsTurnedDownAtOnceWithExitTwo) {
    const QByteArray fifo = QFile::encodeName(m_dir.filePath(QStringLiteral("fifo")));
    // No one writes to this pipe, so opening it for reading in the ordinary way would block the
    // checker.
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0) << std::strerror(errno);
    const QByteArray socketPath = QFile::encodeName(m_dir.filePath(QStringLiteral("sock")));
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less leaves room for the terminating zero, which the zeroed structure already
    // holds. A longer path would not fit into a socket address.
    ASSERT_LT(static_cast<size_t>(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), static_cast<size_t>(socketPath.size()));
    // Binding is enough to create the socket in the folder; nothing has to listen on it for the
    // checker to see what kind of file it is.
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const struct {
        QString file;
        const char* message;
    } cases[] = {
        {QFile::decodeName(fifo), "is a pipe, not a list file"},
        {QStringLiteral("/dev/zero"), "is a device, not a list file"},
        {m_dir.path(), "is a folder, not a list file"},
        {QFile::decodeName(socketPath), "is a socket, not a list file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        QProcess p;
        p.start(QStringLiteral(TARNWICK_CHECK_PATH), {c.file});
        // Five seconds stand for "at once" here: an open that blocks, or an endless read from
        // /dev/zero, would run into this limit.
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_EQ(p.exitCode(), 2);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(err, QStringLiteral("tarnwick-check: ") + c.file + QStringLiteral(": ") +
                           QString::fromUtf8(c.message) + u'\n');
    }
    ::close(listening);
}

// One start of the checker under a given open-file limit. A null lowered means that the run must
// print nothing on standard error.
struct ClampCase {
    const char* name;
    QStringList arguments;
    rlim_t softFiles, hardFiles;  // the open-file limit the checker starts with; 0 as it is
    const char* lowered;          // the start of the line saying so, or none
};

TEST_F(CliTest, WorkersAndParallelAreLoweredToWhatTheMachineAllowsWithALineSayingSo) {
    writeList({Entry(url("/ok"), 1)});
    // hardware_concurrency may give 0 when the number is unknown, so it is raised to 1. The
    // expected limit is twice the cores but at most 64: 4 cores give 8, 48 cores give 64. That
    // makes 65 too many on any machine.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const QString mostWorkers = QString::number(std::min(64, 2 * cores));
    const std::vector<ClampCase> cases = {
        {"workers far too many",
         {QStringLiteral("--workers"), QStringLiteral("2147483647")},
         0,
         0,
         "--workers 2147483647 lowered to "},
        {"workers 65",
         {QStringLiteral("--workers"), QStringLiteral("65")},
         0,
         0,
         "--workers 65 lowered to "},
        {"one worker", {QStringLiteral("--workers"), QStringLiteral("1")}, 0, 0, nullptr},
        {"parallel beyond the hard limit",
         {QStringLiteral("--parallel"), QStringLiteral("1000")},
         200,
         200,
         "--parallel 1000 lowered to "},
        // The soft limit is raised to the hard one first: 30 probes fit under 400 files.
        {"parallel within the hard limit",
         {QStringLiteral("--parallel"), QStringLiteral("30")},
         100,
         400,
         nullptr},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess p;
        if (c.hardFiles > 0) {
            const rlimit files{c.softFiles, c.hardFiles};
            // Runs in the child between fork and exec, so the limit holds for the checker and not
            // for the test. The limits are captured by value, and the call does no more than a
            // single setrlimit.
            p.setChildProcessModifier([files] { ::setrlimit(RLIMIT_NOFILE, &files); });
        }
        p.start(QStringLiteral(TARNWICK_CHECK_PATH), QStringList(c.arguments) << listPath());
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // No complaint is expected, so the checks of the lowered number are skipped.
        if (!c.lowered) {
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
            continue;
        }
        const QString start = QStringLiteral("tarnwick-check: ") + QString::fromUtf8(c.lowered);
        ASSERT_TRUE(err.startsWith(start)) << err.toStdString();
        EXPECT_EQ(err.count(u'\n'), 1);
        bool ok = false;
        // Takes the word that follows "lowered to ", up to the next blank, and insists that it is
        // a number.
        const int to = err.mid(start.size()).section(u' ', 0, 0).toInt(&ok);
        ASSERT_TRUE(ok) << err.toStdString();
        // The limit for workers follows from the cores and can be compared exactly. For --parallel
        // just a range is checked, as the number depends on how many files the checker keeps for
        // itself.
        if (c.arguments.first() == u"--workers") {
            EXPECT_EQ(QString::number(to), mostWorkers);
        } else {
            EXPECT_GE(to, 1);
            EXPECT_LT(to, 30);  // less than 200 files can carry
        }
    }
    EXPECT_EQ(statuses(), (QList<std::int32_t>{Good}));
}

TEST_F(CliTest, AUrlLongerThan64KiBIsBadWithNothingRequestedAndKeptByteForByte) {
    // At the limit the URL is requested; past it, counted in UTF-8 bytes, it is not.
    const QString base = url("/ok") + u'?';
    // The base is plain ASCII, so characters and bytes agree: the fill brings the URL to exactly
    // 65536 bytes, and one more letter makes the 65537 that the reason reports.
    const QString atLimit = base + QString(65536 - base.size(), u'a');
    const QString pastLimit = atLimit + u'b';
    // 33000 characters stay well below the limit when counted as characters, but they are 66000
    // bytes in UTF-8. A checker that counted characters would request this one.
    const QString wide = base + QString(33000, QChar(0xE9));  // 2 bytes each in UTF-8
    // The route is the address without its origin, query included, so that the long request gets
    // the good reply.
    m_server.route(atLimit.mid(url("").size()).toStdString(), {Reply{}});
    writeList({Entry(atLimit, 1), Entry(pastLimit, 1), Entry(wide, 1)});
    const Outcome o = run({QStringLiteral("--format"), QStringLiteral("json"), listPath()});
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    const QJsonArray results = QJsonDocument::fromJson(o.out.toUtf8()).array();
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0][QStringLiteral("status")], QStringLiteral("Good"));
    EXPECT_EQ(results[1][QStringLiteral("reason")], QStringLiteral("URL too long (65537 bytes)"));
    EXPECT_EQ(results[2][QStringLiteral("reason")],
              QStringLiteral("URL too long (%1 bytes)").arg(wide.toUtf8().size()));
    // Just the URL at the limit was sent. The two others are Bad without a request.
    EXPECT_EQ(m_server.totalRequests(), 1);
    const QList<LinkEntry> entries = DecodeListFile(listBytes());
    ASSERT_EQ(entries.size(), 3);
    // The long addresses come back whole from the written list, so the limit concerns what is
    // requested and not what is kept.
    EXPECT_EQ(entries[1].Url, pastLimit);
    EXPECT_EQ(entries[2].Url, wide);
    EXPECT_TRUE(listBytes().contains(wide.toUtf8()));
    EXPECT_EQ(statuses(), (QList<std::int32_t>{Good, Bad, Bad}));
}

TEST_F(CliTest, PagesThatSayTheyAreGoneStayGoodWithTheirKindInJsonAndInWords) {
    // Builds the complete answer by hand with its Content-Length. The length comes from the
    // string's size, so a page with a zero byte inside is sent to its end.
    const auto page = [](const std::string& html) {
        Reply r;
        r.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                std::to_string(html.size()) + "\r\nConnection: close\r\n\r\n" + html;
        return r;
    };
    Reply toLogin;
    toLogin.status = 302;
    toLogin.headers = "Location: /login\r\n";
    m_server.route("/soft", {page("<title>Page not found</title>")});
    m_server.route("/refresh", {page("<meta http-equiv=refresh content='0; url=/missing'>")});
    m_server.route("/private", {toLogin});
    m_server.route("/login", {page("<title>Sign in</title>")});
    // A title that would clear the terminal, set its title and turn the rest of the line
    // around, were it printed as it came.
    m_server.route("/hostile", {page(std::string("<meta charset=utf-8><title>Page not found "
                                                 "\x1b[2J\x1b]0;owned\x07 \xe2\x80\xaegpj.exe") +
                                     std::string("\0x</title>", 10))});
    writeList({Entry(url("/soft"), 1), Entry(url("/refresh"), 1), Entry(url("/private"), 1),
               Entry(url("/hostile"), 1)});
    const Outcome text = run({QStringLiteral("--dry-run"), listPath()});
    // All four links answer 200 in the end, so they are Good and the run passes. What the pages
    // say shows in the words and the kind alone.
    EXPECT_EQ(text.exitCode, 0) << text.out.toStdString();
    const QStringList lines = text.out.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("Good 200 ") + url("/soft") +
                               QStringLiteral("  the page says 'Page not found' (soft 404)")))
        << text.out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Good 200 ") + url("/refresh") +
                               QStringLiteral("  the page moves on to ") + url("/missing") +
                               QStringLiteral(", which answers 404 (refresh to a broken page)")))
        << text.out.toStdString();
    // The terminal gets the page's words with their direction characters replaced (the page
    // reader itself drops the control characters); JSON keeps them as they were.
    const QString hostile = lines.filter(url("/hostile")).value(0);
    EXPECT_TRUE(hostile.startsWith(QStringLiteral("Good 200 ") + url("/hostile") +
                                   QStringLiteral("  the page says 'Page not found ")))
        << hostile.toStdString();
    EXPECT_TRUE(hostile.contains(QStringLiteral("\uFFFDgpj.exe"))) << hostile.toStdString();
    // Searches the whole output for the escape, the bell, the direction override and the zero
    // byte, so none of them may come through on another line either.
    for (const QChar c : {QChar(0x1b), QChar(0x07), QChar(0x202e), QChar(0)}) {
        EXPECT_FALSE(text.out.contains(c)) << int(c.unicode());
    }
    const Outcome json = run({QStringLiteral("--dry-run"), QStringLiteral("--format"),
                              QStringLiteral("json"), listPath()});
    const QJsonArray array = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(array.size(), 4) << json.out.toStdString();
    EXPECT_TRUE(
        array[3].toObject().value(u"reason").toString().contains(QStringLiteral("\u202Egpj.exe")))
        << json.out.toStdString();
    // In list order. The hostile title also begins with "Page not found", so it has the same kind
    // as the first page.
    const char* kinds[] = {"soft-404", "refresh-to-broken", "login", "soft-404"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(array[i].toObject().value(u"status").toString(), QStringLiteral("Good"));
        EXPECT_EQ(array[i].toObject().value(u"kind").toString(), QString::fromLatin1(kinds[i]));
    }
}

// A file that does not exist or cannot be opened gives empty bytes, so a report that was not
// written fails in the checks on its contents.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Skips the empty piece behind the last line end. A line that does not parse is kept as an empty
// object, so it still shows in the count.
QList<QJsonObject> JsonLines(const QByteArray& bytes) {
    QList<QJsonObject> objects;
    for (const QByteArray& line : bytes.split('\n')) {
        if (!line.isEmpty()) {
            objects.append(QJsonDocument::fromJson(line).object());
        }
    }
    return objects;
}

TEST_F(CliTest, AUrlAtSeveralPlacesIsRequestedOnceAndToldAtEachPlaceInEveryOutput) {
    writeList({Entry(url("/ok"), 1), Entry(url("/missing"), 1), Entry(url("/skipped"), 0),
               Entry(url("/ok"), 1), Entry(url("/missing"), 1)});
    const QString jsonl = m_dir.filePath(QStringLiteral("out.jsonl"));
    const QString junit = m_dir.filePath(QStringLiteral("out.xml"));
    // An --output belongs to the --format before it, and the last --format has none and so goes to
    // standard output. Both spellings are used, with the value as its own argument and after an
    // equals sign.
    const Outcome o =
        run({QStringLiteral("--format"), QStringLiteral("jsonl"), QStringLiteral("--output"), jsonl,
             QStringLiteral("--format"), QStringLiteral("junit"),
             QStringLiteral("--output=") + junit, QStringLiteral("--format=json"), listPath()});
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    EXPECT_EQ(m_server.requests("/ok"), 1);
    EXPECT_EQ(m_server.requests("/missing"), 1);
    // Four places were checked with two requests: the totals count places, so the one broken URL
    // counts as two Bad links.
    EXPECT_EQ(o.err,
              QStringLiteral("  Link check completed.    Links Checked:  4    Bad URLs:  2\n"));
    EXPECT_EQ(statuses(), (QList<std::int32_t>{Good, Bad, Unknown, Good, Bad}));
    // JSON on standard output, in list order, each object at its line.
    const QJsonArray array = QJsonDocument::fromJson(o.out.toUtf8()).array();
    ASSERT_EQ(array.size(), 4) << o.out.toStdString();
    const int lines[] = {1, 2, 4, 5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(array[i][QStringLiteral("line")].toInt(), lines[i]);
        EXPECT_EQ(array[i][QStringLiteral("file")].toString(), listPath());
        EXPECT_EQ(array[i][QStringLiteral("url")].toString(), url(i % 2 ? "/missing" : "/ok"));
    }
    // JSON lines: the same objects, then the summary.
    QList<QJsonObject> objects = JsonLines(FileBytes(jsonl));
    ASSERT_EQ(objects.size(), 5);
    // The summary has to be the last line. It is taken off before the sort, which goes by line
    // number and would otherwise move it.
    const QJsonObject summary = objects.takeLast()[QStringLiteral("summary")].toObject();
    EXPECT_EQ(summary[QStringLiteral("checked")].toInt(), 4);
    EXPECT_EQ(summary[QStringLiteral("bad")].toInt(), 2);
    // The records in the file need not stand in list order, so they are sorted before being
    // compared with the array.
    std::sort(objects.begin(), objects.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a[QStringLiteral("line")].toInt() < b[QStringLiteral("line")].toInt();
    });
    for (int i = 0; i < 4; ++i) {
        // Whole objects are compared, time included, so both outputs must tell of the same single
        // check.
        EXPECT_EQ(objects[i], array[i].toObject());
    }
    const QByteArray xml = FileBytes(junit);
    EXPECT_TRUE(xml.contains(QStringLiteral("name=\"%1 @ line 5\"").arg(url("/missing")).toUtf8()))
        << xml.toStdString();
    EXPECT_EQ(xml.count("<testcase "), 4);
    EXPECT_EQ(xml.count("<failure "), 2);
}

TEST_F(CliTest, OutputsThatCannotBeWrittenAreUsageErrorsBeforeAnythingIsRequested) {
    writeList({Entry(url("/ok"), 1)});
    const QByteArray before = listBytes();
    // Two of the cases name this file, or one like it, as a valid output. It must not exist
    // afterwards, so the options are checked as a whole before an output is created.
    const QString other = m_dir.filePath(QStringLiteral("a.sarif"));
    struct Case {
        const char* name;
        QStringList options;
        const char* says;
    };
    // The second name of the list passes through a folder that does not exist, so it can be
    // recognised only by cleaning up the path and not by looking it up as written.
    const std::vector<Case> cases = {
        {"a folder that does not exist",
         {QStringLiteral("--format"), QStringLiteral("sarif"), QStringLiteral("--output"),
          m_dir.filePath(QStringLiteral("none/a.sarif"))},
         "no such folder"},
        {"the list itself",
         {QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--output"),
          listPath()},
         "the links were read from this file"},
        {"the list by another name",
         {QStringLiteral("--output"), m_dir.filePath(QStringLiteral("./none/../links.txt"))},
         "the links were read from this file"},
        {"a folder",
         {QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--output"),
          m_dir.path()},
         "is a folder"},
        {"two outputs to one file",
         {QStringLiteral("--format"), QStringLiteral("sarif"), QStringLiteral("--output"), other,
          QStringLiteral("--format"), QStringLiteral("junit"), QStringLiteral("--output"), other},
         "named by two --output options"},
        {"two formats on standard output",
         {QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--format"),
          QStringLiteral("csv")},
         "only one --format may go to standard output"},
        {"a format that is none",
         {QStringLiteral("--format"), QStringLiteral("xml")},
         "--format must be one of text, json, jsonl, csv, markdown, junit, sarif, github"},
    };
    for (const Case& c : cases) {
        const Outcome o = run(QStringList(c.options) << listPath());
        EXPECT_EQ(o.exitCode, 2) << c.name;
        EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.says)))
            << c.name << ": " << o.err.toStdString();
        EXPECT_EQ(m_server.totalRequests(), 0) << c.name;
        EXPECT_EQ(listBytes(), before) << c.name;
        EXPECT_FALSE(QFile::exists(other)) << c.name;
    }
}

TEST_F(CliTest, FromResultsMakesAnyFormatFromSavedLinesAndNamesTheBadOne) {
    writeList({Entry(url("/ok"), 1), Entry(url("/missing"), 1)});
    const QString saved = m_dir.filePath(QStringLiteral("run.jsonl"));
    ASSERT_EQ(run({QStringLiteral("--quiet"), QStringLiteral("--format"), QStringLiteral("jsonl"),
                   QStringLiteral("--output"), saved, listPath()})
                  .exitCode,
              1);
    // The baseline after the one real run. The count is compared again at the end, as making
    // reports from saved lines must not send a request.
    const int requested = m_server.totalRequests();
    const QByteArray lines = FileBytes(saved);
    // One line for each of the two links and one for the summary.
    ASSERT_EQ(lines.count('\n'), 3) << lines.toStdString();
    // A second shard whose last line was cut short, and a line of something else.
    const QString shard = m_dir.filePath(QStringLiteral("shard.jsonl"));
    {
        QFile f(shard);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The shard has three lines: an object that is no result, a whole copy of the first saved
        // record, and the first half of that record without a line end. One of the three can be
        // used.
        const QByteArray first = lines.first(lines.indexOf('\n') + 1);
        f.write(QByteArray("{\"name\": \"not a result\"}\n") + first +
                first.first(first.size() / 2));
    }
    const QString csv = m_dir.filePath(QStringLiteral("out.csv"));
    // One pass over the saved lines feeds two formats: junit has no --output and goes to standard
    // output, csv goes to its file.
    const Outcome whole = run({QStringLiteral("--from-results"), saved, QStringLiteral("--format"),
                               QStringLiteral("junit"), QStringLiteral("--format"),
                               QStringLiteral("csv"), QStringLiteral("--output"), csv});
    EXPECT_EQ(whole.exitCode, 1) << whole.err.toStdString();
    EXPECT_EQ(whole.out.count(QStringLiteral("<testcase ")), 2);
    // A header and two records, each ended by CR LF.
    EXPECT_EQ(FileBytes(csv).count("\r\n"), 3);
    // The job's summary file keeps what earlier steps wrote, and gains the Markdown summary.
    const QString stepSummary = m_dir.filePath(QStringLiteral("summary.md"));
    {
        QFile f(stepSummary);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier step\n");
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GITHUB_STEP_SUMMARY"), stepSummary);
    // The exit status comes from the saved results, so the Bad link gives 1 here too although
    // nothing was checked.
    EXPECT_EQ(run({QStringLiteral("--quiet"), QStringLiteral("--from-results"), saved,
                   QStringLiteral("--step-summary")},
                  QStringLiteral(TARNWICK_CHECK_PATH), environment)
                  .exitCode,
              1);
    const QByteArray summaryBytes = FileBytes(stepSummary);
    EXPECT_TRUE(summaryBytes.startsWith("earlier step\n## Link check\n\n2 checked, 1 good, 1 bad."))
        << summaryBytes.toStdString();
    EXPECT_TRUE(summaryBytes.contains("| not found | 1 |"));
    const Outcome merged = run({QStringLiteral("--from-results"), saved, shard,
                                QStringLiteral("--format"), QStringLiteral("jsonl")});
    // A line that cannot be used makes the status 2, ahead of the 1 for the Bad link, yet the
    // usable records are still reported.
    EXPECT_EQ(merged.exitCode, 2);
    EXPECT_EQ(m_server.totalRequests(), requested);
    QList<QJsonObject> objects = JsonLines(merged.out.toUtf8());
    // Two saved records, one from the shard and the new summary. The summaries inside the saved
    // files are not passed on as records.
    ASSERT_EQ(objects.size(), 4) << merged.out.toStdString();
    EXPECT_EQ(objects.last()[QStringLiteral("summary")][QStringLiteral("checked")].toInt(), 3);
    // The third record is the shard's copy of the first, so a link told in two files stays in the
    // merge twice.
    EXPECT_EQ(objects[2], objects[0]);
    const QStringList said = merged.err.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(said.size(), 2) << merged.err.toStdString();
    EXPECT_TRUE(
        said[0].startsWith(QStringLiteral("tarnwick-check: ") + shard +
                           QStringLiteral(":1: not a line of tarnwick-check's JSON lines; 2")))
        << said[0].toStdString();
    EXPECT_TRUE(said[1].contains(QStringLiteral("Links Checked:  3")));
}

}  // namespace
}  // namespace tarnwick
