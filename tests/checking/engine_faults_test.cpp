// The engine when the machine refuses it threads or libcurl refuses it a transfer (the test
// faults library makes the calls fail for real): the probe or the run ends with the reason,
// and nothing waits for what never started.
#include "check_run.h"
#include "curl_prober.h"
#include "fake_prober.h"
#include "http_test_server.h"
#include "link_checker.h"
#include "parallel_prober.h"
#include "run_helpers.h"
#include "test_faults.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

namespace tarnwick {
namespace {

using testing::ClearFaultsAtExit;
using testing::HttpTestServer;
using testing::Items;
using testing::Q;
using testing::RecordingSink;
using testing::Reply;
using Clock = std::chrono::steady_clock;

// The sanitizers' runtimes start a thread of their own along with the first thread of the
// process; it is made here, before any thread is refused.
void StartAThread() {
    std::thread([] {}).join();
}

RecordingSink RunWith(UrlProber& prober, QList<RunItem> items, RunOptions options) {
    RecordingSink sink;
    std::atomic<StopMode> cancel{StopMode::None};
    CheckRun run(std::move(items), options, prober, sink, cancel);
    run.exec();
    return sink;
}

RunOptions Options(int parallel, int workers) {
    RunOptions o;
    o.waitMs = 3000;
    o.parallel = parallel;
    o.perHost = 4;
    o.workers = workers;
    return o;
}

TEST(NoThreadForTheRun, TheCheckerDoesNotStartAndSaysWhyThenStartsWhenItCan) {
    ClearFaultsAtExit clear;
    StartAThread();
    LinkChecker checker(std::make_shared<testing::FakeProber>());
    QSignalSpy finished(&checker, &LinkChecker::finished);
    const QList<RunItem> items = Items({{QStringLiteral("http://a.test/x"), 1}});

    const int refusedBefore = TarnwickTestRefusedCalls();
    TarnwickTestAllowThreads(0);
    EXPECT_FALSE(checker.start(items, RunOptions{}));
    TarnwickTestAllowThreads(-1);
    EXPECT_EQ(TarnwickTestRefusedCalls(), refusedBefore + 1);
    EXPECT_FALSE(checker.isRunning());
    EXPECT_EQ(checker.startError(), QStringLiteral("no thread for the check could be made (%1)")
                                        .arg(QString::fromLocal8Bit(std::strerror(EAGAIN))));
    QTest::qWait(50);
    EXPECT_EQ(finished.count(), 0);  // a run that never began never ends

    ASSERT_TRUE(checker.start(items, RunOptions{}));
    EXPECT_TRUE(checker.startError().isEmpty());
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.at(0).at(0).toString(), CompletionText(1, 0));
}

// Links on three hosts, probed with four workers of which only some could be made.
struct WorkerCase {
    const char* name;
    int threadsAllowed;
    std::int32_t status;
    QString reason;
};

void PrintTo(const WorkerCase& c, std::ostream* os) {
    *os << c.name;
}

class WorkersRefused : public ::testing::TestWithParam<WorkerCase> {};

TEST_P(WorkersRefused, EveryLinkGetsAVerdictAndTheRunEnds) {
    ClearFaultsAtExit clear;
    HttpTestServer servers[3];
    std::vector<std::pair<QString, int>> entries;
    for (HttpTestServer& server : servers) {
        ASSERT_TRUE(server.listening());
        server.route("*", {Reply{}});
        for (int i = 0; i < 4; ++i) {
            entries.push_back({Q(server.url("/p" + std::to_string(i))), 1});
        }
    }
    ParallelProber prober;
    const int refusedBefore = TarnwickTestRefusedCalls();
    TarnwickTestAllowThreads(GetParam().threadsAllowed);
    const RecordingSink sink = RunWith(prober, Items(entries), Options(16, 4));
    TarnwickTestAllowThreads(-1);

    // The first worker that cannot be made is the last one tried.
    EXPECT_EQ(TarnwickTestRefusedCalls(), refusedBefore + 1);
    ASSERT_EQ(sink.all.size(), 12);
    for (const LinkResult& r : sink.all) {
        EXPECT_EQ(r.status, GetParam().status) << r.url.toStdString();
        EXPECT_EQ(r.reason, GetParam().reason) << r.url.toStdString();
    }
    const int bad = GetParam().status == Bad ? 12 : 0;
    EXPECT_EQ(sink.text, CompletionText(12, bad));
    int requests = 0;
    for (const HttpTestServer& server : servers) {
        requests += server.totalRequests();
    }
    EXPECT_EQ(requests, 12 - bad);
}

INSTANTIATE_TEST_SUITE_P(
    Threads, WorkersRefused,
    ::testing::Values(WorkerCase{"NoneMade", 0, Bad,
                                 QStringLiteral("no thread for the check could be made")},
                      WorkerCase{"OneMade", 1, Good, QStringLiteral("HTTP 200")},
                      WorkerCase{"ThreeMade", 3, Good, QStringLiteral("HTTP 200")}),
    [](const auto& info) { return info.param.name; });

// libcurl looks names up on a thread of its own for each lookup.
TEST(NoThreadForALookup, TheLinkIsBadWithTheReasonAfterItsRetry) {
    ClearFaultsAtExit clear;
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    server.route("*", {Reply{}});
    const QString byName = QStringLiteral("http://fast.test:%1/x").arg(server.port());
    const QString byAddress = Q(server.url("/y"));
    ParallelProber prober;
    TarnwickTestAllowThreads(1);  // the one worker
    const RecordingSink sink = RunWith(prober, Items({{byName, 1}, {byAddress, 1}}), Options(4, 1));
    TarnwickTestAllowThreads(-1);

    ASSERT_EQ(sink.all.size(), 2);
    EXPECT_EQ(sink.statusOf(1), Bad);
    EXPECT_EQ(sink.all[sink.all[0].id == 1 ? 0 : 1].reason,
              QStringLiteral("no thread for the name lookup could be made"));
    EXPECT_EQ(sink.statusOf(2), Good);
    EXPECT_EQ(server.requests("/x"), 0);
    EXPECT_GE(TarnwickTestRefusedCalls(), 2);  // the first try and its retry
}

// The n-th request handed to libcurl is refused; the link it belongs to is the first of two
// probed one after the other.
struct AddCase {
    const char* name;
    const char* path;  // of the first link
    int failingAdd;
    QString reason;
};

void PrintTo(const AddCase& c, std::ostream* os) {
    *os << c.name;
}

class MultiAddRefused : public ::testing::TestWithParam<AddCase> {};

TEST_P(MultiAddRefused, TheLinkIsBadWithTheReasonAndTheRunGoesOn) {
    ClearFaultsAtExit clear;
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    Reply moved;
    moved.status = 302;
    moved.headers = "Location: /ok\r\n";
    Reply missing;
    missing.status = 404;
    server.route("/moved", {moved});
    server.route("/", {missing});
    server.route("/ok", {Reply{}});
    server.route("/next", {Reply{}});
    ParallelProber prober;
    const int refusedBefore = TarnwickTestRefusedCalls();
    TarnwickTestFailMultiAdd(GetParam().failingAdd);
    const RecordingSink sink =
        RunWith(prober, Items({{Q(server.url(GetParam().path)), 1}, {Q(server.url("/next")), 1}}),
                Options(1, 1));
    TarnwickTestFailMultiAdd(0);

    EXPECT_EQ(TarnwickTestRefusedCalls(), refusedBefore + 1);
    ASSERT_EQ(sink.all.size(), 2);
    EXPECT_EQ(sink.statusOf(1), Bad);
    EXPECT_EQ(sink.all[0].reason, GetParam().reason);
    EXPECT_EQ(sink.statusOf(2), Good);
    EXPECT_EQ(sink.text, CompletionText(2, 1));
    EXPECT_EQ(server.requests("/next"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, MultiAddRefused,
    ::testing::Values(
        AddCase{"FirstRequest", "/ok", 1,
                QStringLiteral("the request could not be started (Out of memory)")},
        AddCase{"RedirectHop", "/moved", 2,
                QStringLiteral("the request could not be started (Out of memory)")},
        // The site root's connection test could not vouch for it: the probe's answer stands.
        AddCase{"SiteRootTest", "/", 2, QStringLiteral("HTTP 404")}),
    [](const auto& info) { return info.param.name; });

TEST(NoMultiHandle, EveryLinkIsBadWithTheReasonAndTheRunEnds) {
    ClearFaultsAtExit clear;
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    server.route("*", {Reply{}});
    std::vector<std::pair<QString, int>> entries;
    for (int i = 0; i < 6; ++i) {
        entries.push_back({Q(server.url("/p" + std::to_string(i))), 1});
    }
    entries.push_back({Q(server.url("/")), 1});  // a site root, with its connection test
    ParallelProber prober;
    TarnwickTestFailMultiInit(1);
    const RecordingSink sink = RunWith(prober, Items(entries), Options(8, 2));
    TarnwickTestFailMultiInit(0);

    ASSERT_EQ(sink.all.size(), 7);
    for (const LinkResult& r : sink.all) {
        EXPECT_EQ(r.status, Bad);
        EXPECT_EQ(r.reason, QStringLiteral("no HTTP client could be made"));
    }
    EXPECT_EQ(sink.text, CompletionText(7, 7));
    EXPECT_EQ(server.totalRequests(), 0);
}

// A prober without a multi handle still sleeps until its timeout or a wake-up: its worker
// would otherwise spin for the rest of the run.
TEST(NoMultiHandle, APollWithNothingToReportWaitsForItsTimeoutOrAWakeUp) {
    ClearFaultsAtExit clear;
    CurlProber prober;
    TarnwickTestFailMultiInit(1);
    prober.runStarted(RunOptions{});
    TarnwickTestFailMultiInit(0);

    ProbeJob job;
    job.token = 7;
    job.url = RequestUrl::Of(QStringLiteral("http://127.0.0.1:9/x"));
    prober.begin(job);
    const std::vector<ProbeDone> done = prober.poll(0);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].token, 7u);
    EXPECT_EQ(done[0].result.reason, QStringLiteral("no HTTP client could be made"));

    const auto before = Clock::now();
    EXPECT_TRUE(prober.poll(300).empty());
    EXPECT_GE(Clock::now() - before, std::chrono::milliseconds(300));

    auto woken = std::async(std::launch::async, [&prober] { return prober.poll(60000); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    prober.wake();
    ASSERT_EQ(woken.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(woken.get().empty());
    prober.runEnded();
}

// Many transfers under way at once are watched by one poll() for all their sockets, and
// only the ready ones are run: curl's own poll of every transfer on each pass would cost
// about as many calls per link as there are links under way. Without its wake-up pipe the
// prober still carries the run through, only waking more often.
TEST(ManyAtOnce, OnePollWatchesEveryTransferAndTheRunEndsWithoutAWakeUpPipe) {
    ClearFaultsAtExit clear;
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    Reply slow;
    slow.keepAlive = true;
    slow.delayMs = 10;
    server.route("*", {slow});
    constexpr int kLinks = 240;
    std::vector<std::pair<QString, int>> entries;
    for (int i = 0; i < kLinks; ++i) {
        entries.push_back({Q(server.url("/p" + std::to_string(i))), 1});
    }
    for (const bool pipes : {true, false}) {
        SCOPED_TRACE(pipes);
        CurlProber prober;
        RunOptions options = Options(48, 0);
        options.perHost = 48;
        const int refusedBefore = TarnwickTestRefusedCalls();
        TarnwickTestFailPipes(pipes ? 0 : 1);
        const long pollsBefore = TarnwickTestPollCalls();
        const RecordingSink sink = RunWith(prober, Items(entries), options);
        const long polls = TarnwickTestPollCalls() - pollsBefore;
        TarnwickTestFailPipes(0);

        EXPECT_EQ(sink.text, CompletionText(kLinks, 0));
        EXPECT_EQ(TarnwickTestRefusedCalls(), refusedBefore + (pipes ? 0 : 1));
        if (pipes) {
            EXPECT_LE(polls, 4 * kLinks) << polls << " polls for " << kLinks << " links";
        }
    }
}

}  // namespace
}  // namespace tarnwick
