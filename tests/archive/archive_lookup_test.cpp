/*
 * Checks the search for an archived copy of a dead link, from building single addresses up to a
 * paced run of lookups. The first tests work on fixed values: timestamps, capture addresses, index
 * rows, and the rule for when a link is asked about. The rest start a loopback HTTP server that
 * plays the archive, and compare the answers as well as the request targets it received. A lookup
 * asks for the page first, and turns to the index only when that answer names a capture it cannot
 * use. Requests are recorded under a mutex that the tests' own page callbacks may also take.
 */
#include "archive_lookup.h"
#include "archive_lookups.h"
#include "arrivals.h"
#include "http_test_server.h"
#include "request_identity.h"
#include "trust_store.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

using testing::HttpTestServer;
using testing::MostWithin;
using testing::Reply;
using Clock = std::chrono::steady_clock;

// Gives milliseconds since the epoch, or -1 for text that is no timestamp, so a mistyped constant
// turns into a value that none of the test dates has.
qint64 At(const char* timestamp) {
    return FromArchiveTimestamp(QString::fromLatin1(timestamp)).value_or(-1);
}

TEST(Wayback, ReadsTheTimeOfACaptureAsUtcAndWritesItBack) {
    EXPECT_EQ(ArchiveTimestamp(At("20230312093015")), QStringLiteral("20230312093015"));
    // The round trip above would also hold if both directions used local time; comparing with a
    // UTC date pins the zone.
    EXPECT_EQ(At("20230312093015"),
              QDateTime(QDate(2023, 3, 12), QTime(9, 30, 15), Qt::UTC).toMSecsSinceEpoch());
    // One digit short, a month 13, a letter after a full timestamp, nothing, and no digits: a
    // timestamp is taken only when the whole text is one.
    for (const char* bad : {"2023031209301", "20231312093015", "2023031209301x", "", "x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(FromArchiveTimestamp(QString::fromLatin1(bad)));
    }
}

TEST(Wayback, TellsWhichAddressesAreOneCaptureOfThePageAsked) {
    const Wayback archive(QStringLiteral("http://127.0.0.1:8080/"));
    // The page's address goes into the path as it is, query included, but its fragment is dropped.
    EXPECT_EQ(archive.nearestAddress(QStringLiteral("https://a.example/p?q=1#frag"),
                                     At("20230312000000")),
              "http://127.0.0.1:8080/web/20230312000000/https://a.example/p?q=1");
    // Here the page's address is a query value, so its own "?", "=" and "/" must be
    // percent-encoded or they would run into the index's parameters. The time becomes the upper
    // bound "to", and limit=-1 asks for the last matching row.
    EXPECT_EQ(archive.indexAddress(QStringLiteral("https://a.example/p?q=1"), At("20230601000000")),
              "http://127.0.0.1:8080/cdx/search/cdx?url=https%3A%2F%2Fa.example%2Fp%3Fq%3D1"
              "&to=20230601000000&filter=statuscode:200&output=json&limit=-1");
    struct Case {
        const char* location;
        const char* url;  // the capture's URL; null: no capture of this archive
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/web/20230310123456/https://a.example/p", "https://a.example/p"},
        {"/web/20230310123456/https://a.example/p", "https://a.example/p"},
        {"https://127.0.0.1:8080/web/20230310123456id_/http://a.example/p", "http://a.example/p"},
        {"/web/20230310123456/a.example/p", "http://a.example/p"},
        {"http://elsewhere.example/web/20230310123456/https://a.example/p", nullptr},
        {"http://127.0.0.1:9090/web/20230310123456/https://a.example/p", nullptr},
        {"/web/2023031012345/https://a.example/p", nullptr},
        {"/web/20230310123456toolong_/https://a.example/p", nullptr},
        {"/web/20230310123456", nullptr},
        {"/save/20230310123456/https://a.example/p", nullptr},
        {"javascript:alert(1)", nullptr},
        {"/web/20230310123456/https://a.example/p q", nullptr},
        {"/web/20230310123456/https://a.example/p\x01", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        const std::optional<Capture> capture = archive.captureAt(QString::fromLatin1(c.location));
        ASSERT_EQ(capture.has_value(), c.url != nullptr);
        if (capture) {
            EXPECT_EQ(capture->url, QString::fromLatin1(c.url));
            // The accepted cases share this one timestamp, so the table needs no column for it.
            EXPECT_EQ(capture->capturedAt, At("20230310123456"));
        }
    }
    struct Same {
        const char* a;
        const char* b;
        bool same;
    };
    for (const Same& s : {
             Same{"https://a.example/p", "http://a.example/p", true},
             Same{"https://www.A.example/p/", "https://a.example:443/p", true},
             Same{"https://a.example/", "https://a.example", true},
             Same{"https://a.example/p?x=1", "https://a.example/p?x=2", false},
             Same{"https://a.example/p", "https://a.example/P", false},
             Same{"https://a.example:8443/p", "https://a.example/p", false},
             Same{"https://a.example/p", "https://b.example/p", false},
             Same{"not a url", "not a url", false},
         }) {
        SCOPED_TRACE(std::string(s.a) + " / " + s.b);
        EXPECT_EQ(SameArchivedPage(QString::fromLatin1(s.a), QString::fromLatin1(s.b)), s.same);
    }
}

TEST(Wayback, TakesFromTheIndexOnlyAWorkingCaptureOfThePageFromBeforeItFailed) {
    const Wayback archive(QStringLiteral("https://web.archive.org"));
    const QString url = QStringLiteral("https://a.example/p");
    // The row of column names ends in a comma, so a case appends its rows and the closing bracket.
    // The case with the header alone has to chop that comma off to stay valid JSON.
    const QByteArray header = R"([["urlkey","timestamp","original","mimetype","statuscode"],)";
    struct Case {
        const char* name;
        QByteArray body;
        const char* timestamp;  // of the capture taken; null: none, and `why` says it
        const char* why;
    };
    // The page is asked as https and taken to have failed on 2023-06-01. The first row is accepted
    // although its original is http, while a 200 row from 2023-06-02 is refused for coming one day
    // too late.
    const Case cases[] = {
        {"a 200 capture", header + R"(["x","20230301000000","http://a.example/p","t","200"]])",
         "20230301000000", nullptr},
        {"the last row counts",
         header + R"(["x","20220101000000","https://a.example/p","t","200"],)"
                  R"(["x","20230301000000","https://a.example/p","t","200"]])",
         "20230301000000", nullptr},
        {"nothing found", "[]", nullptr, "no capture"},
        {"the header alone", header.chopped(1) + "]", nullptr, "no capture"},
        {"a 404 capture", header + R"(["x","20230301000000","https://a.example/p","t","404"]])",
         nullptr, "no working capture"},
        {"a capture after it failed",
         header + R"(["x","20230602000000","https://a.example/p","t","200"]])", nullptr,
         "after it failed"},
        {"another page", header + R"(["x","20230301000000","https://b.example/p","t","200"]])",
         nullptr, "another address"},
        {"no names", R"([["a","b"],["x","y"]])", nullptr, "without their names"},
        {"a bad time", header + R"(["x","2023","https://a.example/p","t","200"]])", nullptr,
         "no working capture"},
        {"garbage", "<html>busy</html>", nullptr, "no JSON list"},
        {"an object", R"({"rows":[]})", nullptr, "no JSON list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        const std::optional<Capture> capture =
            archive.captureFromIndex(c.body, url, At("20230601000000"), &why);
        ASSERT_EQ(capture.has_value(), c.timestamp != nullptr) << why.toStdString();
        if (capture) {
            EXPECT_EQ(capture->capturedAt, At(c.timestamp));
            // Only the start is compared, up to the slash after the time; the rest of the address
            // is left open, as the first row's scheme differs from that of the page asked.
            EXPECT_TRUE(
                capture->address.startsWith(QStringLiteral("https://web.archive.org/web/%1/")
                                                .arg(QLatin1StringView(c.timestamp))));
        } else {
            EXPECT_TRUE(why.contains(QString::fromLatin1(c.why))) << why.toStdString();
        }
    }
}

// Fills in just the fields these tests vary, plus an address; the others keep their defaults.
LinkResult Result(std::int32_t status, ResultKind kind) {
    LinkResult r;
    r.url = QStringLiteral("https://gone.example/");
    r.status = status;
    r.kind = kind;
    return r;
}

TEST(ArchiveQuestion, IsAskedForBadLinksAtTheTimeTheyLastWorkedAndAgainAfterThirtyDays) {
    const qint64 now = At("20260101000000");
    UrlHistory history;
    history.firstSeen = At("20200101000000");
    history.lastGood = At("20230301000000");
    history.failingSince = At("20230601000000");
    // The null third argument stands for a link that has no earlier answer from the archive.
    std::optional<ArchiveQuestion> q =
        ArchiveQuestionFor(Result(Bad, ResultKind::NotFound), history, nullptr, now);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->targetAt, history.lastGood);
    EXPECT_EQ(q->failingSince, history.failingSince);
    // Without a last good time the target falls back to when the link was first seen, and with an
    // empty history, as in the check after it, to now.
    history.lastGood = 0;
    EXPECT_EQ(
        ArchiveQuestionFor(Result(Bad, ResultKind::NotFound), history, nullptr, now)->targetAt,
        history.firstSeen);
    EXPECT_EQ(
        ArchiveQuestionFor(Result(Bad, ResultKind::NotFound), UrlHistory{}, nullptr, now)->targetAt,
        now);
    // Being Bad is not enough: a blocked or rate limited link is Bad too, but is not asked about.
    for (const LinkResult& notAsked :
         {Result(Good, ResultKind::Ok), Result(Bad, ResultKind::Blocked),
          Result(Bad, ResultKind::RateLimited), Result(Unknown, ResultKind::Skipped)}) {
        EXPECT_FALSE(ArchiveQuestionFor(notAsked, history, nullptr, now))
            << KindName(notAsked.kind).toStdString();
    }
    // The type matters: 30 days are 2,592,000,000 ms, more than a 32-bit int holds, so the
    // products below have to be computed in 64 bits.
    constexpr qint64 kDay = 24 * 3600 * 1000;
    ArchivedCopy known;
    known.askedAt = now - 29 * kDay;
    EXPECT_FALSE(ArchiveQuestionFor(Result(Bad, ResultKind::NotFound), history, &known, now));
    // The limit is inclusive. An answer from exactly 30 days ago is old enough to ask again, one
    // from 29 days ago is not.
    known.askedAt = now - 30 * kDay;
    EXPECT_TRUE(ArchiveQuestionFor(Result(Bad, ResultKind::NotFound), history, &known, now));
}

ProbeSetup RunSetup() {
    return ProbeSetup{TrustFromEnvironment(), DefaultIdentity()};
}

// Each header in `headers` must end with its own CRLF, because the text is spliced unchanged
// between other header lines.
Reply Answer(int status, std::string headers = {}, std::string body = {}) {
    Reply r;
    r.status = status;
    r.headers = std::move(headers);
    // With a body the whole answer is written out in `raw`, its length counted from the body;
    // without one, `raw` stays empty and only status and headers are set. `r.headers` is read here
    // because the parameter has been moved from.
    if (!body.empty()) {
        r.raw = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\n" +
                r.headers + "Content-Length: " + std::to_string(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body;
    }
    return r;
}

// A loopback archive: what it answers for the page and for its index, and what it was asked.
struct MockArchive {
    HttpTestServer server;
    std::mutex mutex;
    std::vector<std::string> asked;  // request targets, guarded by mutex
    // Both callbacks are called from the server's handler without the mutex, so set them before
    // the first request. One left empty makes its addresses answer 404.
    std::function<Reply(const std::string&)> page;
    std::function<Reply(const std::string&)> index;

    MockArchive() {
        // The handler keeps `this`, so the object has to stay where it was built; the mutex member
        // already rules out copying and moving it.
        server.handle("*", [this](const std::string& head) {
            // Skips "GET " and reads up to the next space. In "GET /cdx/x HTTP/1.1" that space is
            // at 10, so 6 characters from position 4 give "/cdx/x".
            const std::string target = head.substr(4, head.find(' ', 4) - 4);
            {
                // The lock covers only the recording and is released before a callback runs. A
                // callback may lock the same mutex, which is not recursive, so holding it longer
                // would deadlock.
                std::lock_guard lock(mutex);
                asked.push_back(target);
            }
            if (target.rfind("/cdx/", 0) == 0 && index) {
                return index(target);
            }
            if (target.rfind("/web/", 0) == 0 && page) {
                return page(target);
            }
            return Answer(404);
        });
    }
    QString root() const { return QString::fromStdString(server.origin()); }
    // Returns a copy taken under the lock, so the caller can read it while further requests come
    // in.
    std::vector<std::string> targets() {
        std::lock_guard lock(mutex);
        return asked;
    }
};

const char* const kRow = R"(["x","20230301000000","https://gone.example/page","text/html","200"])";
const std::string kIndexHeader = R"([["urlkey","timestamp","original","mimetype","statuscode"],)";

TEST(ArchiveLookup, FindsTheCaptureFromWhenTheLinkWorkedOrSaysWhyNone) {
    const QString url = QStringLiteral("https://gone.example/page");
    // The three addresses lie around the failure on 2023-06-01 that the question below carries:
    // the time asked for, a capture from after the failure, and one from before it.
    const std::string asked = "/web/20230305000000/https://gone.example/page";
    const std::string capturedLater = "/web/20230710000000/https://gone.example/page";
    const std::string capturedBefore = "/web/20230304000000/https://gone.example/page";
    const Reply indexFound = Answer(200, {}, kIndexHeader + kRow + "]");
    struct Case {
        const char* name;
        Reply page;
        std::optional<Reply> index;  // none: the index must not be asked
        const char* found;           // the capture's time; null: none
        const char* why;             // what the none says
        bool rateLimited = false;
    };
    // Ten times the 500 ms a lookup waits, and longer than the 4 s bound checked below, so sitting
    // out this answer would fail the test.
    Reply hang = Answer(200);
    hang.delayMs = 5000;
    Reply garbage;
    garbage.raw = "this is no HTTP answer\r\n\r\n";
    // The first two cases end with the page's answer. In the next seven it names a capture that is
    // too late, was itself a 404 or a redirect, or shows another address, so the index decides. In
    // the others the page's answer already settles that there is none, and asking the index would
    // be an error.
    const std::vector<Case> cases = {
        {"a Location answer, before the failure",
         Answer(302, "Location: " + capturedBefore + "\r\n"), std::nullopt, "20230304000000",
         nullptr},
        {"the time asked is a capture's own",
         Answer(200, "Memento-Datetime: Sun, 05 Mar 2023 00:00:00 GMT\r\n"), std::nullopt,
         "20230305000000", nullptr},
        {"a capture after the first failure", Answer(302, "Location: " + capturedLater + "\r\n"),
         indexFound, "20230301000000", nullptr},
        {"a capture that was a 404 itself",
         Answer(404, "Memento-Datetime: Sat, 04 Mar 2023 00:00:00 GMT\r\n"), indexFound,
         "20230301000000", nullptr},
        {"a capture that was a redirect itself",
         Answer(302,
                "Location: /web/20230304000000/https://gone.example/new\r\n"
                "Memento-Datetime: Sat, 04 Mar 2023 00:00:00 GMT\r\n"),
         indexFound, "20230301000000", nullptr},
        {"a capture of another address",
         Answer(302, "Location: /web/20230304000000/https://other.example/\r\n"),
         Answer(200, {},
                kIndexHeader + R"(["x","20230301000000","https://other.example/","t","200"]])"),
         nullptr, "another address"},
        {"nothing working in the index", Answer(302, "Location: " + capturedLater + "\r\n"),
         Answer(200, {}, "[]"), nullptr, "no capture from before it failed"},
        {"the index answers garbage", Answer(302, "Location: " + capturedLater + "\r\n"),
         Answer(200, {}, "<html>oops</html>"), nullptr, "no JSON list"},
        {"the index asks to slow down", Answer(302, "Location: " + capturedLater + "\r\n"),
         Answer(429), nullptr, "(HTTP 429)", true},
        {"not archived", Answer(404), std::nullopt, nullptr, "not in the archive"},
        {"the archive asks to slow down", Answer(429), std::nullopt, nullptr, "(HTTP 429)", true},
        {"an archive that hangs", hang, std::nullopt, nullptr, "did not answer within 0.5 s"},
        {"a redirect to itself", Answer(302, "Location: " + asked + "\r\n"), std::nullopt, nullptr,
         "back to the address asked"},
        {"a redirect out of the archive",
         Answer(302, "Location: https://elsewhere.example/web/20230304000000/" + url.toStdString() +
                         "\r\n"),
         std::nullopt, nullptr, "away from its captures"},
        {"a redirect without a Location", Answer(302), std::nullopt, nullptr, "without a Location"},
        {"an answer no archive gives", Answer(200), std::nullopt, nullptr, "answered HTTP 200"},
        {"garbage", garbage, std::nullopt, nullptr, "could not be asked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MockArchive archive;
        ASSERT_TRUE(archive.server.listening());
        // The callbacks refer to the case, which outlives the archive: the archive is built and
        // destroyed within one turn of the loop.
        archive.page = [&c](const std::string&) { return c.page; };
        if (c.index) {
            archive.index = [&c](const std::string&) { return *c.index; };
        }
        ArchiveLookup lookup(Wayback(archive.root()), 500, RunSetup());
        const std::atomic<bool> stop{false};
        // The second value picks the time in the page's address, the third is the failure that
        // bounds the index query. Compare the two targets checked below.
        ArchiveQuestion question{url, At("20230305000000"), At("20230601000000")};
        const auto started = Clock::now();
        const ArchiveAnswer answer = lookup.lookUp(question, stop, At("20260101000000"));
        // Bounded by the wait, far sooner than the archive that hangs would answer.
        EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(4000));
        EXPECT_FALSE(answer.stopped);
        EXPECT_EQ(answer.copy.url, url);
        // The time passed to lookUp is recorded as the time of asking, even when nothing was
        // found, so that the thirty days can be counted from it.
        EXPECT_EQ(answer.copy.askedAt, At("20260101000000"));
        EXPECT_EQ(answer.rateLimited, c.rateLimited);
        const std::vector<std::string> targets = archive.targets();
        // Must end the test on a mismatch, since the entries are indexed below. It also proves
        // that the index was left alone in the cases that give no answer for it.
        ASSERT_EQ(targets.size(), c.index ? 2u : 1u);
        EXPECT_EQ(answer.requests, static_cast<int>(targets.size()));
        EXPECT_EQ(targets[0], asked);
        if (c.index) {
            EXPECT_EQ(targets[1],
                      "/cdx/search/cdx?url=https%3A%2F%2Fgone.example%2Fpage&to=20230601000000"
                      "&filter=statuscode:200&output=json&limit=-1");
        }
        if (c.found) {
            EXPECT_TRUE(answer.copy.found()) << answer.copy.none.toStdString();
            EXPECT_EQ(answer.copy.capturedAt, At(c.found));
            // The address is rebuilt from the capture's time and the page asked, so a Location and
            // an index row lead to the same form.
            EXPECT_EQ(answer.copy.address, archive.root() + QStringLiteral("/web/") +
                                               QLatin1StringView(c.found) + u'/' + url);
            EXPECT_TRUE(answer.copy.none.isEmpty());
        } else {
            // An answer holds either an address or a reason, not both: here the address is empty
            // and `none` tells why.
            EXPECT_FALSE(answer.copy.found());
            EXPECT_TRUE(answer.copy.address.isEmpty());
            EXPECT_TRUE(answer.copy.none.contains(QString::fromLatin1(c.why)))
                << answer.copy.none.toStdString();
        }
    }
}

// The numbers in the addresses let a test check the order of the answers. The last value, 0, gives
// no time of failure.
QList<ArchiveQuestion> Questions(int n) {
    QList<ArchiveQuestion> questions;
    for (int i = 0; i < n; ++i) {
        questions.append(
            {QStringLiteral("https://gone.example/%1").arg(i), At("20230305000000"), 0});
    }
    return questions;
}

TEST(ArchiveLookups, KeepToThePaceDoubleItOnA429AndAnswerEachAsItComes) {
    MockArchive archive;
    ASSERT_TRUE(archive.server.listening());
    std::vector<Clock::time_point> starts;  // guarded by archive.mutex
    std::atomic<int> pages{0};
    archive.page = [&](const std::string& target) {
        {
            std::lock_guard lock(archive.mutex);
            starts.push_back(Clock::now());
        }
        // The third lookup is asked to slow down.
        if (++pages == 3) {
            return Answer(429);
        }
        // The prefix "/web/20230305000000/" is 5 + 14 + 1 = 20 characters, so what follows is the
        // page's own address, sent back under an earlier capture time.
        return Answer(302, "Location: /web/20230304000000/" + target.substr(20) + "\r\n");
    };
    constexpr auto kPause = std::chrono::milliseconds(120);
    ArchiveLookups lookups(Wayback(archive.root()), 2000, RunSetup(), kPause);
    QSignalSpy answered(&lookups, &ArchiveLookups::answered);
    QSignalSpy finished(&lookups, &ArchiveLookups::finished);
    ASSERT_TRUE(lookups.start(Questions(6)));
    // A second start during a run is refused and adds nothing: six answers are counted below, not
    // seven.
    EXPECT_FALSE(lookups.start(Questions(1)));
    ASSERT_TRUE(finished.wait(20000));
    // The signal's argument tells whether the run was stopped; here it came to its end.
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    ASSERT_EQ(answered.size(), 6);
    int found = 0;
    for (int i = 0; i < answered.size(); ++i) {
        const auto copy = answered.at(i).at(0).value<ArchivedCopy>();
        EXPECT_EQ(copy.url, QStringLiteral("https://gone.example/%1").arg(i));
        found += copy.found() ? 1 : 0;
    }
    // Six questions less the third, which got the 429.
    EXPECT_EQ(found, 5);
    // One request for each question: the refused lookup is not repeated, and no index is asked.
    EXPECT_EQ(lookups.requests(), 6);
    EXPECT_EQ(lookups.pause(), 2 * kPause);
    // The next lookups keep to the pace the last ones left.
    ASSERT_TRUE(lookups.start(Questions(2)));
    ASSERT_TRUE(finished.wait(20000));
    // The spy keeps counting across runs: six answers from the first and two from the second.
    EXPECT_EQ(answered.size(), 8);
    std::lock_guard lock(archive.mutex);
    ASSERT_EQ(starts.size(), 8u);
    // No two lookups within the pause (a little less, for the server's own timing), and after
    // the 429 none within twice the pause.
    EXPECT_EQ(MostWithin(starts, kPause - std::chrono::milliseconds(15)), 1);
    // Counting starts at the third request, the one that got the 429. The pause is then 240 ms,
    // and 15 ms less leaves a window of 225 ms.
    EXPECT_EQ(
        MostWithin({starts.begin() + 2, starts.end()}, 2 * kPause - std::chrono::milliseconds(15)),
        1);
}

TEST(ArchiveLookups, StopEndsALookupUnderWayAtOnceAndKeepsWhatWasAnswered) {
    MockArchive archive;
    ASSERT_TRUE(archive.server.listening());
    std::atomic<int> pages{0};
    archive.page = [&](const std::string& target) {
        Reply r = Answer(302, "Location: /web/20230304000000/" + target.substr(20) + "\r\n");
        // The count rises when the request arrives, before the delay, so the test can see that the
        // second lookup is under way.
        if (++pages == 2) {
            r.delayMs = 10000;  // longer than the test would wait
        }
        return r;
    };
    // The lookup's own wait of 20 s and the reply's 10 s are both longer than the 5 s allowed
    // below, so only stop() can end the run in time.
    ArchiveLookups lookups(Wayback(archive.root()), 20000, RunSetup(),
                           std::chrono::milliseconds(1));
    QSignalSpy answered(&lookups, &ArchiveLookups::answered);
    QSignalSpy finished(&lookups, &ArchiveLookups::finished);
    ASSERT_TRUE(lookups.start(Questions(5)));
    ASSERT_TRUE(answered.wait(5000));
    // Waits up to 2 s for the second request to arrive. Stopping earlier could fall between two
    // lookups, and nothing would then be interrupted.
    for (int i = 0; i < 200 && pages.load() < 2; ++i) {
        QTest::qWait(10);
    }
    ASSERT_EQ(pages.load(), 2);
    lookups.stop();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    // The first was answered; the one given up and those after it are not.
    EXPECT_EQ(answered.size(), 1);
    // Still two: the third question was not sent after the stop.
    EXPECT_EQ(pages.load(), 2);
}

}  // namespace
}  // namespace tarnwick
