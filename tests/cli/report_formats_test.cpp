/*
 * Writes fixed sets of link results in the output formats and checks what a reader would get back.
 * Records() and Hostile() build input, Write() runs it through a sink from MakeSink() and returns
 * the text, and ReadCsv(), ReadJunit() and ReadAnnotations() turn that text into values to
 * compare. The JSON formats and SARIF go through QJsonDocument, while Markdown and plain text are
 * searched as strings. A record may have more than one place and many outputs have an entry per
 * place, so the tests count places, not records. The last two tests cover JsonSink's order and
 * ReadResultLines() on damaged files.
 */
#include "json_sink.h"
#include "output_format.h"
#include "record_fields.h"
#include "results_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace tarnwick {
namespace {

ResultPosition Place(const QString& file, int line, QStringList folders = {}, qint64 order = 0) {
    ResultPosition p;
    p.file = file;
    p.line = line;
    p.folders = std::move(folders);
    p.order = order;
    return p;
}

ResultRecord Record(const QString& url, bool good, const QString& kind, const QString& reason,
                    QList<ResultPosition> positions) {
    ResultRecord r;
    r.url = url;
    r.good = good;
    r.kind = kind;
    r.reason = reason;
    // Follows from good alone, whatever the reason says; a record that needs another code sets it
    // afterwards, as Records() does with 0 for the timeout.
    r.http = good ? 200 : 404;
    r.ms = 120;
    r.checkedAt = 1'767'225'600'000;
    r.positions = std::move(positions);
    return r;
}

// A record of every sort a run tells: Good, Bad, suspicious, skipped, a bookmark in folders,
// a browser store's bookmark without a file, and one URL at two places.
QList<ResultRecord> Records() {
    // The tests pick these records by index, so their sequence must stay: 1 is the URL with two
    // places, 4 the bookmark in a file and 5 the one from a browser's store. The six records have
    // seven places, with orders 1, 2, 7, 3, 4, 5, 6, so record order and place order differ.
    QList<ResultRecord> records{
        Record(QStringLiteral("https://example.org/"), true, QStringLiteral("ok"),
               QStringLiteral("HTTP 200"), {Place(QStringLiteral("links.txt"), 1, {}, 1)}),
        Record(QStringLiteral("https://example.org/gone"), false, QStringLiteral("not-found"),
               QStringLiteral("HTTP 404"),
               {Place(QStringLiteral("links.txt"), 2, {}, 2),
                Place(QStringLiteral("links.txt"), 7, {}, 7)}),
        Record(QStringLiteral("https://example.org/soft"), true, QStringLiteral("soft-404"),
               QStringLiteral("HTTP 200"), {Place(QStringLiteral("links.txt"), 3, {}, 3)}),
        Record(QStringLiteral("https://example.org/wall"), false, QStringLiteral("blocked"),
               QStringLiteral("HTTP 403"), {Place(QStringLiteral("links.txt"), 4, {}, 4)}),
    };
    ResultRecord bookmark = Record(QStringLiteral("https://example.org/b"), false,
                                   QStringLiteral("timeout"), QStringLiteral("timed out after 5 s"),
                                   {Place(QStringLiteral("sub/bookmarks.html"), 40,
                                          {QStringLiteral("Bar"), QStringLiteral("Old")}, 5)});
    bookmark.bookmark = true;
    bookmark.title = QStringLiteral("B, \"quoted\"");
    bookmark.http = 0;
    records.append(bookmark);
    ResultRecord stored =
        Record(QStringLiteral("https://example.org/s"), false, QStringLiteral("no-such-host"),
               QStringLiteral("no such host"), {Place({}, 0, {QStringLiteral("Toolbar")}, 6)});
    stored.bookmark = true;
    stored.browser = QStringLiteral("firefox");
    stored.profile = QStringLiteral("default");
    records.append(stored);
    return records;
}

// A record made to break every format it is written in.
ResultRecord Hostile() {
    // Each part aims at a format: the line end before ::error:: at GitHub workflow commands, ]]>
    // at XML CDATA, \x1b[31m at a terminal, quotes and commas at CSV, pipes and brackets at
    // Markdown. The URL ends in a literal %0A, which must come back as those three characters and
    // not as a line end.
    ResultRecord r = Record(
        QStringLiteral("https://ex.com/<script>alert(\"x\")</script>?a=1,b='2'&c=%0A"), false,
        QStringLiteral("not-found"),
        QStringLiteral("HTTP 404\r\n::error::forged, 100% <b>bold</b> ]]> \x01\x1b[31m"),
        {Place(QStringLiteral("we|ird, \"list\".txt"), 9, {QStringLiteral("*A* [x](y)")}, 1)});
    r.bookmark = true;
    r.title = QStringLiteral("<img src=x onerror=alert(1)>\n# heading | cell");
    return r;
}

ResultRecord Scripted() {
    // An address that runs code when followed as a link, so Markdown must not make it a link
    // target.
    return Record(QStringLiteral("javascript:alert(document.cookie)"), false,
                  QStringLiteral("other"), QStringLiteral("not an http or https address"),
                  {Place(QStringLiteral("links.txt"), 10, {}, 2)});
}

QString Write(OutputFormat format, const QList<ResultRecord>& records,
              const QString& folder = QStringLiteral("/work")) {
    QString text;
    SinkSettings settings;
    settings.workingFolder = folder;
    settings.workspace = folder;
    std::unique_ptr<ResultSink> sink = MakeSink(
        format, [&text](QStringView piece) { text += piece; }, settings);
    for (const ResultRecord& r : records) {
        sink->add(r);
    }
    // The text is complete only after finish(): until then the sink cannot know that no more
    // records come, so a JSON array or an XML root is still open.
    sink->finish(ResultSummary{QStringLiteral("done"), false});
    return text;
}

// A record at one place: the record with only that place.
QList<ResultRecord> AtEachPlace(const QList<ResultRecord>& records) {
    // Keeps record order, then the order of places within a record, so for Records() the lines
    // come as 1, 2, 7, 3, 4, 40, 0. The tests match output to it by index.
    QList<ResultRecord> each;
    for (const ResultRecord& r : records) {
        for (const ResultPosition& p : r.positions) {
            ResultRecord one = r;
            one.positions = {p};
            each.append(one);
        }
    }
    return each;
}

// RFC 4180 as a spreadsheet reads it: quoted fields may hold commas, quotes and line ends.
QList<QStringList> ReadCsv(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    // One flag drives the reader. Inside quotes, two quotes stand for one and a single one ends
    // the quoting; commas and CR LF divide fields and rows only outside. So "a,""b""",c followed
    // by CR LF is one row of two fields, a,"b" and c.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.append(field);
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row.append(field);
            field.clear();
            rows.append(row);
            row.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // EXPECT is used because ASSERT works only in functions that return void. A row without its CR
    // LF is not among the returned rows, so the next check keeps it from being dropped in silence.
    EXPECT_FALSE(quoted);
    EXPECT_TRUE(field.isEmpty() && row.isEmpty()) << "a last line without CR LF";
    return rows;
}

// What a JUnit consumer reads: per suite, its cases' names and what each failed or skipped.
struct JunitCase {
    QString suite, classname, name, outcome, text;
};

// xmlGetProp returns a copy that the caller must free. A missing attribute gives a null string,
// whose toInt() is 0.
QString Attribute(xmlNodePtr node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    const QString text =
        value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString();
    xmlFree(value);
    return text;
}

// The type is checked first because an element's children include text nodes, such as the line
// breaks between tags, which the loops in ReadJunit() must step over.
bool Named(xmlNodePtr node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Walks three levels, testsuites, testsuite and testcase, and counts outcomes on the way to hold
// them against the totals that the suite states in its attributes. Cases come back in document
// order, so tests can index them.
QList<JunitCase> ReadJunit(const QString& xml) {
    const QByteArray bytes = xml.toUtf8();
    // XML_PARSE_NONET keeps the parser off the network, and the other two flags stop libxml2 from
    // printing its own messages. A document that is not well-formed shows as a null pointer.
    xmlDocPtr doc =
        xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), "junit.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_NE(doc, nullptr) << xml.toStdString();
    QList<JunitCase> cases;
    // EXPECT goes on after a failure, so a null document has to be left here before its root is
    // asked for.
    if (doc == nullptr) {
        return cases;
    }
    xmlNodePtr root = xmlDocGetRootElement(doc);
    EXPECT_TRUE(Named(root, "testsuites"));
    for (xmlNodePtr suite = root->children; suite; suite = suite->next) {
        if (!Named(suite, "testsuite")) {
            continue;
        }
        int tests = 0, failures = 0, skipped = 0;
        for (xmlNodePtr c = suite->children; c; c = c->next) {
            if (!Named(c, "testcase")) {
                continue;
            }
            ++tests;
            JunitCase one{Attribute(suite, "name"),
                          Attribute(c, "classname"),
                          Attribute(c, "name"),
                          QStringLiteral("passed"),
                          {}};
            for (xmlNodePtr o = c->children; o; o = o->next) {
                if (Named(o, "failure") || Named(o, "skipped")) {
                    one.outcome = QString::fromUtf8(reinterpret_cast<const char*>(o->name));
                    xmlChar* content = xmlNodeGetContent(o);
                    one.text = QString::fromUtf8(reinterpret_cast<const char*>(content));
                    xmlFree(content);
                    if (one.outcome == u"failure") {
                        ++failures;
                    } else {
                        ++skipped;
                        // A skipped case has its reason in the message attribute, which replaces
                        // the element content read above.
                        one.text = Attribute(o, "message");
                    }
                }
            }
            cases.append(one);
        }
        EXPECT_EQ(Attribute(suite, "tests").toInt(), tests);
        EXPECT_EQ(Attribute(suite, "failures").toInt(), failures);
        EXPECT_EQ(Attribute(suite, "skipped").toInt(), skipped);
    }
    xmlFreeDoc(doc);
    return cases;
}

// A workflow command back as the runner reads it: its kind, properties and message.
struct Annotation {
    QString kind;
    std::map<QString, QString> properties;
    QString message;
};

// %25 has to come last. The written text %250A means the three characters %0A; with %25 replaced
// first it would become %0A and then a line end.
QString Unescape(QString text) {
    text.replace(QStringLiteral("%0D"), QStringLiteral("\r"));
    text.replace(QStringLiteral("%0A"), QStringLiteral("\n"));
    text.replace(QStringLiteral("%3A"), QStringLiteral(":"));
    text.replace(QStringLiteral("%2C"), QStringLiteral(","));
    text.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return text;
}

QList<Annotation> ReadAnnotations(const QString& text) {
    QList<Annotation> annotations;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("::"))) << line.toStdString();
        // Searching from 2 skips the opening ::, and the next :: ends the head, since colons
        // inside a property are written as %3A. In ::error file=a.txt,line=2::gone it is found at
        // 25, which leaves error file=a.txt,line=2 as the head and gone as the message.
        const qsizetype end = line.indexOf(QStringLiteral("::"), 2);
        const QString head = line.mid(2, end - 2);
        Annotation a;
        a.kind = head.section(u' ', 0, 0);
        // Splits at commas before unescaping, so a comma in a value, still %2C here, does not
        // divide it. A section from 1 runs to the end of the text, so further spaces and = signs
        // in a value are kept.
        for (const QString& property : head.section(u' ', 1).split(u',', Qt::SkipEmptyParts)) {
            a.properties[property.section(u'=', 0, 0)] = Unescape(property.section(u'=', 1));
        }
        a.message = Unescape(line.mid(end + 2));
        annotations.append(a);
    }
    return annotations;
}

