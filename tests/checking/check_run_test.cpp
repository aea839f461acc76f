/*
 * Runs whole link checks against a scripted prober in place of the network, and compares what
 * reaches the sink with what the prober saw begin. A test scripts answers with delays per URL,
 * builds the entries and options, runs the check to its end on the calling thread, and then reads
 * results, closing text and the order of the probes. That covers counting, both ways of
 * cancelling, the limits on parallel probes, retries and their waits, the connection attempt for
 * site roots, and rules for single sites. Entry ids are the positions in the list, counted from 1.
 */
#include "check_run.h"
#include "fake_prober.h"
#include "run_helpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace tarnwick {
namespace {

using testing::FakeAnswer;
using testing::FakeProber;
using testing::Items;
using testing::RecordingSink;

// With the default of 64 per host, the host limit stays out of the way in tests with short lists;
// tests about that limit pass a smaller number.
RunOptions Options(int parallel, int perHost = 64, int singleLink = 0, int waitMs = 5000) {
    RunOptions o;
    o.SingleLink = singleLink;
    o.waitMs = waitMs;
    o.parallel = parallel;
    o.perHost = perHost;
    return o;
}

// Runs to the end on this thread, each report passed on at once.
RecordingSink RunToEnd(QList<RunItem> items, RunOptions options, FakeProber& prober,
                       std::atomic<StopMode>* cancel = nullptr) {
    RecordingSink sink;
    // Used when the caller passes no flag. Both flag and sink are handed to the run by reference,
    // so they have to live until exec() has returned.
    std::atomic<StopMode> never{StopMode::None};
    CheckRun run(std::move(items), options, prober, sink, cancel ? *cancel : never,
                 Batching{0, 256});
    run.exec();
    return sink;
}

// Unless the finding or another field is set afterwards, the answer is a plain HTTP status that
// arrives after `delayMs`.
FakeAnswer Status(int status, int delayMs = 2) {
    FakeAnswer a;
    a.status = status;
    a.delayMs = delayMs;
    return a;
}

// The expected texts are spelled out here, runs of blanks included, because the other tests build
// their expectations with these same functions and would not notice a changed wording.
TEST(CheckTexts, AreWrittenByteForByte) {
    EXPECT_EQ(ProgressText(QStringLiteral("https://example.com/")),
              QStringLiteral("  Validating Link:  https://example.com/"));
    EXPECT_EQ(CompletionText(12, 3),
              QStringLiteral("  Link check completed.    Links Checked:  12    Bad URLs:  3"));
    EXPECT_EQ(CompletionText(0, 0),
              QStringLiteral("  Link check completed.    Links Checked:  0    Bad URLs:  0"));
    EXPECT_EQ(CancelText(4),
              QStringLiteral("  Link checking cancelled!    4 threads not checked."));
}

struct CountCase {
    const char* name;
    // URL and selection value. Any value but 0 selects the entry: the first case uses both 1 and
    // -1.
    std::vector<std::pair<QString, int>> items;
    int singleLink;
    std::vector<EntryId> badIds;
    std::vector<EntryId> goodIds;
    // Probes started, which can be fewer than the links counted as checked: a file URL or an empty
    // one is Bad without a request.
    int begins;
    QString text;
    // Expected in the cases where no link was checked at all.
    bool beep;
};

TEST(CheckRun, CountsTextsAndVerdictsAreTheSameOneAfterAnotherAndConcurrently) {
    const QString a = QStringLiteral("http://a.test/1");
    const QString b = QStringLiteral("http://b.test/2");
    const QString missing = QStringLiteral("http://c.test/missing");
    // In the first case `a` is probed and Good, `b` is passed over, and `missing` answers 404: two
    // probes, and a text with 2 checked and 1 bad. With SingleLink set, the selection values no
    // longer matter, so an entry with 0 is probed too.
    const std::vector<CountCase> cases = {
        {"two of three selected, one bad",
         {{a, 1}, {b, 0}, {missing, -1}},
         0,
         {3},
         {1},
         2,
         CompletionText(2, 1),
         false},
        {"nothing selected", {{a, 0}, {b, 0}}, 0, {}, {}, 0, CompletionText(0, 0), true},
        {"empty range", {}, 0, {}, {}, 0, CompletionText(0, 0), true},
        {"SingleLink probes an unselected entry",
         {{a, 0}},
         1,
         {},
         {1},
         1,
         CompletionText(1, 0),
         false},
        {"SingleLink probes every entry",
         {{a, 0}, {missing, 1}},
         1,
         {2},
         {1},
         2,
         CompletionText(2, 1),
         false},
        {"a file URL is bad at once, nothing requested",
         {{QStringLiteral("file:///etc/passwd"), 1}},
         0,
         {1},
         {},
         0,
         CompletionText(1, 1),
         false},
        {"an empty URL is bad", {{QString(), 1}}, 0, {1}, {}, 0, CompletionText(1, 1), false},
    };
    for (const CountCase& c : cases) {
        // The same expectations hold with one probe at a time and with 64, so neither counts nor
        // verdicts may depend on the order in which answers come in.
        for (int parallel : {1, 64}) {
            SCOPED_TRACE(std::string(c.name) + ", parallel " + std::to_string(parallel));
            FakeProber prober;
            // Only this URL has a script; the others rely on the prober's unscripted answer, which
            // has to count as Good.
            prober.script(missing, {Status(404)});
            const RecordingSink sink =
                RunToEnd(Items(c.items), Options(parallel, 4, c.singleLink), prober);
            EXPECT_EQ(sink.text, c.text);
            EXPECT_EQ(sink.beep, c.beep);
            EXPECT_FALSE(sink.cancelled);
            EXPECT_EQ(sink.finishedCount, 1);
            EXPECT_FALSE(sink.resultsAfterFinish);
            EXPECT_EQ(prober.begun().size(), c.begins);
            // Comparing the total as well catches a result for an unselected entry or a second one
            // for the same entry, which the lookups by id below would miss.
            EXPECT_EQ(sink.all.size(), qsizetype(c.badIds.size() + c.goodIds.size()));
            for (EntryId id : c.badIds) {
                EXPECT_EQ(sink.statusOf(id), Bad) << "entry " << id;
            }
            for (EntryId id : c.goodIds) {
                EXPECT_EQ(sink.statusOf(id), Good) << "entry " << id;
            }
        }
    }
}

TEST(CheckRun, ResultsCarryTheSnapshottedUrlAndTheReason) {
    FakeProber prober;
    const QString url = QStringLiteral("http://a.test/gone");
    prober.script(url, {Status(404)});
    const RecordingSink sink = RunToEnd(Items({{url, 1}}), Options(4), prober);
    ASSERT_EQ(sink.all.size(), 1);
    EXPECT_EQ(sink.all[0].id, 1u);
    EXPECT_EQ(sink.all[0].url, url);
    EXPECT_EQ(sink.all[0].httpStatus, 404);
    EXPECT_EQ(sink.all[0].reason, QStringLiteral("HTTP 404"));
}

TEST(CheckRun, ShowsProgressForEachProbedEntryInListOrder) {
    FakeProber prober;
    const auto items = Items({{QStringLiteral("http://a.test/1"), 1},
                              {QStringLiteral("http://a.test/2"), 0},
                              {QStringLiteral("http://b.test/3"), 1}});
    // One probe at a time makes the order certain. The unselected second entry must leave no
    // progress text.
    const RecordingSink sink = RunToEnd(items, Options(1), prober);
    EXPECT_EQ(sink.progressTexts,
              QStringList({QStringLiteral("  Validating Link:  http://a.test/1"),
                           QStringLiteral("  Validating Link:  http://b.test/3")}));
}

struct CancelCase {
    const char* name;
    int parallel;
    std::vector<int> selected;
    // Counts probes and not entries: with the selection 1, 0, 1 the second probe is that of entry
    // 3.
    int cancelAtBegin;  // cancel once the n-th probe has begun
    // Entries that still get a result, among them the ones under way when the cancel came.
    std::vector<EntryId> marked;
    QString text;
    bool cancelled;
};

TEST(CheckRun, CancelFinishesWhatIsUnderWayAndCountsEveryEntryLeft) {
    // In the first case the second probe is entry 3's. It is finished, and entries 4, 5 and 6 are
    // left, so the text says 3 although entry 5 was not selected; entry 2 had already been passed
    // and does not count. In the last case nothing is left after entry 3, so the run ends as
    // completed and not as cancelled.
    const std::vector<CancelCase> cases = {
        {"one after another, cancel during the second probe",
         1,
         {1, 0, 1, 1, 0, 1},
         2,
         {1, 3},
         CancelText(3),
         true},
        {"concurrent, cancel during the first probe",
         4,
         {1, 0, 1, 1, 0, 1},
         1,
         {1},
         CancelText(5),
         true},
        {"unselected entries left still count", 1, {1, 0, 0}, 1, {1}, CancelText(2), true},
        {"cancel during the last probe completes the run",
         1,
         {1, 0, 1},
         2,
         {1, 3},
         CompletionText(2, 0),
         false},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<QString, int>> entries;
        for (size_t i = 0; i < c.selected.size(); ++i) {
            // Each entry has a host of its own, so neither the host limit nor the sharing of
            // identical URLs affects the order. The path keeps the URLs from being site roots.
            entries.push_back({QStringLiteral("http://h%1.test/").arg(i) + QStringLiteral("page"),
                               c.selected[i]});
        }
        FakeProber prober;
        std::atomic<StopMode> cancel{StopMode::None};
        // The flag is set from within the start of a probe, so that probe is certain to be under
        // way when the run sees the cancel.
        prober.onBegin([&](int n) {
            if (n == c.cancelAtBegin) {
                cancel = StopMode::FinishUnderWay;
            }
        });
        const RecordingSink sink = RunToEnd(Items(entries), Options(c.parallel), prober, &cancel);
        EXPECT_EQ(sink.text, c.text);
        EXPECT_EQ(sink.cancelled, c.cancelled);
        EXPECT_FALSE(sink.beep);
        ASSERT_EQ(sink.all.size(), qsizetype(c.marked.size()));
        for (EntryId id : c.marked) {
            EXPECT_EQ(sink.statusOf(id), Good) << "entry " << id;
        }
    }
}

TEST(CheckRun, CancelInAHurryDropsWhatIsUnderWayAndCountsItAsNotStarted) {
    const QString a = QStringLiteral("http://a.test/1"), b = QStringLiteral("http://b.test/2");
    const QString c = QStringLiteral("http://c.test/3"), d = QStringLiteral("http://d.test/4");
    FakeProber prober;
    prober.script(a, {Status(200, 5)});
    // A minute is far longer than the test should take: it ends quickly only if these two probes
    // are dropped and not waited for.
    prober.script(b, {Status(200, 60000)});
    prober.script(c, {Status(200, 60000)});
    std::atomic<StopMode> stop{StopMode::None};
    prober.onBegin([&](int n) {
        // With two probes at a time, the third can begin only after one has ended, and `a` with
        // its 5 ms is the one that does.
        if (n == 3) {  // a has finished, b and c are under way
            stop = StopMode::DropUnderWay;
            // The stop is set first and the wake comes after it, so a run roused from waiting for
            // the slow answers finds the new mode.
            prober.wake();
        }
    });
    RecordingSink sink;
    CheckRun run(Items({{a, 1}, {b, 1}, {c, 1}, {d, 1}}), Options(2), prober, sink, stop,
                 Batching{0, 256});
    run.exec();
    EXPECT_EQ(prober.begun(), QStringList({a, b, c}));
    // The two dropped probes and `d`, which never began, make up the 3 in the cancel text; only
    // `a` has a result.
    EXPECT_EQ(prober.droppedAtEnd(), 2);
    ASSERT_EQ(sink.all.size(), 1);
    EXPECT_EQ(sink.statusOf(1), Good);
    EXPECT_TRUE(sink.cancelled);
    EXPECT_EQ(sink.text, CancelText(3));
}

struct LimitCase {
    int parallel;
    int perHost;
    int hosts;
    int urlsPerHost;
    // The smallest of the overall limit, the host limit times the hosts, and the number of links.
    // For 64, 4, 5 and 10 that is 4 * 5 = 20; for 64, 64, 2 and 40 the 80 links are held to 64.
    int expectedMax;
};

TEST(CheckRun, NeverHasMoreThanParallelProbesOrPerHostToOneHost) {
    const std::vector<LimitCase> cases = {
        {64, 4, 5, 10, 20},  // the host limit binds
        {6, 4, 5, 10, 6},    // the overall limit binds
        {64, 2, 3, 10, 6},  {1, 4, 3, 5, 1}, {64, 64, 2, 40, 64},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE("parallel " + std::to_string(c.parallel) + " perHost " +
                     std::to_string(c.perHost));
        std::vector<std::pair<QString, int>> entries;
        // Grouped by host, so later hosts are reached only past the waiting ones.
        for (int h = 0; h < c.hosts; ++h) {
            for (int u = 0; u < c.urlsPerHost; ++u) {
                entries.push_back({QStringLiteral("http://host%1.test/%2").arg(h).arg(u), 1});
            }
        }
        FakeProber prober;
        for (const auto& [url, selected] : entries) {
            // The delay keeps probes open long enough to overlap, without which the highest count
            // would not be reached.
            prober.script(url, {Status(200, 5)});
        }
        const RecordingSink sink = RunToEnd(Items(entries), Options(c.parallel, c.perHost), prober);
        // Tested for equality, so a run that stays below its limits fails as well as one that goes
        // over them.
        EXPECT_EQ(prober.maxInFlight(), c.expectedMax);
        EXPECT_LE(prober.maxPerHost(), c.perHost);
        EXPECT_EQ(sink.all.size(), qsizetype(entries.size()));
        EXPECT_EQ(sink.text, CompletionText(static_cast<int>(entries.size()), 0));
    }
}

TEST(CheckRun, StartsInListOrderLettingOtherHostsPassABusyOne) {
    FakeProber prober;
    const QString a1 = QStringLiteral("http://a.test/1"), a2 = QStringLiteral("http://a.test/2");
    const QString b = QStringLiteral("http://b.test/"), c = QStringLiteral("http://c.test/");
    prober.script(a1, {Status(200, 40)});
    prober.script(b, {Status(200, 5)});
    // `a1` and `b` take the two places, since `a2` has to wait for its busy host. `b` ends after 5
    // ms and lets `c` in, and `a2` begins once `a1` is done after 40 ms.
    const RecordingSink sink =
        RunToEnd(Items({{a1, 1}, {a2, 1}, {b, 1}, {c, 1}}), Options(2, 1), prober);
    EXPECT_EQ(prober.begun(), QStringList({a1, b, c, a2}));
    EXPECT_EQ(sink.text, CompletionText(4, 0));
}

TEST(CheckRun, ProbesIdenticalUrlsOnceAndMarksEachOfTheirEntries) {
    const QString x = QStringLiteral("http://x.test/dead");
    const QString y = QStringLiteral("http://y.test/");
    for (int parallel : {1, 64}) {
        SCOPED_TRACE(parallel);
        FakeProber prober;
        prober.script(x, {Status(404)});
        const RecordingSink sink =
            RunToEnd(Items({{x, 1}, {y, 1}, {x, 1}, {x, 0}, {x, 1}}), Options(parallel), prober);
        // The three selected entries share one probe.
        EXPECT_EQ(prober.begins(x), 1);
        EXPECT_EQ(sink.statusOf(1), Bad);
        EXPECT_EQ(sink.statusOf(2), Good);
        EXPECT_EQ(sink.statusOf(3), Bad);
        EXPECT_EQ(sink.statusOf(4), 0);  // not selected: no result
        EXPECT_EQ(sink.statusOf(5), Bad);
        // The text counts entries and not probes: `x` three times and `y` once make 4 checked, 3
        // of them bad.
        EXPECT_EQ(sink.text, CompletionText(4, 3));
    }
}

struct RetryCase {
    const char* name;
    // Given out in order, one per probe, and the last one repeats: a single 429 answers all four
    // probes of "429 four times".
    std::vector<FakeAnswer> answers;
    // The first probe and its retries together.
    int begins;
    int status;
    ResultKind kind;
    QStringList begun;  // the order probes began in
};

TEST(CheckRun, RetriesWhatMayPassAsThePolicySaysWithoutHoldingUpTheRestOfTheList) {
    // No HTTP status arrived, and the failure is marked as one that may pass. Such a link gets a
    // single further try.
    FakeAnswer reset;
    reset.status = 0;
    reset.transient = true;
    reset.reason = QStringLiteral("connection reset");
    FakeAnswer timedOut;
    timedOut.status = 0;
    timedOut.finding = Finding::TimedOut;
    timedOut.reason = QStringLiteral("timed out after 5 s");
    // As a plain 503 this would be tried again; the finding takes precedence and ends it after one
    // probe.
    FakeAnswer wall = Status(503);
    wall.finding = Finding::BotWall;
    const QString u = QStringLiteral("http://u.test/x");
    const QString v = QStringLiteral("http://v.test/y");
    const QString w = QStringLiteral("http://w.test/z");
    // A rate-limited retry waits its back-off, so the other links go first; a dropped
    // connection is tried again at once.
    const QStringList later = {u, v, w, u};
    // With one probe at a time a retry without a wait goes ahead of `v` and `w`, which have not
    // begun yet.
    const QStringList atOnce = {u, u, v, w};
    const std::vector<RetryCase> cases = {
        {"429 then 200", {Status(429), Status(200)}, 2, Good, ResultKind::Ok, later},
        {"three 429s then 200",
         {Status(429), Status(429), Status(429), Status(200)},
         4,
         Good,
         ResultKind::Ok,
         {u, v, w, u, u, u}},
        {"429 four times", {Status(429)}, 4, Bad, ResultKind::RateLimited, {u, v, w, u, u, u}},
        {"503 four times", {Status(503)}, 4, Bad, ResultKind::ServerError, {u, v, w, u, u, u}},
        {"a reset then 200", {reset, Status(200)}, 2, Good, ResultKind::Ok, atOnce},
        {"a reset twice", {reset}, 2, Bad, ResultKind::Other, atOnce},
        {"a timeout is not retried",
         {timedOut, Status(200)},
         1,
         Bad,
         ResultKind::Timeout,
         {u, v, w}},
        {"a bot wall is not retried", {wall, Status(200)}, 1, Bad, ResultKind::Blocked, {u, v, w}},
        {"404 is not retried", {Status(404), Status(200)}, 1, Bad, ResultKind::NotFound, {u, v, w}},
        {"500 is not retried",
         {Status(500), Status(200)},
         1,
         Bad,
         ResultKind::ServerError,
         {u, v, w}},
    };
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProber prober;
        prober.script(u, c.answers);
        RunOptions options = Options(1);
        // Long enough for the quick probes of `v` and `w` to fit into the first wait, which the
        // expected order depends on, and short enough to keep the three waits brief.
        options.retry.firstBackoff = std::chrono::milliseconds(20);
        const RecordingSink sink = RunToEnd(Items({{u, 1}, {v, 1}, {w, 1}}), options, prober);
        EXPECT_EQ(prober.begins(u), c.begins);
        EXPECT_EQ(prober.begun(), c.begun);
        EXPECT_EQ(sink.statusOf(1), c.status);
        ASSERT_EQ(sink.all.size(), 3);
        EXPECT_EQ(sink.resultOf(1)->kind, c.kind);
        // Retries do not add to the count: three entries are three links checked, however many
        // probes `u` took.
        EXPECT_EQ(sink.text, CompletionText(3, c.status == Bad ? 1 : 0));
    }
}

