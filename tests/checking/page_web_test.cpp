// What a page says about itself, against loopback servers that answer as real sites do: meta
// refreshes that move on at once, pages that say in their title or heading that they are
// missing, links that land on a login page, and how much of a page the probe reads.
#include "http_test_server.h"
#include "login_page.h"
#include "page_head.h"
#include "page_watch.h"
#include "run_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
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

// A 200 answer with an HTML page; `chunked`: without a length, as pages made on the fly come.
Reply Page(const std::string& html, bool chunked = false, const std::string& type = "text/html") {
    Reply r;
    r.raw = "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\n";
    if (chunked) {
        // The whole page goes as one chunk: its size in hex, the bytes, then the empty chunk that
        // ends the body. A page of 255 bytes is announced as "ff", and 32 characters are ample for
        // a 64-bit size.
        char size[32];
        std::snprintf(size, sizeof size, "%zx", html.size());
        r.raw += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + std::string(size) +
                 "\r\n" + html + "\r\n0\r\n\r\n";
    } else {
        r.raw += "Content-Length: " + std::to_string(html.size()) +
                 "\r\nConnection: close\r\n\r\n" + html;
    }
    return r;
}

// Each line in `headers` brings its own line end, as in "Location: /login\r\n".
Reply Status(int status, std::string headers = {}) {
    Reply r;
    r.status = status;
    r.headers = std::move(headers);
    return r;
}

// The page names its charset itself, because Page() sends "text/html" without one and the titles
// are UTF-8. Both texts go in unescaped, so entities reach the probe as entities. The default body
// has no h1, which leaves the title to decide.
std::string Titled(const std::string& title, const std::string& body = "<p>Hello</p>") {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body>" + body + "</body></html>";
}

// `content` stands between double quotes, so an address in it may be quoted only with single ones.
// The title says nothing of a missing page, so the refresh alone decides the kind.
std::string Refreshing(const std::string& content) {
    return "<html><head><meta http-equiv=\"refresh\" content=\"" + content +
           "\"><title>Moving</title></head><body>This page has moved.</body></html>";
}

// `path` is both the route on the server and the link that is checked, so it must be the whole
// request target, with its query.
struct PageCase {
    const char* name;
    std::string path;
    std::vector<Reply> replies;
    ResultKind kind;
    QString reason;  // empty: not compared
};

// Runs every case's link in one run, on one server: each is Good, with the case's kind.
void RunCases(HttpTestServer& server, const std::vector<PageCase>& cases, int waitMs = 5000) {
    std::vector<std::pair<QString, int>> entries;
    for (const PageCase& c : cases) {
        server.route(c.path, c.replies);
        entries.push_back({Q(server.url(c.path)), 1});
    }
    const Finished f = RunEngine(Items(entries), LoopbackOptions(waitMs));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const PageCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // Ids count from 1 in the order of the entries, which is the order of the cases: cases[0]
        // is entry 1.
        const LinkResult* r = f.sink.resultOf(static_cast<EntryId>(i + 1));
        // EXPECT and `continue` rather than ASSERT, which would leave the function and hide the
        // outcome of the cases that follow.
        EXPECT_NE(r, nullptr);
        if (r == nullptr) {
            continue;
        }
        EXPECT_EQ(r->status, Good) << r->reason.toStdString();
        EXPECT_EQ(r->kind, c.kind) << r->reason.toStdString();
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(r->reason, c.reason);
        }
    }
}