TEST(ReportFormats, EachFormatParsedBackTellsEveryRecordAtEachPlace) {
    const QList<ResultRecord> records = Records();
    const QList<ResultRecord> places = AtEachPlace(records);
    // Seven places from six records, as one URL stands at two. The loops below index by place and
    // rely on this number.
    ASSERT_EQ(places.size(), 7);

    // JSON and JSON lines: the objects read back are the records.
    const QJsonArray array =
        QJsonDocument::fromJson(Write(OutputFormat::Json, records).toUtf8()).array();
    const QStringList lines =
        Write(OutputFormat::JsonLines, records).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(array.size(), 7);
    ASSERT_EQ(lines.size(), 8);
    for (qsizetype i = 0; i < places.size(); ++i) {
        const QJsonObject line = QJsonDocument::fromJson(lines[i].toUtf8()).object();
        EXPECT_EQ(line, array[i].toObject());
        // Each line has the bytes QJsonDocument's compact form gives it.
        EXPECT_EQ(lines[i].toUtf8(), QJsonDocument(line).toJson(QJsonDocument::Compact));
        const std::optional<ResultRecord> back = RecordFromJson(line);
        ASSERT_TRUE(back) << lines[i].toStdString();
        // Goes from line to record to fields and back to an object. A member that RecordFromJson()
        // passed over would be missing or different here.
        EXPECT_EQ(JsonObjectOf(RecordFields(*back, back->positions[0])), line);
        EXPECT_EQ(back->positions[0].line, places[i].positions[0].line);
        EXPECT_EQ(back->positions[0].folders, places[i].positions[0].folders);
        EXPECT_EQ(back->checkedAt, places[i].checkedAt);
    }
    const QJsonObject summary = QJsonDocument::fromJson(lines.last().toUtf8())
                                    .object()[QStringLiteral("summary")]
                                    .toObject();
    // The summary counts places: not-found is 2 from one URL. Good takes in the soft 404, which is
    // suspicious but still has good set.
    EXPECT_EQ(summary[QStringLiteral("checked")].toInt(), 7);
    EXPECT_EQ(summary[QStringLiteral("good")].toInt(), 2);
    EXPECT_EQ(summary[QStringLiteral("kinds")][QStringLiteral("not-found")].toInt(), 2);

    // CSV: a header, then the JSON members as columns.
    const QList<QStringList> rows = ReadCsv(Write(OutputFormat::Csv, records));
    ASSERT_EQ(rows.size(), 8);
    const QStringList header = rows[0];
    for (qsizetype i = 0; i < places.size(); ++i) {
        ASSERT_EQ(rows[i + 1].size(), header.size());
        const QJsonObject object = array[i].toObject();
        for (qsizetype c = 0; c < header.size(); ++c) {
            // A null or missing member is expected as an empty cell, as toString() is empty for
            // it. Numbers need their own case because toString() is empty for them too. The
            // folders Bar and Old become Bar / Old.
            const QJsonValue value = object.value(header[c]);
            const QString expected =
                value.isArray()    ? value.toVariant().toStringList().join(QStringLiteral(" / "))
                : value.isDouble() ? QString::number(value.toInteger())
                                   : value.toString();
            EXPECT_EQ(rows[i + 1][c], expected) << header[c].toStdString();
        }
    }

    // JUnit: a suite per file, unique names, the Bad ones failing with their reason.
    const QList<JunitCase> cases = ReadJunit(Write(OutputFormat::Junit, records));
    ASSERT_EQ(cases.size(), 7);
    struct Expected {
        const char* suite;
        const char* name;
        const char* outcome;
    };
    const Expected expected[] = {
        {"links.txt", "https://example.org/ @ line 1", "passed"},
        {"links.txt", "https://example.org/gone @ line 2", "failure"},
        {"links.txt", "https://example.org/gone @ line 7", "failure"},
        {"links.txt", "https://example.org/soft @ line 3", "passed"},
        {"links.txt", "https://example.org/wall @ line 4", "skipped"},
        {"sub/bookmarks.html", "https://example.org/b @ line 40", "failure"},
        {"firefox default", "https://example.org/s @ Toolbar", "failure"},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].suite, QString::fromUtf8(expected[i].suite));
        EXPECT_EQ(cases[i].classname, cases[i].suite);
        EXPECT_EQ(cases[i].name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(cases[i].outcome, QString::fromUtf8(expected[i].outcome)) << expected[i].name;
    }
    EXPECT_TRUE(cases[1].text.startsWith(QStringLiteral("HTTP 404 (not found)\n")));
    EXPECT_EQ(cases[4].text, QStringLiteral("HTTP 403 (blocked)"));

    // GitHub: an error per Bad place, a warning per suspicious one, none for Good.
    const QList<Annotation> annotations =
        ReadAnnotations(Write(OutputFormat::Github, records, QStringLiteral("/nowhere")));
    // They come in record order: 0 and 1 are the two places of one URL, 2 is the soft 404, and 5
    // is the bookmark from the browser's store, which has no file to point at.
    ASSERT_EQ(annotations.size(), 6);
    EXPECT_EQ(annotations[0].kind, u"error");
    EXPECT_EQ(annotations[0].properties.at(QStringLiteral("line")), u"2");
    EXPECT_EQ(annotations[2].kind, u"warning");
    EXPECT_EQ(annotations[2].properties.at(QStringLiteral("title")),
              QStringLiteral("Suspicious link: soft 404"));
    EXPECT_EQ(annotations[5].properties.count(QStringLiteral("file")), 0u);

    // Markdown: the counts per kind, and each Bad place under its kind.
    const QString markdown = Write(OutputFormat::Markdown, records);
    EXPECT_TRUE(markdown.contains(QStringLiteral("| not found | 2 |")));
    EXPECT_TRUE(markdown.contains(QStringLiteral(
        "#### not found\n\n- [https\\:\\/\\/example\\.org\\/gone](<https://example.org/gone>) — "
        "HTTP 404 \\(not found\\) — links\\.txt\\:2\n- ")));
    // One list item per Bad place: seven places less the plain good one and the soft 404.
    EXPECT_EQ(markdown.count(QStringLiteral("\n- ")), 5);
}