TEST(CheckRun, BacksOffOneTwoFourTimesTheFirstWaitWithoutRetryAfter) {
    FakeProber prober;
    const QString u = QStringLiteral("http://u.test/x");
    // The one answer repeats, so the run uses up all its tries: the first probe and three retries,
    // four begin times in all.
    prober.script(u, {Status(429, 1)});
    RunOptions options = Options(4);
    options.retry.firstBackoff = std::chrono::milliseconds(100);
    const RecordingSink sink = RunToEnd(Items({{u, 1}}), options, prober);
    const auto times = prober.beginTimes();
    ASSERT_EQ(times.size(), 4u);
    // Each gap is the back-off, stretched by at most a quarter, plus the 1 ms answer.
    for (std::size_t i = 1; i < times.size(); ++i) {
        SCOPED_TRACE(i);
        // Doubles with each retry: 100 << 0, 100 << 1 and 100 << 2 give 100, 200 and 400 ms. Only
        // this lower bound is checked, since a busy machine can lengthen a gap further.
        const auto nominal = std::chrono::milliseconds(100 << (i - 1));
        EXPECT_GE(times[i] - times[i - 1], nominal);
    }
    EXPECT_EQ(sink.statusOf(1), Bad);
}

TEST(CheckRun, WaitsForRetryAfterWithinTheLongestWaitAndGivesUpAtOnceBeyondIt) {
    const QString u = QStringLiteral("http://u.test/x");
    {
        FakeProber prober;
        FakeAnswer busy = Status(429, 1);
        // One second is twice the 500 ms that a request of this run may take, so a retry wait held
        // to the request's limit would come too early.
        busy.retryAfterSeconds = 1;
        prober.script(u, {busy, Status(200)});
        const RecordingSink sink = RunToEnd(Items({{u, 1}}), Options(4, 4, 0, 500), prober);
        const auto times = prober.beginTimes();
        ASSERT_EQ(times.size(), 2u);
        // Waited for, though longer than the wait of one request.
        EXPECT_GE(times[1] - times[0], std::chrono::milliseconds(1000));
        EXPECT_EQ(sink.statusOf(1), Good);
    }
    // Both values exceed the longest wait, one of them narrowly and one by far.
    for (const int seconds : {61, 100000}) {
        SCOPED_TRACE(seconds);
        FakeProber prober;
        // The two rounds also take different statuses, so a 503 and a 429 must heed Retry-After
        // alike.
        FakeAnswer busy = Status(seconds == 61 ? 503 : 429, 1);
        busy.retryAfterSeconds = seconds;
        // The 200 would make the link Good if a second probe were sent, so a Bad result confirms
        // that the run gave up.
        prober.script(u, {busy, Status(200)});
        const RecordingSink sink = RunToEnd(Items({{u, 1}}), Options(4, 4, 0, 5000), prober);
        EXPECT_EQ(prober.begins(u), 1);
        ASSERT_EQ(sink.all.size(), 1);
        EXPECT_EQ(sink.all[0].status, Bad);
        EXPECT_EQ(sink.all[0].httpStatus, busy.status);
        EXPECT_EQ(sink.all[0].reason, RateLimitedText(seconds));
        EXPECT_EQ(sink.all[0].kind, ResultKind::RateLimited);
        EXPECT_EQ(sink.text, CompletionText(1, 1));
    }
}

