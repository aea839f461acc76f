#include "stray_end_tags.h"

#include <gtest/gtest.h>

#include <QList>

#include <optional>

namespace tarnwick {

namespace {

struct Case {
    const char* html;
    const char* kept;  // nullptr: nothing is dropped
};

// End tags are dropped only where no element of their name can be open in the parser; where
// the markup could be read another way, the bytes are left to the parser as they are.
TEST(DropStrayEndTags, DropsOnlyEndTagsThatCloseNothing) {
    const Case cases[] = {
        {"<DL></x><DT></dd></dd>", "<DL><DT>"},
        {"<DL>\n</h3></A>\n</DL>", "<DL>\n\n</DL>"},
        {"<H3 A='</a>' B=x>f</H3></a>", "<H3 A='</a>' B=x>f</H3>"},
        {"<DL></dd ></x foo>", "<DL></x foo>"},
        {"<DL></a><script></a></script></a>", "<DL><script></a></script></a>"},
        {"<DL><!-- </a> --></a><A>", "<DL><!-- </a> --><A>"},
        {"<!DOCTYPE NETSCAPE-Bookmark-file-1><DL></p>", "<!DOCTYPE NETSCAPE-Bookmark-file-1><DL>"},
        // Stray text may have made the parser open a paragraph.
        {"<DL></p>x</p>", "<DL>x</p>"},
        // An end tag closes its element, unless an element the parser ranks higher may be
        // open inside it; then the element may still be open.
        {"<A>t</A></A>", "<A>t</A>"},
        {"<DL><p></p></p>", "<DL><p></p>"},
        {"<DL>x</p></p></p>", "<DL>x</p>"},
        {"<A><A></A></A></A>", "<A><A></A></A>"},
        {"<A><div></A></A>", nullptr},
        {"<td><div></td></td></x>", "<td><div></td>"},
        // The parser's implied and repeated document elements are left to it, and so is all
        // before the first element, where a doctype may follow.
        {"<DL></html></body></head>", nullptr},
        {"</x><DL>", nullptr},
        // A processing instruction, the text of a script, and a "<" that opens no markup are
        // passed over as the parser reads them.
        {"<DL><?pi </a>?></a>", "<DL><?pi </a>?>"},
        {"<DL><? a<b></b></b>", "<DL><? a<b></b>"},
        {"<DL><script>1 < 2</script></a>", "<DL><script>1 < 2</script>"},
        {"<DL><script/></a><DT>", "<DL><script/><DT>"},
        {"<DL>a < b</a><DT>", "<DL>a < b<DT>"},
        // Blanks on one side and text on the other would become one stretch of text, which
        // the parser may read otherwise, and a "<" or a reference cut short would join the
        // text after it: an empty comment keeps them apart.
        {"<DL>x</a>y", "<DL>xy"},
        {"<DL>\n</a>&#38;", "<DL>\n<!---->&#38;"},
        {"<DL>x</a> <DT>", "<DL>x<!----> <DT>"},
        {"<DL>x<</a><DT>", "<DL>x<<!----><DT>"},
        {"<DL>&am</a><DT>", "<DL>&am<!----><DT>"},
        {"<DL> </a> </x> <DT>", "<DL>   <DT>"},
        // Markup the parser may read another way stops the dropping.
        {"<DL></body></a>", nullptr},
        {"<DL><script></a></script></a>", nullptr},
        {"<DL><script>x</scriptx></a>", nullptr},
        {"<?pi </a>?></a>", nullptr},
        {"a < b</a>", nullptr},
        {"<!-- </a>", nullptr},
        {"<A \"x></a>\"></a>", nullptr},
        {"<A HREF=\"</a>></a>", nullptr},
        {"<style></a></style></a>", nullptr},
        {"<!DOCTYPE x \">\"><DL></a>", nullptr},
        {"<DL><!DOCTYPE x></a>", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        const std::optional<QByteArray> kept = DropStrayEndTags(c.html);
        if (c.kept == nullptr) {
            EXPECT_FALSE(kept.has_value()) << kept->constData();
        } else {
            ASSERT_TRUE(kept.has_value());
            EXPECT_EQ(*kept, QByteArray(c.kept));
        }
    }
}

// The parser looks through its open elements for each end tag it is given, so its work on a
// file of deep lists grows with the end tags left in: for each hostile shape, at most a fixed
// few, however many the file holds.
TEST(DropStrayEndTags, LeavesTheParserAFixedFewEndTagsInHostileFiles) {
    struct Shape {
        const char* before;  // what comes first: something that makes the scan less sure
        const char* repeated;
        qsizetype mostKept;
    };
    const Shape shapes[] = {
        {"<A HREF=\"https://x.example/\">x", "</a>", 1},
        {"<DT><A HREF=\"https://x.example/\">x</A>", "</a>", 1},
        {"<DT><H3>x", "</h3>", 1},
        {"<DT>x", "</dt>", 1},
        {"<DL>hello", "</p>", 1},
        {"hello", "</p>", 1},
        {"<?xml version=\"1.0\"?>", "</x>", 0},
        {"<script>1</script>", "</x>", 1},
        {"a < b", "</x>", 0},
        {"", "x</x>", 0},
        {"", "</x>\n", 0},
        {"", " </x>x", 0},
        {"", "&a</x>", 0},
        {"", "<</x>", 0},
    };
    const auto endTags = [](const QByteArray& html) { return html.count("</"); };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.repeated);
        SCOPED_TRACE(shape.before);
        QList<qsizetype> kept;
        for (const int n : {1000, 8000}) {
            QByteArray html = QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n") + shape.before;
            for (int i = 0; i < n; ++i) {
                html += "<DL>";
            }
            for (int i = 0; i < n; ++i) {
                html += shape.repeated;
            }
            const std::optional<QByteArray> dropped = DropStrayEndTags(html);
            ASSERT_TRUE(dropped.has_value());
            kept.append(endTags(*dropped) - endTags(QByteArray(shape.before)));
        }
        EXPECT_LE(kept[0], shape.mostKept);
        EXPECT_EQ(kept[1], kept[0]);
    }
}

}  // namespace

}  // namespace tarnwick
