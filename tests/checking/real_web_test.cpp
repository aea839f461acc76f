// The engine against loopback servers that behave as real sites do: cookie walls, picky
// and bot-screening servers, kept-open connections, slow name lookups (names under .test,
// answered by the test resolver), rate limits and HTTPS with a private CA.
#include "check_run.h"
#include "curl_prober.h"
#include "http_test_server.h"
#include "link_checker.h"
#include "parallel_prober.h"
#include "run_helpers.h"
#include "test_certificates.h"
#include "test_resolver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace tarnwick {
namespace {

using testing::Finished;
using testing::HeaderValue;
using testing::HttpTestServer;
using testing::Items;
using testing::LoopbackOptions;
using testing::Q;
using testing::RecordingSink;
using testing::Reply;
using testing::RunEngine;
using Clock = std::chrono::steady_clock;

// Builds a reply that leaves the connection open, which the connection-counting tests depend on.
// The headers go in as raw text, so callers end each header line with its own \r\n.
Reply Status(int status, std::string headers = {}) {
    Reply r;
    r.status = status;
    r.headers = std::move(headers);
    r.keepAlive = true;
    return r;
}

// Five links whose handlers pick the answer from the request's own headers, so a Good result shows
// what the probe sent as well as how it read the reply.
TEST(RealWeb, PassesCookieWallsPickyServersAndBotScreens) {
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    // The usual cookie wall: no cookie, a cookie and the way back to the same address.
    server.handle("/wall", [](const std::string& head) {
        // The first request carries no cookie and gets the 302 back to /wall; the second carries
        // seen=1 and gets 200. That makes the two requests counted at the end.
        return HeaderValue(head, "Cookie").find("seen=1") != std::string::npos
                   ? Status(200)
                   : Status(302, "Set-Cookie: seen=1; Path=/\r\nLocation: /wall\r\n");
    });
    // A cookie of one link never reaches another link's probe.
    server.handle("/fresh", [](const std::string& head) {
        // The cookie from /wall has Path=/ on the same host, so a shared cookie store would send
        // it here and turn this link's 200 into a 400.
        return HeaderValue(head, "Cookie").empty() ? Status(200) : Status(400);
    });
    server.handle("/picky", [](const std::string& head) {
        return HeaderValue(head, "Accept").empty() ? Status(406) : Status(200);
    });
    server.handle("/screened", [](const std::string& head) {
        // rfind with position 0 can match only at the very start, so this is a prefix test. Both
        // headers are needed; either one alone still gets the 403.
        const bool browser = HeaderValue(head, "User-Agent").rfind("Mozilla/5.0", 0) == 0 &&
                             !HeaderValue(head, "Accept-Language").empty();
        return browser ? Status(200) : Status(403);
    });
    server.route("/ok", {Status(200)});
    // Two Location headers in one reply: the first must win. The checks below want /ok as the
    // final address and no request for /missing.
    server.route("/twice", {Status(302, "Location: /ok\r\nLocation: /missing\r\n")});
    const QList<RunItem> items = Items({{Q(server.url("/wall")), 1},
                                        {Q(server.url("/fresh")), 1},
                                        {Q(server.url("/picky")), 1},
                                        {Q(server.url("/screened")), 1},
                                        {Q(server.url("/twice")), 1}});
    // One probe at a time, so the cookie wall's cookie is set before the next link goes.
    const Finished f = RunEngine(items, LoopbackOptions(3000, 1, 1));
    // Items numbers the entries from 1 in list order, so id 1 is /wall and id 5 is /twice.
    for (EntryId id = 1; id <= 5; ++id) {
        const LinkResult* r = f.sink.resultOf(id);
        // resultOf gives null when no result came, so this has to stop the test before the pointer
        // is used.
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->status, Good) << id << ": " << r->reason.toStdString();
    }
    EXPECT_EQ(server.requests("/wall"), 2);
    EXPECT_EQ(server.requests("/missing"), 0);
    EXPECT_EQ(f.sink.resultOf(5)->finalUrl, Q(server.url("/ok")));
    EXPECT_EQ(f.sink.resultOf(5)->redirects, 1);
}

