#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace tarnwick {

// The document's bytes as the parsers take them: UTF-8 with no NUL. Each byte that is not part
// of a UTF-8 character, and each NUL, becomes U+FFFD, so a character of the result stands for
// one character (or one stray byte) of the file, and columns counted in characters are the
// same in both. Nothing when the bytes need no change.
std::optional<QByteArray> CleanUtf8(QByteArrayView bytes);

struct SourcePosition {
    int line = 0;    // 1-based
    int column = 0;  // 1-based, in characters
};

// Turns places in a clean text into lines and columns, and back. The callers ask in the order of
// the document, so it walks forward from where it was last asked (backward steps are short
// scans too) and keeps no table of lines: memory does not grow with the text.
class SourceLines {
public:
    explicit SourceLines(QByteArrayView text) : m_text(text) {}

    // The byte offset of a 1-based line and 1-based byte column; -1 past the end.
    qsizetype offsetOf(int line, int byteColumn);
    SourcePosition positionOf(qsizetype offset);

    QByteArrayView text() const { return m_text; }

private:
    void moveToLine(int line);
    void moveToOffset(qsizetype offset);

    QByteArrayView m_text;
    int m_line = 1;
    qsizetype m_lineStart = 0;
};

}  // namespace tarnwick
