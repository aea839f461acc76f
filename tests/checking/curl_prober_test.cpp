// The probe of one URL and the site-root connection test, through the prober check runs use,
// against loopback servers.
#include "curl_prober.h"
#include "host_key.h"
#include "http_test_server.h"
#include "probe_once.h"
#include "probe_setup.h"
#include "request_identity.h"
#include "retry_policy.h"
#include "site_request.h"
#include "site_root.h"
#include "test_certificates.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <vector>

namespace tarnwick {
namespace {

using testing::HeaderValue;
using testing::HttpTestServer;
using testing::ProbeOnce;
using testing::ReachOnce;
using testing::Reply;
using testing::ServerCertificate;
using testing::TestCertificate;
using testing::TestPki;
using Family = HttpTestServer::Family;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

Reply Status(int status, std::string headers = {}) {
    Reply r;
    r.status = status;
    r.headers = std::move(headers);
    return r;
}

class ProbeTest : public ::testing::TestWithParam<Family> {
protected:
    HttpTestServer server{GetParam()};
};

struct ProbeCase {
    const char* name;
    std::vector<std::pair<std::string, std::vector<Reply>>> routes;
    std::string path;
    int answer;
    int httpStatus;
    const char* reason;  // the whole reason of a failure without a status; null: "HTTP <status>"
};

TEST_P(ProbeTest, AnswersOneOnlyForAFinalStatus200) {
    Reply endless = Status(200);
    endless.body = Reply::Body::Endless;
    Reply closed;
    closed.closeWithoutAnswer = true;
    Reply nowhere = Status(302, "Location:  \r\n");
    nowhere.body = Reply::Body::Endless;
    Reply sshAnswer;
    sshAnswer.raw = "SSH-2.0-OpenSSH_9.2\r\n";
    const Reply hugeHeader = Status(200, "X-Big: " + std::string(1 << 20, 'x') + "\r\n");
    // Redirects on a connection kept open, with a long body that never ends.
    Reply onward = Status(301, "Location: /ok\r\nContent-Length: 1000000000\r\n");
    onward.body = Reply::Body::Endless;
    onward.keepAlive = true;
    Reply round = Status(302, "Location: /round\r\nContent-Length: 1000000000\r\n");
    round.body = Reply::Body::Endless;
    round.keepAlive = true;
    const std::vector<ProbeCase> cases = {
        {"200", {{"/ok", {Status(200)}}}, "/ok", 1, 200, nullptr},
        {"204", {{"/empty", {Status(204)}}}, "/empty", 0, 204, nullptr},
        {"404", {}, "/missing", 0, 404, nullptr},
        {"500", {{"/broken", {Status(500)}}}, "/broken", 0, 500, nullptr},
        {"301 without a place to go is final",
         {{"/moved", {Status(301)}}},
         "/moved",
         0,
         301,
         nullptr},
        {"a redirect chain to 200",
         {{"/r1", {Status(302, "Location: /r2\r\n")}},
          {"/r2", {Status(301, "Location: /ok\r\n")}},
          {"/ok", {Status(200)}}},
         "/r1",
         1,
         200,
         nullptr},
        {"a redirect loop",
         {{"/loop", {Status(302, "Location: /loop\r\n")}}},
         "/loop",
         0,
         0,
         "too many redirects"},
        {"a redirect whose body never ends, to 200",
         {{"/onward", {onward}}, {"/ok", {Status(200)}}},
         "/onward",
         1,
         200,
         nullptr},
        {"a redirect loop whose bodies never end",
         {{"/round", {round}}},
         "/round",
         0,
         0,
         "too many redirects"},
        {"an answer without an HTTP status line",
         {{"/ssh", {sshAnswer}}},
         "/ssh",
         0,
         0,
         "not an HTTP answer"},
        {"a header line of a megabyte",
         {{"/huge", {hugeHeader}}},
         "/huge",
         0,
         0,
         "response header too large"},
        {"a redirect to a file",
         {{"/tofile", {Status(302, "Location: file:///etc/passwd\r\n")}}},
         "/tofile",
         0,
         0,
         "redirect to an address that is not http or https"},
        {"headers, then a body that never ends",
         {{"/stream", {endless}}},
         "/stream",
         1,
         200,
         nullptr},
        {"a redirect with an empty Location is final, its body unread",
         {{"/nowhere", {nowhere}}},
         "/nowhere",
         0,
         302,
         nullptr},
        {"a connection closed with no answer",
         {{"/hangup", {closed}}},
         "/hangup",
         0,
         0,
         "connection closed with no answer"},
    };
    ASSERT_TRUE(server.listening());
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [path, replies] : c.routes) {
            server.route(path, replies);
        }
        const ProbeResult r = ProbeOnce(Q(server.url(c.path)), 3000);
        EXPECT_EQ(r.answer, c.answer) << r.reason.toStdString();
        EXPECT_EQ(r.httpStatus, c.httpStatus);
        if (c.reason) {
            EXPECT_EQ(r.reason, QString::fromUtf8(c.reason));
        } else {
            EXPECT_TRUE(r.reason.startsWith(QStringLiteral("HTTP %1").arg(c.httpStatus)))
                << r.reason.toStdString();
        }
    }
    // The first request and at most 10 redirects.
    EXPECT_EQ(server.requests("/loop"), 11);
    EXPECT_EQ(server.requests("/round"), 11);
}

