/*
 * Turns records into indented JSON text and hands it to a sink in pieces. Both write() and
 * writeString() gather text in m_pending, and flush() passes it on once it reaches kPieceChars. A
 * caller runs begin(), then record() for each object, then end(), which sends the last piece.
 * m_first tells record() and end() whether an object has been written already.
 */
#include "json_results.h"

#include <algorithm>

namespace tarnwick {

namespace {

constexpr QStringView kMemberIndent(u"        ");
constexpr QStringView kElementIndent(u"            ");

QChar HexDigit(unsigned digit) {
    return QChar(char16_t(digit < 10 ? u'0' + digit : u'a' + digit - 10));
}

}  // namespace

JsonResultsWriter::JsonResultsWriter(Sink sink) : m_sink(std::move(sink)) {
    // The room beyond kPieceChars takes what one small append adds past the limit, such as a
    // six-character escape, without growing the buffer.
    m_pending.reserve(kPieceChars + 64);
}

void JsonResultsWriter::begin() {
    write(u"[\n");
}

void JsonResultsWriter::record(QList<JsonField> fields) {
    std::sort(fields.begin(), fields.end(),
              [](const JsonField& a, const JsonField& b) { return a.key < b.key; });
    // The comma goes before a record, not after it, because nothing here knows whether another one
    // follows. The record's closing brace is left without a line end for the same reason: the next
    // record or end() supplies it.
    write(m_first ? QStringView(u"    {\n") : QStringView(u",\n    {\n"));
    m_first = false;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        write(kMemberIndent);
        writeString(QString(fields[i].key));
        write(u": ");
        if (const auto* text = std::get_if<QString>(&fields[i].value)) {
            writeString(*text);
        } else if (const auto* number = std::get_if<qint64>(&fields[i].value)) {
            write(QString::number(*number));
        } else if (std::holds_alternative<std::nullptr_t>(fields[i].value)) {
            write(u"null");
        } else {
            const auto& names = std::get<QStringList>(fields[i].value);
            write(u"[\n");
            for (qsizetype k = 0; k < names.size(); ++k) {
                write(kElementIndent);
                writeString(names[k]);
                write(k + 1 < names.size() ? QStringView(u",\n") : QStringView(u"\n"));
            }
            // An empty list skips the loop and still gives "[", a line end and the indented "]",
            // which is how QJsonDocument writes an empty array.
            write(kMemberIndent);
            write(u"]");
        }
        write(i + 1 < fields.size() ? QStringView(u",\n") : QStringView(u"\n"));
    }
    write(u"    }");
}

void JsonResultsWriter::end() {
    write(m_first ? QStringView(u"]\n") : QStringView(u"\n]\n"));
    flush();
}

void JsonResultsWriter::write(QStringView text) {
    m_pending += text;
    if (m_pending.size() >= kPieceChars) {
        flush();
    }
}

// The escapes QJsonDocument writes: the quote, the backslash and the control characters
// below U+0020 (the short forms where JSON has them), and a surrogate without its pair as
// \uXXXX; everything else as it is.
void JsonResultsWriter::writeString(QStringView text) {
    m_pending += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 || c == u'"' || c == u'\\') {
            m_pending += u'\\';
            switch (c) {
                case u'"':
                    m_pending += u'"';
                    break;
                case u'\\':
                    m_pending += u'\\';
                    break;
                case u'\b':
                    m_pending += u'b';
                    break;
                case u'\f':
                    m_pending += u'f';
                    break;
                case u'\n':
                    m_pending += u'n';
                    break;
                case u'\r':
                    m_pending += u'r';
                    break;
                case u'\t':
                    m_pending += u't';
                    break;
                default:
                    m_pending += u"u00";
                    m_pending += HexDigit(c >> 4);
                    m_pending += HexDigit(c & 0xF);
            }
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                   text[i + 1].isLowSurrogate()) {
            // Both halves go in before the size check below, so a piece never ends inside a pair
            // and each piece can be converted to UTF-8 by itself.
            m_pending += text[i];
            m_pending += text[++i];
        } else if (QChar::isSurrogate(c)) {
            m_pending += u"\\u";
            for (int shift = 12; shift >= 0; shift -= 4) {
                m_pending += HexDigit((c >> shift) & 0xF);
            }
        } else {
            m_pending += text[i];
        }
        if (m_pending.size() >= kPieceChars) {
            flush();
        }
    }
    m_pending += u'"';
}

void JsonResultsWriter::flush() {
    if (!m_pending.isEmpty()) {
        // The sink gets a view into m_pending, which the next line empties: a sink that keeps the
        // text must copy it before returning.
        m_sink(m_pending);
        m_pending.resize(0);
    }
}

}  // namespace tarnwick