TEST(PageRefresh, APageThatMovesOnAtOnceToAFailingPageStaysGoodAndSaysSo) {
    HttpTestServer server;
    HttpTestServer gone;  // nothing routed: every path answers 404
    ASSERT_TRUE(server.listening() && gone.listening());
    server.route("/fine", {Page(Titled("Fine"))});
    server.route("/broken", {Status(500)});
    const std::string away = gone.url("/elsewhere");
    // Delays of 0, 1 and 10 s are followed and 30 s is not. The reason names the address in the
    // refresh, not where it ends: /hop redirects to /broken, and the text says that /hop answers
    // 500. A bare "0" has no address and is a reload, and a refresh in a text/plain answer is not
    // read.
    const std::vector<PageCase> cases = {
        {"at once to a 404",
         "/a",
         {Page(Refreshing("0; url=/missing"))},
         ResultKind::RefreshToBroken,
         u"the page moves on to "_qs + Q(server.url("/missing")) + u", which answers 404"_qs},
        {"after 10 s to another site's 404",
         "/b",
         {Page(Refreshing("10;URL='" + away + "'"), true)},
         ResultKind::RefreshToBroken,
         u"the page moves on to "_qs + Q(away) + u", which answers 404"_qs},
        {"through a redirect to a 500",
         "/c",
         {Page(Refreshing("1; url=/hop"))},
         ResultKind::RefreshToBroken,
         u"the page moves on to "_qs + Q(server.url("/hop")) + u", which answers 500"_qs},
        {"to a page that answers 200",
         "/d",
         {Page(Refreshing("0; url=/fine"))},
         ResultKind::Ok,
         u"HTTP 200"_qs},
        {"after 30 s, not followed",
         "/e",
         {Page(Refreshing("30; url=/never"))},
         ResultKind::Ok,
         u"HTTP 200"_qs},
        {"a reload of the page itself",
         "/f",
         {Page(Refreshing("0"))},
         ResultKind::Ok,
         u"HTTP 200"_qs},
        {"from a page that is not HTML",
         "/g",
         {Page(Refreshing("0; url=/never"), false, "text/plain")},
         ResultKind::Ok,
         u"HTTP 200"_qs},
    };
    server.route("/hop", {Status(302, "Location: /broken\r\n")});
    RunCases(server, cases);
    // Each target was probed once; what was not followed, never.
    EXPECT_EQ(server.requests("/missing"), 1);
    EXPECT_EQ(gone.requests("/elsewhere"), 1);
    // No refresh names /broken; its one request comes from the redirect at /hop.
    EXPECT_EQ(server.requests("/broken"), 1);
    EXPECT_EQ(server.requests("/fine"), 1);
    // Both /e and /g name /never, and it has no route: following either would have brought a 404
    // and another kind.
    EXPECT_EQ(server.requests("/never"), 0);
    EXPECT_EQ(server.requests("/f"), 1);
}

TEST(SoftMissingPages, TitlesAndHeadingsThatSayThePageIsMissingMarkItAndBodiesDoNot) {
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    // The reason quotes the title as decoded, not as sent: the French row expects "é" where the
    // page has "&eacute;".
    const auto says = [](const char* words) {
        return u"the page says '"_qs + QString::fromUtf8(words) + u'\'';
    };
    // The Japanese page has no meta tag, so its title can be read only with the charset in the
    // Content-Type header. The first-heading row has an ordinary title, so only its h1 can mark
    // it. The article says 404 in a paragraph, which does not count, and the JSON answer holds a
    // "<title>" but is not HTML.
    const std::vector<PageCase> cases = {
        {"English",
         "/en",
         {Page(Titled("Page not found"))},
         ResultKind::Soft404,
         says("Page not found")},
        {"a 404 title, made on the fly",
         "/num",
         {Page(Titled("404 | Example"), true)},
         ResultKind::Soft404,
         says("404 | Example")},
        {"German",
         "/de",
         {Page(Titled("Seite nicht gefunden"))},
         ResultKind::Soft404,
         says("Seite nicht gefunden")},
        {"French, with an entity",
         "/fr",
         {Page(Titled("Page non trouv&eacute;e"))},
         ResultKind::Soft404,
         says("Page non trouv\xC3\xA9"
              "e")},
        {"Russian",
         "/ru",
         {Page(Titled("\xD0\xA1\xD1\x82\xD1\x80\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x86\xD0\xB0 \xD0\xBD"
                      "\xD0\xB5 \xD0\xBD\xD0\xB0\xD0\xB9\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xB0"))},
         ResultKind::Soft404,
         {}},
        {"Japanese, in its own charset",
         "/ja",
         {Page("<html><head><title>\x83\x79\x81\x5B\x83\x57\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82"
               "\xE8\x82\xDC\x82\xB9\x82\xF1</title></head><body></body></html>",
               false, "text/html; charset=Shift_JIS")},
         ResultKind::Soft404,
         says("\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8\xE3\x81\x8C\xE8\xA6\x8B\xE3\x81\xA4\xE3\x81"
              "\x8B\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93")},
        {"Chinese",
         "/zh",
         {Page(Titled("\xE9\xA1\xB5\xE9\x9D\xA2\xE4\xB8\x8D\xE5\xAD\x98\xE5\x9C\xA8"))},
         ResultKind::Soft404,
         {}},
        {"a first heading",
         "/h1",
         {Page(Titled("Example Blog", "<h1>Oops! That page can&rsquo;t be found.</h1>"), true)},
         ResultKind::Soft404,
         says("Oops! That page can\xE2\x80\x99t be found.")},
        {"a body that only mentions 404",
         "/article",
         {Page(Titled("HTTP status codes",
                      "<h1>Status codes</h1><p>A 404 means the page was not found.</p>"))},
         ResultKind::Ok,
         u"HTTP 200"_qs},
        {"a JSON answer",
         "/json",
         {Page("{\"title\": \"<title>Not found</title>\"}", false, "application/json")},
         ResultKind::Ok,
         u"HTTP 200"_qs},
    };
    RunCases(server, cases);
}

