#include "json_writer.h"

#include <algorithm>

namespace tarnwick {

namespace {

QChar HexDigit(unsigned digit) {
    return QChar(char16_t(digit < 10 ? u'0' + digit : u'a' + digit - 10));
}

// The characters JSON writes with a short escape, and the letter after the backslash.
constexpr char16_t kEscaped[] = {u'"', u'\\', u'\b', u'\f', u'\n', u'\r', u'\t'};
constexpr char16_t kEscapeLetters[] = {u'"', u'\\', u'b', u'f', u'n', u'r', u't'};

}  // namespace

JsonWriter::JsonWriter(Sink sink, Layout layout, qsizetype room)
    : m_sink(std::move(sink)), m_compact(layout == Layout::Compact) {
    m_pending.reserve(room);
}

void JsonWriter::beginArray() {
    startItem();
    open(u"[");
}

void JsonWriter::beginObject() {
    startItem();
    open(u"{");
}

void JsonWriter::beginArray(QLatin1StringView key) {
    writeKey(key);
    open(u"[");
}

void JsonWriter::endArray() {
    close(u"]");
}

void JsonWriter::endObject() {
    close(u"}");
}

void JsonWriter::members(QList<JsonField> fields) {
    std::sort(fields.begin(), fields.end(),
              [](const JsonField& a, const JsonField& b) { return a.key < b.key; });
    for (const JsonField& field : std::as_const(fields)) {
        writeKey(field.key);
        writeValue(field.value);
    }
}

void JsonWriter::object(QList<JsonField> fields) {
    beginObject();
    members(std::move(fields));
    endObject();
}

QString JsonWriter::objectText(QList<JsonField> fields, qsizetype depth) {
    QString text;
    // One object's text: no room for a whole piece is taken for it.
    JsonWriter writer([&text](QStringView piece) { text += piece; }, Layout::Indented, 0);
    writer.m_hasItems = QList<bool>(depth, false);
    writer.object(std::move(fields));
    writer.flush();
    return text;
}

void JsonWriter::item(QStringView text) {
    if (m_hasItems.last()) {
        write(u",\n");
    }
    m_hasItems.last() = true;
    write(text);
}

// The layout of QJsonDocument::Indented: each item on a line of its own, four blanks deeper
// than its container, items parted by ",", and the closing bracket on a line of its own at
// the container's depth (an empty container too: "[\n    ]").
void JsonWriter::open(QStringView bracket) {
    write(bracket);
    if (!m_compact) {
        write(u"\n");
    }
    m_hasItems.append(false);
}

void JsonWriter::close(QStringView bracket) {
    if (m_hasItems.takeLast() && !m_compact) {
        write(u"\n");
    }
    writeIndent(m_hasItems.size());
    write(bracket);
    if (m_hasItems.isEmpty()) {
        write(u"\n");
        flush();
    }
}

void JsonWriter::startItem() {
    if (m_hasItems.isEmpty()) {
        return;
    }
    if (m_hasItems.last()) {
        write(m_compact ? QStringView(u",") : QStringView(u",\n"));
    }
    m_hasItems.last() = true;
    writeIndent(m_hasItems.size());
}

void JsonWriter::writeKey(QLatin1StringView key) {
    startItem();
    writeString(QString(key));
    write(m_compact ? QStringView(u":") : QStringView(u": "));
}

void JsonWriter::writeValue(const JsonValue& value) {
    if (const auto* text = std::get_if<QString>(&value)) {
        writeString(*text);
    } else if (const auto* number = std::get_if<qint64>(&value)) {
        write(QString::number(*number));
    } else if (const auto* truth = std::get_if<bool>(&value)) {
        write(*truth ? QStringView(u"true") : QStringView(u"false"));
    } else if (std::holds_alternative<std::nullptr_t>(value)) {
        write(u"null");
    } else {
        open(u"[");
        for (const QString& name : std::get<QStringList>(value)) {
            startItem();
            writeString(name);
        }
        close(u"]");
    }
}

void JsonWriter::writeIndent(qsizetype depth) {
    if (m_compact) {
        return;
    }
    for (qsizetype i = 0; i < depth; ++i) {
        write(u"    ");
    }
}

void JsonWriter::write(QStringView text) {
    m_pending += text;
    if (m_pending.size() >= kPieceChars) {
        flush();
    }
}

// The escapes QJsonDocument writes: the quote, the backslash and the control characters
// below U+0020 (the short forms where JSON has them), and a surrogate without its pair as
// \uXXXX; everything else as it is.
void JsonWriter::writeString(QStringView text) {
    m_pending += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 || c == u'"' || c == u'\\') {
            m_pending += u'\\';
            if (const char16_t* found = std::find(kEscaped, std::end(kEscaped), c);
                found != std::end(kEscaped)) {
                m_pending += kEscapeLetters[found - kEscaped];
            } else {
                m_pending += u"u00";
                m_pending += HexDigit(c >> 4);
                m_pending += HexDigit(c & 0xF);
            }
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                   text[i + 1].isLowSurrogate()) {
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

void JsonWriter::flush() {
    if (!m_pending.isEmpty()) {
        m_sink(m_pending);
        m_pending.resize(0);
    }
}

}  // namespace tarnwick
