// Verdicts a browser user would agree with, against loopback servers that answer as real
// sites do: rate limits with every form of Retry-After, connections dropped before an answer,
// the bot walls of the big protection services, and pages that send their links home.
#include "bot_walls.h"
#include "http_test_server.h"
#include "moved_home.h"
#include "new_address.h"
#include "probe_verdict.h"
#include "run_helpers.h"
#include "run_texts.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick {
namespace {

using testing::Finished;
using testing::HttpTestServer;
using testing::Items;
using testing::LoopbackOptions;
using testing::Q;
using testing::Reply;
using testing::RunEngine;

// The headers are raw lines, and the caller ends each one with CRLF, also when there is only one.
Reply Status(int status, std::string headers = {}) {
    Reply r;
    r.status = status;
    r.headers = std::move(headers);
    return r;
}

// Retries of rate-limited links without a Retry-After back off from 50 ms, so the tests
// stay quick; what is waited for is the server's own Retry-After.
RunOptions QuickBackoff(int waitMs = 3000) {
    // With 50 ms, the three waits before a fourth try are 50, 100 and 200 ms, at most about 440 ms
    // with full jitter; starting from 1 s they would add up to 7 s.
    RunOptions o = LoopbackOptions(waitMs);
    o.retry.firstBackoff = std::chrono::milliseconds(50);
    return o;
}

// One link, the answers its path gives, and the outcome expected from the engine. The number of
// requests is compared too, since a retry that should not happen may leave the verdict unchanged.
struct LinkCase {
    const char* name;
    std::string path;
    // The answers are given in turn, and the last one repeats: a single 429 is enough for a link
    // that is tried four times.
    std::vector<Reply> replies;
    // The verdict, Good or Bad, not the HTTP status.
    int status;
    ResultKind kind;
    // Counts requests for this path only, so the target of a redirect adds nothing to it.
    int requests;
    QString reason;  // empty: not compared
};

// Runs every case's link in one run, on one server, and compares each outcome.
void RunCases(HttpTestServer& server, const std::vector<LinkCase>& cases, RunOptions options) {
    std::vector<std::pair<QString, int>> entries;
    for (const LinkCase& c : cases) {
        // The routes have to be in place before the run starts. A case without replies keeps
        // whatever route its test has set.
        if (!c.replies.empty()) {
            server.route(c.path, c.replies);
        }
        entries.push_back({Q(server.url(c.path)), 1});
    }
    const Finished f = RunEngine(Items(entries), options);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const LinkCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // Entry ids start at 1 and follow the order of the entries, so case 0 is entry 1. Entries
        // must therefore be added in the order of the cases, without skipping one.
        const LinkResult* r = f.sink.resultOf(static_cast<EntryId>(i + 1));
        // Stops here because r is read below. In a helper an ASSERT leaves only the helper, so the
        // remaining cases go unchecked but the calling test goes on.
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->status, c.status) << r->reason.toStdString();
        EXPECT_EQ(r->kind, c.kind) << r->reason.toStdString();
        // The count is kept by path, so two cases on one server must not share a path, or their
        // requests would be added together.
        EXPECT_EQ(server.requests(c.path), c.requests);
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(r->reason, c.reason);
        }
    }
}