TEST_P(ProbeTest, SendsAGetAsABrowsersNavigationDoes) {
    server.route("/ok", {Status(200)});
    ASSERT_EQ(ProbeOnce(Q(server.url("/ok")), 3000).answer, 1);
    const auto heads = server.heads();
    ASSERT_EQ(heads.size(), 1u);
    const std::string& head = heads[0];
    EXPECT_EQ(head.rfind("GET /ok HTTP/1.1\r\n", 0), 0u) << head;
    EXPECT_EQ(testing::HeaderValue(head, "Host"), server.origin().substr(7));
    EXPECT_EQ(testing::HeaderValue(head, "User-Agent"),
              "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko; "
              "compatible; Tarnwick/" TARNWICK_VERSION ") Chrome/" +
                  std::to_string(kChromeMajor) + ".0.0.0 Safari/537.36");
    EXPECT_EQ(testing::HeaderValue(head, "Accept"),
              "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    // What a browser's navigation to a typed-in address carries.
    EXPECT_EQ(testing::HeaderValue(head, "Upgrade-Insecure-Requests"), "1");
    EXPECT_EQ(testing::HeaderValue(head, "Sec-Fetch-Dest"), "document");
    EXPECT_EQ(testing::HeaderValue(head, "Sec-Fetch-Mode"), "navigate");
    EXPECT_EQ(testing::HeaderValue(head, "Sec-Fetch-Site"), "none");
    EXPECT_EQ(testing::HeaderValue(head, "Sec-Fetch-User"), "?1");
    EXPECT_EQ(testing::HeaderValue(head, "Authorization"), "");
    EXPECT_EQ(testing::HeaderValue(head, "Accept-Language"),
              AcceptLanguageFor(QLocale::system()).toStdString());
    EXPECT_NE(testing::HeaderValue(head, "Accept-Encoding").find("gzip"), std::string::npos);
    EXPECT_EQ(testing::HeaderValue(head, "Cookie"), "");
}

TEST_P(ProbeTest, GivesUpWithinTheWaitWhenNoAnswerComes) {
    Reply slow = Status(200);
    slow.delayMs = 5000;
    server.route("/slow", {slow});
    const auto started = std::chrono::steady_clock::now();
    const ProbeResult r = ProbeOnce(Q(server.url("/slow")), 700);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(r.answer, 0);
    EXPECT_EQ(r.reason, QStringLiteral("timed out after 0.7 s"));
    EXPECT_FALSE(r.transient);
    EXPECT_EQ(r.finding, Finding::TimedOut);
    EXPECT_LT(took, std::chrono::milliseconds(700 + 500));
}

TEST_P(ProbeTest, ReadsRetryAfterOfABusyAnswerInSecondsOrAsADate) {
    const QByteArray inAMinute = QDateTime::currentDateTimeUtc()
                                     .addSecs(60)
                                     .toString(u"ddd, dd MMM yyyy hh:mm:ss 'GMT'")
                                     .toLatin1();
    struct Case {
        std::string header;
        int atLeast;
        int atMost;
    };
    const Case cases[] = {
        {"Retry-After: 7", 7, 7},
        {"Retry-After: " + inAMinute.toStdString(), 58, 60},
        {"Retry-After: Wed, 21 Oct 2015 07:28:00 GMT", 0, 0},  // passed: at once
        {"Retry-After: soon", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        server.route("/busy", {Status(429, c.header + "\r\n")});
        const ProbeResult r = ProbeOnce(Q(server.url("/busy")), 3000);
        EXPECT_EQ(r.answer, 0);
        EXPECT_EQ(r.httpStatus, 429);
        EXPECT_FALSE(DecideRetry(r, 1, RetryPolicy{}, 0.0).verdict.has_value());
        EXPECT_GE(r.retryAfterSeconds, c.atLeast);
        EXPECT_LE(r.retryAfterSeconds, c.atMost);
    }
}

TEST_P(ProbeTest, NeverRequestsOtherSchemes) {
    const std::string authority = server.origin().substr(7);
    for (const std::string& url :
         std::vector<std::string>{"file:///etc/passwd", "ftp://" + authority + "/",
                                  "gopher://" + authority + "/", authority + "/"}) {
        SCOPED_TRACE(url);
        const ProbeResult r = ProbeOnce(Q(url), 3000);
        EXPECT_EQ(r.answer, 0);
        EXPECT_EQ(r.reason, QStringLiteral("not an http or https address"));
    }
    EXPECT_EQ(server.connections(), 0);
}

INSTANTIATE_TEST_SUITE_P(Loopback, ProbeTest, ::testing::Values(Family::V4, Family::V6),
                         [](const auto& info) {
                             return info.param == Family::V4 ? "IPv4" : "IPv6";
                         });

// A loopback port that nothing listens on.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(fd);
    return ntohs(a.sin_port);
}

TEST(CurlProber, ReportsARefusedConnection) {
    const ProbeResult r =
        ProbeOnce(QStringLiteral("http://127.0.0.1:%1/x").arg(ClosedPort()), 2000);
    EXPECT_EQ(r.answer, 0);
    EXPECT_EQ(r.reason, QStringLiteral("connection refused"));
    EXPECT_FALSE(r.transient);
}

TEST(SiteRootTest, ConnectsOverIPv4AndIPv6) {
    HttpTestServer v4(Family::V4), v6(Family::V6);
    EXPECT_EQ(ReachOnce(QStringLiteral("127.0.0.1"), v4.port(), 1000).answer, 1);
    EXPECT_EQ(ReachOnce(QStringLiteral("::1"), v6.port(), 1000).answer, 1);
    EXPECT_EQ(ReachOnce(QStringLiteral("localhost"), v4.port(), 1000).answer, 1);
    EXPECT_EQ(ReachOnce(QStringLiteral("127.0.0.1"), ClosedPort(), 1000).answer, 0);
    EXPECT_EQ(ReachOnce(QString(), 80, 1000).answer, 0);
    EXPECT_EQ(v4.totalRequests(), 0);  // connected, nothing sent
}

// A loopback port whose queue of connections is full: a new connect gets no answer.
class UnansweredPort {
public:
    UnansweredPort() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listener, 0);
        socklen_t length = sizeof a;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &length);
        m_port = ntohs(a.sin_port);
        for (int i = 0; i < 4; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
            m_queued.push_back(fd);
        }
        ::usleep(100 * 1000);
    }
    ~UnansweredPort() {
        for (int fd : m_queued) {
            ::close(fd);
        }
        ::close(m_listener);
    }
    int port() const { return m_port; }

