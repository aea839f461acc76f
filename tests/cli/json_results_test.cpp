/*
 * Holds JsonWriter to Qt's own JSON output. The same fields go two ways: through JsonWriter, whose
 * pieces are joined into one string, and through QJsonObject and QJsonDocument, whose indented
 * text is the expected result. The two are then compared as UTF-8 bytes. The length of the largest
 * piece is kept as well, so that a test can tell a writer that streams from one that builds a long
 * value whole.
 */
#include "json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

namespace tarnwick {
namespace {

// Tries the types a value may hold one after another. QJsonObject keeps its members sorted by key,
// so fields listed as url, status, http are expected as http, status, url; the writer has to reach
// that order from the list as given.
QJsonObject AsQJsonObject(const QList<JsonField>& fields) {
    QJsonObject object;
    for (const JsonField& f : fields) {
        if (const auto* text = std::get_if<QString>(&f.value)) {
            object.insert(f.key, *text);
        } else if (const auto* number = std::get_if<qint64>(&f.value)) {
            object.insert(f.key, *number);
        } else if (const auto* truth = std::get_if<bool>(&f.value)) {
            object.insert(f.key, *truth);
        } else if (std::holds_alternative<std::nullptr_t>(f.value)) {
            object.insert(f.key, QJsonValue::Null);
        } else {
            // std::get throws std::bad_variant_access for a type without a branch above, so a type
            // added to the field needs one here.
            object.insert(f.key, QJsonArray::fromStringList(std::get<QStringList>(f.value)));
        }
    }
    return object;
}

// The same records as QJsonDocument writes them: the output the writer must match byte for
// byte.
QByteArray AsQJson(const QList<QList<JsonField>>& records) {
    QJsonArray array;
    for (const QList<JsonField>& fields : records) {
        array.append(AsQJsonObject(fields));
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

struct Written {
    QString text;
    qsizetype largestPiece = 0;
};

Written Write(const QList<QList<JsonField>>& records) {
    Written written;
    JsonWriter writer([&](QStringView piece) {
        written.text += piece;
        written.largestPiece = std::max(written.largestPiece, piece.size());
    });
    // The array is opened and closed also when there are no records; these two calls then make the
    // whole output.
    writer.beginArray();
    for (const QList<JsonField>& fields : records) {
        writer.object(fields);
    }
    writer.endArray();
    return written;
}

QString Chars(std::initializer_list<char16_t> units) {
    QString s;
    for (const char16_t u : units) {
        s += QChar(u);
    }
    return s;
}

TEST(JsonWriter, WritesTheBytesQJsonDocumentWrites) {
    // Has characters on both sides of the control range: 0x1f is the last one below the space,
    // 0x7f and 0xe9 lie above it, and 0xd83d with 0xde00 is a whole surrogate pair.
    const QString awkward = Chars({u'a', 0x01, 0x1f, 0x7f, 0xe9, 0x2028, 0xd83d, 0xde00, u'"',
                                   u'\\', u'/', u'\b', u'\f', u'\n', u'\r', u'\t'});
    // Surrogate halves with no partner: a high one before x, a low one after it, and a high one at
    // the end, where there is no next unit to look at.
    const QString lone = Chars({0xd800, u'x', 0xdc00, 0xdbff});
    const QString endsHigh = Chars({u'z', 0xd83d});
    struct Case {
        const char* name;
        QList<QList<JsonField>> records;
    };
    const QList<JsonField> result{
        {QLatin1StringView("url"), QStringLiteral("https://example.com/a?b=c&d")},
        {QLatin1StringView("status"), QStringLiteral("Good")},
        {QLatin1StringView("http"), qint64{200}},
        {QLatin1StringView("reason"), QStringLiteral("HTTP 200")},
        {QLatin1StringView("ms"), qint64{1234567890123}},
        {QLatin1StringView("final_url"), QString()},
        {QLatin1StringView("redirects"), qint64{0}},
        {QLatin1StringView("last_good"), nullptr},
    };
    QList<JsonField> bookmark = result;
    bookmark.append({QLatin1StringView("title"), QStringLiteral("Caf\u00e9 \u2014 menu")});
    bookmark.append({QLatin1StringView("folder"),
                     QStringList{QStringLiteral("Bar"), QStringLiteral("Old \"one\"")}});
    QList<JsonField> topLevel = result;
    topLevel.append({QLatin1StringView("title"), QString()});
    topLevel.append({QLatin1StringView("folder"), QStringList{}});
    const Case cases[] = {
        {"no records", {}},
        {"one result", {result}},
        {"results in a row", {result, result, result}},
        {"bookmarks with and without folders", {bookmark, topLevel}},
        {"characters that need escapes",
         {{{QLatin1StringView("url"), awkward},
           {QLatin1StringView("reason"), lone},
           {QLatin1StringView("title"), endsHigh},
           {QLatin1StringView("folder"), QStringList{awkward, lone}}}}},
        {"negative and zero numbers",
         {{{QLatin1StringView("http"), qint64{-1}}, {QLatin1StringView("ms"), qint64{0}}}}},
        {"browser profiles with true, false and an empty object",
         {{{QLatin1StringView("in_use"), true},
           {QLatin1StringView("bookmarks"), qint64{3}},
           {QLatin1StringView("browser"), QStringLiteral("firefox")}},
          {{QLatin1StringView("in_use"), false}, {QLatin1StringView("error"), QStringLiteral("x")}},
          {}}},
    };
    for (const Case& c : cases) {
        // Encoded only after the pieces are joined, so a surrogate pair split between two pieces
        // still becomes one character.
        EXPECT_EQ(Write(c.records).text.toUtf8(), AsQJson(c.records)) << c.name;
    }
}

// A lone object at the top holding an array of objects, as --history writes it: the array
// member first, as its key sorts, empty or not.
TEST(JsonWriter, AnObjectWithAnArrayOfObjectsIsWhatQJsonDocumentWrites) {
    const QList<JsonField> check{{QLatin1StringView("status"), QStringLiteral("Bad")},
                                 {QLatin1StringView("http"), qint64{404}},
                                 {QLatin1StringView("checked_at"), nullptr}};
    const QList<JsonField> members{{QLatin1StringView("url"), QStringLiteral("https://a.test/")},
                                   {QLatin1StringView("failures_in_a_row"), qint64{2}},
                                   {QLatin1StringView("first_seen"), nullptr}};
    for (const qsizetype count : {0, 1, 3}) {
        QString text;
        JsonWriter writer([&text](QStringView piece) { text += piece; });
        writer.beginObject();
        writer.beginArray(QLatin1StringView("checks"));
        QJsonArray checks;
        for (qsizetype i = 0; i < count; ++i) {
            writer.object(check);
            checks.append(AsQJsonObject(check));
        }
        writer.endArray();
        writer.members(members);
        writer.endObject();
        QJsonObject expected = AsQJsonObject(members);
        expected.insert(QLatin1StringView("checks"), checks);
        EXPECT_EQ(text.toUtf8(), QJsonDocument(expected).toJson(QJsonDocument::Indented))
            << count << " checks";
    }
}

// A huge URL goes out in slices as it is escaped: no piece of the output holds it whole, and
// the output is still what QJsonDocument writes.
TEST(JsonWriter, AHugeStringIsWrittenInSlices) {
    QString url = QStringLiteral("https://example.com/");
    // 8 << 20 is 8388608 units, so a writer that passed the value on whole would give a piece of
    // over nine million. The quote and the surrogate pair come after this long plain run.
    url += QString(8 << 20, u'x');
    url += u"\"\U0001F600";
    url += QString(1 << 20, u'\u00e9');
    const QList<QList<JsonField>> records{
        {{QLatin1StringView("url"), url}, {QLatin1StringView("final_url"), url}}};
    const Written written = Write(records);
    // A piece may go past kPieceChars by at most 16 units, however long the value is.
    EXPECT_LE(written.largestPiece, JsonWriter::kPieceChars + 16);
    EXPECT_EQ(written.text.toUtf8(), AsQJson(records));
}

}  // namespace
}  // namespace tarnwick