// Checks that the cap of 4 per host limits the connections opened over the whole run, not just
// those open at one moment, with 16 probes allowed at once.
TEST(RealWeb, AHundredLinksOnOneHostGoOverAtMostThePerHostCapOfConnections) {
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    server.route("*", {Status(200)});
    server.route("/hop", {Status(301, "Location: /landing\r\n")});
    std::vector<std::pair<QString, int>> entries;
    for (int i = 0; i < 100; ++i) {
        entries.push_back({Q(server.url("/p" + std::to_string(i))), 1});
    }
    // Redirect hops go over the same connections.
    for (int i = 0; i < 10; ++i) {
        // Each of these links costs two requests, its own and the one for /landing, which the
        // catch-all route answers with 200.
        server.route("/r" + std::to_string(i), {Status(302, "Location: /landing\r\n")});
        entries.push_back({Q(server.url("/r" + std::to_string(i))), 1});
    }
    const Finished f = RunEngine(Items(entries), LoopbackOptions(3000, 16, 4));
    EXPECT_EQ(f.sink.text, CompletionText(110, 0));
    // 100 plain links take one request each and 10 redirected links take two: 100 + 10 * 2 = 120.
    // A higher count would mean retries, a lower one a hop not requested.
    EXPECT_EQ(server.totalRequests(), 120);
    EXPECT_LE(server.connections(), 4);
}

// Two names that hang are put ahead of 21 links that can be answered; only those two may turn Bad,
// and with the lookup named as the reason.
TEST(RealWeb, AHangingNameLookupCostsOnlyItsOwnLink) {
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    server.route("*", {Status(200)});
    const std::string port = std::to_string(server.port());
    // Read before the run so that only the difference is judged; tests run earlier in the same
    // process may have added lookups of their own.
    const int lookupsBefore = TarnwickTestResolverLookups();
    std::vector<std::pair<QString, int>> entries;
    entries.push_back({Q("http://hang-a.test:" + port + "/page"), 1});
    entries.push_back({Q("http://hang-b.test:" + port + "/"), 1});  // a site root: its fallback too
    for (int i = 0; i < 20; ++i) {
        entries.push_back({Q(server.url("/p" + std::to_string(i))), 1});
    }
    // The server's port is part of the address because the resolver supplies only the host's
    // address; a request seen at the server then proves that the name led there.
    entries.push_back({Q("http://found.test:" + port + "/named"), 1});
    const Finished f = RunEngine(Items(entries), LoopbackOptions(1000, 4, 4));
    for (EntryId id : {1, 2}) {
        const LinkResult* r = f.sink.resultOf(id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->status, Bad);
        EXPECT_EQ(r->reason, QStringLiteral("name lookup timed out")) << r->reason.toStdString();
    }
    // Ids 3 to 22 are the twenty loopback pages and 23 is the found.test link, added last.
    for (EntryId id = 3; id <= 23; ++id) {
        EXPECT_EQ(f.sink.statusOf(id), Good) << id;
    }
    // A .test name is answered by the test resolver, through curl's resolver threads.
    EXPECT_GE(TarnwickTestResolverLookups() - lookupsBefore, 3);
    EXPECT_EQ(server.requests("/named"), 1);
    // The lookups hang for 20 s; the run is over long before (each is given up at the wait).
    EXPECT_LT(f.seconds, 10.0);
}

// Twelve hanging names against eight probes at once: if a waiting lookup held a probe's place, the
// first eight would block every page until their 4 s wait ran out.
TEST(RealWeb, LinksWithHangingLookupsHoldNoOneBack) {
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    Reply quick = Status(200);
    // Forty pages, four at a time, 20 ms each, come to ten rounds or about 200 ms, far below the
    // 4000 ms after which the lookups are given up.
    quick.delayMs = 20;
    server.route("*", {quick});
    std::vector<std::pair<QString, int>> entries;
    // More hanging names than probes at once, ahead of the others in the list.
    for (int i = 0; i < 12; ++i) {
        // The number makes each host name different, so these are twelve lookups and not one
        // shared by twelve links.
        entries.push_back({QStringLiteral("http://hang-h%1.test/x").arg(i), 1});
    }
    for (int i = 0; i < 40; ++i) {
        entries.push_back({Q(server.url("/p" + std::to_string(i))), 1});
    }
    const Finished f = RunEngine(Items(entries), LoopbackOptions(4000, 8, 4));
    EXPECT_EQ(f.sink.text, CompletionText(52, 12));
    // Every other link had its verdict before the first lookup was given up.
    ASSERT_EQ(f.sink.all.size(), 52);
    // The sink keeps results in order of arrival, not list order. The hanging links are first in
    // the list, yet must fill places 40 to 51 here.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(f.sink.all[i].status, Good) << f.sink.all[i].url.toStdString();
    }
    for (int i = 40; i < 52; ++i) {
        EXPECT_EQ(f.sink.all[i].reason, QStringLiteral("name lookup timed out"));
    }
}

