/*
 * Checks how links are read out of bookmark exports and copied HTML: addresses, titles, folder
 * paths and the count of entries left out. Browser exports are compared whole, link by link and in
 * order, after the scan's folder references have been spelled out as paths. The other tests build
 * their input in place to reach one edge each: character sets, stray bytes, deep nesting,
 * unmatched end tags, cancelling, truncation and size. Telling bookmark files from other HTML and
 * from plain text is tested on the first bytes alone.
 */
#include "bookmarks_file.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

namespace tarnwick {

namespace {

// A bookmark as callers see it, with its folder path spelled out.
struct Link {
    QString url;
    QString title;
    QStringList folder;
    // Compares address, title and folder path, so one expected list checks all three along with
    // the order.
    bool operator==(const Link&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, which is why it
// stands in the same namespace as Link.
void PrintTo(const Link& b, std::ostream* os) {
    *os << '{' << b.url.toStdString() << ", \"" << b.title.toStdString() << "\", ["
        << b.folder.join(u'/').toStdString() << "]}";
}

// Bytes written as a literal, NULs and all.
template <std::size_t N>
QByteArray Bytes(const char (&text)[N]) {
    // The length comes from the array, less the literal's closing NUL: "a\0b" has N = 4 and gives
    // 3 bytes. Built from the pointer alone, the array would end at the first NUL.
    return QByteArray(text, N - 1);
}

QList<Link> Links(const BookmarkScan& scan) {
    QList<Link> links;
    for (const Bookmark& b : scan.links) {
        // A bookmark's folder can only be resolved through the scan it came from, so the path is
        // spelled out here while both are at hand.
        links.append(Link{b.url, b.title, scan.folderPath(b)});
    }
    return links;
}

QByteArray Fixture(const char* name) {
    QFile file(QStringLiteral(TARNWICK_BOOKMARK_FIXTURES "/") + QString::fromLatin1(name));
    // A function that returns a value cannot use ASSERT, so an unreadable fixture is reported here
    // and the test goes on with empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

struct ExportCase {
    const char* file;
    QList<Link> links;
    // Entries with an address that is no web link, which are counted but not listed.
    qsizetype skipped;
};

class BrowserExport : public ::testing::TestWithParam<ExportCase> {};

TEST_P(BrowserExport, GivesEveryWebLinkWithItsTitleAndFolderAndCountsTheOthers) {
    const ExportCase& c = GetParam();
    const QByteArray bytes = Fixture(c.file);
    EXPECT_EQ(DetectHtml(bytes), HtmlKind::Bookmarks);
    const BookmarkScan scan = ReadBookmarks(bytes);
    EXPECT_EQ(Links(scan), c.links);
    EXPECT_EQ(scan.skipped, c.skipped);
}

INSTANTIATE_TEST_SUITE_P(
    Families, BrowserExport,
    ::testing::Values(
        // Firefox: place: queries, a bookmarklet, <HR>, <DD> descriptions, named entities.
        ExportCase{
            "firefox.html",
            {
                {u"https://support.mozilla.org/en-US/products/firefox"_qs,
                 u"Get Help & Support"_qs,
                 {u"Mozilla Firefox"_qs}},
                {u"https://www.mozilla.org/en-US/about/?utm_source=firefox&utm_medium=bookmark"_qs,
                 u"About Us"_qs,
                 {u"Mozilla Firefox"_qs}},
                {u"http://caf%C3%A9.example/menu"_qs,
                 u"Caf\u00e9 \u263a \u00e9clair"_qs,
                 {u"Mozilla Firefox"_qs, u"Caf\u00e9 & Reading"_qs}},
                {u"https://www.debian.org/"_qs,
                 u"Debian -- The Universal Operating System"_qs,
                 {u"Bookmarks Toolbar"_qs}},
                {u"HTTP://Upper.Example/Path"_qs, u"Upper case scheme"_qs, {u"Other Bookmarks"_qs}},
            },
            3},
        // Chromium and its kin: icons as data: URLs, an empty folder, chrome:, file: and ftp:.
        ExportCase{
            "chromium.html",
            {
                {u"https://www.kernel.org/"_qs,
                 u"The Linux Kernel Archives"_qs,
                 {u"Bookmarks bar"_qs}},
                {u"https://search.example/?q=a&b=c"_qs,
                 u"Search <b> \"quoted\""_qs,
                 {u"Bookmarks bar"_qs, u"Work & Play"_qs}},
                {u"https://after-empty.example/"_qs,
                 u"After the empty folder"_qs,
                 {u"Bookmarks bar"_qs, u"Work & Play"_qs}},
                {u"http://bar.example/"_qs, u"Back on the bar"_qs, {u"Bookmarks bar"_qs}},
                {u"https://www.kernel.org/"_qs, u"The kernel again"_qs, {u"Other bookmarks"_qs}},
            },
            3}));

TEST(BookmarksFile, DecodesAsTheFilesOwnCharsetSays) {
    const BookmarkScan declared = ReadBookmarks(Fixture("windows1252.html"));
    ASSERT_EQ(declared.links.size(), 1);
    // The euro sign exists in windows-1252 but not in Latin-1, so this title tells the two
    // decoders apart.
    EXPECT_EQ(declared.links[0].title, u"Caf\u00e9 \u20ac 5"_qs);
    EXPECT_EQ(declared.folderPath(declared.links[0]), QStringList{u"Caf\u00e9s"_qs});

    // No declaration: UTF-8 when the bytes are UTF-8.
    const BookmarkScan utf8 = ReadBookmarks(
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p><DT><A HREF=\"http://a.example/\">"
        "Caf\xc3\xa9</A></DL>");
    ASSERT_EQ(utf8.links.size(), 1);
    EXPECT_EQ(utf8.links[0].title, u"Caf\u00e9"_qs);

    // Bytes the declared charset cannot convert: the link is kept, and nothing is printed.
    ::testing::internal::CaptureStderr();
    // The byte 0xFF occurs in no EUC-JP character. The title is not compared, only that the link
    // survives with its address.
    const BookmarkScan broken = ReadBookmarks(
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
        "CONTENT=\"text/html; charset=EUC-JP\">\n<DL><p><DT><A HREF=\"http://a.example/\">"
        "a\xff\xfe\xfd</A></DL>");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(broken.links.size(), 1);
    EXPECT_EQ(broken.links[0].url, u"http://a.example/"_qs);
}

TEST(BookmarksFile, FoldersNestToAnyDepth) {
    constexpr int kDepth = 1000;
    QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    for (int i = 0; i < kDepth; ++i) {
        html += "<DT><H3>f" + QByteArray::number(i) + "</H3>\n<DL><p>\n";
    }
    html += "<DT><A HREF=\"https://deep.example/\">deep</A>\n";
    // Closes as many lists as were opened, so the last link stands outside the named folders and
    // its path is empty.
    for (int i = 0; i < kDepth; ++i) {
        html += "</DL><p>\n";
    }
    html += "<DT><A HREF=\"https://top.example/\">top</A>\n</DL>\n";
    const BookmarkScan scan = ReadBookmarks(html);
    ASSERT_EQ(scan.links.size(), 2);
    const QStringList deep = scan.folderPath(scan.links[0]);
    ASSERT_EQ(deep.size(), kDepth);
    EXPECT_EQ(deep.first(), u"f0"_qs);
    EXPECT_EQ(deep.last(), u"f999"_qs);
    EXPECT_TRUE(scan.folderPath(scan.links[1]).isEmpty());
}

TEST(BookmarksFile, EndTagsThatCloseNothingChangeNoLinkOrFolder) {
    // Deep open lists followed by end tags of names that are not open: the parser would look
    // through every open element for each of them.
    constexpr int kCount = 20000;
    for (const char* name : {"chromium.html", "firefox.html"}) {
        SCOPED_TRACE(name);
        const QByteArray whole = Fixture(name);
        // The offset 7 is the length of "<DL><p>". The extra tags go right inside the outermost
        // list, before the browser's own entries.
        const qsizetype top = whole.indexOf("<DL><p>") + 7;
        QByteArray hostile = whole.left(top);
        for (int i = 0; i < kCount; ++i) {
            hostile += "<DL>";
        }
        for (int i = 0; i < kCount; ++i) {
            // Six end tags a round make 120,000. Checking each against 20,000 open lists would
            // take about 2.4 billion steps, so a slow search shows up as a test that hardly ends.
            hostile += "</x></a></h3></dt></dd></p>";
        }
        for (int i = 0; i < kCount; ++i) {
            // Closes the extra lists again, so the rest of the fixture is read at its own depth
            // and the folder paths can match.
            hostile += "</DL>";
        }
        hostile += whole.sliced(top);
        EXPECT_EQ(Links(ReadBookmarks(hostile)), Links(ReadBookmarks(whole)));
    }
}

TEST(BookmarksFile, AReadingCancelledPartWayGivesNothing) {
    constexpr int kLinks = 20000;
    QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    for (int i = 0; i < kLinks; ++i) {
        html += "<DT><A HREF=\"https://h" + QByteArray::number(i) + ".example/\">t</A>\n";
    }
    for (const int cancelAt : {0, 2}) {
        SCOPED_TRACE(cancelAt);
        int asks = 0;
        // The count is raised before the comparison, so it never equals 0 and that run reads to
        // its end. With 2, the second question is answered with yes.
        const BookmarkScan scan = ReadBookmarks(html, [&] { return ++asks == cancelAt; });
        if (cancelAt == 0) {
            EXPECT_EQ(scan.links.size(), kLinks);
            // More than two questions in a full reading prove that cancelling at the second falls
            // part way, not at the end.
            EXPECT_GT(asks, 2);
        } else {
            EXPECT_EQ(asks, cancelAt);  // no more reading once cancelled
            EXPECT_TRUE(scan.links.isEmpty());
            EXPECT_TRUE(scan.folders.isEmpty());
        }
    }
}

TEST(BookmarksFile, AFileCutShortGivesTheLinksBeforeTheCut) {
    const QByteArray whole = Fixture("chromium.html");
    // Cut inside the second link's address: the first link is whole, the rest is lost.
    const qsizetype cut = whole.indexOf("search.example") + 3;
    const BookmarkScan scan = ReadBookmarks(whole.first(cut));
    // At least one, not exactly one: whether the address that was cut in two still yields a link
    // is left open.
    ASSERT_GE(scan.links.size(), 1);
    EXPECT_EQ(scan.links[0].url, u"https://www.kernel.org/"_qs);
    for (const Bookmark& b : scan.links) {
        EXPECT_FALSE(b.url.contains(u"after-empty"));
    }
    // Every prefix parses without a crash, and never yields more than the whole file.
    const qsizetype all = ReadBookmarks(whole).links.size();
    // Starts with the empty prefix. Steps of 7 bytes put the cut inside tags, attributes and text
    // without parsing the file once for every byte.
    for (qsizetype n = 0; n < whole.size(); n += 7) {
        EXPECT_LE(ReadBookmarks(whole.first(n)).links.size(), all);
    }
}

TEST(BookmarksFile, AddressesLoseLineBreaksAndKeepABarThroughTheListFile) {
    // The first address loses its outer spaces, line feed and tab and becomes ".../xy". In the
    // second the bar and both control characters are percent-encoded, as a raw bar would end the
    // address in a list file, where it separates the fields.
    const BookmarkScan scan = ReadBookmarks(
        "<!DOCTYPE NETSCAPE-Bookmark-file-1><DL><DT><A HREF=\" https://a.example/x\n\ty \">"
        "a</A><DT><A HREF=\"https://b.example/?q=1|2\x1a\x01\">b</A><DT><A>no address</A>"
        "<DT><A HREF=\"/relative\">r</A><DT><A HREF=\"http://\">empty host</A></DL>");
    ASSERT_EQ(scan.links.size(), 2);
    EXPECT_EQ(scan.links[0].url, u"https://a.example/xy"_qs);
    EXPECT_EQ(scan.links[1].url, u"https://b.example/?q=1%7C2%1A%01"_qs);
    EXPECT_EQ(scan.skipped, 2);  // the relative one and the bare scheme; no address is no link
}

TEST(BookmarksFile, ANulByteOrBytesThatAreNotUtf8LoseNoLinkAndKeepTheAddressBytes) {
    const QByteArray head = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    // Follows each case's link, to show that the odd bytes did not swallow the markup after them.
    const QByteArray after = "<DT><A HREF=\"https://after.example/\">after</A>\n</DL>";
    struct Case {
        const char* what;
        QByteArray link;  // one <DT><A>, then a link that must follow it
        QString url;
        QString title;
    };
    // A NUL becomes U+FFFD in text and address alike. Bytes that are not UTF-8 are percent-encoded
    // in an address, so 0xE9 gives %E9, but read as Latin-1 in a title, where it gives é. Valid
    // UTF-8 next to them stays: C3 A9 C3 becomes é and %C3. The bytes EF 9F A9 are a real
    // character, U+F7E9, and must come out as its own three bytes, not as one.
    const Case cases[] = {
        {"NUL in the text", Bytes("<DT><A HREF=\"https://a.example/\">a\0b</A>\n"),
         u"https://a.example/"_qs, u"a\uFFFDb"_qs},
        {"NUL in the address", Bytes("<DT><A HREF=\"https://a.example/x\0y\">a</A>\n"),
         u"https://a.example/x\uFFFDy"_qs, u"a"_qs},
        {"Latin-1 in the address", "<DT><A HREF=\"https://a.example/caf\xE9\">Caf\xE9</A>\n",
         u"https://a.example/caf%E9"_qs, u"Caf\u00E9"_qs},
        {"a UTF-8 character cut short",
         "<DT><A HREF=\"https://a.example/\xC3\xA9\xC3\">\xE2\x82</A>\n",
         u"https://a.example/\u00E9%C3"_qs, u"\u00E2\u0082"_qs},
        {"a character of the file that looks like a carried byte",
         "<DT><A HREF=\"https://a.example/\xEF\x9F\xA9\xFF\">z</A>\n",
         u"https://a.example/%EF%9F%A9%FF"_qs, u"z"_qs},
        {"UTF-8 after a NUL", Bytes("<DT><A HREF=\"https://a.example/\xC3\xA9\">\0</A>\n"),
         u"https://a.example/\u00E9"_qs, u"\uFFFD"_qs},
    };
    for (const Case& c : cases) {
        const BookmarkScan scan = ReadBookmarks(head + c.link + after);
        ASSERT_EQ(scan.links.size(), 2) << c.what;
        EXPECT_EQ(scan.links[0].url, c.url) << c.what;
        EXPECT_EQ(scan.links[0].title, c.title) << c.what;
        EXPECT_EQ(scan.links[1].url, u"https://after.example/"_qs) << c.what;
    }
}

TEST(BookmarksFile, HoldsAHundredThousandLinks) {
    constexpr int kLinks = 100000;
    QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    // The longest link line here takes 48 bytes, so 60 for each also leaves room for the folder
    // lines and spares regrowing the buffer.
    html.reserve(kLinks * 60);
    for (int i = 0; i < kLinks; ++i) {
        // Starts a new folder at every thousandth link, closing the one before; at 0 there is none
        // to close. Link 99999 falls in folder 99999 / 1000 = 99.
        if (i % 1000 == 0) {
            html += i == 0 ? "" : "</DL><p>\n";
            html += "<DT><H3>folder " + QByteArray::number(i / 1000) + "</H3>\n<DL><p>\n";
        }
        html += "<DT><A HREF=\"https://h" + QByteArray::number(i) + ".example/\">" +
                QByteArray::number(i) + "</A>\n";
    }
    html += "</DL><p>\n</DL>\n";
    const BookmarkScan scan = ReadBookmarks(html);
    ASSERT_EQ(scan.links.size(), kLinks);
    EXPECT_EQ(scan.links.last().url, u"https://h99999.example/"_qs);
    EXPECT_EQ(scan.folderPath(scan.links.last()), QStringList{u"folder 99"_qs});
}

TEST(BookmarksFile, DetectsByContent) {
    struct Case {
        QByteArray bytes;
        HtmlKind kind;
    };
    // A byte order mark and blanks before the first tag are skipped, and the doctype may be in
    // either case. Markup that comes after other text does not count, nor does a "<" that opens no
    // tag. The array beginning with NUL needs its length, 9, given, or it would be empty.
    const Case cases[] = {
        {"\xEF\xBB\xBF\r\n  <!doctype netscape-bookmark-file-1>", HtmlKind::Bookmarks},
        {"<!DOCTYPE html><html><a href=x>", HtmlKind::Html},
        {"<html>", HtmlKind::Html},
        {" 1 | 3 | https://example.com/\r\n", HtmlKind::NotHtml},
        {"https://example.com/<b>", HtmlKind::NotHtml},
        {"< not a tag", HtmlKind::NotHtml},
        {QByteArray("\x00\x01\x02<html>", 9), HtmlKind::NotHtml},
        {"", HtmlKind::NotHtml},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetectHtml(c.bytes), c.kind) << c.bytes.toStdString();
    }
}

TEST(BookmarksFile, TextWithoutMarkupOrLinksGivesNothing) {
    // A web address in plain text is no link, as only markup is read. The third input is the start
    // of a PNG image, whose length of 16 is given because it contains NULs.
    for (const QByteArray& bytes :
         {QByteArray("just some text https://example.com/ without markup"),
          QByteArray(
              "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<DL><p>\n</DL>"),
          QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), QByteArray()}) {
        const BookmarkScan scan = ReadBookmarks(bytes);
        EXPECT_TRUE(scan.links.isEmpty());
        EXPECT_EQ(scan.skipped, 0);
    }
}

TEST(HtmlLinks, ClipboardHtmlIgnoresItsDeclaredCharset) {
    // Chromium puts a <meta charset> before a copied selection; the text is already decoded.
    const BookmarkScan scan = ReadHtmlLinks(
        u"<meta charset='windows-1252'><ul><li><a href=\"https://a.example/\">Caf\u00e9</a>"
        "<li><a href=\"mailto:me@example.com\">mail</a><li><a href='http://b.example/'>b</a>"
        "</ul>"_qs);
    ASSERT_EQ(scan.links.size(), 2);
    EXPECT_EQ(scan.links[0].title, u"Caf\u00e9"_qs);
    EXPECT_EQ(scan.links[1].url, u"http://b.example/"_qs);
    // The mailto link is counted as left out, just as in a bookmarks file.
    EXPECT_EQ(scan.skipped, 1);
}

}  // namespace
}  // namespace tarnwick
