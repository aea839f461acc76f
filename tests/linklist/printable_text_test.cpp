/*
 * Checks that PrintableText puts U+FFFD in place of control and direction characters and leaves
 * other text as it was.
 */
#include "printable_text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwick {
namespace {

struct PrintableCase {
    const char* name;
    QString text;
    QString shown;
};

// Control and direction characters are replaced one for one; every other character, of any
// script, and every pair of surrogates stays.
TEST(PrintableText, ReplacesControlAndDirectionCharactersOnly) {
    // Only the escape character itself is replaced, so the rest of a sequence, such as [2J, stays
    // readable. In the NUL case the final b is a separate literal, because a hex escape would
    // otherwise take it in as a further digit; five characters there become five marks.
    const PrintableCase cases[] = {
        {"plain", u"HTTP 404 (not found)"_s, u"HTTP 404 (not found)"_s},
        {"other scripts", u"Seite nicht gefunden \u05e9\u05dc\u05d5\u05dd \U0001F600"_s,
         u"Seite nicht gefunden \u05e9\u05dc\u05d5\u05dd \U0001F600"_s},
        {"escape sequences", u"\x1b[2J\x1b]0;t\x07"_s, u"\uFFFD[2J\uFFFD]0;t\uFFFD"_s},
        {"NUL, tab and line ends", u"a"_s + QChar(0) + u"\t\r\n\x7f"_s + u"b"_s,
         u"a\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDb"_s},
        {"C1 controls", u"\u009b31m\u0085"_s, u"\uFFFD31m\uFFFD"_s},
        {"overrides and embeddings", u"\u202aa\u202bb\u202cc\u202dd\u202ee"_s,
         u"\uFFFDa\uFFFDb\uFFFDc\uFFFDd\uFFFDe"_s},
        {"isolates and marks", u"\u2066\u2067\u2068\u2069\u200e\u200f\u061c"_s,
         u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"_s},
        {"line and paragraph separators", u"a\u2028b\u2029"_s, u"a\uFFFDb\uFFFD"_s},
    };
    for (const PrintableCase& c : cases) {
        // The case name is printed on failure, as the texts may look alike.
        EXPECT_EQ(PrintableText(c.text), c.shown) << c.name;
    }
}

}  // namespace
}  // namespace tarnwick