// Times the destruction of a checker while its lookups are still hanging.
TEST(RealWeb, ClosingTheCheckerDoesNotWaitForHangingLookups) {
    auto checker = std::make_unique<LinkChecker>();
    QList<RunItem> items;
    for (int i = 0; i < 3; ++i) {
        items.append(RunItem{static_cast<EntryId>(i + 1),
                             QStringLiteral("http://hang-%1.test/x").arg(i), 1});
    }
    // With a 15 s wait, no lookup can be given up within the 2 s allowed below, so a fast close
    // cannot come from a timeout that happened to fall due.
    RunOptions options = LoopbackOptions(15000);
    ASSERT_TRUE(checker->start(items, options));
    QThread::msleep(300);  // the lookups are under way
    const auto started = Clock::now();
    checker.reset();
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
}

// Counts how often the engine wakes with nothing to do while all its links are waiting on silent
// servers.
TEST(RealWeb, StalledLinksDoNotSpin) {
    HttpTestServer first;
    HttpTestServer second;
    ASSERT_TRUE(first.listening() && second.listening());
    Reply stalled = Status(200);
    // The answer would come after 5 s but the wait is 300 ms, so every link ends in a timeout.
    stalled.delayMs = 5000;
    first.route("*", {stalled});
    second.route("*", {stalled});
    std::vector<std::pair<QString, int>> entries;
    for (int i = 0; i < 8; ++i) {
        // Odd numbers go to the second server and even ones to the first, four links each. With
        // two per host at once, each server's links need two rounds of waiting.
        const HttpTestServer& s = i % 2 ? second : first;
        entries.push_back({Q(s.url("/s" + std::to_string(i))), 1});
    }
    const Finished f = RunEngine(Items(entries), LoopbackOptions(300, 64, 2));
    EXPECT_EQ(f.sink.text, CompletionText(8, 8));
    EXPECT_EQ(first.totalRequests() + second.totalRequests(), 8);  // a timeout is not retried
    // The allowance grows with the run's length: a run of 0.6 s may wake idly 10 + 12 = 22 times.
    // A loop that polls without sleeping would pass that many times over.
    EXPECT_LE(f.idleWakeups, 10 + static_cast<std::int64_t>(20 * f.seconds))
        << f.idleWakeups << " idle wake-ups in " << f.seconds << " s";
}

TEST(RealWeb, RateLimitsAndPermanentMovesSayWhatHappened) {
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    // The server asks for 100000 s, more than a day, against a wait of 5 s. The link must be
    // reported at once with that number, after a single request.
    server.route("/limited", {Status(429, "Retry-After: 100000\r\n")});
    server.route("/old", {Status(301, "Location: /mid\r\n")});
    server.route("/mid", {Status(308, "Location: /new\r\n")});
    server.route("/new", {Status(200)});
    server.route("/elsewhere", {Status(302, "Location: /new\r\n")});
    const Finished f = RunEngine(Items({{Q(server.url("/limited")), 1},
                                        {Q(server.url("/old")), 1},
                                        {Q(server.url("/elsewhere")), 1}}),
                                 LoopbackOptions(5000));
    const LinkResult* limited = f.sink.resultOf(1);
    ASSERT_NE(limited, nullptr);
    EXPECT_EQ(limited->status, Bad);
    EXPECT_EQ(limited->reason, QStringLiteral("rate limited (Retry-After 100000 s)"));
    EXPECT_EQ(server.requests("/limited"), 1);
    EXPECT_LT(f.seconds, 4.0);  // not waited out
    const LinkResult* moved = f.sink.resultOf(2);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->status, Good);
    // Both hops, 301 and then 308, are permanent, so the reason names the end of the chain, /new,
    // and not the stop in between, /mid.
    EXPECT_EQ(moved->reason,
              QStringLiteral("HTTP 200, moved permanently to ") + Q(server.url("/new")));
    EXPECT_EQ(moved->redirects, 2);
    const LinkResult* temporary = f.sink.resultOf(3);
    ASSERT_NE(temporary, nullptr);
    // A 302 is temporary, so the reason stays plain although the final address is recorded just
    // the same.
    EXPECT_EQ(temporary->reason, QStringLiteral("HTTP 200"));
    EXPECT_EQ(temporary->finalUrl, Q(server.url("/new")));
}

