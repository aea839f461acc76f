// What tarnwick-check's requests carry, as loopback servers see them: a browser's navigation
// headers, the User-Agent the user names, and the per-site options of a site file.
#include "arrivals.h"
#include "file_kinds.h"
#include "http_test_server.h"
#include "list_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <vector>

namespace tarnwick {
namespace {

using testing::HeaderValue;
using testing::HttpTestServer;
using testing::MostWithin;
using testing::Reply;
using Clock = std::chrono::steady_clock;

// What one run of the checker left behind. An exitCode of -1 stands for a process that did not end
// normally, so it can match none of the codes the tests expect (0, 1 or 2).
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// The headers are raw header text put into the reply as given, so a caller ends each line with
// "\r\n" itself, as in "Location: ...\r\n".
Reply Status(int status, std::string headers = {}) {
    Reply r;
    r.status = status;
    r.headers = std::move(headers);
    return r;
}

// The match is case-sensitive and finds the part anywhere in the text. On an empty text it is
// false for any non-empty part, so a header read as "" counts as lacking the token.
bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// A home folder of its own (a copy of tarnwick-check beside its settings, so it reads them
// and its sites.ini there) with a list file in it.
class RequestsTest : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so the tests can rely on the
    // folder, the server and the program. The "files" folder has to be there before the first run,
    // as the history database is looked for in it later. QFile::copy keeps the permission bits, so
    // the copy can be executed.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_server.listening());
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("files"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARNWICK_CHECK_PATH), program()));
    }

    QString program() const { return m_dir.filePath(QStringLiteral("tarnwick-check")); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString listPath() const { return path(QStringLiteral("links.txt")); }
    QString url(const std::string& p) const { return QString::fromStdString(m_server.url(p)); }

    // The mode is set with chmod after writing, not at creation, so the umask has no say in it and
    // a test gets exactly the bits it asks for. The default 0600 is what site and cookies files
    // need to be accepted; lists and settings are written with 0644. A failed assertion here
    // returns from this helper only, and the calling test goes on.
    void writeFile(const QString& name, const QByteArray& bytes, unsigned mode = 0600) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path(name)).constData(), mode), 0);
    }
    // Every link starts as Unknown, so a Good found in the file after a run was put there by that
    // run, and an Unknown means the run left the link undecided.
    void writeList(const QStringList& urls) {
        QList<LinkEntry> entries;
        for (const QString& u : urls) {
            entries.append(LinkEntry{u, Unknown, 1, 0});
        }
        writeFile(QStringLiteral("links.txt"), EncodeListFile(entries), 0644);
    }
    // A file that cannot be opened reads as empty, so comparing with the bytes of a written list
    // also catches a list that has disappeared.
    QByteArray listBytes() const {
        QFile f(listPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The list path goes last, behind the options, which is why the arguments are taken by value
    // and added to. The call blocks until the checker ends, so the counts and heads read from a
    // server afterwards cover the whole run. A run longer than 20 s fails the test but does not
    // stop it at this point.
    Outcome run(QStringList arguments) {
        QProcess p;
        p.start(program(), arguments << listPath());
        EXPECT_TRUE(p.waitForFinished(20000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Members are destroyed in reverse order: the server goes first, then the folder with
    // everything the runs wrote in it. Each test gets a new fixture, so its request counts start
    // at zero.
    QTemporaryDir m_dir;
    HttpTestServer m_server;
};

TEST_F(RequestsTest, SitesThatWantABrowsersRequestAnswerIt) {
    // The predicate is a plain function pointer, so the lambdas in the table can capture nothing
    // and judge by the request head alone. The status in otherwise is what a request that fails
    // the predicate gets.
    struct Case {
        const char* path;
        bool (*wants)(const std::string& head);
        int otherwise;
    };
    const Case cases[] = {
        // A package registry: 404 with a JSON body unless a page is asked for.
        {"/package",
         [](const std::string& h) { return Contains(HeaderValue(h, "Accept"), "text/html"); }, 404},
        // Sites that screen clients by the tokens of their User-Agent.
        {"/wants-safari",
         [](const std::string& h) { return Contains(HeaderValue(h, "User-Agent"), "Safari/"); },
         403},
        {"/wants-chrome",
         [](const std::string& h) { return Contains(HeaderValue(h, "User-Agent"), "Chrome/"); },
         403},
        {"/wants-webkit",
         [](const std::string& h) {
             return Contains(HeaderValue(h, "User-Agent"), "AppleWebKit/");
         },
         403},
        // A bot wall that lets only a navigation through.
        {"/navigation-only",
         [](const std::string& h) {
             // All five headers must have exactly these values, so one that is missing or
             // different is enough for the 403.
             return HeaderValue(h, "Sec-Fetch-Mode") == "navigate" &&
                    HeaderValue(h, "Sec-Fetch-Dest") == "document" &&
                    HeaderValue(h, "Sec-Fetch-Site") == "none" &&
                    HeaderValue(h, "Sec-Fetch-User") == "?1" &&
                    HeaderValue(h, "Upgrade-Insecure-Requests") == "1";
         },
         403},
    };
    QStringList urls;
    for (const Case& c : cases) {
        // The handler keeps a reference into the cases array, which lives until the run is over.
        // Looping over copies instead would leave it pointing at an object that is gone by the
        // time the request arrives.
        m_server.handle(c.path, [&c](const std::string& head) {
            return c.wants(head) ? Status(200)
                                 : Status(c.otherwise, "Content-Type: application/json\r\n");
        });
        urls.append(url(c.path));
    }
    writeList(urls);
    const Outcome o = run({QStringLiteral("--dry-run")});
    // One link that got its 403 or 404 would be Bad and turn the exit code to 1, so 0 already says
    // that all the predicates held. The loop below then names the path that did not.
    EXPECT_EQ(o.exitCode, 0) << o.out.toStdString() << o.err.toStdString();
    for (const Case& c : cases) {
        EXPECT_TRUE(o.out.contains(QStringLiteral("Good 200 ") + url(c.path)))
            << c.path << "\n"
            << o.out.toStdString();
    }
    // The built-in User-Agent names the product.
    const auto heads = m_server.heads();
    // Fatal, because the next line reads the first element.
    ASSERT_FALSE(heads.empty());
    EXPECT_TRUE(Contains(HeaderValue(heads[0], "User-Agent"), "compatible; Tarnwick/"));
}

TEST_F(RequestsTest, UserAgentOptionAndSettingReplaceTheBuiltInOne) {
    m_server.route("/ok", {Status(200)});
    struct Case {
        const char* setting;  // UserAgent= in tarnwick.ini; null: none
        const char* option;   // --user-agent; null: none
        const char* sent;     // null: the built-in one
    };
    // The rows cover neither source, the setting alone, both together and the option alone. In the
    // third, "LinkAudit/2.0" is in the settings and "Mozilla/5.0 Firefox/128.0" on the command
    // line, and the latter is the one expected on the wire.
    const Case cases[] = {
        {nullptr, nullptr, nullptr},
        {"LinkAudit/2.0 (+https://example.org/bot)", nullptr,
         "LinkAudit/2.0 (+https://example.org/bot)"},
        {"LinkAudit/2.0", "Mozilla/5.0 Firefox/128.0", "Mozilla/5.0 Firefox/128.0"},
        {nullptr, "Mozilla/5.0 Firefox/128.0", "Mozilla/5.0 Firefox/128.0"},
    };
    writeList({url("/ok")});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting ? c.setting : "-") + " / " +
                     (c.option ? c.option : "-"));
        // The settings file is written anew for each row, with the section alone when there is no
        // setting, so the value of one row cannot reach the next.
        QByteArray ini = "[All]\r\n";
        if (c.setting) {
            ini += QByteArray("UserAgent=") + c.setting + "\r\n";
        }
        writeFile(QStringLiteral("tarnwick.ini"), ini, 0644);
        QStringList arguments{QStringLiteral("--dry-run")};
        if (c.option) {
            arguments << QStringLiteral("--user-agent") << QString::fromUtf8(c.option);
        }
        // The server keeps the heads of all rows so far. Comparing with the count from before the
        // run shows that it made exactly one request, which makes heads.back() the one to look at.
        const size_t before = m_server.heads().size();
        const Outcome o = run(arguments);
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        const auto heads = m_server.heads();
        ASSERT_EQ(heads.size(), before + 1);
        const std::string agent = HeaderValue(heads.back(), "User-Agent");
        if (c.sent) {
            EXPECT_EQ(agent, c.sent);
        } else {
            EXPECT_TRUE(Contains(agent, "compatible; Tarnwick/")) << agent;
        }
    }
    // A User-Agent that could not go out as one header line is refused.
    const Outcome bad = run({QStringLiteral("--user-agent"), QStringLiteral("a\r\nX-Evil: 1")});
    // Exit code 2 is a refusal to run, apart from the 1 that a Bad link gives.
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("--user-agent"))) << bad.err.toStdString();
}