TEST(CheckRun, RetriesOfOneHostRunInParallelUpToItsCap) {
    FakeProber prober;
    std::vector<std::pair<QString, int>> entries;
    for (int i = 0; i < 6; ++i) {
        const QString url = QStringLiteral("http://busy.test/%1").arg(i);
        // The first answers come after 1 ms and are all rate limits, so the six retries fall due
        // close together and then last long enough to overlap.
        prober.script(url, {Status(429, 1), Status(200, 400)});
        entries.push_back({url, 1});
    }
    RunOptions options = Options(64, 3);
    options.retry.firstBackoff = std::chrono::milliseconds(20);
    const RecordingSink sink = RunToEnd(Items(entries), options, prober);
    // Six first probes and one retry for each.
    EXPECT_EQ(prober.begun().size(), 12);
    EXPECT_EQ(prober.maxPerHost(), 3);
    // The retries' 400 ms overlap: more than one of them was under way at a time.
    const std::vector<int> onHost = prober.onHostAtBegins();
    int retriesTogether = 0;
    const QStringList begun = prober.begun();
    for (int i = 0; i < begun.size(); ++i) {
        // A URL that already stands among the first `i` starts is beginning its retry; the number
        // of probes on the host at that moment is then taken into the maximum.
        if (begun.mid(0, i).contains(begun[i])) {
            retriesTogether = std::max(retriesTogether, onHost[static_cast<size_t>(i)]);
        }
    }
    EXPECT_GE(retriesTogether, 2);
    EXPECT_EQ(sink.text, CompletionText(6, 0));
}

