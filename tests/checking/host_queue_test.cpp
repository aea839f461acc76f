#include "host_queue.h"
#include "request_url.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using Clock = HostQueue::Clock;
using std::chrono::milliseconds;

HostKey Key(const char* hostAndPort) {
    const QString text = QString::fromLatin1(hostAndPort);
    const qsizetype colon = text.lastIndexOf(u':');
    return HostKey::Of(text.left(colon), text.mid(colon + 1).toInt());
}

TEST(HostQueue, StartsWhatIsDueUpToThePerHostCapInTheOrderQueued) {
    HostQueue q(2);
    const auto t = Clock::now();
    // Jobs 0, 1 and 2 compete for the two slots of a:80, so 2 has to wait.
    for (int i = 0; i < 3; ++i) {
        q.push(Key("a:80"), i, t);
    }
    q.push(Key("b:80"), 10, t);
    EXPECT_EQ(q.take(t), 0);
    EXPECT_EQ(q.take(t), 1);
    EXPECT_EQ(q.take(t), 10);  // a:80 is full
    EXPECT_EQ(q.take(t), std::nullopt);
    EXPECT_EQ(q.nextDue(), std::nullopt);  // what waits, waits for a release, not a time
    q.release(Key("a:80"));
    EXPECT_EQ(q.nextDue(), t);
    EXPECT_EQ(q.take(t), 2);
    EXPECT_EQ(q.queued(), 0);
}

TEST(HostQueue, ARetryStartsWhenDueAndItsHostHasRoomNotBefore) {
    HostQueue q(4);
    const auto t = Clock::now();
    q.push(Key("a:80"), 1, t + milliseconds(500));
    EXPECT_EQ(q.take(t), std::nullopt);
    EXPECT_EQ(q.nextDue(), t + milliseconds(500));
    q.push(Key("a:80"), 2, t);
    EXPECT_EQ(q.take(t), 2);  // due first, though queued later
    // One of four slots is in use, so it was the due time alone that held job 1 back.
    EXPECT_EQ(q.take(t + milliseconds(500)), 1);
}

TEST(HostQueue, PortsAreSeparateHostsAndDrainEmptiesIt) {
    HostQueue q(1);
    const auto t = Clock::now();
    q.push(Key("a:8001"), 1, t);
    q.push(Key("a:8002"), 2, t);
    q.push(Key("a:8002"), 3, t);
    EXPECT_EQ(q.take(t), 1);
    EXPECT_EQ(q.take(t), 2);
    EXPECT_EQ(q.take(t), std::nullopt);
    // Jobs 1 and 2 are under way and no longer queued; 3 was waiting for the single slot of
    // a:8002.
    EXPECT_EQ(q.drain(), std::vector<int>{3});
    EXPECT_EQ(q.queued(), 0);
    EXPECT_EQ(q.nextDue(), std::nullopt);
}

TEST(HostQueue, AdmitsAtMostParallelInAllNotCountingThoseWaitingForANameUpToThreeTimes) {
    HostQueue q(4, 2);
    const auto t = Clock::now();
    // Each job has a host of its own, so the cap of 4 per host never applies and only the 2 in all
    // does.
    for (int i = 0; i < 12; ++i) {
        q.push(HostKey::Of(QStringLiteral("h%1").arg(i), 80), i, t);
    }
    EXPECT_EQ(q.take(t), 0);
    EXPECT_EQ(q.take(t), 1);
    EXPECT_TRUE(q.full());
    EXPECT_EQ(q.take(t), std::nullopt);
    EXPECT_EQ(q.nextDue(), std::nullopt);  // nothing is due while there is no room
    q.setWaitingForNames(1);
    // The one waiting for a name is not counted, so 2 + 1 may be under way.
    EXPECT_EQ(q.take(t), 2);
    EXPECT_EQ(q.take(t), std::nullopt);
    q.setWaitingForNames(100);  // counts as 6: at most 8 under way in all
    for (int i = 3; i < 8; ++i) {
        EXPECT_EQ(q.take(t), i);
    }
    EXPECT_EQ(q.take(t), std::nullopt);
    q.setWaitingForNames(0);
    q.release(HostKey::Of(QStringLiteral("h0"), 80));
    EXPECT_EQ(q.take(t), std::nullopt);  // 7 under way, 2 allowed
    // Jobs 0 to 7 have started, which leaves 8 to 11.
    EXPECT_EQ(q.queued(), 4);
}

