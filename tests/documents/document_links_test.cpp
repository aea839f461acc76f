#include "document_links.h"
#include "document_fixtures.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tarnwick {

void PrintTo(const DocumentLink& link, std::ostream* out) {
    *out << link.target.toStdString() << " @" << link.line << ':' << link.column << " \""
         << link.text.toStdString() << '"';
}

namespace {

struct Expected {
    const char* target;
    int line;
    int column;
    const char* text;
};

QList<DocumentLink> Links(const std::initializer_list<Expected>& expected) {
    QList<DocumentLink> links;
    for (const Expected& e : expected) {
        links.append({QString::fromUtf8(e.target), e.line, e.column, QString::fromUtf8(e.text)});
    }
    return links;
}

TEST(DocumentLinks, KindByNameThenContent) {
    struct Case {
        const char* name;
        QByteArray head;
        DocumentKind kind;
    };
    const Case cases[] = {
        {"guide.md", "<html>", DocumentKind::Markdown},
        {"Guide.MARKDOWN", "", DocumentKind::Markdown},
        {"page.htm", "", DocumentKind::Html},
        {"page.xhtml", "", DocumentKind::Html},
        {"page.html", QByteArray("\0\0", 2), DocumentKind::Html},
        {"notes.txt", "<!doctype html>", DocumentKind::Text},
        {"README", "Read me", DocumentKind::Text},
        {"saved-page", "\xEF\xBB\xBF \n<!DOCTYPE HTML>", DocumentKind::Html},
        {"image.png", QByteArray("\x89PNG\0\0", 6), DocumentKind::Binary},
        {"wide.txt",
         QByteArray("\xFF\xFE"
                    "a\0",
                    4),
         DocumentKind::Text},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DocumentKindOf(QString::fromUtf8(c.name), c.head), c.kind) << c.name;
    }
}

// Every link of the Markdown fixture where it starts: inline, titled and reference links (at
// their use), links in quotes, list items and tables, autolinks the extension finds in text,
// and none of the code spans or code blocks. Columns count characters ("Wörter").
TEST(DocumentLinks, MarkdownLinksAndWhereTheyStart) {
    const auto expected = Links({
        {"intro.html", 3, 10, "intro"},
        {"https://example.org/setup", 4, 5, "setup"},
        {"https://example.org/faq", 4, 52, "the FAQ"},
        {"notes.txt#top", 8, 15, "notes"},
        {"https://example.org/item", 11, 8, "a link"},
        {"http://www.example.com/page", 21, 7, "www.example.com/page"},
        {"https://example.org/bare", 21, 29, "https://example.org/bare"},
        {"https://example.org/angle", 21, 59, "https://example.org/angle"},
        {"https://example.org/badge", 22, 32, "badge"},
        {"https://example.org/umlaut", 23, 12, "dem Link"},
        {"https://example.org/later", 23, 55, "https://example.org/later"},
        {"https://example.org/second-line", 24, 6, "https://example.org/second-line"},
        {"http://www.example.com/second", 24, 44, "www.example.com/second"},
        {"https://example.org/cell", 28, 3, "cell"},
        {"https://example.org/cell-bare", 28, 38, "https://example.org/cell-bare"},
        {"https://example.org/inline", 30, 8, ""},
        {"https://example.org/block", 33, 3, "block"},
    });
    EXPECT_EQ(ExtractLinks(DocumentFixture("guide.md"), DocumentKind::Markdown).links, expected);
}

TEST(DocumentLinks, MarkdownImagesOnlyWhenAsked) {
    const QList<DocumentLink> links =
        ExtractLinks(DocumentFixture("guide.md"), DocumentKind::Markdown, {.includeImages = true})
            .links;
    QList<DocumentLink> images;
    for (const DocumentLink& link : links) {
        if (!link.target.startsWith(u"http") && !link.target.contains(u".html") &&
            !link.target.contains(u".txt")) {
            images.append(link);
        }
    }
    EXPECT_EQ(images, Links({{"pic.png", 22, 6, "a picture"}, {"badge.svg", 22, 33, "badge"}}));
}

