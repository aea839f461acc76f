// What a page says about itself, read from plain text: titles that say the page is missing,
// meta refreshes, login pages, and how much of a page is read.
#include "head_reader.h"
#include "login_page.h"
#include "page_head.h"
#include "page_watch.h"
#include "soft_404.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick {
namespace {

// The titles are UTF-8 bytes decoded by fromUtf8, so no row depends on the charset the compiler
// assumes for the source. The rows that must not match guard word borders: "AB404X" and "4040"
// hold the digits 404 inside something longer, "Foundations" starts with "Found", and "Seite
// gefunden" lacks the "nicht" that turns its meaning round.
TEST(SoftMissing, TitlesInEachLanguageSayThePageIsMissingAndOrdinaryOnesDoNot) {
    struct Case {
        const char* text;
        bool missing;
    };
    // The Polish title is split into two literals because a hex escape takes in all the hex digits
    // that follow it: joined, "\x82" and the "a" behind it would be one escape, too large for a
    // char. "  NOT   FOUND  " needs case and runs of spaces to be ignored.
    const std::vector<Case> cases = {
        {"404", true},
        {"Error 404 (Not Found)!!1", true},
        {"Page not found \xE2\x80\x93 Example Blog", true},
        {"Oops! That page can\xE2\x80\x99t be found.", true},
        {"Seite nicht gefunden", true},
        {"Page introuvable", true},
        {"P\xC3\xA1gina no encontrada", true},
        {"Pagina non trovata", true},
        {"P\xC3\xA1gina n\xC3\xA3o encontrada", true},
        {"Pagina niet gevonden", true},
        {"Strona nie zosta\xC5\x82"
         "a znaleziona",
         true},
        {"\xD0\xA1\xD1\x82\xD1\x80\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x86\xD0\xB0 \xD0\xBD\xD0\xB5 "
         "\xD0\xBD\xD0\xB0\xD0\xB9\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xB0",
         true},  // Страница не найдена
        {"\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8\xE3\x81\x8C\xE8\xA6\x8B\xE3\x81\xA4\xE3\x81\x8B"
         "\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93",
         true},  // ページが見つかりません
        {"\xE9\xA1\xB5\xE9\x9D\xA2\xE4\xB8\x8D\xE5\xAD\x98\xE5\x9C\xA8", true},  // 页面不存在
        {"  NOT   FOUND  ", true},
        {"", false},
        {"Example Blog", false},
        {"HTTP status codes explained", false},
        {"Flight AB404X timetable", false},
        {"Top 4040 deals", false},
        {"Foundations of physics", false},
        {"Seite gefunden", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SaysMissing(QString::fromUtf8(c.text)), c.missing);
    }
    // Outer spaces go and inner runs, line breaks included, become one space, so a title spread
    // over several markup lines still gives a reason of one line.
    EXPECT_EQ(SoftMissingText(u"  Page \n not found "_qs), u"the page says 'Page not found'"_qs);
    // A page chooses its own title, so its length must not set the length of the reason. Here 200
    // characters go in, and the whole text, wording and quotes included, has to stay under 120.
    const QString shown = SoftMissingText(QString(200, u'x'));
    EXPECT_LT(shown.size(), 120);
    // The ellipsis stands inside the closing quote, which shows that the title itself was cut and
    // not the sentence around it.
    EXPECT_TRUE(shown.endsWith(u"\u2026'"_qs));
}

// ParseRefresh gives an optional: a value as soon as a delay can be read, and nothing without one.
// The address is the looser part and may be missing or quoted.
TEST(MetaRefresh, ContentIsReadAsBrowsersReadIt) {
    struct Case {
        const char* content;
        bool parses;
        int delay;
        const char* url;
    };
    // A semicolon or a comma may part delay and address, spaces may surround both, and "url=" can
    // be left out, as in "3;/plain". Fractions are dropped, so "2.5" gives 2. "7 seconds" still
    // gives 7 with an empty address, while "; url=/nodelay" is refused as a whole because no
    // number leads it.
    const std::vector<Case> cases = {
        {"0; url=/next", true, 0, "/next"},
        {"0;URL='https://x.test/a b'", true, 0, "https://x.test/a b"},
        {"  5 , url = \"/q?x=1\" ", true, 5, "/q?x=1"},
        {"3;/plain", true, 3, "/plain"},
        {"2.5; url=/frac", true, 2, "/frac"},
        {"30; url=/later", true, 30, "/later"},
        {"7", true, 7, ""},
        {"7 seconds", true, 7, ""},
        {"; url=/nodelay", false, 0, ""},
        {"soon", false, 0, ""},
        {"", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const auto refresh = ParseRefresh(QString::fromUtf8(c.content));
        // A wrong has_value() ends the test here. The check that follows is for the rows that
        // rightly give nothing, where reading through the optional would be undefined.
        ASSERT_EQ(refresh.has_value(), c.parses);
        if (refresh) {
            EXPECT_EQ(refresh->delaySeconds, c.delay);
            EXPECT_EQ(refresh->url, QString::fromUtf8(c.url));
        }
    }
}

// The address a refresh leads to is put into the reason whole: its escapes ("%2F") are no
// places for the status or the failure that follow.
TEST(MetaRefresh, TheFailedTargetStaysWholeInTheReason) {
    // Status and reason exclude each other in these rows: a status of 404 comes with an empty
    // reason and reads "which answers 404", while status 0 stands for no answer and lets the
    // reason speak, as "which fails: connection refused".
    struct Case {
        const char* target;
        int status;
        const char* reason;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"https://x.test/a%2Fb", 404, "",
         "the page moves on to https://x.test/a%2Fb, which answers 404"},
        {"https://x.test/%1%2", 0, "connection refused",
         "the page moves on to https://x.test/%1%2, which fails: connection refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(
            RefreshFailedText(QString::fromUtf8(c.target), c.status, QString::fromUtf8(c.reason)),
            QString::fromUtf8(c.text));
    }
}

// The markup holds a decoy for most of what is read: a title in a comment and one in a script
// ahead of the real one, a second refresh, an h2 before the h1 and a second h1 after it. Wherever
// several real candidates exist, the first one in the page counts.
TEST(PageHead, TitleHeadingRefreshAndBaseAreReadFromMarkupAsBrowsersShowIt) {
    const PageHead page = ReadPageHead(
        "<!DOCTYPE html><html><head><!-- <title>comment</title> -->"
        "<script>var t = '<title>script</title>';</script>"
        "<title>Caf&eacute; &amp; bar\n  &#x2014; menu</title>"
        "<base href='/docs/'><meta http-equiv='Refresh' content='1; url=next.html'>"
        "<meta http-equiv='refresh' content='0; url=/second'></head>"
        "<body><h2>Menu</h2><h1>Not <b>here</b></h1><h1>Second</h1>",
        {});
    // Entities are decoded and white space is folded: the line break and two spaces before the
    // dash come out as a single space.
    EXPECT_EQ(page.title, QString::fromUtf8("Caf\xC3\xA9 & bar \xE2\x80\x94 menu"));
    // Text inside nested tags belongs to the heading, so "Not <b>here</b>" reads as "Not here".
    // The h2 is passed over although it comes first.
    EXPECT_EQ(page.heading, u"Not here"_qs);
    ASSERT_TRUE(page.refresh.has_value());
    // Refresh address and base come back as the page wrote them. "next.html" is not joined to
    // "/docs/" here, so a caller has to resolve it.
    EXPECT_EQ(page.refresh->url, u"next.html"_qs);
    EXPECT_EQ(page.base, u"/docs/"_qs);

    // A page cut short, and pages in other charsets: the answer's, else the page's own.
    EXPECT_EQ(ReadPageHead("<html><head><title>Cut sh", {}).title, u"Cut sh"_qs);
    // The second argument is the charset named by the answer. These bytes are not valid UTF-8, so
    // without that name the title could not be read as expected.
    EXPECT_EQ(
        ReadPageHead("<title>\xD1\xF2\xF0\xE0\xED\xE8\xF6\xE0</title>", "windows-1251").title,
        QString::fromUtf8("\xD0\xA1\xD1\x82\xD1\x80\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x86\xD0\xB0"));
    // With no charset from the answer, the page's own meta tag decides. The single byte E4 is a
    // letter in iso-8859-1 and becomes the two bytes C3 A4 in UTF-8.
    EXPECT_EQ(
        ReadPageHead("<meta charset=\"iso-8859-1\"><title>Seite nicht gefunden \xE4</title>", {})
            .title,
        QString::fromUtf8("Seite nicht gefunden \xC3\xA4"));
    // The length 18 is passed because the literal holds a zero byte, at which a QByteArray made
    // from the bare pointer would end: 7 bytes of opening tag, 3 of text and 8 of closing tag. The
    // zero byte reads as a space, and an unknown charset name does not cost the title.
    EXPECT_EQ(ReadPageHead(QByteArray("<title>a\0b</title>", 18), "no-such-charset").title,
              u"a b"_qs);
    // An empty page is valid input and gives an empty title.
    EXPECT_TRUE(ReadPageHead({}, {}).title.isEmpty());
}

// Bytes a charset cannot convert are read as the parser recovers them, and nothing of what
// libxml2 finds wrong reaches standard error; a title is read behind deep nesting (newer
// libxml2 releases stop at 2048 levels even so).
TEST(PageHead, HostilePagesAreReadQuietlyAndDeep) {
    struct Case {
        const char* name;
        QByteArray html;
        QByteArray charset;
        QString title;
    };
    // The title sits inside the innermost div, so a parser that gives up on the way down never
    // sees it. With html and body around the divs, a depth of 256 means 258 open elements, and
    // 2000 means 2002, still short of 2048.
    const auto nested = [](int depth) {
        return QByteArray("<html><body>") + QByteArray("<div>").repeated(depth) +
               "<title>Page not found</title>" + QByteArray("</div>").repeated(depth);
    };
    // A null title marks rows where only the silence on standard error is checked, since what is
    // recovered from broken bytes is left open. A row that expected an empty title would need an
    // empty string that is not null.
    const Case cases[] = {
        {"bytes EUC-JP cannot convert",
         "<meta charset=\"euc-jp\"><title>a\xff\xfe\xfd</title>",
         {},
         {}},
        {"bytes Shift_JIS cannot convert", "<title>a\x81\x20\xff</title>", "Shift_JIS", {}},
        {"an unknown charset", "<title>Fine</title>", "x-klingon", u"Fine"_qs},
        {"256 levels deep", nested(256), {}, u"Page not found"_qs},
        {"300 levels deep", nested(300), {}, u"Page not found"_qs},
        {"2000 levels deep", nested(2000), {}, u"Page not found"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        const PageHead page = ReadPageHead(c.html, c.charset);
        // GoogleTest allows one capture of standard error at a time, so each round has to end its
        // own here before the next begins. The capture works on the file descriptor and therefore
        // also catches what a C library prints.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        if (!c.title.isNull()) {
            EXPECT_EQ(page.title, c.title);
        }
    }
}

// One line of text for the whole result lets a single comparison cover all fields and shows them
// together when it fails. The refresh part is left out when there is none, so a missing refresh
// differs from one with delay 0 and an empty address.
std::string Described(const PageHead& page) {
    std::string text = "title '" + page.title.toStdString() + "', heading '" +
                       page.heading.toStdString() + "', base '" + page.base.toStdString() + "'";
    if (page.refresh) {
        text += ", refresh " + std::to_string(page.refresh->delaySeconds) + " to '" +
                page.refresh->url.toStdString() + "'";
    }
    return text;
}

// A page read piece by piece says what it says read at once, wherever the pieces are cut:
// in two at every byte, and in pieces of every size up to the page's own.
TEST(PageHead, EveryCutOfAPageReadsAsTheWholePage) {
    struct Case {
        const char* name;
        QByteArray html;
        QByteArray charset;
        const char* described;
    };
    // The first rows aim at places where a simple scan goes wrong: "</scr' + 'ipt>" does not end
    // the script, "</STYLE >" does end the style despite its case and space, the ">" in "a>b.js"
    // stands inside a quoted value, and a "<script>" within a comment opens nothing.
    const Case cases[] = {
        {"scripts and styles with end tags that look split",
         "<html><head><script>var s = '</scr' + 'ipt>'; var t = '<title>no</title>';</script>"
         "<STYLE type='text/css'>h1:after{content:'</h1>'}</STYLE ><title>Page not found</title>"
         "</head><body><script src=\"a>b.js\"></SCRIPT><h1>Gone</h1>",
         {},
         "title 'Page not found', heading 'Gone', base ''"},
        {"a refresh in a comment or a script is none",
         "<html><head><!-- <meta http-equiv=refresh content='0;url=/c'> <script> -->"
         "<script>document.write('<meta http-equiv=refresh content=\"0;url=/s\">')</script>"
         "<base href='/docs/'><meta http-equiv='Refresh' content='3; url=next.html'></head>",
         {},
         "title '', heading '', base '/docs/', refresh 3 to 'next.html'"},
        {"entities in the title, no end of head",
         "<html><head><title>Caf&eacute; &amp; bar &#x2014; &lt;menu&gt;</title><meta x>",
         {},
         "title 'Caf\xC3\xA9 & bar \xE2\x80\x94 <menu>', heading '', base ''"},
        {"UTF-8 with no charset named",
         "<html><head><title>P\xC3\xA1gina no encontrada</title></head>",
         {},
         "title 'P\xC3\xA1gina no encontrada', heading '', base ''"},
        {"the answer's charset",
         "<html><head><title>\xD1\xF2\xF0\xE0\xED\xE8\xF6\xE0</title></head>", "windows-1251",
         "title '\xD0\xA1\xD1\x82\xD1\x80\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x86\xD0\xB0', heading '', "
         "base ''"},
        {"the page's own charset",
         "<html><head><meta charset=\"iso-8859-1\"><title>Seite nicht gefunden \xE4</title>",
         {},
         "title 'Seite nicht gefunden \xC3\xA4', heading '', base ''"},
        {"bytes the answer's charset cannot convert end the page",
         "<html><head><title>Fine</title></head><body><h1>a\x81\x20\xff</h1><p>more</p>",
         "Shift_JIS", "title 'Fine', heading 'a', base ''"},
        // Each element ends at its own end tag, also where no <html> holds the page.
        {"a page without <html>",
         "<title>Docs</title><h1>Page not found</h1><title>x</title>",
         {},
         "title 'Docs', heading 'Page not found', base ''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string whole = Described(ReadPageHead(c.html, c.charset));
        // The whole reading is held against fixed text first. Without this, the loops below would
        // pass as long as all cuts gave the same wrong result.
        EXPECT_EQ(whole, c.described);
        // Both ends are included: cut 0 feeds an empty piece first and a cut at the page's size
        // feeds one last, so empty input must change nothing.
        for (qsizetype cut = 0; cut <= c.html.size(); ++cut) {
            PageHeadReader reader(c.charset);
            reader.feed(QByteArrayView(c.html).first(cut));
            reader.feed(QByteArrayView(c.html).sliced(cut));
            // ASSERT leaves the test at the first bad cut, which spares the log a failure for each
            // further position.
            ASSERT_EQ(Described(reader.finish()), whole) << "cut at " << cut;
        }
        // Sizes stop one short of the page's own, as the reading at once above already covers that
        // size. Size 1 is the hardest, since any tag, entity or multi-byte character then arrives
        // in parts.
        for (qsizetype piece = 1; piece < c.html.size(); ++piece) {
            PageHeadReader reader(c.charset);
            for (qsizetype at = 0; at < c.html.size(); at += piece) {
                // The last piece is usually shorter, and first() must not be asked for more than
                // is left: 10 bytes in pieces of 4 are fed as 4, 4 and 2.
                reader.feed(
                    QByteArrayView(c.html).sliced(at).first(std::min(piece, c.html.size() - at)));
            }
            ASSERT_EQ(Described(reader.finish()), whole) << "pieces of " << piece;
        }
    }
}

// What scripts and style sheets hold never reaches the parser, however the bytes come.
TEST(PageHead, TheTextOfScriptsAndStylesIsNotParsed) {
    const QByteArray script = "var a = '" + QByteArray(8000, 'x') + "';";
    const QByteArray style = "p { color: red; }" + QByteArray(4000, ' ');
    const QByteArray html = "<html><head><script type=\"text/javascript\">" + script +
                            "</script><style>" + style + "</style><title>Docs</title></head>";
    // Only the contents are taken off, so the script and style tags themselves must still reach
    // the parser. The script holds 8011 bytes and the style 4017, hence 12028 bytes have to be
    // kept back.
    const qsizetype markup = html.size() - script.size() - style.size();
    // Pieces of 7 bytes split the 9 bytes of "</script>" wherever it falls, pieces of 1000 can lie
    // wholly inside the script, and the last size feeds the page at once.
    for (const qsizetype piece : {qsizetype(7), qsizetype(1000), html.size()}) {
        SCOPED_TRACE(piece);
        PageHeadReader reader({});
        for (qsizetype at = 0; at < html.size(); at += piece) {
            reader.feed(QByteArrayView(html).sliced(at).first(std::min(piece, html.size() - at)));
        }
        EXPECT_EQ(reader.finish().title, u"Docs"_qs);
        // Equality checks both directions: a higher count means that script or style text got
        // through, a lower one that markup was lost.
        EXPECT_EQ(reader.bytesParsed(), markup);
    }
}

// Feeds `page` in pieces of `piece` bytes until the watch wants no more; the bytes it took.
qsizetype BytesTaken(PageWatch& watch, const QByteArray& page, qsizetype piece) {
    qsizetype taken = 0;
    while (taken < page.size()) {
        const QByteArrayView next =
            QByteArrayView(page).sliced(taken).first(std::min(piece, page.size() - taken));
        // The piece is counted before the watch is asked, so the one on which it stops is
        // included. The result can thus lie up to one piece beyond the byte that settled the
        // matter.
        taken += next.size();
        if (!watch.feedBody(next)) {
            break;
        }
    }
    return taken;
}

// The status line has to come before the type, because a status line starts a new answer and drops
// the type known so far.
PageWatch HtmlWatch(const char* type = "Content-Type: text/html; charset=utf-8\r\n") {
    PageWatch watch;
    watch.feedHeader("HTTP/1.1 200 OK\r\n");
    watch.feedHeader(type);
    return watch;
}

TEST(PageWatch, ReadsOnlyAsFarAsTheHeadOrFirstHeadingAndNeverBeyondItsLimit) {
    // The filler has to reach past PageWatch::kLimit. Were the limit raised above it, the heading
    // and the title placed behind it would be read, and the two rows that expect false would fail.
    const QByteArray filler(256 * 1024, 'x');
    const QByteArray missingHead = "<html><head><title>Not Found</title></head><body>";
    const QByteArray plainHead = "<html><head><title>Docs</title></head><body><p>intro</p>";
    struct Case {
        const char* name;
        QByteArray page;
        qsizetype mostTaken;
        bool soft404;
    };
    // The 1024 added to a bound is one piece of the size fed below, as the watch can stop only
    // between pieces. The 23 is the length of "<h1>Page not found</h1>": 4 for the opening tag, 14
    // for the text and 5 for the closing tag.
    const std::vector<Case> cases = {
        {"the head says it", missingHead + filler, missingHead.size() + 1024, true},
        {"the heading says it", plainHead + "<h1>Page not found</h1>" + filler,
         plainHead.size() + 23 + 1024, true},
        {"nothing says it", plainHead + filler + "<h1>Page not found</h1>", PageWatch::kLimit,
         false},
        {"a title past the limit", filler + "<title>404</title>", PageWatch::kLimit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageWatch watch = HtmlWatch();
        ASSERT_TRUE(watch.wantsBody(200));
        const qsizetype taken = BytesTaken(watch, c.page, 1024);
        EXPECT_LE(taken, c.mostTaken);
        // The same question got a yes before the first byte, so it is what has been read, and not
        // status or type, that turns the answer to no.
        EXPECT_FALSE(watch.wantsBody(200));
        const PageHead& head = watch.head();
        EXPECT_EQ(SaysMissing(head.title) || SaysMissing(head.heading), c.soft404);
    }
    // A page shorter than the limit is read to its end.
    PageWatch whole = HtmlWatch();
    // No h1 ever comes in this page, so nothing tells the watch to stop early and all bytes are
    // taken.
    EXPECT_EQ(BytesTaken(whole, plainHead, 7), plainHead.size());
    EXPECT_EQ(whole.head().title, u"Docs"_qs);

    // The start of each page is parsed once, as it arrives, however often it is asked about:
    // a page whose refresh is followed included.
    const QByteArray refreshing =
        "<html><head><title>Not Found</title><meta http-equiv=refresh content='0;url=/b'>"
        "</head><body>" +
        filler;
    for (const QByteArray& page : {plainHead, missingHead + filler, refreshing}) {
        PageWatch watch = HtmlWatch();
        BytesTaken(watch, page, 16);
        // Comparing the title with itself looks idle, but it asks for head() twice. If the second
        // call parsed again, the count checked next would exceed 1.
        EXPECT_EQ(watch.head().title, watch.head().title);
        EXPECT_EQ(watch.parses(), 1);
    }
    PageWatch moved = HtmlWatch();
    BytesTaken(moved, refreshing, 1024);
    ASSERT_TRUE(moved.head().refresh.has_value());
    EXPECT_EQ(moved.head().refresh->url, u"/b"_qs);
    EXPECT_EQ(moved.parses(), 1);
    // A new status line on the same watch, as when a refresh is followed, discards the page read
    // before and sets the count back to 0.
    moved.feedHeader("HTTP/1.1 200 OK\r\n");
    EXPECT_EQ(moved.parses(), 0);
    // With headers but no body, head() can still be asked and simply holds no refresh.
    EXPECT_FALSE(HtmlWatch().head().refresh.has_value());
    EXPECT_EQ(HtmlWatch().parses(), 0);

    // Only the pages of 200 answers whose type is HTML are read.
    EXPECT_FALSE(HtmlWatch().wantsBody(404));
    EXPECT_TRUE(HtmlWatch("content-type: application/xhtml+xml\r\n").wantsBody(200));
    EXPECT_FALSE(HtmlWatch("Content-Type: application/json\r\n").wantsBody(200));
    // The type is judged by what stands before the semicolon, so "text/html" as the value of a
    // parameter does not count.
    EXPECT_FALSE(HtmlWatch("Content-Type: text/plain; x=text/html\r\n").wantsBody(200));
    // An answer that names no type is not taken for HTML, whatever its body may hold.
    PageWatch untyped;
    untyped.feedHeader("HTTP/1.1 200 OK\r\n");
    EXPECT_FALSE(untyped.wantsBody(200));
    // A new answer forgets the last one's type.
    PageWatch next = HtmlWatch();
    next.feedHeader("HTTP/1.1 200 OK\r\n");
    EXPECT_FALSE(next.wantsBody(200));
}

// Two signs count: a path segment that names a login, and a return parameter that holds the
// address first asked for. An address that already was a login page is never reported, since its
// reader meant to go there.
TEST(LoginPage, LinksThatLandOnALoginPageAreTold) {
    struct Case {
        const char* requested;
        const char* final;
        bool login;
    };
    const std::vector<Case> cases = {
        {"https://x.test/private/report", "https://x.test/login", true},
        {"https://x.test/a", "https://x.test/signin/", true},
        {"https://x.test/a", "https://x.test/sign-in?x=1", true},
        {"https://x.test/a", "https://id.x.test/sso", true},
        {"https://x.test/a", "https://x.test/oauth/auth", true},
        {"https://x.test/a", "https://x.test/account/login", true},
        {"https://x.test/a", "https://x.test/users/sign_in", true},
        {"https://x.test/a", "https://x.test/wp-admin/Login.php", true},
        {"https://x.test/doc?id=7", "https://x.test/session?returnTo=%2Fdoc%3Fid%3D7", true},
        {"http://x.test/doc", "https://www.x.test/gate?next=https%3A%2F%2Fx.test%2Fdoc", true},
        {"https://x.test/doc", "https://x.test/gate?redirect=/doc/", true},
        {"https://x.test/doc", "https://x.test/gate?next=/other", false},
        {"https://x.test/doc", "https://x.test/gate?page=/doc", false},
        {"https://x.test/doc", "https://x.test/authors", false},
        {"https://x.test/doc", "https://x.test/blog/logins-explained", false},
        {"https://x.test/login", "https://x.test/login", false},
        {"https://x.test/login", "https://x.test/account/login", false},
        {"https://x.test/doc", "https://x.test/doc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.requested) + " -> " + c.final);
        EXPECT_EQ(LandsOnLogin(QString::fromUtf8(c.requested), QString::fromUtf8(c.final)),
                  c.login);
    }
}

}  // namespace
}  // namespace tarnwick