private:
    int m_listener = -1;
    int m_port = 0;
    std::vector<int> m_queued;
};

TEST(SiteRootTest, GivesUpWithinItsTimeoutWhenTheConnectGetsNoAnswer) {
    const UnansweredPort silent;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(ReachOnce(QStringLiteral("127.0.0.1"), silent.port(), 300).answer, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300 + 1500));
}

// Closing the window during a run must not wait for a site-root test under way.
TEST(CurlProber, EndsARunWithoutWaitingForASiteRootTestAndDropsItsLateAnswer) {
    const UnansweredPort silent;
    CurlProber prober;
    prober.runStarted(RunOptions{});
    ProbeJob reach;
    reach.token = 1;
    reach.kind = ProbeJob::Kind::Reach;
    reach.host = QStringLiteral("127.0.0.1");
    reach.port = silent.port();
    reach.waitMs = 1500;
    prober.begin(reach);
    const auto started = std::chrono::steady_clock::now();
    prober.runEnded();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(750));
    prober.runStarted(RunOptions{});
    EXPECT_TRUE(prober.poll(2500).empty());  // the old test has ended meanwhile
    prober.runEnded();
}

struct SiteRootCase {
    const char* url;
    bool root;
    const char* host;
    int port;
};

TEST(SiteRootOf, AppliesOnlyToAWebUrlEndingInTheSlashAfterItsHost) {
    const std::vector<SiteRootCase> cases = {
        {"http://example.com/", true, "example.com", 80},
        {"https://example.com/", true, "example.com", 443},
        {"HTTP://Example.com/", true, "example.com", 80},
        {"https://bücher.test/", true, "xn--bcher-kva.test", 443},
        {"http://example.com:8080/", true, "example.com", 8080},
        {"http://user:secret@example.com/", true, "example.com", 80},
        {"http://[::1]:8443/", true, "::1", 8443},
        {"https://[2001:db8::1]/", true, "2001:db8::1", 443},
        {"http://example.com", false, "", 0},
        {"http://example.com/x", false, "", 0},
        {"http://example.com//", false, "", 0},
        {"http://example.com/?q", false, "", 0},
        {"http://example.com?x/", false, "", 0},
        {"http://user@example.com:8080#top/", false, "", 0},
        {"http://example.com:99999/", false, "", 0},
        {"ftp://example.com/", false, "", 0},
        {"file:///", false, "", 0},
        {"example.com/", false, "", 0},
        {"", false, "", 0},
    };
    for (const SiteRootCase& c : cases) {
        SCOPED_TRACE(c.url);
        const auto root = SiteRootOf(RequestUrl::Of(QString::fromUtf8(c.url)));
        ASSERT_EQ(root.has_value(), c.root);
        if (root) {
            EXPECT_EQ(root->host, QString::fromUtf8(c.host));
            EXPECT_EQ(root->port, c.port);
        }
    }
}