// The page's links where their tags start, with their words; sources only when asked; the
// <base> noted; <link rel=canonical> and an <a> without an address left out.
TEST(DocumentLinks, HtmlLinksAndWhereTheyStart) {
    const DocumentLinks page = ExtractLinks(DocumentFixture("page.html"), DocumentKind::Html);
    EXPECT_EQ(page.base, u"https://example.org/docs/");
    EXPECT_EQ(page.links, Links({
                              {"intro.html", 17, 8, "the intro"},
                              {"https://example.org/Upper", 17, 56, "upper"},
                              {"https://example.org/split", 19, 31, "a split tag"},
                              {"#details", 22, 4, "back"},
                              {"#top-heading", 22, 32, "top"},
                          }));
    const DocumentLinks all =
        ExtractLinks(DocumentFixture("page.html"), DocumentKind::Html, {.includeImages = true});
    EXPECT_EQ(all.links.size(), page.links.size() + 3);
    EXPECT_EQ(all.links.front(), Links({{"app.js", 8, 1, ""}}).front());
    EXPECT_EQ(all.links.at(3), Links({{"pic.png", 18, 3, "A picture"}}).front());
    EXPECT_EQ(all.links.at(5), Links({{"https://example.org/frame", 21, 1, ""}}).front());
}

// Only http and https addresses, each less the punctuation and unopened bracket that follow it.
TEST(DocumentLinks, TextAddressesAndWhereTheyStart) {
    const auto expected = Links({
        {"https://example.org/a", 2, 5, "https://example.org/a"},
        {"https://example.org/wiki/Thing_(x)", 2, 32, "https://example.org/wiki/Thing_(x)"},
        {"https://example.org/q?x=1", 2, 73, "https://example.org/q?x=1"},
        {"https://example.org/b", 3, 12, "https://example.org/b"},
        {"https://example.org/c", 3, 40, "https://example.org/c"},
        {"https://example.org/d", 3, 65, "https://example.org/d"},
        {"HTTPS://Example.org/Up?z=1;x=2", 5, 8, "HTTPS://Example.org/Up?z=1;x=2"},
        {"https://example.org/end", 5, 51, "https://example.org/end"},
    });
    EXPECT_EQ(ExtractLinks(DocumentFixture("notes.txt"), DocumentKind::Text).links, expected);
}

// A byte that is no UTF-8 (or a NUL) is read as one character: the links after it keep their
// columns.
TEST(DocumentLinks, MarkdownNotUtf8KeepsPositions) {
    constexpr char kBytes[] = "caf\xE9 [x](https://example.org/x)\n\xFF\xFE\x00 [y](y.md)\n";
    const QByteArray bytes(kBytes, sizeof kBytes - 1);
    EXPECT_EQ(ExtractLinks(bytes, DocumentKind::Markdown).links,
              Links({{"https://example.org/x", 1, 6, "x"}, {"y.md", 2, 5, "y"}}));
    constexpr char kPage[] = "<p>caf\xE9 \xFF<a href=\"x.html\">d\xE9j\xE0</a>\n\0<a href=y>y</a>";
    EXPECT_EQ(ExtractLinks(QByteArray(kPage, sizeof kPage - 1), DocumentKind::Html).links,
              Links({{"x.html", 1, 10, "d\uFFFDj\uFFFD"}, {"y", 2, 2, "y"}}));
}

// Input nested 100,000 deep, which a parser that went back over what it read for each level
// would take hours over: each finishes with the one link it holds.
TEST(DocumentLinks, DeeplyNestedMarkdownFinishes) {
    constexpr int kDepth = 100'000;
    const QByteArray link = "[end](https://example.org/end)";
    const QList<QByteArray> inputs = {
        QByteArray("> ").repeated(kDepth) + link,
        QByteArray("[").repeated(kDepth) + link + QByteArray("]").repeated(kDepth),
        QByteArray("- ").repeated(kDepth) + link,
        QByteArray("*a ").repeated(kDepth) + link + QByteArray(" a*").repeated(kDepth),
        QByteArray("<").repeated(kDepth) + link,
    };
    for (const QByteArray& input : inputs) {
        const QList<DocumentLink> links = ExtractLinks(input, DocumentKind::Markdown).links;
        ASSERT_EQ(links.size(), 1) << input.left(8).constData();
        EXPECT_EQ(links.front().target, u"https://example.org/end");
    }
}

}  // namespace

}  // namespace tarnwick
