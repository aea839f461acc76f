#include "printable_text.h"

#include <algorithm>

namespace tarnwick {

namespace {

bool Unprintable(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) ||  // C0, DEL, C1
           u == 0x061c ||                           // Arabic letter mark
           u == 0x200e || u == 0x200f ||            // left-to-right and right-to-left marks
           u == 0x2028 || u == 0x2029 ||            // line and paragraph separators
           (u >= 0x202a && u <= 0x202e) ||          // embeddings and overrides
           (u >= 0x2066 && u <= 0x2069);            // isolates
}

}  // namespace

QString PrintableText(const QString& text) {
    // Most texts have none: they are handed back as they are, without a copy.
    if (std::none_of(text.cbegin(), text.cend(), Unprintable)) {
        return text;
    }
    QString shown = text;
    std::replace_if(shown.begin(), shown.end(), Unprintable, QChar::ReplacementCharacter);
    return shown;
}

}  // namespace tarnwick