TEST(CheckRun, SleepsWhileStalledLinksAndTheirRetriesAreUnderWay) {
    // Eight links on two hosts that answer only at the wait, one probe per host at a time:
    // the run must sleep until something finishes instead of polling.
    FakeProber prober;
    std::vector<std::pair<QString, int>> entries;
    FakeAnswer stalled;
    stalled.status = 0;
    stalled.delayMs = 150;
    stalled.transient = true;
    stalled.reason = QStringLiteral("connection reset");
    for (int i = 0; i < 8; ++i) {
        // Odd and even numbers go to two hosts, four links each, so with one probe per host no
        // more than two are under way.
        const QString url = QStringLiteral("http://h%1.test/%2").arg(i % 2).arg(i);
        prober.script(url, {stalled});
        entries.push_back({url, 1});
    }
    RecordingSink sink;
    std::atomic<StopMode> never{StopMode::None};
    // Built here and not through RunToEnd(), because the count of idle wake-ups is read from the
    // run after it has ended.
    CheckRun run(Items(entries), Options(64, 1, 0, 150), prober, sink, never, Batching{0, 256});
    const auto started = std::chrono::steady_clock::now();
    run.exec();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Each of the eight links is tried twice, as a dropped connection gets one retry.
    EXPECT_EQ(prober.begun().size(), 16);
    EXPECT_EQ(sink.text, CompletionText(8, 8));
    // The allowance grows with the time taken, so a slow machine does not fail the test. Eight
    // probes of 150 ms in a row on each host take about 1.2 s, which allows 5 + 6 = 11 wake-ups; a
    // loop that looked every millisecond would have over a thousand.
    EXPECT_LE(run.idleWakeups(), 5 + static_cast<std::int64_t>(5 * seconds))
        << run.idleWakeups() << " idle wake-ups in " << seconds << " s";
}

