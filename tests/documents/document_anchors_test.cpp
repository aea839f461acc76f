/*
 * Checks which anchors a document offers and whether a link's fragment finds one of them. Expected
 * anchors are built as sets by Names, so a missing or extra anchor fails a test but their order
 * does not matter. Table rows are checked with EXPECT_EQ and print their input, so one bad row is
 * named and the rest still run.
 */
#include "document_anchors.h"
#include "document_fixtures.h"

#include <gtest/gtest.h>

namespace tarnwick {

namespace {

QSet<QString> Names(const std::initializer_list<const char*>& names) {
    QSet<QString> set;
    for (const char* name : names) {
        set.insert(QString::fromUtf8(name));
    }
    return set;
}

TEST(DocumentAnchors, EachFixtureHasItsAnchors) {
    struct Case {
        const char* file;
        DocumentKind kind;
        QSet<QString> anchors;
    };
    const Case cases[] = {
        // Headings (a repeated one told apart, one with code, one named explicitly) and the
        // ids and names of the HTML written into the text.
        {"guide.md", DocumentKind::Markdown,
         Names({"guide", "install", "install-1", "whats-new-in-v20", "options", "opts",
                "inline-anchor", "block-id", "old-name"})},
        {"page.html", DocumentKind::Html, Names({"top-heading", "details", "back-link", "legacy"})},
        {"notes.txt", DocumentKind::Text, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollectAnchors(DocumentFixture(c.file), c.kind), c.anchors) << c.file;
    }
}

TEST(DocumentAnchors, HeadingSlugs) {
    struct Case {
        const char* heading;
        const char* slug;
    };
    // Letters are lowercased, punctuation goes and each space becomes its own hyphen: "C++ & Rust"
    // loses "++" and "&", and the two spaces left give "c--rust".
    const Case cases[] = {
        {"Hello World", "hello-world"},
        {"What's new?", "whats-new"},
        {"C++ & Rust", "c--rust"},
        {"snake_case and-dash", "snake_case-and-dash"},
        {"Über Größe 2", "über-größe-2"},
        {"日本語の見出し", "日本語の見出し"},
        {"emoji \xF0\x9F\x8E\x89 party", "emoji--party"},
        {"v1.2.3 (beta)", "v123-beta"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeadingSlug(QString::fromUtf8(c.heading)), QString::fromUtf8(c.slug))
            << c.heading;
    }
}

TEST(DocumentAnchors, RepeatedHeadingsAreNumbered) {
    // The fourth heading's own slug, "a-1", is already taken by the second "A", so it is numbered
    // in turn to "a-1-1".
    EXPECT_EQ(CollectAnchors("# A\n# A\n# A\n# A-1\n# b\n", DocumentKind::Markdown),
              Names({"a", "a-1", "a-2", "a-1-1", "b"}));
}

TEST(DocumentAnchors, FragmentExists) {
    const QSet<QString> anchors = Names({"install", "user-content-api", "Mixed", "café"});
    struct Case {
        const char* fragment;
        bool exists;
    };
    // The empty fragment and "top" in either case hold without an anchor, as do line numbers.
    // "user-content-" may be on either side, a ":~:" part is ignored even after an unknown name,
    // and percent escapes are decoded before matching.
    const Case cases[] = {
        {"install", true},
        {"missing", false},
        {"Install", false},  // ids are matched as written
        {"Mixed", true},
        {"mixed", false},
        {"", true},
        {"top", true},
        {"TOP", true},
        {"user-content-install", true},  // a link made on GitHub's page to a heading here
        {"api", true},                   // a link to a heading of a GitHub page
        {"user-content-missing", false},
        {"L10", true},
        {"L10-L20", true},
        {"L10x", false},
        {"l10", false},
        {":~:text=install", true},
        {"missing:~:text=x", true},
        {"caf%C3%A9", true},
        {"caf%C3%A9s", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FragmentExists(anchors, QString::fromUtf8(c.fragment)), c.exists) << c.fragment;
    }
}

}  // namespace

}  // namespace tarnwick