TEST(ReportFormats, SarifHasTheRequiredFieldsOneRulePerKindAndStableFingerprints) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    QList<ResultRecord> records = Records();
    records[5].positions[0].file.clear();
    // An absolute path inside the working folder, to see that it is made relative.
    records[4].positions[0].file = folder + QStringLiteral("/sub/bookmarks.html");
    const QString text = Write(OutputFormat::Sarif, records, folder);
    QJsonParseError error;
    const QJsonObject log = QJsonDocument::fromJson(text.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    EXPECT_EQ(log[QStringLiteral("version")], QStringLiteral("2.1.0"));
    const QJsonArray runs = log[QStringLiteral("runs")].toArray();
    ASSERT_EQ(runs.size(), 1);
    const QJsonObject driver = runs[0][QStringLiteral("tool")][QStringLiteral("driver")].toObject();
    EXPECT_EQ(driver[QStringLiteral("name")], QStringLiteral("tarnwick-check"));
    const QJsonArray rules = driver[QStringLiteral("rules")].toArray();
    QStringList ruleIds;
    for (const QJsonValue& rule : rules) {
        ruleIds.append(rule[QStringLiteral("id")].toString());
        EXPECT_FALSE(
            rule[QStringLiteral("shortDescription")][QStringLiteral("text")].toString().isEmpty());
        EXPECT_FALSE(rule[QStringLiteral("help")][QStringLiteral("text")].toString().isEmpty())
            << ruleIds.last().toStdString();
    }
    // The list does not depend on the results: the records have six kinds, the list 17 rules. A
    // rule added or dropped has to change this number.
    EXPECT_EQ(ruleIds.size(), 17);
    const QJsonArray results = runs[0][QStringLiteral("results")].toArray();
    // Bad places are errors, the soft 404 a warning; the Good one is not told.
    ASSERT_EQ(results.size(), 6);
    QStringList prints;
    for (const QJsonValue& result : results) {
        EXPECT_FALSE(
            result[QStringLiteral("message")][QStringLiteral("text")].toString().isEmpty());
        const QString ruleId = result[QStringLiteral("ruleId")].toString();
        // ruleIndex points into the rules array and has to name the same rule as ruleId. value()
        // gives an empty string for an index out of range, so a wrong one fails the comparison
        // without a crash.
        EXPECT_EQ(ruleIds.value(result[QStringLiteral("ruleIndex")].toInt()), ruleId);
        EXPECT_EQ(result[QStringLiteral("level")].toString(),
                  ruleId == u"soft-404" ? QStringLiteral("warning") : QStringLiteral("error"));
        prints.append(
            result[QStringLiteral("partialFingerprints")][QStringLiteral("tarnwickLink/v1")]
                .toString());
    }
    const QJsonObject where =
        results[0][QStringLiteral("locations")][0][QStringLiteral("physicalLocation")].toObject();
    EXPECT_EQ(where[QStringLiteral("artifactLocation")][QStringLiteral("uri")],
              QStringLiteral("links.txt"));
    EXPECT_EQ(where[QStringLiteral("artifactLocation")][QStringLiteral("uriBaseId")],
              QStringLiteral("SRCROOT"));
    EXPECT_EQ(where[QStringLiteral("region")][QStringLiteral("startLine")].toInt(), 2);
    // Relative to the working folder; a store has no location.
    EXPECT_EQ(results[4][QStringLiteral("locations")][0][QStringLiteral("physicalLocation")]
                     [QStringLiteral("artifactLocation")][QStringLiteral("uri")],
              QStringLiteral("sub/bookmarks.html"));
    EXPECT_FALSE(results[5].toObject().contains(QStringLiteral("locations")));
    // The two places of one URL differ; the same results give the same prints, lines moved or not.
    EXPECT_EQ(QSet<QString>(prints.cbegin(), prints.cend()).size(), prints.size());
    records[1].positions[0].line = 20;
    const QJsonArray again =
        QJsonDocument::fromJson(Write(OutputFormat::Sarif, records, folder).toUtf8())
            .object()[QStringLiteral("runs")][0][QStringLiteral("results")]
            .toArray();
    EXPECT_EQ(again[0][QStringLiteral("partialFingerprints")],
              results[0][QStringLiteral("partialFingerprints")]);
}

