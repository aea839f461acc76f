/*
 * Makes byte text well-formed UTF-8 and translates between byte offsets and line/column places in
 * it. SourceLines keeps one cursor, a line number with the offset of that line's first byte, and
 * both public lookups move it before they answer. The order of calls changes the cost of a lookup
 * but not its result. The text is held as a view, so its bytes must outlive the object.
 */
#include "source_text.h"

#include <algorithm>
#include <cstring>

namespace tarnwick {

namespace {

// The length of the well-formed UTF-8 character at `p` (RFC 3629: no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0 when the byte there starts none.
int Utf8Length(const unsigned char* p, const unsigned char* end) {
    const unsigned char b = p[0];
    if (b < 0x80) {
        return b == 0 ? 0 : 1;
    }
    // The bounds test comes first, so a character cut off by the end of the bytes yields 0 without
    // a read past them.
    const auto follow = [&](int i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return p + i < end && p[i] >= low && p[i] <= high;
    };
    if (b >= 0xC2 && b <= 0xDF) {
        return follow(1) ? 2 : 0;
    }
    if (b >= 0xE0 && b <= 0xEF) {
        // The second byte's range depends on the first: ED A0 80 would be the surrogate U+D800, so
        // after ED it stops at 9F.
        const unsigned char low = b == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = b == 0xED ? 0x9F : 0xBF;
        return follow(1, low, high) && follow(2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        // F0 90 80 80 is U+10000 and F4 8F BF BF is U+10FFFF, the two ends of the four-byte range.
        const unsigned char low = b == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = b == 0xF4 ? 0x8F : 0xBF;
        return follow(1, low, high) && follow(2) && follow(3) ? 4 : 0;
    }
    return 0;
}

}  // namespace

std::optional<QByteArray> CleanUtf8(QByteArrayView bytes) {
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = begin + bytes.size();
    const auto* p = begin;
    // This pass allocates nothing: well-formed or empty input ends here, and otherwise `p` stops
    // at the first byte to replace.
    while (p < end && Utf8Length(p, end) > 0) {
        p += Utf8Length(p, end);
    }
    if (p == end) {
        return std::nullopt;
    }
    QByteArray clean;
    clean.reserve(bytes.size() + 16);
    clean.append(bytes.first(p - begin));
    while (p < end) {
        const int length = Utf8Length(p, end);
        if (length == 0) {
            // One byte becomes three, so from here on offsets in the result no longer match the
            // input's: 61 FF 62 grows from 3 bytes to 5.
            clean.append("\xEF\xBF\xBD");
            ++p;
        } else {
            clean.append(reinterpret_cast<const char*>(p), length);
            p += length;
        }
    }
    return clean;
}

void SourceLines::moveToLine(int line) {
    const char* data = m_text.data();
    while (m_line > line && m_lineStart > 0) {
        qsizetype start = m_lineStart - 1;  // the '\n' that ends the line before
        while (start > 0 && data[start - 1] != '\n') {
            --start;
        }
        m_lineStart = start;
        --m_line;
    }
    while (m_line < line) {
        const void* next =
            std::memchr(data + m_lineStart, '\n', static_cast<size_t>(m_text.size() - m_lineStart));
        if (next == nullptr) {
            // The line lies past the end. The cursor stays on the last line, which offsetOf
            // notices by comparing m_line.
            return;
        }
        m_lineStart = static_cast<const char*>(next) - data + 1;
        ++m_line;
    }
}

void SourceLines::moveToOffset(qsizetype offset) {
    const char* data = m_text.data();
    // Needs an offset of at least 0, which positionOf's clamp ensures; at line start 0 the loop
    // then has to end.
    while (offset < m_lineStart) {
        moveToLine(m_line - 1);
    }
    for (;;) {
        const void* next =
            std::memchr(data + m_lineStart, '\n', static_cast<size_t>(m_text.size() - m_lineStart));
        const qsizetype end =
            next == nullptr ? m_text.size() : static_cast<const char*>(next) - data;
        if (offset <= end || next == nullptr) {
            return;
        }
        m_lineStart = end + 1;
        ++m_line;
    }
}

qsizetype SourceLines::offsetOf(int line, int byteColumn) {
    if (line < 1 || byteColumn < 1) {
        return -1;
    }
    moveToLine(line);
    if (m_line != line) {
        return -1;
    }
    const qsizetype offset = m_lineStart + byteColumn - 1;
    // The offset just past the last byte is still a valid place.
    return offset <= m_text.size() ? offset : -1;
}

SourcePosition SourceLines::positionOf(qsizetype offset) {
    offset = std::clamp<qsizetype>(offset, 0, m_text.size());
    moveToOffset(offset);
    int column = 1;
    for (qsizetype i = m_lineStart; i < offset; ++i) {
        // Every byte but the continuation bytes of UTF-8 starts a character.
        if ((static_cast<unsigned char>(m_text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return {m_line, column};
}

}  // namespace tarnwick
