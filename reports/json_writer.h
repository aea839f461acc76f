#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <variant>

namespace tarnwick {

// A value the JSON output holds: a string, a whole number, true or false, an array of
// strings or null.
using JsonValue = std::variant<QString, qint64, bool, QStringList, std::nullptr_t>;

// One member of an object.
struct JsonField {
    QLatin1StringView key;
    JsonValue value;
};

// The checker's JSON output (--format json, --history, --list-browsers), written as
// QJsonDocument's indented form writes it, byte for byte, but as it goes and every string in
// slices: a list of 100,000 results is never held as one document, and a URL of tens of
// megabytes is only escaped a slice at a time.
//
// The members of an object must come in key order, as QJsonObject keeps them: object() and
// members() sort what they are given; around an array member the caller keeps that order.
class JsonWriter {
public:
    // Takes the text in pieces of at most about kPieceChars characters, in order.
    using Sink = std::function<void(QStringView)>;
    static constexpr qsizetype kPieceChars = 1 << 16;

    // Indented, as QJsonDocument::Indented writes; Compact, as QJsonDocument::Compact does
    // (no blank, no line end but the one after the outermost bracket: one JSON line).
    enum class Layout { Indented, Compact };
    // `room`: the characters held before they go to the sink, taken at once.
    explicit JsonWriter(Sink sink, Layout layout = Layout::Indented,
                        qsizetype room = kPieceChars + 64);

    // An array or object at the top or as the next element of the array open now.
    void beginArray();
    void beginObject();
    // An array as the member `key` of the object open now.
    void beginArray(QLatin1StringView key);
    // Closes what was opened last; closing the outermost ends the output with a line end and
    // writes what is still held.
    void endArray();
    void endObject();
    // Members of the object open now, in key order.
    void members(QList<JsonField> fields);
    // One whole object with these members: beginObject(), members(), endObject().
    void object(QList<JsonField> fields);

    // One whole object as the next element of an array at `depth` (1: in the outermost
    // array) would be written, as text: an output that writes its elements in another order
    // than it makes them keeps them so, and places each with item().
    static QString objectText(QList<JsonField> fields, qsizetype depth);
    // An element objectText() made for the depth of the array open now.
    void item(QStringView text);

private:
    void open(QStringView bracket);
    void close(QStringView bracket);
    void startItem();
    void writeKey(QLatin1StringView key);
    void writeValue(const JsonValue& value);
    void write(QStringView text);
    void writeString(QStringView text);
    void writeIndent(qsizetype depth);
    void flush();

    Sink m_sink;
    QString m_pending;
    bool m_compact = false;
    // Per container open now, outermost first: whether it has an item yet.
    QList<bool> m_hasItems;
};

}  // namespace tarnwick