TEST(CheckRun, CancelWhileRetriesWaitKeepsTheirFirstVerdict) {
    FakeProber prober;
    const QString u = QStringLiteral("http://u.test/x");
    FakeAnswer busy = Status(429, 1);
    busy.retryAfterSeconds = 30;
    prober.script(u, {busy, Status(200)});
    std::atomic<StopMode> cancel{StopMode::None};
    // The cancel comes while the first probe is under way, so its 429 arrives in a run that is
    // already stopping and the retry 30 s later is given up.
    prober.onBegin([&](int) { cancel = StopMode::FinishUnderWay; });
    const RecordingSink sink = RunToEnd(Items({{u, 1}}), Options(4, 4, 0, 30000), prober, &cancel);
    EXPECT_EQ(prober.begins(u), 1);
    EXPECT_EQ(sink.statusOf(1), Bad);
    // The run counts as cancelled, yet no entry is left unchecked, since the only one keeps the
    // verdict of its first answer.
    EXPECT_EQ(sink.text, CancelText(0));
}

struct FallbackCase {
    const char* name;
    QString url;
    QString reachable;  // "host:port" that accepts connections
    // What the prober was asked for, in order, with a bare connection written as "reach
    // host:port".
    QStringList begun;
    int status;
};

TEST(CheckRun, TriesASiteRootByConnectingWhenItsProbeFails) {
    const std::vector<FallbackCase> cases = {
        {"site root, port open",
         QStringLiteral("http://site.test/"),
         QStringLiteral("site.test:80"),
         {QStringLiteral("http://site.test/"), QStringLiteral("reach site.test:80")},
         Good},
        {"site root, port closed",
         QStringLiteral("http://site.test/"),
         QString(),
         {QStringLiteral("http://site.test/"), QStringLiteral("reach site.test:80")},
         Bad},
        {"no final slash",
         QStringLiteral("http://site.test"),
         QStringLiteral("site.test:80"),
         {QStringLiteral("http://site.test")},
         Bad},
        {"a path",
         QStringLiteral("http://site.test/x"),
         QStringLiteral("site.test:80"),
         {QStringLiteral("http://site.test/x")},
         Bad},
        {"https, user info and port",
         QStringLiteral("https://me:pw@Site.test:8443/"),
         QStringLiteral("site.test:8443"),
         {QStringLiteral("https://me:pw@Site.test:8443/"), QStringLiteral("reach site.test:8443")},
         Good},
        {"a scheme in capitals",
         QStringLiteral("HTTPS://site.test/"),
         QStringLiteral("site.test:443"),
         {QStringLiteral("HTTPS://site.test/"), QStringLiteral("reach site.test:443")},
         Good},
        {"IPv6 literal over https",
         QStringLiteral("https://[::1]/"),
         QStringLiteral("::1:443"),
         {QStringLiteral("https://[::1]/"), QStringLiteral("reach ::1:443")},
         Good},
        {"another scheme is never tried",
         QStringLiteral("ftp://site.test/"),
         QStringLiteral("site.test:80"),
         {},
         Bad},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProber prober;
        // An HTTP answer that is an error leads to the connection attempt too, not just a failure
        // to get an answer.
        prober.script(c.url, {Status(404)});
        if (!c.reachable.isEmpty()) {
            prober.reachable(c.reachable);
        }
        const RecordingSink sink = RunToEnd(Items({{c.url, 1}}), Options(4), prober);
        EXPECT_EQ(prober.begun(), c.begun);
        EXPECT_EQ(sink.statusOf(1), c.status);
        // The probe and the connection attempt count as one link, and a port that opens makes it
        // Good.
        EXPECT_EQ(sink.text, CompletionText(1, c.status == Bad ? 1 : 0));
    }
}