TEST(RequestUrl, ReadsTheSchemeHostAndPortTheRequestGoesTo) {
    struct Case {
        const char16_t* url;
        const char* scheme;  // null: not requested
        const char* host;
        int port;
        bool onDefaultPort;
    };
    const std::vector<Case> cases = {
        {u"http://a.test/", "http", "a.test", 80, true},
        {u"HTTPS://A.Test/x", "https", "a.test", 443, true},
        {u"hTTp://a.test", "http", "a.test", 80, true},
        {u"https://a.test:443/", "https", "a.test", 443, true},
        {u"http://a.test:443/", "http", "a.test", 443, false},
        {u"https://a.test:80/", "https", "a.test", 80, false},
        {u"http://a.test:8001/x?y#z", "http", "a.test", 8001, false},
        {u"http://Me:pw@Example.COM:8080/x?y", "http", "example.com", 8080, false},
        // What looks like a host in the user info is not the one the request goes to.
        {u"https://good.test:443@other.test/", "https", "other.test", 443, true},
        {u"https://[::1]:99/", "https", "::1", 99, false},
        {u"https://BÜCHER.test/", "https", "xn--bcher-kva.test", 443, true},
        {u"http://xn--bcher-kva.test/", "http", "xn--bcher-kva.test", 80, true},
        {u"https://a.test#frag", "https", "a.test", 443, true},
        {u"ftp://a.test/", nullptr, "", 0, false},
        {u"httpx://a.test/", nullptr, "", 0, false},
        {u"a.test/", nullptr, "", 0, false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.url);
        SCOPED_TRACE(text.toStdString());
        const RequestUrl url = RequestUrl::Of(text);
        EXPECT_EQ(url.text(), text);
        ASSERT_EQ(url.isEmpty(), c.scheme == nullptr);
        if (!c.scheme) {
            continue;
        }
        EXPECT_EQ(url.scheme(), QString::fromLatin1(c.scheme));
        EXPECT_EQ(url.https(), QByteArrayView(c.scheme) == "https");
        EXPECT_EQ(url.host(), QString::fromLatin1(c.host));
        EXPECT_EQ(url.port(), c.port);
        EXPECT_EQ(url.onDefaultPort(), c.onDefaultPort);
        EXPECT_EQ(url.key(), HostKey::Of(QString::fromLatin1(c.host), c.port));
    }
}

TEST(HostKey, IsTheLowerCasedHostAndPortWithoutUserInfo) {
    const auto key = [](const char16_t* url) {
        return RequestUrl::Of(QString::fromUtf16(url)).key();
    };
    EXPECT_EQ(key(u"http://Me@Example.COM:8080/x?y").text(), QStringLiteral("example.com:8080"));
    EXPECT_EQ(key(u"https://[::1]:99/").text(), QStringLiteral("::1:99"));
    EXPECT_EQ(key(u"http://a.test").text(), QStringLiteral("a.test:80"));
    EXPECT_EQ(key(u"https://a.test#frag").text(), QStringLiteral("a.test:443"));
    EXPECT_NE(key(u"http://a.test:8001/"), key(u"http://a.test:8002/"));
    // A site root's connection test counts against the same host as its probe.
    EXPECT_EQ(HostKey::Of(QStringLiteral("A.Test"), 8001), key(u"http://a.test:8001/"));
}