TEST(HostQueue, AHostWithARateStartsOneProbeEachIntervalAndOthersAreNotHeldBack) {
    HostQueue q(4);
    // A perHost of 0 keeps the queue's own cap of 4, so the interval is what limits this host.
    q.limit(Key("api:443"), {.perHost = 0, .interval = milliseconds(500)});
    const auto t = Clock::now();
    for (int i = 0; i < 3; ++i) {
        q.push(Key("api:443"), i, t);
    }
    q.push(Key("www:443"), 10, t);
    EXPECT_EQ(q.take(t), 0);
    EXPECT_EQ(q.take(t), 10);  // the rate is api's alone
    EXPECT_EQ(q.take(t), std::nullopt);
    EXPECT_EQ(q.nextDue(), t + milliseconds(500));  // the run sleeps until then
    EXPECT_EQ(q.take(t + milliseconds(499)), std::nullopt);
    EXPECT_EQ(q.take(t + milliseconds(500)), 1);
    // A retry due now waits for the interval too; one due later keeps its own time.
    q.push(Key("api:443"), 3, t + milliseconds(2000));
    EXPECT_EQ(q.take(t + milliseconds(999)), std::nullopt);
    EXPECT_EQ(q.take(t + milliseconds(1000)), 2);
    // Job 2 started at 1000 ms, so the interval would allow the next at 1500; job 3 is due at
    // 2000, and the later time wins.
    EXPECT_EQ(q.nextDue(), t + milliseconds(2000));
    EXPECT_EQ(q.take(t + milliseconds(2000)), 3);
}

TEST(HostQueue, AHostsOwnCapTakesThePlaceOfThePerHostCap) {
    struct Case {
        int own;
        int started;  // of 8 queued, before any release
    };
    // An own cap below the queue's 3, one above it, and 0, which leaves the 3 in force.
    for (const Case& c : {Case{1, 1}, Case{6, 6}, Case{0, 3}}) {
        SCOPED_TRACE(c.own);
        HostQueue q(3);
        q.limit(Key("a:80"), {.perHost = c.own, .interval = {}});
        const auto t = Clock::now();
        for (int i = 0; i < 8; ++i) {
            q.push(Key("a:80"), i, t);
        }
        int started = 0;
        while (q.take(t)) {
            ++started;
        }
        EXPECT_EQ(started, c.started);
        q.release(Key("a:80"));
        // Numbers start at 0, so after jobs 0 to started - 1 the next one is job number started.
        EXPECT_EQ(q.take(t), c.started);
    }
}

// The hash that splits a list across machines is pinned: every machine and every build must
// put a host in the same part, so it may never depend on a seed, the platform or the run.
TEST(HostKey, StableHashIsTheSameEverywhereAndFollowsTheKeyTheRequestsUse) {
    const struct {
        const char* url;
        std::uint64_t hash;
    } cases[] = {
        {"https://Example.COM/a?b", 0xf83ee1a6f92e7c9dULL},  // example.com:443
        {"HTTPS://example.com:443/other", 0xf83ee1a6f92e7c9dULL},
        {"http://127.0.0.1:8080/", 0x1cf0caae52b457ccULL},
        {"http://b\u00fccher.example/", 0x2db27e64ebf58252ULL},  // xn--bcher-kva.example:80
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(StableHash(RequestUrl::Of(QString::fromUtf8(c.url)).key()), c.hash);
    }
}

}  // namespace
}  // namespace tarnwick