TEST(RealWeb, SendsUrlsEncodedAndKeepsTheListsSpelling) {
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    // The route is the encoded form the server must see: a space becomes %20, the umlaut its two
    // UTF-8 bytes %C3%A4, and the lone percent sign %25. The first ? stays, as it starts the
    // query.
    server.route("/a%20b%7B%7D%7C%5E%60%22%3C%3E%5C?q=%C3%A4%25", {Status(200)});
    const QString written = Q(server.url("/a b{}|^`\"<>\\?q=\u00e4%"));
    const Finished f = RunEngine(Items({{written, 1}}));
    ASSERT_EQ(f.sink.all.size(), 1);
    EXPECT_EQ(f.sink.all[0].status, Good) << f.sink.all[0].reason.toStdString();
    // The result must carry the address exactly as listed; the encoding is for the request only.
    EXPECT_EQ(f.sink.all[0].url, written);
}

class TlsTrust : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_server.listening());
        m_server.route("*", {Reply{.keepAlive = true}});
        QFile ca(m_dir.filePath(QStringLiteral("ca.pem")));
        ASSERT_TRUE(ca.open(QIODevice::WriteOnly));
        ca.write(QByteArray::fromStdString(m_server.certificate().caPem));
        ca.close();
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("certs")));
        ASSERT_TRUE(QFile::copy(
            ca.fileName(),
            m_dir.filePath(QStringLiteral("certs/") + Q(m_server.certificate().caHashName))));
    }
    QByteArray path(const char* name) const {
        return m_dir.filePath(QString::fromLatin1(name)).toUtf8();
    }
    ProbeSetup setup(TrustSettings trust) const {
        ProbeSetup s;
        s.trust = std::move(trust);
        s.identity = DefaultIdentity();
        return s;
    }

    QTemporaryDir m_dir;
    HttpTestServer m_server{testing::MakeServerCertificate()};
};