TEST(RateLimits, EveryFormOfRetryAfterIsWaitedForUnlessItIsTooLong) {
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    // The format has whole seconds only, so the wait is usually shorter than a second: at 12.7 s
    // the header names 13 s. If that moment has passed when the answer is read, it counts as 0 and
    // the link is still retried, so the case holds either way.
    const QByteArray inASecond = QLocale::c()
                                     .toString(QDateTime::currentDateTimeUtc().addSecs(1),
                                               QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
                                     .toLatin1();
    // The 200 comes only as the second answer, so a Good verdict proves that the link was asked
    // again.
    const auto busy = [](const std::string& retryAfter) {
        return std::vector<Reply>{Status(429, "Retry-After: " + retryAfter + "\r\n"), Status(200)};
    };
    // The 600 s case also has a 200 waiting as its second answer; one request and a Bad verdict
    // show that it was never fetched. After four tries a 429 ends as RateLimited by its status,
    // while a 503 ends as ServerError, because its Retry-After of 0 was never too long to wait.
    const std::vector<LinkCase> cases = {
        {"seconds", "/seconds", busy("1"), Good, ResultKind::Ok, 2, {}},
        {"an HTTP date", "/date", busy(inASecond.toStdString()), Good, ResultKind::Ok, 2, {}},
        {"1s, as some servers send it", "/1s", busy("1s"), Good, ResultKind::Ok, 2, {}},
        {"garbage: the back-off", "/garbage", busy("soon"), Good, ResultKind::Ok, 2, {}},
        {"600 s: Bad at once", "/600", busy("600"), Bad, ResultKind::RateLimited, 1,
         RateLimitedText(600)},
        {"three 429s, then 200",
         "/thrice",
         {Status(429), Status(429), Status(429), Status(200)},
         Good,
         ResultKind::Ok,
         4,
         {}},
        {"429 every time",
         "/always",
         {Status(429)},
         Bad,
         ResultKind::RateLimited,
         4,
         QStringLiteral("HTTP 429")},
        {"503 every time",
         "/down",
         {Status(503, "Retry-After: 0\r\n")},
         Bad,
         ResultKind::ServerError,
         4,
         QStringLiteral("HTTP 503")},
        {"503, then 200", "/back", {Status(503), Status(200)}, Good, ResultKind::Ok, 2, {}},
    };
    RunCases(server, cases, QuickBackoff());
}

TEST(RateLimits, TheLongestWaitIsTheRunsToSet) {
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    RunOptions options = QuickBackoff();
    // A limit of zero does not turn retries off. A Retry-After of 1 is over it and ends the link
    // at once, while a Retry-After of 0 is still within it and leads to a second request.
    options.retry.maxWait = std::chrono::seconds(0);
    RunCases(server,
             {{"1 s is too long now",
               "/one",
               {Status(429, "Retry-After: 1\r\n"), Status(200)},
               Bad,
               ResultKind::RateLimited,
               1,
               RateLimitedText(1)},
              {"0 is not waited at all",
               "/zero",
               {Status(429, "Retry-After: 0\r\n"), Status(200)},
               Good,
               ResultKind::Ok,
               2,
               {}}},
             options);
}

TEST(DroppedConnections, AreTriedOnceMoreAtOnce) {
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    // The server takes the request and closes the connection without sending a byte, which the
    // engine treats as a passing failure and not as an answer.
    Reply hangUp;
    hangUp.closeWithoutAnswer = true;
    // A dropped connection gets one more try, not the four of a rate limit. "/closed" has a single
    // reply that repeats, so exactly two requests show that the engine stopped there.
    RunCases(
        server,
        {{"closed, then answered", "/flaky", {hangUp, Status(200)}, Good, ResultKind::Ok, 2, {}},
         {"closed twice",
          "/closed",
          {hangUp},
          Bad,
          ResultKind::Other,
          2,
          QStringLiteral("connection closed with no answer")}},
        QuickBackoff());
}

// A 403 page of `body` from Cloudflare, its length announced, so the engine reads it.
Reply CloudflarePage(const std::string& body) {
    Reply r;
    // The whole answer is spelled out, because Status sets no body. Content-Length is taken from
    // the body itself, so the two cannot disagree when a case changes its page.
    r.raw =
        "HTTP/1.1 403 Forbidden\r\nServer: cloudflare\r\nContent-Type: text/html\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return r;
}

TEST(BotWalls, EachServicesWallIsBadAsBlockedAndNamesTheService) {
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    // The expected text comes from BotWallText, so these cases check which service is named; the
    // wording itself is pinned in the BotWalls test of verdict_rules_test.cpp.
    const auto blocked = [](const char* service) { return BotWallText(service); };
    // Each case expects a single request, since asking a wall again does not help. "/cf503" would
    // turn Good on a second try, so a retry could not go unnoticed. "/cfpage" and "/cfplain" send
    // the same head fields apart from the length, so only the marker in the body separates Blocked
    // from ClientError. The AWS WAF case is Bad although 202 is a success status.
    const std::vector<LinkCase> cases = {
        {"Cloudflare's challenge",
         "/cf",
         {Status(403, "Server: cloudflare\r\ncf-mitigated: challenge\r\n")},
         Bad,
         ResultKind::Blocked,
         1,
         blocked("Cloudflare")},
        {"Cloudflare's 503 challenge is not retried",
         "/cf503",
         {Status(503, "cf-mitigated: challenge\r\n"), Status(200)},
         Bad,
         ResultKind::Blocked,
         1,
         blocked("Cloudflare")},
        {"Cloudflare's challenge page",
         "/cfpage",
         {CloudflarePage("<html><head><title>Just a moment...</title></head><body><script>"
                         "window._cf_chl_opt={cType:'managed'};</script></body></html>")},
         Bad,
         ResultKind::Blocked,
         1,
         blocked("Cloudflare")},
        {"LinkedIn", "/in", {Status(999)}, Bad, ResultKind::Blocked, 1, blocked("LinkedIn")},
        {"AWS WAF",
         "/aws",
         {Status(202, "x-amzn-waf-action: challenge\r\n")},
         Bad,
         ResultKind::Blocked,
         1,
         blocked("AWS WAF")},
        {"Akamai",
         "/akamai",
         {Status(403, "Server: AkamaiGHost\r\n")},
         Bad,
         ResultKind::Blocked,
         1,
         blocked("Akamai")},
        {"DataDome",
         "/dd",
         {Status(403, "X-DataDome: protected\r\nX-DD-B: 1\r\n")},
         Bad,
         ResultKind::Blocked,
         1,
         blocked("DataDome")},
        {"Imperva",
         "/imperva",
         {Status(403, "X-CDN: Imperva\r\nX-Iinfo: 5-1-0\r\n")},
         Bad,
         ResultKind::Blocked,
         1,
         blocked("Imperva")},
        {"Sucuri",
         "/sucuri",
         {Status(403, "X-Sucuri-Block: BLK\r\n")},
         Bad,
         ResultKind::Blocked,
         1,
         blocked("Sucuri")},
        // A missing page behind the same services stays what it is.
        {"a Cloudflare site's own 403 page",
         "/cfplain",
         {CloudflarePage("<html><title>403 Forbidden</title></html>")},
         Bad,
         ResultKind::ClientError,
         1,
         QStringLiteral("HTTP 403")},
        {"a DataDome site's 404",
         "/gone",
         {Status(404, "X-DataDome: protected\r\n")},
         Bad,
         ResultKind::NotFound,
         1,
         QStringLiteral("HTTP 404")},
        {"a 200 behind Cloudflare",
         "/fine",
         {Status(200, "Server: cloudflare\r\n")},
         Good,
         ResultKind::Ok,
         1,
         QStringLiteral("HTTP 200")},
    };
    RunCases(server, cases, QuickBackoff());
}

TEST(MovedHome, DeepLinksSentToTheirSitesHomeStayGoodAndSaySo) {
    HttpTestServer server;
    // A second server is another site to the moved-home rule, because its address differs at least
    // in the port.
    HttpTestServer other;
    ASSERT_TRUE(server.listening() && other.listening());
    // RunCases sets up only the paths of the links themselves, so the pages they lead to are
    // routed here.
    server.route("/", {Status(200)});
    server.route("/en/", {Status(200)});
    server.route("/new", {Status(200)});
    other.route("/", {Status(200)});
    // The home rule comes before the permanent one: the 301 to "/" is MovedHome, and only the 301
    // to an ordinary page is Moved and names the new address. A 302 to another site's home is
    // neither, so it stays a plain Ok with "HTTP 200".
    const std::vector<LinkCase> cases = {
        {"a deep link to /",
         "/old/page.html",
         {Status(301, "Location: /\r\n")},
         Good,
         ResultKind::MovedHome,
         1,
         MovedHomeText()},
        {"to a language home",
         "/docs/x",
         {Status(302, "Location: /en/\r\n")},
         Good,
         ResultKind::MovedHome,
         1,
         MovedHomeText()},
        {"to another page",
         "/renamed",
         {Status(301, "Location: /new\r\n")},
         Good,
         ResultKind::Moved,
         1,
         QStringLiteral("HTTP 200, moved permanently to ") + Q(server.url("/new"))},
        {"to another site's home",
         "/away",
         {Status(302, "Location: " + other.url("/") + "\r\n")},
         Good,
         ResultKind::Ok,
         1,
         QStringLiteral("HTTP 200")},
    };
    RunCases(server, cases, QuickBackoff());
}

// Use New Address: which redirect chains offer the link's final address, as the engine
// follows them and the one rule judges the result.
TEST(NewAddress, OnlyPermanentChainsEndingGoodOfferTheirFinalAddress) {
    HttpTestServer server;
    HttpTestServer other;
    ASSERT_TRUE(server.listening() && other.listening());
    // The pages where chains end well. "/gone" is not among them, since one chain needs a target
    // that fails, and the hops in between get their routes from the chains.
    for (const char* path : {"/", "/a-new", "/b2", "/c-new", "/g/", "/listed", "/tmp2"}) {
        server.route(path, {Status(200)});
    }
    other.route("/", {Status(200)});
    const auto to = [](const std::string& where) { return "Location: " + where + "\r\n"; };
    struct Chain {
        const char* name;
        std::string path;
        std::vector<std::pair<std::string, Reply>> hops;  // path and answer, the first `path`
        NewAddressOffer offer;
        // Filled in only where an address is offered; empty means the final address is not
        // compared.
        std::string finalPath;
    };
    // One temporary hop is enough to spoil a chain: 308 then 301 is offered, 301 then 302 is not.
    // Ending at the site's own home gives NotMoved, while another site's home has an answer of its
    // own. An added slash, "/g" to "/g/", counts as a new address.
    const std::vector<Chain> chains = {
        {"301 to 200",
         "/a",
         {{"/a", Status(301, to("/a-new"))}},
         NewAddressOffer::Offered,
         "/a-new"},
        {"308, 301 to 200",
         "/b",
         {{"/b", Status(308, to("/b1"))}, {"/b1", Status(301, to("/b2"))}},
         NewAddressOffer::Offered,
         "/b2"},
        {"302 to 200", "/c", {{"/c", Status(302, to("/c-new"))}}, NewAddressOffer::NotMoved, ""},
        {"301, 302 to 200",
         "/t",
         {{"/t", Status(301, to("/tmp1"))}, {"/tmp1", Status(302, to("/tmp2"))}},
         NewAddressOffer::NotMoved,
         ""},
        {"301 to 404", "/d", {{"/d", Status(301, to("/gone"))}}, NewAddressOffer::NotMoved, ""},
        {"301 to its home",
         "/e/page",
         {{"/e/page", Status(301, to("/"))}},
         NewAddressOffer::NotMoved,
         ""},
        {"301 to another site's home",
         "/f",
         {{"/f", Status(301, to(other.url("/")))}},
         NewAddressOffer::AnotherSitesHome,
         ""},
        {"a slash added", "/g", {{"/g", Status(301, to("/g/"))}}, NewAddressOffer::Offered, "/g/"},
        {"301 to a listed address",
         "/h",
         {{"/h", Status(301, to("/listed"))}},
         NewAddressOffer::Listed,
         ""},
        {"no redirect", "/", {}, NewAddressOffer::NotMoved, ""},
    };
    std::vector<std::pair<QString, int>> entries;
    for (const Chain& c : chains) {
        // Each hop answers the same way every time. The "/" case has no hops and relies on the
        // route set above.
        for (const auto& [path, reply] : c.hops) {
            server.route(path, {reply});
        }
        entries.push_back({Q(server.url(c.path)), 1});
    }
    const Finished f = RunEngine(Items(entries), QuickBackoff());
    // The full address with host and port, because the lookup below compares it with the complete
    // final address.
    const QString listed = Q(server.url("/listed"));
    for (std::size_t i = 0; i < chains.size(); ++i) {
        const Chain& c = chains[i];
        SCOPED_TRACE(c.name);
        const LinkResult* r = f.sink.resultOf(static_cast<EntryId>(i + 1));
        ASSERT_NE(r, nullptr);
        // Only the engine's result and a lookup go in. The lookup tells whether an address is
        // already in the list, which turns an otherwise good offer into Listed.
        EXPECT_EQ(OfferOfNewAddress(r->url, r->finalUrl, r->status, r->kind,
                                    [&](const QString& url) { return url == listed; }),
                  c.offer)
            << r->reason.toStdString();
        if (!c.finalPath.empty()) {
            EXPECT_EQ(r->finalUrl, Q(server.url(c.finalPath)));
        }
    }

    // What the engine's result carries, given as such: an upgrade to https, and addresses
    // that are no link.
    struct Given {
        const char* name;
        const char* url;
        QString finalUrl;
        // Holds Good or Bad, as LinkResult does, not an HTTP status.
        std::int32_t status;
        ResultKind kind;
        NewAddressOffer offer;
    };
    // The 18 characters before the filler put the address over the limit by just that much, as
    // each character is one byte in UTF-8.
    const QString longUrl = QStringLiteral("https://x.example/") + QString(kMaxUrlBytes, u'a');
    const Given given[] = {
        {"http to https", "http://x.example/p", QStringLiteral("https://x.example/p"), Good,
         ResultKind::Moved, NewAddressOffer::Offered},
        {"http to https at the root", "http://x.example/", QStringLiteral("https://www.x.example/"),
         Good, ResultKind::Moved, NewAddressOffer::Offered},
        {"to a login page", "http://x.example/p", QStringLiteral("https://x.example/login"), Good,
         ResultKind::Login, NewAddressOffer::NotMoved},
        {"Bad", "http://x.example/p", QStringLiteral("https://x.example/q"), Bad, ResultKind::Moved,
         NewAddressOffer::NotMoved},
        {"no web URL", "http://x.example/p", QStringLiteral("ftp://x.example/p"), Good,
         ResultKind::Moved, NewAddressOffer::NotWeb},
        {"64 KiB long", "http://x.example/p", longUrl, Good, ResultKind::Moved,
         NewAddressOffer::TooLong},
    };
    for (const Given& g : given) {
        SCOPED_TRACE(g.name);
        // No lookup is given here, and the two offered rows show that an address can be offered
        // without one.
        EXPECT_EQ(OfferOfNewAddress(QString::fromLatin1(g.url), g.finalUrl, g.status, g.kind, {}),
                  g.offer);
    }
}

}  // namespace
}  // namespace tarnwick
