#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace tarnwick {

// Which characters around a line, a key and a value are dropped. tarnwick.ini drops spaces
// alone, so that a path it wrote with a tab at its end reads back as written; files that
// people and other programs write (sites.ini, a browser's profiles.ini) drop any white space.
enum class IniBlanks { Spaces, WhiteSpace };

// One line of an INI file that is neither blank nor a comment.
struct IniLine {
    enum class Kind {
        Section,    // "[name]": `name` as written; `trailing` holds what follows the "]"
        Value,      // "key=value": `name` the key as written (its case kept), and `value`
        Unclosed,   // a "[" with no "]"
        Malformed,  // anything else: no key before an "="
    };
    Kind kind = Kind::Malformed;
    int number = 0;  // the line's number, counted from 1
    QString name;
    QString value;
    QString trailing;
};

// The lines of an INI file's text, in the file's order, for callers that each keep their own
// keys and rules on top (which sections count, whether case matters, which key wins). A
// leading byte-order mark is no part of the first line; CR LF, a lone LF and a lone CR each
// end a line; a line whose first character (after blanks) is ";" or "#" is a comment. A
// section is named by what lies between its "[" and the first "]", blanks and all (a caller
// may drop them); a key is what comes before the first "=", and the key and the value lose
// their blanks at both ends.
QList<IniLine> ReadIniLines(QStringView text, IniBlanks blanks);

}  // namespace tarnwick
