// Dropping end tags before the parse must not change what the parser reads: its events for
// the bytes as they are and for the bytes with the stray end tags dropped are compared, on
// documents made at random from the pieces bookmarks files and hostile files are made of.
#include "stray_end_tags.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace tarnwick {

namespace {

// Every event the parser reports, in order, as one text. Text is read as the reader reads
// it: the pieces between two tags joined, blanks collapsed and trimmed, so that a blank that
// moves from one side of a dropped tag to the other does not count as a change.
struct Events {
    std::string log;
    std::string pending;
    void flush() {
        std::string simplified;
        for (const char c : pending) {
            const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
            if (!blank) {
                simplified += c;
            } else if (!simplified.empty() && simplified.back() != ' ') {
                simplified += ' ';
            }
        }
        if (!simplified.empty() && simplified.back() == ' ') {
            simplified.pop_back();
        }
        if (!simplified.empty()) {
            log += "[" + simplified + "]";
        }
        pending.clear();
    }
    static void start(void* self, const xmlChar* name, const xmlChar** attributes) {
        static_cast<Events*>(self)->flush();
        std::string& log = static_cast<Events*>(self)->log;
        log += "<";
        log += reinterpret_cast<const char*>(name);
        for (const xmlChar** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
            log += " ";
            log += reinterpret_cast<const char*>(a[0]);
            log += "=";
            log += a[1] != nullptr ? reinterpret_cast<const char*>(a[1]) : "(none)";
        }
        log += ">";
    }
    static void end(void* self, const xmlChar* name) {
        static_cast<Events*>(self)->flush();
        std::string& log = static_cast<Events*>(self)->log;
        log += "</";
        log += reinterpret_cast<const char*>(name);
        log += ">";
    }
    static void text(void* self, const xmlChar* text, int length) {
        static_cast<Events*>(self)->pending.append(reinterpret_cast<const char*>(text),
                                                   static_cast<std::size_t>(length));
    }
};

// The options the bookmarks reader parses with.
std::string ParserEvents(const QByteArray& html) {
    Events events;
    htmlParserCtxtPtr context =
        htmlCreateMemoryParserCtxt(html.constData(), static_cast<int>(html.size()));
    *context->sax = htmlSAXHandler{};
    context->sax->startElement = &Events::start;
    context->sax->endElement = &Events::end;
    context->sax->characters = &Events::text;
    context->userData = &events;
    htmlCtxtUseOptions(context, HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                    HTML_PARSE_NONET | XML_PARSE_HUGE);
    htmlParseDocument(context);
    htmlFreeParserCtxt(context);
    events.flush();
    return events.log;
}

TEST(DropStrayEndTags, TheParserReadsTheSameEventsWithAndWithoutTheDroppedTags) {
    static const char* const kPieces[] = {
        "<DL>",
        "</DL>",
        "<DL><p>",
        "</DL><p>",
        "<DT>",
        "</DT>",
        "<DD>",
        "</dd>",
        "<p>",
        "</p>",
        "<A HREF=\"https://a.example/\">",
        "<a>",
        "</A>",
        "</a>",
        "<H3>",
        "</H3>",
        "</h3>",
        "<div>",
        "</div>",
        "<td>",
        "</td>",
        "<table>",
        "</table>",
        "<tr>",
        "</tr>",
        "<th>",
        "<li>",
        "</li>",
        "<ul>",
        "</ul>",
        "<x>",
        "</x>",
        "</y>",
        "<br>",
        "</br>",
        "<hr>",
        "<b>",
        "</b>",
        "<i>",
        "</i>",
        "<span>",
        "</span>",
        "<option>",
        "</option>",
        "<select>",
        "<TITLE>",
        "</TITLE>",
        "<H1>",
        "</H1>",
        "<META CHARSET=\"UTF-8\">",
        "<html>",
        "</html>",
        "<body>",
        "</body>",
        "<head>",
        "</head>",
        "<form>",
        "</form>",
        "<center>",
        "</center>",
        "<font>",
        "</font>",
        "<pre>",
        "</pre>",
        "<blockquote>",
        "</blockquote>",
        "<dir>",
        "<menu>",
        "</menu>",
        "<object>",
        "</object>",
        "<applet>",
        "<frameset>",
        "<noframes>",
        "<noscript>",
        "</noscript>",
        "<textarea>",
        "</textarea>",
        "<iframe>",
        "<caption>",
        "<thead>",
        "</tbody>",
        "<tfoot>",
        "<colgroup>",
        "<col>",
        "<address>",
        "<label>",
        "<!-- c -->",
        "x",
        "text",
        " ",
        "\n",
        "&amp;",
        "&x",
        "<DT><H3>f</H3>\n",
        "<DT><A HREF=\"https://b.example/\">b</A>\n",
        "</a >",
        "</p\n>",
        "</x a=b>",
        "<?xml version=\"1.0\"?>",
        "<?pi </a>?>",
        "<? x>",
        "<?>",
        "<? a<b>",
        "<?1",
        "<?pi \"a>b\"?>",
        "<",
        "< ",
        "a < b",
        "<3",
        "<script>",
        "</script>",
        "<SCRIPT>x</a></SCRIPT>",
        "<style></p></style>",
        "</scriptx>",
        "<script/>",
        "<script a=b/>",
        "<style a=\"/\"/>",
        "</style >",
        "<!DOCTYPE html>",
        "<!-- </a>",
        "-->",
        "&am",
        "p;",
        "&#3",
        "8;",
    };
    constexpr std::size_t kPieceCount = sizeof(kPieces) / sizeof(kPieces[0]);
    std::mt19937 random(20261225);
    std::uniform_int_distribution<std::size_t> piece(0, kPieceCount - 1);
    std::uniform_int_distribution<int> length(1, 24);
    int dropped = 0;
    constexpr int kDocuments = 150000;
    for (int d = 0; d < kDocuments; ++d) {
        QByteArray html = d % 3 == 0 ? "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n" : "";
        for (int n = length(random); n > 0; --n) {
            html += kPieces[piece(random)];
        }
        const std::optional<QByteArray> kept = DropStrayEndTags(html);
        if (!kept) {
            continue;
        }
        ++dropped;
        ASSERT_EQ(ParserEvents(*kept), ParserEvents(html))
            << html.constData() << "\n-> " << kept->constData();
    }
    // The pieces are chosen so that most documents have something to drop.
    EXPECT_GT(dropped, kDocuments / 4);
}

}  // namespace

}  // namespace tarnwick
