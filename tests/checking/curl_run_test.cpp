/*
 * Drives complete check runs with the real curl prober against a local HTTP test server, over IPv4
 * and IPv6. Each test sets the replies for its paths, builds numbered items from the server's URLs
 * and hands them to RunToEnd, which returns once the run is over. The verdicts and closing text
 * collected by the sink are then compared with the requests the server counted, so both what was
 * reported and what went over the wire are checked.
 */
#include "check_run.h"
#include "curl_prober.h"
#include "http_test_server.h"
#include "run_helpers.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using testing::HttpTestServer;
using testing::Items;
using testing::LoopbackOptions;
using testing::Q;
using testing::RecordingSink;
using testing::Reply;
using Family = HttpTestServer::Family;

// The run works on references to the prober, the sink and the cancel flag, so they are declared
// before it and destroyed after it. The flag stays at None, so no run here is stopped early.
RecordingSink RunToEnd(QList<RunItem> items, RunOptions options) {
    CurlProber prober;
    RecordingSink sink;
    std::atomic<StopMode> cancel{StopMode::None};
    CheckRun run(std::move(items), options, prober, sink, cancel);
    run.exec();
    return sink;
}

class CurlRunTest : public ::testing::TestWithParam<Family> {
protected:
    // googletest builds a new fixture for each test, so routes and request counts start afresh.
    HttpTestServer server{GetParam()};
};

TEST_P(CurlRunTest, ASiteRootAnswering404OnAnOpenPortIsGoodByTheFallback) {
    ASSERT_TRUE(server.listening());
    const QString root = Q(server.url("/"));
    const QString bare = Q(server.origin());
    const RecordingSink sink = RunToEnd(Items({{root, 1}, {bare, 1}}), LoopbackOptions());
    EXPECT_EQ(sink.statusOf(1), Good);
    EXPECT_EQ(sink.statusOf(2), Bad);
    // Both spellings ask for the path "/", hence two requests. Only the one written with the slash
    // gets the fallback, so one of the two entries is bad.
    EXPECT_EQ(server.requests("/"), 2);
    EXPECT_EQ(sink.text, CompletionText(2, 1));
}

TEST_P(CurlRunTest, A429WithRetryAfterIsGoodAfterTheRetry) {
    Reply busy;
    busy.status = 429;
    busy.headers = "Retry-After: 1\r\n";
    // The replies are given in order: the first request gets the 429, the second the default
    // reply.
    server.route("/busy", {busy, Reply{}});
    const RecordingSink sink = RunToEnd(Items({{Q(server.url("/busy")), 1}}), LoopbackOptions());
    EXPECT_EQ(sink.statusOf(1), Good);
    EXPECT_EQ(server.requests("/busy"), 2);
    EXPECT_EQ(sink.text, CompletionText(1, 0));
}

TEST_P(CurlRunTest, FollowsRedirectsOfManyProbesAtOnce) {
    Reply first;
    first.status = 302;
    first.headers = "Location: /second\r\nContent-Length: 1000000000\r\n";
    // The redirect announces a billion bytes and its body never ends, so a prober that read it
    // through before following Location could not finish within the wait.
    first.body = Reply::Body::Endless;
    first.keepAlive = true;
    Reply second;
    second.status = 301;
    second.headers = "Location: /ok\r\n";
    Reply missing;
    missing.status = 404;
    server.route("/second", {second});
    server.route("/ok", {Reply{}});
    server.route("/gone", {missing});
    std::vector<std::pair<QString, int>> entries;
    for (int i = 0; i < 6; ++i) {
        const std::string path = "/first" + std::to_string(i);
        server.route(path, {first});
        entries.push_back({Q(server.url(path)), 1});
    }
    entries.push_back({Q(server.url("/gone")), 1});
    // Seven links stay below both limits of 8, so the redirects can all be under way together.
    const RecordingSink sink = RunToEnd(Items(entries), LoopbackOptions(3000, 8, 8));
    for (EntryId id = 1; id <= 6; ++id) {
        EXPECT_EQ(sink.statusOf(id), Good) << "entry " << id;
    }
    EXPECT_EQ(sink.statusOf(7), Bad);
    EXPECT_EQ(server.requests("/ok"), 6);
    EXPECT_EQ(sink.text, CompletionText(7, 1));
}

TEST_P(CurlRunTest, TheSameUrlTwiceIsRequestedOnce) {
    server.route("/page", {Reply{}});
    const QString url = Q(server.url("/page"));
    const RecordingSink sink = RunToEnd(Items({{url, 1}, {url, 1}}), LoopbackOptions());
    EXPECT_EQ(server.requests("/page"), 1);
    EXPECT_EQ(sink.statusOf(1), Good);
    EXPECT_EQ(sink.statusOf(2), Good);
    EXPECT_EQ(sink.text, CompletionText(2, 0));
}

TEST_P(CurlRunTest, KeepsToThePerHostLimitOnTheWire) {
    Reply slow;
    // The delay keeps requests open long enough to overlap. With 8 allowed in all but 3 per host,
    // it is the host limit that holds them back.
    slow.delayMs = 150;
    server.route("*", {slow});
    std::vector<std::pair<QString, int>> entries;
    for (int i = 0; i < 12; ++i) {
        entries.push_back({Q(server.url("/p" + std::to_string(i))), 1});
    }
    const RecordingSink sink = RunToEnd(Items(entries), LoopbackOptions(3000, 8, 3));
    EXPECT_EQ(server.totalRequests(), 12);
    EXPECT_LE(server.maxConcurrent(), 3);
    EXPECT_EQ(sink.text, CompletionText(12, 0));
}

TEST_P(CurlRunTest, AHangingLinkIsAskedOnceAndCostsTheWaitOnce) {
    Reply slow;
    slow.delayMs = 10000;
    server.route("/slow", {slow});
    const auto started = std::chrono::steady_clock::now();
    const RecordingSink sink = RunToEnd(Items({{Q(server.url("/slow")), 1}}), LoopbackOptions(500));
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(sink.all.size(), 1);
    EXPECT_EQ(sink.all[0].status, Bad);
    EXPECT_EQ(sink.all[0].reason, QStringLiteral("timed out after 0.5 s"));
    EXPECT_EQ(sink.all[0].kind, ResultKind::Timeout);
    // The count is what rules out a retry: two waits of 500 ms would still fit the time bound
    // below.
    EXPECT_EQ(server.requests("/slow"), 1);
    // A generous bound: the wait once and a second, far from the server's 10 s.
    EXPECT_LT(took, std::chrono::milliseconds(500 + 1000));
}

INSTANTIATE_TEST_SUITE_P(Loopback, CurlRunTest, ::testing::Values(Family::V4, Family::V6),
                         [](const auto& info) {
                             return info.param == Family::V4 ? "IPv4" : "IPv6";
                         });

}  // namespace
}  // namespace tarnwick