// A site's secrets on the wire, hop by hop as a redirect leads: its header, its login and
// the cookies of its cookies file go along only while each hop stays on the section's hosts,
// on the scheme and the port the probe started with (a section may name its one port); the
// first hop that leaves them carries none, nor does any after it. The cookies file's lines
// for other domains never go out at all.
TEST(SiteRequest, ASitesSecretsReachItsHostAloneAndNoPlainHttpHopAfterHttps) {
    HttpTestServer plain;
    HttpTestServer other;  // the same host on another port
    const TestPki pki;
    const ServerCertificate certificate = pki.serverCertificate(TestCertificate::Valid);
    HttpTestServer tls(certificate);
    ASSERT_TRUE(plain.listening());
    ASSERT_TRUE(other.listening());
    ASSERT_TRUE(tls.listening());
    // Every section has the same secrets, and they all read the one cookies file.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto writePrivate = [&dir](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    };
    writePrivate("cookies.txt",
                 "127.0.0.1\tFALSE\t/\tFALSE\t0\tsession\tc00kie-4a5b\n"
                 "xn--bcher-kva.test\tFALSE\t/\tFALSE\t0\tsession\tc00kie-4a5b\n"
                 ".corp.test\tTRUE\t/\tFALSE\t0\tsession\tc00kie-4a5b\n"
                 "named.test\tFALSE\t/\tFALSE\t0\tsession\tc00kie-4a5b\n"
                 "foreign.test\tFALSE\t/\tFALSE\t0\tstray\tf0reign-77\n"
                 ".test\tTRUE\t/\tFALSE\t0\twide\tf0reign-77\n");
    QByteArray ini;
    for (const QByteArray& section :
         {QByteArray("127.0.0.1"), QByteArray("bücher.test"), QByteArray("*.corp.test"),
          "named.test:" + QByteArray::number(other.port())}) {
        ini += "[" + section +
               "]\nHeader=X-Token: t0ken-9f8e\nCookies=cookies.txt\nUser=alice\n"
               "Password=s3cret-Pa55\n";
    }
    writePrivate("sites.ini", ini);
    const SiteFileRead sites = ReadSiteOptions(dir.filePath(QStringLiteral("sites.ini")), true);
    ASSERT_FALSE(sites.refused()) << sites.error.toStdString();
    ProbeSetup setup;
    setup.identity = DefaultIdentity();
    setup.sites = std::make_shared<const SiteOptions>(sites.options);
    const std::string basic = "Basic " + QByteArray("alice:s3cret-Pa55").toBase64().toStdString();

    // {h}: the plain server's port, {p}: the other plain one's, {s}: the https one's.
    struct Case {
        const char* name;
        std::vector<const char*> hops;
        bool secrets;  // the last hop carries them
    };
    const std::vector<Case> cases = {
        {"plain http all along", {"http://127.0.0.1:{h}/a", "http://127.0.0.1:{h}/x"}, true},
        {"the scheme in mixed case", {"hTTp://127.0.0.1:{h}/x"}, true},
        {"https all along", {"https://127.0.0.1:{s}/a", "https://127.0.0.1:{s}/x"}, true},
        {"https, then plain http", {"https://127.0.0.1:{s}/", "http://127.0.0.1:{h}/x"}, false},
        {"HTTPS in capitals, then plain http",
         {"HTTPS://127.0.0.1:{s}/", "http://127.0.0.1:{h}/x"},
         false},
        {"hTTpS, then hTTp", {"hTTpS://127.0.0.1:{s}/a", "hTTp://127.0.0.1:{h}/x"}, false},
        {"plain http, then https", {"http://127.0.0.1:{h}/a", "https://127.0.0.1:{s}/x"}, false},
        {"up to https and down again",
         {"http://127.0.0.1:{h}/a", "https://127.0.0.1:{s}/b", "http://127.0.0.1:{h}/x"},
         false},
        {"the same host on another port",
         {"http://127.0.0.1:{h}/a", "http://127.0.0.1:{p}/x"},
         false},
        {"to another port and back",
         {"http://127.0.0.1:{h}/a", "http://127.0.0.1:{p}/b", "http://127.0.0.1:{h}/x"},
         false},
        {"on to another host", {"http://127.0.0.1:{h}/a", "http://other.test:{h}/x"}, false},
        {"to another host and back",
         {"http://127.0.0.1:{h}/a", "http://other.test:{h}/b", "http://127.0.0.1:{h}/x"},
         false},
        {"from a host of no section to one with secrets",
         {"http://other.test:{h}/a", "http://127.0.0.1:{h}/x"},
         false},
        {"within a *.domain section",
         {"http://a.corp.test:{h}/a", "http://b.c.corp.test:{h}/x"},
         true},
        {"out of a *.domain section to the domain itself",
         {"http://a.corp.test:{h}/a", "http://corp.test:{h}/x"},
         false},
        {"out of a *.domain section to a name that only ends like it",
         {"http://a.corp.test:{h}/a", "http://xcorp.test:{h}/x"},
         false},
        {"out of a *.domain section to a host with secrets of its own",
         {"http://a.corp.test:{h}/a", "http://bücher.test:{h}/x"},
         false},
        {"a section of one port, on it",
         {"http://named.test:{p}/a", "http://named.test:{p}/x"},
         true},
        {"a section of one port, on another", {"http://named.test:{h}/x"}, false},
        {"a section of one port, then another port",
         {"http://named.test:{p}/a", "http://named.test:{h}/x"},
         false},
        {"cookies of other domains in the site's file",
         {"http://127.0.0.1:{h}/a", "http://foreign.test:{h}/x"},
         false},
        {"user info of its own", {"http://bob@127.0.0.1:{h}/x"}, true},
        {"user info that names the site, to another host",
         {"http://127.0.0.1:{h}@other.test:{h}/x"},
         false},
        {"an IDN host in capitals", {"http://BÜCHER.test:{h}/x"}, true},
        {"the same host in its ASCII form", {"http://xn--bcher-kva.test:{h}/x"}, true},
        {"a host that only looks like it", {"http://bucher.test:{h}/x"}, false},
        {"https, then plain http to a host with secrets of its own",
         {"https://127.0.0.1:{s}/", "http://bücher.test:{h}/x"},
         false},
    };
    const auto fill = [&](const char* hop) {
        QString url = QString::fromUtf8(hop);
        url.replace(QStringLiteral("{h}"), QString::number(plain.port()));
        url.replace(QStringLiteral("{p}"), QString::number(other.port()));
        url.replace(QStringLiteral("{s}"), QString::number(tls.port()));
        return url;
    };
    const std::vector<HttpTestServer*> servers = {&plain, &other, &tls};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CURL* easy = curl_easy_init();
        ASSERT_NE(easy, nullptr);
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 5000L);
        curl_blob ca{const_cast<char*>(certificate.caPem.data()), certificate.caPem.size(),
                     CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &ca);
        curl_easy_setopt(
            easy, CURLOPT_WRITEFUNCTION,
            +[](char*, size_t size, size_t count, void*) { return size * count; });
        std::vector<size_t> before;
        for (const HttpTestServer* server : servers) {
            before.push_back(server->heads().size());
        }
        HttpTestServer* last = nullptr;
        {
            SiteRequest request(setup);
            for (const char* hop : c.hops) {
                const RequestUrl url = RequestUrl::Of(fill(hop));
                request.apply(easy, url);
                curl_easy_setopt(easy, CURLOPT_URL, url.bytes().constData());
                EXPECT_EQ(curl_easy_perform(easy), CURLE_OK) << url.text().toStdString();
                for (HttpTestServer* server : servers) {
                    last = server->port() == url.port() ? server : last;
                }
            }
        }
        curl_easy_cleanup(easy);
        ASSERT_NE(last, nullptr);
        const std::vector<std::string> heads = last->heads();
        ASSERT_GT(heads.size(),
                  before[std::find(servers.begin(), servers.end(), last) - servers.begin()]);
        const std::string& head = heads.back();
        EXPECT_EQ(HeaderValue(head, "X-Token") == "t0ken-9f8e", c.secrets) << head;
        EXPECT_EQ(HeaderValue(head, "Authorization") == basic, c.secrets) << head;
        EXPECT_EQ(HeaderValue(head, "Cookie").find("c00kie-4a5b") != std::string::npos, c.secrets)
            << head;
        // No hop of any case gets a cookie the file holds for a domain of no section's.
        for (size_t i = 0; i < servers.size(); ++i) {
            const std::vector<std::string> all = servers[i]->heads();
            for (size_t n = before[i]; n < all.size(); ++n) {
                EXPECT_EQ(all[n].find("f0reign-77"), std::string::npos) << all[n];
            }
        }
    }
}

}  // namespace
}  // namespace tarnwick