TEST(ReportFormats, AHostileRecordIsEscapedInEveryFormatAndReadsBackAsItWas) {
    const ResultRecord hostile = Hostile();
    const QList<ResultRecord> records{hostile, Scripted()};
    const QString folder = QStringLiteral("/work");
    for (const OutputFormat format :
         {OutputFormat::Text, OutputFormat::Json, OutputFormat::JsonLines, OutputFormat::Csv,
          OutputFormat::Markdown, OutputFormat::Junit, OutputFormat::Sarif, OutputFormat::Github}) {
        const QString text = Write(format, records, folder);
        // The trace gives the format's enum value, as the checks below do not say which format
        // failed. A failing ASSERT in the switch leaves the whole test, so the formats after it
        // are not tried.
        SCOPED_TRACE(static_cast<int>(format));
        // No control character reaches a terminal or a file but the line ends of the format.
        for (const QChar c : text) {
            EXPECT_FALSE(c.unicode() < 0x20 && c != u'\n' && c != u'\r' && c != u'\t' &&
                         format != OutputFormat::Json && format != OutputFormat::JsonLines)
                << int{c.unicode()};
        }
        switch (format) {
            case OutputFormat::Text:
                // The reason and the title each hold a line end; either one written raw would
                // raise the count above 3.
                EXPECT_EQ(text.count(u'\n'), 3);
                break;
            case OutputFormat::Json:
            case OutputFormat::JsonLines: {
                const QString first =
                    format == OutputFormat::Json ? text : text.section(u'\n', 0, 0);
                const QJsonDocument doc = QJsonDocument::fromJson(first.toUtf8());
                const QJsonObject object = doc.isArray() ? doc.array()[0].toObject() : doc.object();
                const std::optional<ResultRecord> back = RecordFromJson(object);
                ASSERT_TRUE(back);
                EXPECT_EQ(back->url, hostile.url);
                EXPECT_EQ(back->reason, hostile.reason);
                EXPECT_EQ(back->title, hostile.title);
                EXPECT_EQ(back->positions[0].file, hostile.positions[0].file);
                break;
            }
            case OutputFormat::Csv: {
                const QList<QStringList> rows = ReadCsv(text);
                // A header and two records, though the first record's reason and title hold line
                // ends: inside quotes these do not end a row.
                ASSERT_EQ(rows.size(), 3);
                const QStringList header = rows[0];
                // Line ends stay, quoted; the other control characters are U+FFFD.
                EXPECT_EQ(rows[1][header.indexOf(QStringLiteral("reason"))],
                          QString(hostile.reason)
                              .replace(u'\x01', u'\uFFFD')
                              .replace(u'\x1b', u'\uFFFD'));
                EXPECT_EQ(rows[1][header.indexOf(QStringLiteral("title"))], hostile.title);
                EXPECT_EQ(rows[2][header.indexOf(QStringLiteral("url"))], Scripted().url);
                EXPECT_EQ(rows[1][header.indexOf(QStringLiteral("url"))], hostile.url);
                EXPECT_EQ(rows[1][header.indexOf(QStringLiteral("file"))],
                          hostile.positions[0].file);
                break;
            }
            case OutputFormat::Markdown:
                // Finds a < with something other than a backslash before it. That takes in the (<
                // that opens a link target in the first test, so neither URL here may come out as
                // such a link.
                EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\\\\]<"))));
                EXPECT_FALSE(text.contains(QStringLiteral("(<javascript")));
                EXPECT_FALSE(text.contains(QStringLiteral("\n::error")));
                // Escaped, not lost: the reason's words are there.
                EXPECT_TRUE(text.contains(QStringLiteral("\\<b\\>bold\\<\\/b\\>")));
                break;
            case OutputFormat::Junit: {
                const QList<JunitCase> cases = ReadJunit(text);
                ASSERT_EQ(cases.size(), 2);
                EXPECT_EQ(cases[0].suite, hostile.positions[0].file);
                EXPECT_EQ(cases[0].name, hostile.url + QStringLiteral(" @ line 9"));
                // An XML parser turns a plain CR LF into LF, so the CR comes back only if it is
                // written as a character reference. XML 1.0 does not allow the two control
                // characters in any form, hence U+FFFD in their place.
                EXPECT_TRUE(cases[0].text.startsWith(QStringLiteral(
                    "HTTP 404\r\n::error::forged, 100% <b>bold</b> ]]> \uFFFD\uFFFD[31m")))
                    << cases[0].text.toStdString();
                break;
            }
            case OutputFormat::Sarif: {
                const QJsonObject log = QJsonDocument::fromJson(text.toUtf8()).object();
                const QJsonArray results =
                    log[QStringLiteral("runs")][0][QStringLiteral("results")].toArray();
                ASSERT_EQ(results.size(), 2);
                EXPECT_TRUE(results[0][QStringLiteral("message")][QStringLiteral("text")]
                                .toString()
                                .contains(hostile.reason));
                // The location is a URI, so the file name is percent-encoded: the pipe is %7C, the
                // comma %2C, the space %20 and the quote %22.
                EXPECT_EQ(
                    results[0][QStringLiteral("locations")][0][QStringLiteral("physicalLocation")]
                           [QStringLiteral("artifactLocation")][QStringLiteral("uri")],
                    QStringLiteral("we%7Cird%2C%20%22list%22.txt"));
                break;
            }
            case OutputFormat::Github: {
                const QList<Annotation> annotations = ReadAnnotations(text);
                // One per record: were the line end in the reason written raw, ::error::forged
                // would be read as a third.
                ASSERT_EQ(annotations.size(), 2) << text.toStdString();
                EXPECT_EQ(annotations[0].properties.at(QStringLiteral("file")),
                          hostile.positions[0].file);
                EXPECT_EQ(annotations[0].properties.at(QStringLiteral("line")), u"9");
                EXPECT_TRUE(annotations[0].message.contains(QString(hostile.reason)
                                                                .replace(u'\x01', u'\uFFFD')
                                                                .replace(u'\x1b', u'\uFFFD')))
                    << annotations[0].message.toStdString();
                break;
            }
        }
    }
}