TEST(LoginPages, LinksRedirectedToALoginPageAreMarked) {
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    // The server's routes are whole request targets, queries and all.
    const std::string back = "/login?returnTo=%2Fprivate%2Freport%3Fid%3D3";
    // `back` carries an escaped path with its query, `session` a whole address left as it is; both
    // forms must be known as the way back.
    const std::string session = "/session?next=" + server.url("/private/b");
    // std::string is spelled out because a braced list in a range-for needs one type throughout.
    // The last case routes /login again, with the same page.
    for (const std::string& path : {std::string("/login"), back}) {
        server.route(path, {Page(Titled("Sign in"))});
    }
    // Both addresses give the same page, and its title does not speak of a login. The cases
    // /private/b and /private/c thus differ in outcome only through the query's `next`.
    for (const std::string& path : {session, std::string("/session?next=/elsewhere")}) {
        server.route(path, {Page(Titled("Welcome back"))});
    }
    server.route("/new-home", {Page(Titled("Docs"))});
    const std::vector<PageCase> cases = {
        {"to /login",
         "/private/a",
         {Status(302, "Location: /login\r\n")},
         ResultKind::Login,
         LoginText()},
        {"to /login naming the way back",
         "/private/report?id=3",
         {Status(302, "Location: " + back + "\r\n")},
         ResultKind::Login,
         LoginText()},
        {"to another path naming the way back",
         "/private/b",
         {Status(303, "Location: " + session + "\r\n")},
         ResultKind::Login,
         LoginText()},
        {"to another path naming another page",
         "/private/c",
         {Status(303, "Location: /session?next=/elsewhere\r\n")},
         ResultKind::Ok,
         u"HTTP 200"_qs},
        {"to a page that is no login",
         "/old",
         {Status(302, "Location: /new-home\r\n")},
         ResultKind::Ok,
         u"HTTP 200"_qs},
        {"a link to the login page itself",
         "/login",
         {Page(Titled("Sign in"))},
         ResultKind::Ok,
         u"HTTP 200"_qs},
    };
    RunCases(server, cases);
}

TEST(PageReading, StopsAtTheHeadsEndOrItsLimitWithoutWaitingForTheRest) {
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    // Each page is sent in part and its connection then held open, silent: a probe that read
    // on would wait for the rest until the server gave up on it, its hold being shorter than
    // the probe's wait.
    const auto held = [](const std::string& start) {
        Reply r;
        // No length and no chunks: the body ends where the connection closes, so nothing in the
        // head tells the probe how long the page is.
        r.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n" + start;
        // A probe that read on would get the same page after 3 s, well inside its 10 s, and could
        // reach the same verdicts. Only the counts at the end show that it stopped by itself.
        r.holdMs = 3000;
        return r;
    };
    const std::string head = "<html><head><title>Not found</title></head><body>";
    // The limit row sends 31 bytes of markup and then kLimit spaces, so the limit falls inside the
    // spaces. Its head is never closed and its title says nothing, which leaves the limit as the
    // only reason to stop.
    const std::vector<PageCase> cases = {
        {"a head that says it", "/head", {held(head)}, ResultKind::Soft404, {}},
        {"a first heading that says it",
         "/heading",
         {held("<html><head><title>Shop</title></head><body><h1>Page not found</h1>")},
         ResultKind::Soft404,
         {}},
        {"the limit",
         "/limit",
         {held("<html><head><title>Shop</title>" + std::string(PageWatch::kLimit, ' '))},
         ResultKind::Ok,
         u"HTTP 200"_qs},
    };
    RunCases(server, cases, 10000);
    // The server sees each connection end on its own thread, at most a hold later.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The loop ends once the three connections have been counted, whichever side ended them. The 5
    // s outlast the 3 s hold, so a connection held to the end is still counted before the
    // deadline.
    while (server.closedByClient() + server.heldToTheEnd() < 3 &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(server.closedByClient(), 3);
    EXPECT_EQ(server.heldToTheEnd(), 0);
}

}  // namespace
}  // namespace tarnwick