TEST(CheckRun, ASitesRulesAcceptItsStatusesSkipItsLinksAndGiveItsOwnWait) {
    QList<SiteSection> sections(4);
    sections[0].pattern = QStringLiteral("accept.test");
    sections[0].accept = {403, 429};
    sections[1].pattern = QStringLiteral("skip.test");
    sections[1].skip = true;
    sections[2].pattern = QStringLiteral("slow.test");
    sections[2].wait = std::chrono::seconds(2);
    sections[3].pattern = QStringLiteral("*.wild.test");
    // This section sets both a wait and an accepted status, to show that the two work together on
    // one site.
    sections[3].wait = std::chrono::seconds(7);
    sections[3].accept = {404};
    RunOptions options = Options(8);
    options.sites = std::make_shared<const SiteOptions>(sections);

    struct Case {
        const char* url;
        int answer;  // what the site answers; 0: never asked
        std::int32_t status;
        ResultKind kind;
        int waitMs;  // the wait its request was given
    };
    // 5000 is the wait from Options(), kept where no section sets another. The row with port 8080
    // shows that a pattern without a port covers the host's other ports, and the repeated skipped
    // URL that each of its entries gets a result of its own.
    const std::vector<Case> cases = {
        {"http://accept.test/a", 403, Good, ResultKind::Accepted, 5000},
        // Counted Good at once, not tried again as a rate limit would be.
        {"http://accept.test/b", 429, Good, ResultKind::Accepted, 5000},
        {"http://accept.test/c", 404, Bad, ResultKind::NotFound, 5000},
        {"http://accept.test/d", 200, Good, ResultKind::Ok, 5000},
        {"http://other.test/e", 403, Bad, ResultKind::ClientError, 5000},
        {"http://skip.test/f", 0, Unknown, ResultKind::Skipped, 0},
        {"http://skip.test/f", 0, Unknown, ResultKind::Skipped, 0},
        {"http://skip.test:8080/i", 0, Unknown, ResultKind::Skipped, 0},
        {"http://slow.test/g", 200, Good, ResultKind::Ok, 2000},
        {"http://a.wild.test/h", 404, Good, ResultKind::Accepted, 7000},
        {"http://a.wild.test/j", 500, Bad, ResultKind::ServerError, 7000},
    };
    FakeProber prober;
    std::vector<std::pair<QString, int>> items;
    for (const Case& c : cases) {
        items.emplace_back(QString::fromLatin1(c.url), 1);
        if (c.answer) {
            prober.script(QString::fromLatin1(c.url), {Status(c.answer)});
        }
    }
    // Of the 11 entries 3 are skipped, which leaves 8 checked. Bad are the 404 at accept.test,
    // which accepts other statuses, the 403 at other.test, which has no section, and the 500 at
    // a.wild.test: 3 in all.
    const RecordingSink sink = RunToEnd(Items(items), options, prober);
    EntryId id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The entries were added in the order of the rows, so counting up from 1 gives each row
        // its entry's id, also where two rows have the same URL.
        const LinkResult* r = sink.resultOf(++id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(r->kind, c.kind);
        EXPECT_EQ(prober.begins(QString::fromLatin1(c.url)), c.answer ? 1 : 0);
        EXPECT_EQ(prober.waitOf(QString::fromLatin1(c.url)), c.waitMs);
        if (c.answer) {
            // An accepted answer keeps the reason it came with.
            EXPECT_EQ(r->reason, QStringLiteral("HTTP %1").arg(c.answer));
        } else {
            EXPECT_TRUE(r->reason.contains(QStringLiteral("skipped"))) << r->reason.toStdString();
        }
    }
    // The skipped links are neither checked nor Bad, and said apart.
    EXPECT_EQ(sink.text, CompletionText(8, 3, 3));
    EXPECT_TRUE(sink.text.contains(QStringLiteral("Skipped:"))) << sink.text.toStdString();
    // Without skipped links the text is the same as when no third number is given, and the part
    // about them is left out.
    EXPECT_EQ(CompletionText(8, 3), CompletionText(8, 3, 0));
    EXPECT_FALSE(CompletionText(8, 3).contains(QStringLiteral("Skipped")));
}

}  // namespace
}  // namespace tarnwick
