// The rules that turn what a probe saw into a verdict, without sockets: the retry policy and
// its reading of Retry-After, the result kinds, the bot-wall signatures and the moved-home
// rule.
#include "bot_walls.h"
#include "moved_home.h"
#include "probe_result.h"
#include "result_kind.h"
#include "retry_policy.h"
#include "run_texts.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick {
namespace {

using namespace std::chrono_literals;

// An HTTP date `seconds` after `now`.
QByteArray HttpDate(qint64 now, qint64 seconds) {
    // The C locale keeps day and month names English on a machine with any locale. The time is
    // built in UTC because the quoted 'GMT' in the format is plain text and converts nothing.
    return QLocale::c()
        .toString(QDateTime::fromSecsSinceEpoch(now + seconds, Qt::UTC),
                  QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

// RetryAfterSeconds returns the seconds to wait, 0 when the next try may go out at once, and -1
// when the value gives no usable time. The -1 matters to DecideRetry, which then falls back to its
// own doubling delays.
TEST(RetryAfter, ReadsSecondsDatesAndTheLeadingDigitsOfOtherValues) {
    // A fixed time, given both to HttpDate and to RetryAfterSeconds, makes the date rows exact: a
    // date 90 s ahead reads as 90, and one an hour past reads as 0, not as -3600.
    const qint64 now = 1'800'000'000;
    struct Case {
        QByteArray value;
        int seconds;
    };
    // Digits are read up to the first other character, so "2.5" gives 2. "-5" starts with no digit
    // and is -1, the same as "soon". The twenty nines do not fit in 64 bits, so that row also
    // shows that a huge number ends at the cap of 31,536,000 s and does not wrap round.
    const std::vector<Case> cases = {
        {"120", 120},
        {"  7 ", 7},
        {"0", 0},
        {"1s", 1},
        {"2.5", 2},
        {"30 seconds", 30},
        {HttpDate(now, 90), 90},
        {HttpDate(now, -3600), 0},  // passed
        {"soon", -1},
        {"", -1},
        {"-5", -1},
        {"99999999999999999999", 365 * 24 * 3600},  // no wait longer than a year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(RetryAfterSeconds(c.value, now), c.seconds);
    }
}

// Builds the result of a probe that got an HTTP answer. The finding and the transient flag keep
// their defaults, so such a result is judged by its status and by retryAfter, where -1 means that
// no Retry-After was read.
ProbeResult Answer(int status, int retryAfter = -1) {
    ProbeResult r;
    r.httpStatus = status;
    r.reason = QStringLiteral("HTTP %1").arg(status);
    r.retryAfterSeconds = retryAfter;
    return r;
}

// Builds the result of a probe that failed before an answer. The status is left at its default, so
// the verdict has to come from the transient flag and the finding.
ProbeResult NoAnswer(const char* reason, bool transient, Finding finding = Finding::None) {
    ProbeResult r;
    r.reason = QString::fromLatin1(reason);
    r.transient = transient;
    r.finding = finding;
    return r;
}

// DecideRetry either sets a verdict, which ends the probe, or leaves it empty and gives the delay
// before the next try. It looks at the status, the finding, the transient flag, Retry-After and
// the number of tries.
TEST(DecideRetry, RateLimitsWaitAndBackOffDropsRetryOnceAndTheRestEnd) {
    // The finding has to outrank the status here: a plain 503 on its first try would be retried
    // after 1 s, while this one must end at once.
    ProbeResult wall = Answer(503);
    wall.finding = Finding::BotWall;
    struct Case {
        const char* name;
        ProbeResult failure;
        // Counts the tries already made, the failed one included: 1 picks the first back-off, and
        // 4 ends a rate-limited link whatever its delay would have been.
        int attempts;
        // The random part is passed in as a fraction, so the expected delays can be exact.
        double jitter;
        bool retried;
        std::chrono::milliseconds delay;  // when retried
        const char* reason;               // when not: the verdict's reason
    };
    // Without Retry-After the delay doubles from 1 s for each try made, then grows by a quarter of
    // the jitter: try 2 with 0.5 gives 2000 * 1.125 = 2250 ms. A Retry-After replaces that sum
    // altogether, so 3 s on the third try stays 3000 ms even with jitter 0.9. The limit itself is
    // still waited: 60 s is, 61 s is not.
    const std::vector<Case> cases = {
        {"429 without Retry-After: 1 s", Answer(429), 1, 0.0, true, 1000ms, nullptr},
        {"then 2 s", Answer(429), 2, 0.0, true, 2000ms, nullptr},
        {"then 4 s", Answer(503), 3, 0.0, true, 4000ms, nullptr},
        {"the fourth try is the last", Answer(429), 4, 0.0, false, 0ms, "HTTP 429"},
        {"jitter stretches by up to a quarter", Answer(429), 2, 0.5, true, 2250ms, nullptr},
        {"Retry-After 0 is at once", Answer(503, 0), 1, 0.9, true, 0ms, nullptr},
        {"Retry-After is waited, no jitter", Answer(429, 3), 3, 0.9, true, 3000ms, nullptr},
        {"the longest wait is still waited", Answer(429, 60), 1, 0.0, true, 60000ms, nullptr},
        {"beyond it, rate limited at once", Answer(503, 61), 1, 0.0, false, 0ms,
         "rate limited (Retry-After 61 s)"},
        {"600 s", Answer(429, 600), 2, 0.0, false, 0ms, "rate limited (Retry-After 600 s)"},
        {"a reset is retried at once", NoAnswer("connection reset", true), 1, 0.9, true, 0ms,
         nullptr},
        {"once", NoAnswer("connection reset", true), 2, 0.0, false, 0ms, "connection reset"},
        {"a timeout is not retried", NoAnswer("timed out after 5 s", false, Finding::TimedOut), 1,
         0.0, false, 0ms, "timed out after 5 s"},
        {"a bot wall's 503 is not retried", wall, 1, 0.0, false, 0ms, "HTTP 503"},
        {"404 is not retried", Answer(404), 1, 0.0, false, 0ms, "HTTP 404"},
    };
    const RetryPolicy policy;  // 60 s at most, 1 s first back-off
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RetryDecision d = DecideRetry(c.failure, c.attempts, policy, c.jitter);
        // An empty verdict means another try. This has to be an ASSERT, because the else branch
        // below reads through the optional and must not be reached while it is empty.
        ASSERT_EQ(!d.verdict, c.retried);
        if (c.retried) {
            EXPECT_EQ(d.delay, c.delay);
        } else {
            // The reason is null in the retried rows, so it is read only on this branch.
            EXPECT_EQ(d.verdict->reason, QString::fromLatin1(c.reason));
        }
    }
    // Giving up on a long Retry-After changes the finding but keeps the HTTP status. DecideKind
    // needs that finding to tell a 503 that asked for too long a wait from a server that is simply
    // failing.
    const RetryDecision limited = DecideRetry(Answer(429, 61), 1, policy, 0.0);
    EXPECT_EQ(limited.verdict->finding, Finding::RateLimited);
    EXPECT_EQ(limited.delay, 0ms);
    EXPECT_EQ(limited.verdict->httpStatus, 429);
    // The policy's own limits are what count.
    const RetryPolicy shorter{10s, 50ms};
    // 11 s is far below the default limit of 60 s, so a verdict here can only come from the 10 s
    // of this policy.
    EXPECT_TRUE(DecideRetry(Answer(429, 11), 1, shorter, 0.0).verdict.has_value());
    // The third try doubles the first back-off twice: 50, 100, 200 ms.
    EXPECT_EQ(DecideRetry(Answer(429), 3, shorter, 0.0).delay, 200ms);
}

// DecideKind weighs the verdict and the finding before the status. The same 503 is Ok when judged
// Good, Blocked with a bot-wall finding, RateLimited when given up on its Retry-After, and
// ServerError when nothing else is known.
TEST(ResultKind, IsDecidedFromTheVerdictTheStatusAndWhatTheEngineNoticed) {
    // The result is taken by value, so the finding is set on a copy and each row stays independent
    // of the others.
    const auto with = [](ProbeResult r, Finding f) {
        r.finding = f;
        return r;
    };
    // A rejected certificate is told by its own flag. There is neither a finding nor an HTTP
    // status here, so without the flag this result would look like the reset in the last row and
    // end as Other.
    ProbeResult certificate = NoAnswer("certificate expired", false);
    certificate.certificateRejected = true;
    // A proxy that wants a login leaves a 407 although the site never answered. Like a 401 it must
    // become Auth, not the ClientError that 400 and 403 give.
    ProbeResult proxy = NoAnswer("proxy authentication required", false);
    proxy.httpStatus = 407;
    struct Case {
        const char* name;
        ProbeResult result;
        // The verdict is a separate input because the result alone does not settle it: Answer(503)
        // appears below both as Good and as Bad, with different kinds.
        bool good;
        ResultKind kind;
    };
    // A bare 429 is RateLimited by its status, while a 503 needs the finding for that. Failures
    // that fit no rule, such as a 204, a 302 or a reset, fall through to Other.
    const std::vector<Case> cases = {
        {"200", Answer(200), true, ResultKind::Ok},
        {"permanent moves", with(Answer(200), Finding::MovedPermanently), true, ResultKind::Moved},
        {"moved home", with(Answer(200), Finding::MovedHome), true, ResultKind::MovedHome},
        {"a refresh to a failing page", with(Answer(200), Finding::RefreshToBroken), true,
         ResultKind::RefreshToBroken},
        {"a page that says it is missing", with(Answer(200), Finding::Soft404), true,
         ResultKind::Soft404},
        {"a login page", with(Answer(200), Finding::Login), true, ResultKind::Login},
        {"a site root Good by its connection", Answer(503), true, ResultKind::Ok},
        {"404", Answer(404), false, ResultKind::NotFound},
        {"410", Answer(410), false, ResultKind::NotFound},
        {"no such host", NoAnswer("could not resolve host", false, Finding::NoSuchHost), false,
         ResultKind::NoSuchHost},
        {"refused", NoAnswer("connection refused", false, Finding::Refused), false,
         ResultKind::Refused},
        {"timeout", NoAnswer("timed out after 5 s", false, Finding::TimedOut), false,
         ResultKind::Timeout},
        {"certificate", certificate, false, ResultKind::Certificate},
        {"bot wall", with(Answer(403), Finding::BotWall), false, ResultKind::Blocked},
        {"bot wall's 503", with(Answer(503), Finding::BotWall), false, ResultKind::Blocked},
        {"429", Answer(429), false, ResultKind::RateLimited},
        {"503 given up on its Retry-After", with(Answer(503, 600), Finding::RateLimited), false,
         ResultKind::RateLimited},
        {"503 four times", Answer(503), false, ResultKind::ServerError},
        {"500", Answer(500), false, ResultKind::ServerError},
        {"403", Answer(403), false, ResultKind::ClientError},
        {"400", Answer(400), false, ResultKind::ClientError},
        {"401", Answer(401), false, ResultKind::Auth},
        {"a proxy's 407", proxy, false, ResultKind::Auth},
        {"204", Answer(204), false, ResultKind::Other},
        {"a 302 that leads nowhere", Answer(302), false, ResultKind::Other},
        {"a reset", NoAnswer("connection reset", true), false, ResultKind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecideKind(c.result, c.good), c.kind);
    }
}

TEST(ResultKind, HasOneTokenAndWordsEachAndTheWordsFollowAReasonThatLacksThem) {
    // A set drops duplicates, so two kinds that shared a token would leave it smaller than the
    // number of kinds checked below.
    QSet<QString> names;
    // The loop counts on the kinds being numbered from 0 without gaps and on Recent being the
    // last. A kind added after Recent would not be visited, so this bound and the size check below
    // have to move with it.
    for (int k = 0; k <= static_cast<int>(ResultKind::Recent); ++k) {
        const auto kind = static_cast<ResultKind>(k);
        names.insert(KindName(kind));
        // The token is the kind table's own text, not a copy made for each check.
        EXPECT_EQ(KindName(kind).constData(), KindName(kind).constData());
        EXPECT_FALSE(KindWords(kind).isEmpty());
    }
    EXPECT_EQ(names.size(), static_cast<int>(ResultKind::Recent) + 1);
    struct Case {
        ResultKind kind;
        const char* name;
        const char* reason;
        const char* shown;
    };
    // The words are put in brackets after the reason unless it already says as much: "HTTP 404"
    // becomes "HTTP 404 (not found)", while "connection refused" stays as it is. An empty reason
    // gives the bare words without brackets, as in "other failure".
    const std::vector<Case> cases = {
        {ResultKind::Ok, "ok", "HTTP 200", "HTTP 200 (ok)"},
        {ResultKind::MovedHome, "moved-home",
         "redirected to the site's home page: the page itself may be gone",
         "redirected to the site's home page: the page itself may be gone (moved home)"},
        {ResultKind::NotFound, "not-found", "HTTP 404", "HTTP 404 (not found)"},
        {ResultKind::NoSuchHost, "no-such-host", "could not resolve host",
         "could not resolve host (no such host)"},
        {ResultKind::Refused, "refused", "connection refused", "connection refused"},
        {ResultKind::Timeout, "timeout", "timed out after 5 s", "timed out after 5 s"},
        {ResultKind::Blocked, "blocked", "blocked by the site's bot protection (Sucuri): x",
         "blocked by the site's bot protection (Sucuri): x"},
        {ResultKind::RateLimited, "rate-limited", "rate limited (Retry-After 90 s)",
         "rate limited (Retry-After 90 s)"},
        {ResultKind::ServerError, "server-error", "HTTP 502", "HTTP 502 (server error)"},
        {ResultKind::ClientError, "client-error", "HTTP 418", "HTTP 418 (client error)"},
        {ResultKind::Auth, "auth", "HTTP 401", "HTTP 401 (authentication required)"},
        {ResultKind::Certificate, "certificate", "self-signed certificate",
         "self-signed certificate (certificate problem)"},
        {ResultKind::Moved, "moved", "HTTP 200, moved permanently to x",
         "HTTP 200, moved permanently to x"},
        {ResultKind::Other, "other", "", "other failure"},
        {ResultKind::RefreshToBroken, "refresh-to-broken",
         "the page moves on to x, which answers 404",
         "the page moves on to x, which answers 404 (refresh to a broken page)"},
        {ResultKind::Soft404, "soft-404", "the page says 'Not found'",
         "the page says 'Not found' (soft 404)"},
        {ResultKind::Login, "login", "redirected to a login page: the page may need signing in",
         "redirected to a login page: the page may need signing in"},
        {ResultKind::Recent, "recent", "Good 40 min ago",
         "Good 40 min ago (taken from the history)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tokens are spelled out here, so renaming one fails this check even if the new name
        // is still unique.
        EXPECT_EQ(KindName(c.kind), QString::fromLatin1(c.name));
        EXPECT_EQ(ReasonWithKind(QString::fromUtf8(c.reason), c.kind), QString::fromUtf8(c.shown));
    }
}

struct WallCase {
    const char* name;
    // The lines carry no line ending; the loop that feeds them adds the CRLF.
    std::vector<std::string> head;  // after the status line
    int status;
    std::vector<std::string> body;  // pieces, as they arrive
    const char* service;            // null: no bot wall
};

// Feeds whole answers to a BotWallWatch the way they arrive: status line, fields, blank line, then
// body pieces. A signature counts only together with a fitting status, so the same field can mean
// a wall on a 403 and nothing on a 404.
TEST(BotWalls, AreKnownByTheirSignaturesAndOnlyBySignaturesThatMeanAWall) {
    // Field names and values match in any letter case and with spaces around the value, as in
    // "CF-Mitigated:  Challenge ". In the split row neither piece holds a marker; only "__cf-c"
    // joined with "hl_f_tk" contains "cf-chl", so the watch has to carry text over from one piece
    // to the next.
    const std::vector<WallCase> cases = {
        {"Cloudflare's challenge, 403",
         {"cf-mitigated: challenge", "Server: cloudflare"},
         403,
         {},
         "Cloudflare"},
        {"Cloudflare's challenge, 503", {"CF-Mitigated:  Challenge "}, 503, {}, "Cloudflare"},
        {"Cloudflare with a cf-chl header",
         {"Server: cloudflare", "cf-chl-bypass: 1"},
         403,
         {},
         "Cloudflare"},
        {"Cloudflare with a marker in the body",
         {"Server: cloudflare"},
         403,
         {"<html><title>Just a moment...</title><script>window._cf_chl_opt={}</script>"},
         "Cloudflare"},
        {"a marker split between two pieces",
         {"server: Cloudflare"},
         503,
         {"<form action=\"/?__cf-c", "hl_f_tk=abc\">"},
         "Cloudflare"},
        {"LinkedIn", {}, 999, {}, "LinkedIn"},
        {"AWS WAF challenge", {"x-amzn-waf-action: challenge"}, 202, {}, "AWS WAF"},
        {"AWS WAF captcha", {"X-Amzn-Waf-Action: captcha"}, 405, {}, "AWS WAF"},
        {"Akamai", {"Server: AkamaiGHost"}, 403, {}, "Akamai"},
        {"DataDome", {"x-datadome: protected"}, 403, {}, "DataDome"},
        {"DataDome's block field", {"X-DD-B: 1"}, 403, {}, "DataDome"},
        {"Imperva's x-iinfo", {"X-Iinfo: 13-1234-0 NNNN CT(0 0 0)"}, 403, {}, "Imperva"},
        {"Imperva's x-cdn", {"X-CDN: Imperva"}, 403, {}, "Imperva"},
        {"Sucuri", {"X-Sucuri-Block: BLK001"}, 403, {}, "Sucuri"},
        // Not walls:
        {"a Cloudflare site's plain 404",
         {"Server: cloudflare", "CF-RAY: 1-AMS"},
         404,
         {"<html>not here</html>"},
         nullptr},
        {"a challenge field on a 200", {"cf-mitigated: challenge"}, 200, {}, nullptr},
        {"cf-mitigated that is no challenge", {"cf-mitigated: block"}, 403, {}, nullptr},
        {"a marker without Cloudflare", {"X-Note: cf-chl"}, 403, {}, nullptr},
        {"Akamai's 404", {"Server: AkamaiGHost"}, 404, {}, nullptr},
        {"a DataDome site's 404", {"x-datadome: protected"}, 404, {}, nullptr},
        {"an Imperva site's 500", {"X-Iinfo: 1", "X-CDN: Imperva"}, 500, {}, nullptr},
        {"an AWS WAF action that is not a challenge",
         {"x-amzn-waf-action: block"},
         403,
         {},
         nullptr},
        {"a 403 of its own", {"Server: nginx"}, 403, {}, nullptr},
        {"a field name only inside a value", {"X-Note: x-sucuri-block"}, 403, {}, nullptr},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.name);
        BotWallWatch watch;
        // The status line goes in through feedHeader like any field, and it is what starts a new
        // answer.
        watch.feedHeader("HTTP/1.1 " + QByteArray::number(c.status) + " x\r\n");
        for (const std::string& line : c.head) {
            watch.feedHeader(QByteArray::fromStdString(line + "\r\n"));
        }
        watch.feedHeader("\r\n");
        for (const std::string& piece : c.body) {
            // Asked again before each piece, because the reply can change while the body comes in,
            // for instance once enough of it has been looked at.
            if (watch.wantsBody(c.status)) {
                watch.feedBody(QByteArray::fromStdString(piece));
            }
        }
        const char* found = watch.wall(c.status);
        if (c.service) {
            ASSERT_NE(found, nullptr);
            // Compares the text, not the pointers, so the service name need not be the same
            // literal.
            EXPECT_STREQ(found, c.service);
        } else {
            // The name is streamed only when the check fails, and then found is not null.
            EXPECT_EQ(found, nullptr) << found;
        }
    }
}

// One watch serves a whole redirect chain, so it must not carry a wall from one hop over to the
// next. It also limits which bodies are read and how much of them.
TEST(BotWalls, ANewAnswerForgetsTheLastAndOnlyACloudflareAnswerWantsItsBody) {
    BotWallWatch watch;
    watch.feedHeader("HTTP/1.1 403 Forbidden\r\n");
    watch.feedHeader("cf-mitigated: challenge\r\n");
    EXPECT_STREQ(watch.wall(403), "Cloudflare");
    EXPECT_FALSE(watch.wantsBody(403));              // the head says it all
    watch.feedHeader("HTTP/1.1 403 Forbidden\r\n");  // the next hop
    EXPECT_EQ(watch.wall(403), nullptr);
    EXPECT_FALSE(watch.wantsBody(403));  // nothing in the head calls for the body
    // This field alone is no wall, since many ordinary sites send it. It only makes the body of a
    // 403 worth searching for a marker, and on a 200 not even that.
    watch.feedHeader("Server: cloudflare\r\n");
    EXPECT_TRUE(watch.wantsBody(403));
    EXPECT_FALSE(watch.wantsBody(200));
    // Only the first 16 KiB of a body are looked at.
    watch.feedBody(QByteArray(16 * 1024, 'x'));
    EXPECT_FALSE(watch.wantsBody(403));
    // Fed although the watch no longer wants it, to show that a marker beyond the limit is ignored
    // even then.
    watch.feedBody("cf-chl");
    EXPECT_EQ(watch.wall(403), nullptr);
    EXPECT_EQ(BotWallText("Cloudflare"),
              QStringLiteral("blocked by the site's bot protection (Cloudflare): it may open in "
                             "a browser"));
}

TEST(MovedHome, IsADeepLinkSentToTheRootOrALanguageRootOfItsOwnSite) {
    struct Case {
        const char* requested;
        const char* final;
        bool movedHome;
    };
    // Language roots go by known codes, not by length: "en", "pt_br" and "zh-Hans" pass, while
    // "ok" and "faq" do not. A fragment such as "#top" still leaves a home page, but "?p=12" may
    // pick a page of its own. A request for "/?page=2" already was the root, so it cannot have
    // moved there.
    const std::vector<Case> cases = {
        {"https://example.com/old/page.html", "https://example.com/", true},
        {"https://example.com/old", "https://example.com", true},
        {"https://example.com/docs/x", "https://example.com/en/", true},
        {"https://example.com/docs/x", "https://example.com/de-DE/", true},
        {"https://example.com/docs/x", "https://example.com/pt_br", true},
        {"https://example.com/docs/x", "https://example.com/zh-Hans/", true},
        {"http://example.com/gone", "https://www.example.com/", true},  // http to https, www.
        {"https://www.example.com/gone", "https://example.com/#top", true},
        {"https://EXAMPLE.com/gone", "https://example.com/", true},
        {"http://127.0.0.1:8080/gone", "http://127.0.0.1:8080/", true},
        // Not moved home:
        {"https://example.com/old", "https://example.com/new", false},
        {"https://example.com/old", "https://example.com/ok", false},    // no language
        {"https://example.com/old", "https://example.com/faq/", false},  // no language
        {"https://example.com/old", "https://example.com/?p=12", false},
        {"https://example.com/old", "https://example.org/", false},
        {"https://example.com/old", "https://sub.example.com/", false},
        {"http://127.0.0.1:8080/gone", "http://127.0.0.1:8081/", false},
        {"https://example.com/", "https://example.com/en/", false},  // was a root already
        {"https://example.com/en/", "https://example.com/", false},
        {"https://example.com/?page=2", "https://example.com/", false},
        {"https://example.com/docs/x", "https://example.com/en/docs/", false},
    };
    for (const Case& c : cases) {
        // The rows have no name, so the two addresses serve as one in a failure message.
        SCOPED_TRACE(std::string(c.requested) + " -> " + c.final);
        // The requested address goes first and the final one second. The rule is not symmetric:
        // swapped, the first row would ask about a root that led to a deep page.
        EXPECT_EQ(MovedHome(RequestUrl::Of(QString::fromLatin1(c.requested)),
                            RequestUrl::Of(QString::fromLatin1(c.final))),
                  c.movedHome);
    }
}

}  // namespace
}  // namespace tarnwick