// The secrets of the site file below, none of which may leave it but toward its host.
constexpr const char* kPassword = "s3cret-Pa55";
constexpr const char* kToken = "t0ken-9f8e7d";
constexpr const char* kCookie = "c00kie-4a5b6c";

// The fixture's server plays the site with the login, and two more servers stand for places its
// redirects lead to. One run goes without the site file and two with it, in text and in JSON; then
// the output, the history files and the heads at the two landing servers are searched for the
// secrets.
TEST_F(RequestsTest, ASiteFileSendsItsHeaderCookiesAndLoginToItsHostAlone) {
    HttpTestServer other(HttpTestServer::Family::V6);
    HttpTestServer otherPort;  // the site's own host on another port
    ASSERT_TRUE(other.listening());
    ASSERT_TRUE(otherPort.listening());
    other.route("/landing", {Status(200)});
    otherPort.route("/landing", {Status(200)});
    // The credentials are joined as "alice:" plus the password and encoded in Base64, the form of
    // HTTP Basic authentication. The prefix "Basic " is 6 characters long, so basic.substr(6)
    // further down is the encoded part alone.
    const std::string basic =
        "Basic " + QByteArray("alice:").append(kPassword).toBase64().toStdString();
    // The page answers 200 only when login, header and cookie are all there, so a single Good for
    // /private proves that all three were sent.
    m_server.handle("/private", [basic](const std::string& h) {
        const bool in = HeaderValue(h, "Authorization") == basic &&
                        HeaderValue(h, "X-Token") == kToken &&
                        HeaderValue(h, "Cookie") == std::string("session=") + kCookie;
        return Status(in ? 200 : 401, in ? "" : "WWW-Authenticate: Basic realm=\"intranet\"\r\n");
    });
    m_server.route("/elsewhere", {Status(302, "Location: " + other.url("/landing") + "\r\n")});
    m_server.route("/other-port", {Status(302, "Location: " + otherPort.url("/landing") + "\r\n")});
    // This page answers 401 whatever the request carries, so a run with the right login still has
    // one Bad link and exits with 1.
    m_server.route("/denied", {Status(401)});
    // The line has the seven tab-separated fields of a Netscape cookie file: domain, subdomain
    // flag, path, secure flag, expiry, name and value. An expiry of 0 marks a session cookie. The
    // tabs matter, as spaces would not separate the fields.
    writeFile(QStringLiteral("cookies.txt"),
              QByteArray("# Netscape HTTP Cookie File\n127.0.0.1\tFALSE\t/\tFALSE\t0\tsession\t") +
                  kCookie + "\n");
    // The name differs from sites.ini, which the checker finds by itself, so the first run below
    // goes without these options. The cookies file is given by its bare name and lies in the same
    // folder.
    writeFile(QStringLiteral("my-sites.ini"),
              QByteArray("# the intranet\n[127.0.0.1]\nHeader=X-Token: ") + kToken +
                  "\nCookies=cookies.txt\nUser=alice\nPassword=" + kPassword + "\n");
    writeList({url("/private"), url("/elsewhere"), url("/other-port"), url("/denied")});

    // Without the site file the page behind the login is Bad.
    const Outcome without = run({QStringLiteral("--dry-run")});
    // There are two spaces after Bad because the word is padded to the width of Good.
    EXPECT_TRUE(without.out.contains(QStringLiteral("Bad  401 ") + url("/private")))
        << without.out.toStdString();

    for (const char* format : {"text", "json"}) {
        SCOPED_TRACE(format);
        const Outcome o =
            run({QStringLiteral("--dry-run"), QStringLiteral("--format"), QString::fromUtf8(format),
                 QStringLiteral("--sites"), path(QStringLiteral("my-sites.ini"))});
        EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();  // /denied stays Bad
        // The view compares the characters; comparing the two const char pointers would compare
        // addresses.
        if (QByteArrayView(format) == "text") {
            EXPECT_TRUE(o.out.contains(QStringLiteral("Good 200 ") + url("/private")))
                << o.out.toStdString();
            EXPECT_TRUE(o.out.contains(QStringLiteral("Good 200 ") + url("/elsewhere")))
                << o.out.toStdString();
            EXPECT_TRUE(o.out.contains(QStringLiteral("Good 200 ") + url("/other-port")))
                << o.out.toStdString();
        } else {
            EXPECT_TRUE(o.out.contains(QStringLiteral("\"final_url\": \"") +
                                       QString::fromStdString(other.url("/landing"))))
                << o.out.toStdString();
        }
        // The encoded login is searched for as well, since Base64 is as good as the password to
        // whoever reads it and a search for the plain text would miss it.
        for (const QString& secret :
             {QString::fromUtf8(kPassword), QString::fromUtf8(kToken), QString::fromUtf8(kCookie),
              QString::fromStdString(basic.substr(6))}) {
            EXPECT_FALSE(o.out.contains(secret)) << o.out.toStdString();
            EXPECT_FALSE(o.err.contains(secret)) << o.err.toStdString();
        }
    }
    // Nor did the history the runs wrote beside the checker (the database and its log).
    const QDir files(path(QStringLiteral("files")));
    const QStringList historyFiles =
        files.entryList({QStringLiteral("history.sqlite*")}, QDir::Files);
    ASSERT_FALSE(historyFiles.isEmpty());
    bool urlRecorded = false;  // the files read are the ones the checks went into
    for (const QString& name : historyFiles) {
        QFile f(files.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The flag gathers over the files, because the URL need be in only one of them, while the
        // secrets must be absent from each.
        urlRecorded = urlRecorded || bytes.contains(url("/private").toUtf8());
        for (const QByteArray& secret :
             {QByteArray(kPassword), QByteArray(kToken), QByteArray(kCookie),
              QByteArray::fromStdString(basic.substr(6))}) {
            EXPECT_FALSE(bytes.contains(secret)) << name.toStdString();
        }
    }
    EXPECT_TRUE(urlRecorded);
    // The redirects to another host and to another port of the same host carried none of them.
    for (const HttpTestServer* landing : {&other, &otherPort}) {
        const auto landed = landing->heads();
        ASSERT_EQ(landed.size(), 3u);  // one for each run
        for (const std::string& head : landed) {
            EXPECT_EQ(HeaderValue(head, "Authorization"), "") << head;
            EXPECT_EQ(HeaderValue(head, "X-Token"), "") << head;
            EXPECT_EQ(HeaderValue(head, "Cookie"), "") << head;
        }
    }
}

// How many lines of `head` carry header `name` (names in lower case).
int HeaderLines(std::string head, const std::string& name) {
    // The head is a copy, so it can be lowered in place. The parameter is unsigned char because
    // tolower is undefined for negative values, which a plain char above 127 may have.
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    int count = 0;
    // The line break before the name and the colon after it make only whole names count: "accept"
    // matches neither "accept-language:" nor "x-accept:". The request line has no line break
    // before it and so is never counted.
    for (size_t at = head.find("\r\n" + name + ":"); at != std::string::npos;
         at = head.find("\r\n" + name + ":", at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(RequestsTest, ASitesHeaderTakesThePlaceOfTheOneOfTheSameName) {
    m_server.route("/api", {Status(200)});
    // The name is written in lower case on purpose: header names ignore case, so it must still
    // displace the built-in Accept. X-Api has no built-in counterpart and is simply added.
    writeFile(QStringLiteral("sites.ini"),
              "[127.0.0.1]\nHeader=accept: application/vnd.api+json\nHeader=X-Api: 2\n");
    writeList({url("/api")});
    const Outcome o = run({QStringLiteral("--dry-run")});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    const auto heads = m_server.heads();
    ASSERT_EQ(heads.size(), 1u);
    // The count is needed beside the value: two Accept lines, the site's and the built-in one,
    // could pass a check that reads only one of them.
    EXPECT_EQ(HeaderLines(heads[0], "accept"), 1) << heads[0];
    EXPECT_EQ(HeaderValue(heads[0], "Accept"), "application/vnd.api+json");
    EXPECT_EQ(HeaderValue(heads[0], "X-Api"), "2");
    EXPECT_EQ(HeaderValue(heads[0], "Sec-Fetch-Mode"), "navigate");  // the others stay
}

// Every link is probed with a cookie engine of its own, though one handle carries probe after
// probe (one worker, one at a time, one host): what a link's answer sets goes with that link's
// redirect and with no request of any other link.
TEST_F(RequestsTest, ACookieALinksAnswerSetsGoesWithItsOwnRedirectAlone) {
    for (const std::string set : {"/set-a", "/set-b"}) {
        // The cookie's value holds the path that set it: /set-a sets "visit=c00kie/set-a" and
        // redirects to /landing/set-a. With Path=/ the cookie would fit every page of the server,
        // so one that outlived its link would show up in later requests.
        m_server.route(set, {Status(302, "Set-Cookie: visit=c00kie" + set +
                                             "; Path=/\r\nLocation: /landing" + set + "\r\n")});
        m_server.route("/landing" + set, {Status(200)});
    }
    QStringList urls{url("/set-a")};
    // The four plain pages stand between the two links that set cookies, so a cookie left over
    // from /set-a has requests to turn up in, and /set-b itself is one more.
    for (int i = 0; i < 4; ++i) {
        const std::string page = "/page-" + std::to_string(i);
        m_server.route(page, {Status(200)});
        urls.append(url(page));
    }
    urls.append(url("/set-b"));
    writeList(urls);
    const Outcome o = run({QStringLiteral("--dry-run"), QStringLiteral("--workers"),
                           QStringLiteral("1"), QStringLiteral("--parallel"), QStringLiteral("1")});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    const auto heads = m_server.heads();
    // Six links, two of which are redirected once, make eight requests.
    ASSERT_EQ(heads.size(), 8u);
    for (const std::string& head : heads) {
        // The target is what stands between the method and the next space. The offset 4 skips "GET
        // ", so "GET /landing/set-a HTTP/1.1" gives "/landing/set-a".
        const std::string target = head.substr(4, head.find(' ', 4) - 4);
        const std::string cookie = HeaderValue(head, "Cookie");
        SCOPED_TRACE(target);
        if (target.rfind("/landing", 0) == 0) {
            // "/landing" is 8 characters long, so the rest of the target is the path that set the
            // cookie: "/landing/set-a" must come with "visit=c00kie/set-a".
            EXPECT_EQ(cookie, "visit=c00kie" + target.substr(8)) << head;
        } else {
            EXPECT_EQ(cookie, "") << head;
        }
    }
}

TEST_F(RequestsTest, ASitesRateAndCapHoldItsHostToThem) {
    struct Case {
        const char* section;
        int mostInWindow;  // requests at most within 0.8 s: a second, with room for delays
        int mostAtOnce;
    };
    // 120 a minute is the same pace as 2 a second, so the first two rows expect the same figures
    // and differ only in the unit. They leave the run's cap of 4 at once in place. With Parallel=1
    // the five requests may all fall into the window, one after another at about 0, 150, 300, 450
    // and 600 ms, so only the overlap is limited there.
    const Case cases[] = {
        {"Rate=2/s\n", 2, 4},
        {"Rate=120/min\n", 2, 4},
        {"Parallel=1\n", 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        std::mutex mutex;
        std::vector<Clock::time_point> arrivals;  // guarded by mutex
        HttpTestServer server;  // after what its handlers use, so it stops before them
        ASSERT_TRUE(server.listening());
        QStringList urls;
        for (int i = 0; i < 5; ++i) {
            const std::string page = "/page-" + std::to_string(i);
            server.handle(page, [&](const std::string&) {
                // The time is taken under the lock, so the arrivals are stored in time order even
                // when handlers run side by side.
                std::lock_guard lock(mutex);
                arrivals.push_back(Clock::now());
                Reply r = Status(200);
                // The delay holds each request open long enough for others to overlap it; with
                // instant answers the server might see one at a time even without a cap.
                r.delayMs = 150;
                return r;
            });
            urls.append(QString::fromStdString(server.url(page)));
        }
        writeList(urls);
        writeFile(QStringLiteral("sites.ini"), QByteArray("[127.0.0.1]\n") + c.section);
        Outcome o = run({QStringLiteral("--dry-run")});
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        // This is read before the second run, which is meant to overlap and would raise the
        // figure.
        EXPECT_LE(server.maxConcurrent(), c.mostAtOnce);
        {
            // The block releases the lock before the checker runs again. Held any longer, it would
            // stop the handlers at their first line and the run would get no answers.
            std::lock_guard lock(mutex);
            ASSERT_EQ(arrivals.size(), 5u);
            EXPECT_LE(MostWithin(arrivals, std::chrono::milliseconds(800)), c.mostInWindow);
            // Emptied so that the count of 5 after the second run is that run's own.
            arrivals.clear();
        }
        // A section for another host leaves this one's links to come at once, up to the
        // run's per-host cap of 4.
        writeFile(QStringLiteral("sites.ini"), QByteArray("[localhost]\n") + c.section);
        o = run({QStringLiteral("--dry-run")});
        EXPECT_EQ(o.exitCode, 0) << o.out.toStdString() << o.err.toStdString();
        // No run follows in this pass, so the lock may be held to its end. It is declared after
        // the server and therefore released before the server stops.
        std::lock_guard lock(mutex);
        ASSERT_EQ(arrivals.size(), 5u);
        EXPECT_GE(MostWithin(arrivals, std::chrono::milliseconds(800)), 4);
    }
}

TEST_F(RequestsTest, ASitesRulesAcceptItsStatusesSkipItsLinksAndGiveThemTheirOwnWait) {
    m_server.route("/forbidden", {Status(403)});
    Reply slow = Status(200);
    // The answer takes 2.5 s, well past the Timeout=1 the site file sets for this host.
    slow.delayMs = 2500;
    m_server.route("/slow", {slow});
    m_server.route("/skipped", {Status(200)});
    const QString skipped =
        QStringLiteral("http://localhost:%1/skipped").arg(QString::number(m_server.port()));
    writeFile(QStringLiteral("sites.ini"),
              "[127.0.0.1]\nAccept=403\nTimeout=1\n[localhost]\nSkip=yes\n");
    struct Case {
        QStringList urls;
        int exitCode;  // a skipped link fails no run; a Bad one does
    };
    const Case cases[] = {
        {{url("/forbidden"), skipped}, 0},
        {{url("/forbidden"), url("/slow"), skipped}, 1},
    };
    for (const Case& c : cases) {
        writeList(c.urls);
        const Outcome o = run({QStringLiteral("--dry-run"), QStringLiteral("--format=json")});
        SCOPED_TRACE(o.out.toStdString() + o.err.toStdString());
        EXPECT_EQ(o.exitCode, c.exitCode);
        // Output that is not valid JSON gives an empty array, which the size check below catches.
        // The size also shows that a skipped link still has its own result.
        const QJsonArray results = QJsonDocument::fromJson(o.out.toUtf8()).array();
        ASSERT_EQ(results.size(), c.urls.size());
        // Results are looked up by URL, so the checks do not depend on the order in which the
        // links finished.
        QHash<QString, QJsonObject> byUrl;
        for (const QJsonValue& v : results) {
            byUrl.insert(v[QLatin1StringView("url")].toString(), v.toObject());
        }
        const QJsonObject forbidden = byUrl.value(url("/forbidden"));
        EXPECT_EQ(forbidden[QLatin1StringView("status")].toString(), QStringLiteral("Good"));
        EXPECT_EQ(forbidden[QLatin1StringView("kind")].toString(), QStringLiteral("accepted"));
        EXPECT_EQ(forbidden[QLatin1StringView("http")].toInt(), 403);
        const QJsonObject skip = byUrl.value(skipped);
        EXPECT_EQ(skip[QLatin1StringView("status")].toString(), QStringLiteral("Unknown"));
        EXPECT_EQ(skip[QLatin1StringView("kind")].toString(), QStringLiteral("skipped"));
        if (c.urls.contains(url("/slow"))) {
            const QJsonObject timedOut = byUrl.value(url("/slow"));
            EXPECT_EQ(timedOut[QLatin1StringView("status")].toString(), QStringLiteral("Bad"));
            EXPECT_EQ(timedOut[QLatin1StringView("reason")].toString(),
                      QStringLiteral("timed out after 1 s"));
        }
        // The count of skipped links goes to standard error, which leaves standard output as JSON
        // alone.
        EXPECT_TRUE(o.err.contains(QStringLiteral("Skipped:"))) << o.err.toStdString();
    }
    EXPECT_EQ(m_server.requests("/skipped"), 0);

    // The text lines say the skipped link apart, and the file keeps it neither Good nor Bad.
    writeList({url("/forbidden"), skipped});
    // This run has no --dry-run, because the list file it saves is read back below.
    const Outcome o = run({});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(o.out.contains(QStringLiteral("Good 403 ") + url("/forbidden")))
        << o.out.toStdString();
    EXPECT_TRUE(o.out.contains(QStringLiteral("Skip --- ") + skipped)) << o.out.toStdString();
    const QList<LinkEntry> saved = DecodeListFile(listBytes());
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0].Status, Good);
    EXPECT_EQ(saved[1].Status, Unknown);
    EXPECT_EQ(m_server.requests("/skipped"), 0);
}

TEST_F(RequestsTest, ASiteFileOthersMayReadOrThatIsBrokenIsRefusedAndNothingIsRequested) {
    m_server.route("/ok", {Status(200)});
    writeList({url("/ok")});
    // The cookies files a site file names are held to the same rule.
    writeFile(QStringLiteral("open-cookies.txt"), "# Netscape HTTP Cookie File\n", 0644);
    writeFile(QStringLiteral("group-cookies.txt"), "# Netscape HTTP Cookie File\n", 0640);
    // The bytes as they were before any run. The runs in this test go without --dry-run, so
    // comparing with them afterwards shows that a refused run did not touch the list.
    const QByteArray list = listBytes();
    // The content is valid, so where a row uses it with a wider mode, the mode alone is the reason
    // for the refusal. The same bytes with 0600 are accepted near the end of the test.
    const QByteArray good = QByteArray("[127.0.0.1]\nUser=alice\nPassword=") + kPassword + "\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        unsigned mode;
        bool named;        // given with --sites, not found in the settings folder
        const char* says;  // in the one line on standard error
    };
    // The modes show that a single bit for group or others is enough, to write as well as to read.
    // In the two cookies rows the site file itself is in order at 0600, and the refusal comes from
    // the file it names. Several broken lines hold a secret, so the message may give the line
    // number but not quote the line.
    const Case cases[] = {
        {"readable by all", good, 0644, false, "chmod 600"},
        {"readable by the group", good, 0640, true, "chmod 600"},
        {"writable by the group", good, 0620, true, "chmod 600"},
        {"readable by others", good, 0604, false, "chmod 600"},
        {"an unknown key", QByteArray("[127.0.0.1]\nPasword=") + kPassword + "\n", 0600, true,
         "line 2: not understood"},
        {"a header pasted without its key",
         QByteArray("[127.0.0.1]\nAuthorization: Basic ") + kToken + "==\n", 0600, false,
         "line 2: not understood"},
        {"a key before any host", QByteArray("User=alice\n"), 0600, false,
         "line 1: User= comes before the first [host]"},
        {"a rate without a period", QByteArray("[127.0.0.1]\nRate=5\n"), 0600, true, "line 2"},
        {"a header without a colon", QByteArray("[127.0.0.1]\nHeader=") + kToken + "\n", 0600,
         false, "line 2"},
        {"a cookies file readable by all", good + "Cookies=open-cookies.txt\n", 0600, false,
         "open-cookies.txt: other users may read or change it"},
        {"a cookies file readable by the group", good + "Cookies=group-cookies.txt\n", 0600, true,
         "group-cookies.txt: other users may read or change it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = c.named ? QStringLiteral("other.ini") : QStringLiteral("sites.ini");
        writeFile(name, c.bytes, c.mode);
        QStringList arguments;
        if (c.named) {
            arguments << QStringLiteral("--sites") << path(name);
        }
        const Outcome o = run(arguments);
        // Removed before the checks, since a sites.ini left behind would be picked up by the
        // following runs, also by those that test another file with --sites.
        QFile::remove(path(name));
        EXPECT_EQ(o.exitCode, 2) << o.out.toStdString() << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(path(name))) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.says))) << o.err.toStdString();
        // One newline means one line: the refusal is said once, with nothing before or after it.
        EXPECT_EQ(o.err.count(u'\n'), 1) << o.err.toStdString();
        EXPECT_FALSE(o.err.contains(QString::fromUtf8(kPassword)) ||
                     o.err.contains(QString::fromUtf8(kToken)))
            << o.err.toStdString();
        // The server's total is never reset, so 0 here holds for this row and all before it.
        EXPECT_EQ(m_server.totalRequests(), 0);
        EXPECT_EQ(listBytes(), list);
    }
    // Anything but a regular file of a site file's size is refused at once, found in the
    // settings folder or given with --sites.
    test::PathMaker maker;
    for (const test::PathKindRow& row : test::PathKindRows()) {
        for (const bool named : {false, true}) {
            // A row with no refusal text has no message for the checks below to look for, so it is
            // passed over.
            if (*row.refusal == '\0') {
                continue;
            }
            SCOPED_TRACE(std::string(row.name) + (named ? " given with --sites" : ""));
            const QString name = named ? QStringLiteral("other.ini") : QStringLiteral("sites.ini");
            // 17 shifted left by 20 bits is 17,825,792 bytes, or 17 MiB.
            maker.make(path(name), row.kind, good, qint64{17} << 20);
            // Both branches are spelled out as QStringList because a conditional expression cannot
            // take bare braces.
            const Outcome o =
                run(named ? QStringList{QStringLiteral("--sites"), path(name)} : QStringList{});
            QFile::remove(path(name));
            EXPECT_EQ(o.exitCode, 2) << o.out.toStdString() << o.err.toStdString();
            EXPECT_TRUE(
                o.err.contains(path(name) + QStringLiteral(": ") + QString::fromUtf8(row.refusal)))
                << o.err.toStdString();
            EXPECT_EQ(o.err.count(u'\n'), 1) << o.err.toStdString();
            EXPECT_EQ(m_server.totalRequests(), 0);
            EXPECT_EQ(listBytes(), list);
        }
    }
    // A file named that is not there is an error; one in the settings folder may be missing.
    EXPECT_EQ(run({QStringLiteral("--sites"), path(QStringLiteral("none.ini"))}).exitCode, 2);
    EXPECT_EQ(m_server.totalRequests(), 0);
    // The content refused above for its mode now passes with 0600, and the first request of the
    // whole test goes out. The file stays for the last run too.
    writeFile(QStringLiteral("sites.ini"), good, 0600);
    EXPECT_EQ(run({}).exitCode, 0);
    EXPECT_EQ(m_server.totalRequests(), 1);
    // A settings file that is no regular file is said in one line, and the run goes on with the
    // default settings.
    maker.make(path(QStringLiteral("tarnwick.ini")), test::PathKind::Fifo, {}, 0);
    const Outcome fifoSettings = run({});
    QFile::remove(path(QStringLiteral("tarnwick.ini")));
    EXPECT_EQ(fifoSettings.exitCode, 0) << fifoSettings.err.toStdString();
    // The whole of standard error is compared, so this one line must be all the run says there.
    EXPECT_EQ(fifoSettings.err, QStringLiteral("tarnwick-check: ") +
                                    path(QStringLiteral("tarnwick.ini")) +
                                    QStringLiteral(": is a pipe, not a file\n"));
    // One request from the run before and one from this: the links were still checked.
    EXPECT_EQ(m_server.totalRequests(), 2);
}

}  // namespace
}  // namespace tarnwick