// Runs the same link under four trust settings. Only the two that name the CA, as a file or as a
// folder, may give Good.
TEST_F(TlsTrust, APrivateCaIsTrustedOnlyWhereItIsNamed) {
    struct Case {
        const char* name;
        TrustSettings trust;
        int status;
        QString reason;  // of a Bad result
    };
    const std::vector<Case> cases = {
        // The server sends its certificate alone, and its issuer is in no store.
        {"the system's store alone", TrustSettings{}, Bad,
         QStringLiteral("certificate chain incomplete")},
        {"a certificates file", TrustSettings{path("ca.pem"), {}}, Good, {}},
        {"a certificates folder", TrustSettings{{}, path("certs")}, Good, {}},
        {"a certificates file that is not there", TrustSettings{path("none.pem"), {}}, Bad,
         QStringLiteral("trusted certificates file cannot be read: ") +
             QString::fromLocal8Bit(path("none.pem"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trust settings are handed over when the prober is made, so each case needs a prober
        // of its own.
        CurlProber prober(setup(c.trust));
        const Finished f =
            RunEngine(Items({{Q(m_server.url("/tls")), 1}}), LoopbackOptions(), prober);
        ASSERT_EQ(f.sink.all.size(), 1);
        EXPECT_EQ(f.sink.all[0].status, c.status) << f.sink.all[0].reason.toStdString();
        // Only Bad cases carry an expected reason; for Good ones the field is empty and is not
        // compared.
        if (c.status == Bad) {
            EXPECT_EQ(f.sink.all[0].reason, c.reason);
        }
    }
}

TEST_F(TlsTrust, ManyLinksOnOneHostShareConnections) {
    CurlProber prober(setup(TrustSettings{path("ca.pem"), {}}));
    std::vector<std::pair<QString, int>> entries;
    for (int i = 0; i < 40; ++i) {
        entries.push_back({Q(m_server.url("/p" + std::to_string(i))), 1});
    }
    const Finished f = RunEngine(Items(entries), LoopbackOptions(5000, 16, 4), prober);
    EXPECT_EQ(f.sink.text, CompletionText(40, 0));
    EXPECT_EQ(m_server.totalRequests(), 40);
    EXPECT_LE(m_server.connections(), 4);
}

TEST(TlsSessions, ASecondConnectionToAHostResumesTheSession) {
    // A server that closes each connection after one answer: every link needs a new one.
    HttpTestServer server(testing::MakeServerCertificate());
    ASSERT_TRUE(server.listening());
    server.route("*", {Reply{}});
    QTemporaryDir dir;
    QFile ca(dir.filePath(QStringLiteral("ca.pem")));
    ASSERT_TRUE(ca.open(QIODevice::WriteOnly));
    ca.write(QByteArray::fromStdString(server.certificate().caPem));
    ca.close();
    ProbeSetup s;
    s.trust = TrustSettings{ca.fileName().toUtf8(), {}};
    s.identity = DefaultIdentity();
    CurlProber prober(s);
    std::vector<std::pair<QString, int>> entries;
    for (int i = 0; i < 5; ++i) {
        entries.push_back({Q(server.url("/p" + std::to_string(i))), 1});
    }
    const Finished f = RunEngine(Items(entries), LoopbackOptions(5000, 1, 1), prober);
    EXPECT_EQ(f.sink.text, CompletionText(5, 0));
    EXPECT_EQ(server.handshakes(), 5);
    EXPECT_EQ(server.resumed(), 4);
}

// Four workers share three hosts, so the limit of two per host has to hold across workers and not
// just within one.
TEST(SeveralWorkers, KeepThePerHostCapAndOneRequestPerUrl) {
    std::vector<std::unique_ptr<HttpTestServer>> servers;
    std::vector<std::pair<QString, int>> entries;
    Reply slow = Status(200);
    // The delay makes requests overlap; with instant answers the highest number at once could stay
    // low by luck.
    slow.delayMs = 20;
    for (int s = 0; s < 3; ++s) {
        servers.push_back(std::make_unique<HttpTestServer>());
        ASSERT_TRUE(servers.back()->listening());
        servers.back()->route("*", {slow});
        for (int i = 0; i < 30; ++i) {
            entries.push_back({Q(servers.back()->url("/p" + std::to_string(i))), 1});
        }
        entries.push_back({Q(servers.back()->url("/p0")), 1});  // the same URL again
    }
    ParallelProber prober;
    RecordingSink sink;
    std::atomic<StopMode> cancel{StopMode::None};
    RunOptions options = LoopbackOptions(5000, 32, 2);
    options.workers = 4;
    CheckRun run(Items(entries), options, prober, sink, cancel);
    run.exec();
    // Each server has 30 pages plus /p0 listed twice, so 3 * 31 = 93 entries get a verdict, while
    // each server sees only 30 requests.
    EXPECT_EQ(sink.text, CompletionText(93, 0));
    for (const auto& server : servers) {
        EXPECT_EQ(server->totalRequests(), 30);
        EXPECT_EQ(server->requests("/p0"), 1);
        EXPECT_LE(server->maxConcurrent(), 2);
        EXPECT_LE(server->connections(), 2);
    }
}

// Hosts taking turns, more of them than the probes at once: each keeps its connections
// while it has links to come, rather than losing them to the hosts checked in between.
TEST(SeveralWorkers, HostsTakingTurnsKeepTheirConnections) {
    constexpr int kHosts = 40;
    constexpr int kLinksEach = 5;
    constexpr int kPerHost = 2;
    std::vector<std::unique_ptr<HttpTestServer>> servers;
    for (int s = 0; s < kHosts; ++s) {
        servers.push_back(std::make_unique<HttpTestServer>());
        ASSERT_TRUE(servers.back()->listening());
        servers.back()->route("*", {Status(200)});
    }
    std::vector<std::pair<QString, int>> entries;
    for (int i = 0; i < kLinksEach; ++i) {
        // The page number is the outer loop, so the list visits all 40 hosts before it comes back
        // to the first. That puts 39 other hosts between two links of the same one.
        for (const auto& server : servers) {
            entries.push_back({Q(server->url("/p" + std::to_string(i))), 1});
        }
    }
    for (const int workers : {1, 3}) {
        SCOPED_TRACE(workers);
        // The servers live through both rounds and their counts keep growing, so the connections
        // of the round before are taken off. If 40 were opened before and 75 stand now, this round
        // opened 35.
        int before = 0;
        for (const auto& server : servers) {
            before += server->connections();
        }
        ParallelProber prober;
        RecordingSink sink;
        std::atomic<StopMode> cancel{StopMode::None};
        RunOptions options = LoopbackOptions(5000, 4, kPerHost);
        options.workers = workers;
        CheckRun run(Items(entries), options, prober, sink, cancel);
        run.exec();
        EXPECT_EQ(sink.text, CompletionText(kHosts * kLinksEach, 0));
        int opened = -before;
        for (const auto& server : servers) {
            opened += server->connections();
        }
        // The bound is 40 * 2 = 80 connections for 200 links; opening one for each link would give
        // 200.
        EXPECT_LE(opened, kHosts * kPerHost);
    }
}

// The jobs a run begins together reach their worker in one hand-over, whether the run hands
// them over itself or its next poll does.
TEST(SeveralWorkers, JobsBegunTogetherWakeTheirWorkerOnce) {
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    server.route("*", {Status(200)});
    constexpr int kJobs = 40;
    for (const bool handOver : {true, false}) {
        SCOPED_TRACE(handOver);
        ParallelProber prober;
        RunOptions options = LoopbackOptions(5000, kJobs, kJobs);
        options.workers = 2;
        prober.runStarted(options);
        for (int i = 0; i < kJobs; ++i) {
            ProbeJob job;
            job.token = static_cast<std::uint64_t>(i + 1);
            job.url = RequestUrl::Of(Q(server.url("/p" + std::to_string(i))));
            job.hostKey = job.url.key();
            job.waitMs = 5000;
            job.moreOfHost = i + 1 < kJobs;
            prober.begin(job);
        }
        if (handOver) {
            prober.handOver();
        }
        int good = 0;
        int answered = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (answered < kJobs && Clock::now() < deadline) {
            for (const ProbeDone& done : prober.poll(1000)) {
                ++answered;
                good += done.result.answer == 1 ? 1 : 0;
            }
        }
        EXPECT_EQ(answered, kJobs);
        EXPECT_EQ(good, kJobs);
        EXPECT_EQ(prober.workerWakeUps(), 1);
        prober.runEnded();
    }
}

TEST(SeveralWorkers, CancellingEndsTheRunWithoutWaitingForProbes) {
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    Reply stalled = Status(200);
    // The answers take 10 s and the wait is 15 s, so neither can end the run within the 3 s
    // allowed; only the cancel can.
    stalled.delayMs = 10000;
    server.route("*", {stalled});
    std::vector<std::pair<QString, int>> entries;
    for (int i = 0; i < 20; ++i) {
        entries.push_back({Q(server.url("/p" + std::to_string(i))), 1});
    }
    entries.push_back({QStringLiteral("http://hang-w.test/x"), 1});
    ParallelProber prober;
    RecordingSink sink;
    std::atomic<StopMode> stop{StopMode::None};
    RunOptions options = LoopbackOptions(15000, 8, 4);
    options.workers = 3;
    CheckRun run(Items(entries), options, prober, sink, stop);
    // exec() keeps this thread busy until the run ends, so the cancel has to come from another
    // one.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The mode is set before the wake-up: a run woken first could find nothing changed and go
        // back to sleep.
        stop = StopMode::DropUnderWay;
        prober.wake();
    });
    const auto started = Clock::now();
    run.exec();
    const auto took = Clock::now() - started;
    // The thread uses stop and prober by reference and must be joined before they go; destroying a
    // std::thread that is still joinable would also end the process.
    canceller.join();
    EXPECT_TRUE(sink.cancelled);
    EXPECT_EQ(sink.text, CancelText(21));
    // The cancel comes after 300 ms, before any page can answer, so all 21 entries (20 pages and
    // the hanging name) are left without a result.
    EXPECT_TRUE(sink.all.isEmpty());
    EXPECT_LT(took, std::chrono::seconds(3));
}

}  // namespace
}  // namespace tarnwick