TEST(ReportFormats, JsonKeepsThePlacesOrderHoldingOnlyThoseThatCameEarly) {
    QList<ResultRecord> records = Records();
    QList<qint64> expected;
    for (const ResultRecord& r : records) {
        for (const ResultPosition& p : r.positions) {
            expected.append(p.order);
        }
    }
    // Records() yields 1, 2, 7, 3, 4, 5, 6; the sink gets the orders sorted, as the sequence to
    // write in.
    std::sort(expected.begin(), expected.end());
    QString text;
    JsonSink sink([&text](QStringView piece) { text += piece; }, expected);
    // Orders 1 to 7, told as 6, 1, 2+7, 3, 4, 5.
    const std::vector<std::pair<int, qsizetype>> told = {{5, 1}, {0, 1}, {1, 2},
                                                         {2, 2}, {3, 2}, {4, 0}};
    for (const auto& [index, waitingAfter] : told) {
        sink.add(records[index]);
        EXPECT_EQ(sink.waiting(), waitingAfter) << index;
    }
    sink.finish({});
    const QJsonArray array = QJsonDocument::fromJson(text.toUtf8()).array();
    ASSERT_EQ(array.size(), 7);
    const int lines[] = {1, 2, 3, 4, 40, 0, 7};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(array[i][QStringLiteral("line")].toInt(), lines[i]) << i;
    }
    EXPECT_EQ(text.toUtf8(), QJsonDocument(array).toJson(QJsonDocument::Indented));
}

