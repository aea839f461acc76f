/*
 * Splits INI text into typed, numbered lines and leaves the rules about sections and keys to the
 * caller. Lines that fit no form are returned with a kind of their own and not dropped, so a
 * caller can choose to skip or refuse them.
 */
#include "ini_file.h"

#include "text_encoding.h"

namespace tarnwick {

namespace {

QString Trimmed(QStringView text, IniBlanks blanks) {
    return (blanks == IniBlanks::Spaces ? TrimBlanks(text) : text.trimmed()).toString();
}

}  // namespace

QList<IniLine> ReadIniLines(QStringView text, IniBlanks blanks) {
    if (text.startsWith(u'\xFEFF')) {
        text = text.sliced(1);
    }
    QList<IniLine> lines;
    int number = 0;
    for (const QStringView raw : SplitLines(text)) {
        // Counted before blank lines and comments are skipped, so the number matches the line's
        // place in the text.
        ++number;
        const QStringView line = blanks == IniBlanks::Spaces ? TrimBlanks(raw) : raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) {
            continue;
        }
        IniLine& read = lines.emplace_back();
        read.number = number;
        if (line.startsWith(u'[')) {
            if (const qsizetype close = line.indexOf(u']'); close > 0) {
                read.kind = IniLine::Kind::Section;
                read.name = line.sliced(1, close - 1).toString();
                read.trailing = Trimmed(line.sliced(close + 1), blanks);
            } else {
                read.kind = IniLine::Kind::Unclosed;
            }
            continue;
        }
        // An "=" at index 0 has no key before it, so "=x" keeps the default kind Malformed;
        // "a=b=c" gives key "a" and value "b=c".
        if (const qsizetype equals = line.indexOf(u'='); equals > 0) {
            read.kind = IniLine::Kind::Value;
            read.name = Trimmed(line.first(equals), blanks);
            read.value = Trimmed(line.sliced(equals + 1), blanks);
        }
    }
    return lines;
}

}  // namespace tarnwick
