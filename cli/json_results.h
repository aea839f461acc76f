#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <variant>

namespace tarnwick {

// One member of a result's record: a string, a whole number, an array of strings or null.
struct JsonField {
    QLatin1StringView key;
    std::variant<QString, qint64, QStringList, std::nullptr_t> value;
};

// The --format json output, written as QJsonDocument's indented form writes an array of
// objects, byte for byte, but one record at a time and every string in slices: a URL of tens
// of megabytes is never held again inside a JSON document, only escaped a slice at a time.
class JsonResultsWriter {
public:
    // Takes the text in pieces of at most about kPieceChars characters, in order.
    using Sink = std::function<void(QStringView)>;
    static constexpr qsizetype kPieceChars = 1 << 16;

    explicit JsonResultsWriter(Sink sink);

    // "[": before the first record.
    void begin();
    // One object; its members are written in key order, as QJsonObject keeps them.
    void record(QList<JsonField> fields);
    // "]" and the last line end; writes what is still held.
    void end();

private:
    void write(QStringView text);
    void writeString(QStringView text);
    void flush();

    Sink m_sink;
    QString m_pending;
    bool m_first = true;
};

}  // namespace tarnwick