TEST(ReportFormats, SavedLinesAreReadBackAndTheBadOnesCounted) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.jsonl"));
    const QString lines = Write(OutputFormat::JsonLines, Records());
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 records, badLines, firstBad;
    };
    const QByteArray whole = lines.toUtf8();
    const qsizetype cut = whole.indexOf("\"status\"", whole.indexOf('\n'));
    // firstBad counts lines from 1, with 0 for none. The whole file has eight lines and 7 records,
    // yet no bad line, as the summary counts as neither. An array, or an object whose url is a
    // number, is a bad line, and reading goes on after it.
    const std::vector<Case> cases = {
        {"whole", whole, 7, 0, 0},
        {"a last line cut short", whole.first(cut), 1, 1, 2},
        {"another program's lines", QByteArray("[1,2]\n{\"url\": 3}\n") + whole, 7, 2, 1},
        {"not JSON at all", QByteArray("url,status\nx,y\n"), 0, 2, 1},
    };
    for (const Case& c : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        // Closing flushes the bytes to the file before ReadResultLines() opens the same path.
        f.close();
        qint64 order = 10;
        qint64 taken = 0;
        // Records are numbered on from order: the first gets 11 and the seventh 17. Bad lines use
        // no number up, so the first record after two of them still gets 11.
        const ResultLinesRead read = ReadResultLines(
            path, [&](const ResultRecord& r) { EXPECT_EQ(r.positions[0].order, 10 + ++taken); },
            order);
        // Bad lines are counted, not told as an error, even when the file holds no record.
        EXPECT_TRUE(read.error.isEmpty()) << c.name;
        EXPECT_EQ(read.records, c.records) << c.name;
        EXPECT_EQ(taken, c.records) << c.name;
        EXPECT_EQ(read.badLines, c.badLines) << c.name;
        EXPECT_EQ(read.firstBadLine, c.firstBad) << c.name;
    }
}

}  // namespace
}  // namespace tarnwick
