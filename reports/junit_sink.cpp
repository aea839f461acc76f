/*
 * Sorts each link's places into suites and builds their testcase elements as the records come, but
 * writes nothing until the end, because the opening tags carry totals known only then. add() picks
 * the suite and a name not yet used in it, then adds to the suite's counts and text; finish() sums
 * the counts and writes the suites in the order they first appeared. The collected elements are
 * escaped when they are built, so finish() must not escape them again.
 */
#include "junit_sink.h"

#include "place_text.h"

#include <algorithm>

namespace tarnwick {

namespace {

// Whether XML 1.0 can hold the character at all, escaped or not.
bool XmlCanHold(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The file comes first, then the browser with its profile, then a fixed name, so a place with
// neither still lands in a suite.
QString SuiteName(const ResultRecord& record, const ResultPosition& position) {
    if (!position.file.isEmpty()) {
        return position.file;
    }
    if (!record.browser.isEmpty()) {
        return record.browser + u' ' + record.profile;
    }
    return QStringLiteral("tarnwick-check");
}

// The place is part of the name since one link may stand at many lines of a file. Without a line
// the folders tell places apart, and without those the bare URL stays, which add() numbers if it
// repeats.
QString CaseName(const ResultRecord& record, const ResultPosition& position) {
    if (position.line > 0) {
        return record.url + QStringLiteral(" @ line ") + QString::number(position.line);
    }
    if (!position.folders.isEmpty()) {
        return record.url + QStringLiteral(" @ ") + FolderText(position.folders);
    }
    return record.url;
}

}  // namespace

QString XmlText(QStringView text, bool attribute) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // The loop walks UTF-16 units, so a pair is copied whole here; a half on its own becomes
        // U+FFFD below.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text[i];
            out += text[++i];
            continue;
        }
        if (QChar::isSurrogate(c) || !XmlCanHold(c)) {
            out += QChar(0xFFFD);
            continue;
        }
        switch (c) {
            case u'&':
                out += QStringLiteral("&amp;");
                break;
            case u'<':
                out += QStringLiteral("&lt;");
                break;
            case u'>':
                out += QStringLiteral("&gt;");
                break;
            case u'"':
                out += QStringLiteral("&quot;");
                break;
            case u'\r':
                // A CR in character data would be read as a line end: kept as a reference.
                out += QStringLiteral("&#13;");
                break;
            case u'\n':
            case u'\t':
                // An XML parser turns a raw line end or tab in an attribute into a blank; as
                // numbered references (10 and 9) they survive. Character data keeps both as they
                // are.
                if (attribute) {
                    out += QStringLiteral("&#") + QString::number(c) + u';';
                } else {
                    out += text[i];
                }
                break;
            default:
                out += text[i];
        }
    }
    return out;
}

JunitSink::JunitSink(TextOut out) : m_out(std::move(out)) {}

void JunitSink::add(const ResultRecord& record) {
    for (const ResultPosition& position : record.positions) {
        const QString suiteName = SuiteName(record, position);
        auto suite = std::find_if(m_suites.begin(), m_suites.end(),
                                  [&suiteName](const Suite& s) { return s.name == suiteName; });
        if (suite == m_suites.end()) {
            m_suites.append(Suite{suiteName, {}, 0, 0, 0, 0, {}});
            // append() may move the list's storage, so the iterator is taken anew.
            suite = m_suites.end() - 1;
        }
        QString name = CaseName(record, position);
        if (suite->names.contains(qHash(name))) {
            const QString base = name;
            for (int n = 2; suite->names.contains(qHash(name)); ++n) {
                name = base + QStringLiteral(" (") + QString::number(n) + u')';
            }
        }
        suite->names.insert(qHash(name));
        ++suite->tests;
        // A link's time counts at each of its places: 1500 ms at two places of one file adds 3.000
        // to the suite.
        const double seconds = static_cast<double>(record.ms) / 1000.0;
        suite->seconds += seconds;
        QString cases;
        cases += QStringLiteral("    <testcase classname=\"") + XmlText(suiteName, true) +
                 QStringLiteral("\" name=\"") + XmlText(name, true) + QStringLiteral("\" time=\"") +
                 QString::number(seconds, 'f', 3) + u'"';
        const QString reason = ReasonText(record);
        if (record.good) {
            cases += QStringLiteral("/>\n");
            suite->cases += cases.toUtf8();
            continue;
        }
        // Tested after `good` and before the failures, so a blocked or skipped link counts as a
        // test but not as a failure.
        if (record.kind == u"blocked" || record.skipped) {
            ++suite->skipped;
            cases += QStringLiteral(">\n      <skipped message=\"") + XmlText(reason, true) +
                     QStringLiteral("\"/>\n    </testcase>\n");
            suite->cases += cases.toUtf8();
            continue;
        }
        ++suite->failures;
        QString text = reason + u'\n' + record.url;
        if (const QString place = PlaceText(position); !place.isEmpty()) {
            text += u'\n' + place;
        }
        cases += QStringLiteral(">\n      <failure type=\"") + XmlText(record.kind, true) +
                 QStringLiteral("\" message=\"") + XmlText(reason, true) + QStringLiteral("\">") +
                 XmlText(text) + QStringLiteral("</failure>\n    </testcase>\n");
        suite->cases += cases.toUtf8();
    }
}

void JunitSink::finish(const ResultSummary&) {
    qint64 tests = 0, failures = 0, skipped = 0;
    double seconds = 0;
    for (const Suite& s : std::as_const(m_suites)) {
        tests += s.tests;
        failures += s.failures;
        skipped += s.skipped;
        seconds += s.seconds;
    }
    // One shape for the root and for each suite, so the root's numbers are the sums of those below
    // it.
    const auto counts = [](qint64 t, qint64 f, qint64 s, double secs) {
        return QStringLiteral(
                   " tests=\"%1\" failures=\"%2\" errors=\"0\" skipped=\"%3\" "
                   "time=\"%4\"")
            .arg(QString::number(t), QString::number(f), QString::number(s),
                 QString::number(secs, 'f', 3));
    };
    m_out(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites "
                         "name=\"tarnwick-check\"") +
          counts(tests, failures, skipped, seconds) + QStringLiteral(">\n"));
    for (const Suite& s : std::as_const(m_suites)) {
        m_out(QStringLiteral("  <testsuite name=\"") + XmlText(s.name, true) + u'"' +
              counts(s.tests, s.failures, s.skipped, s.seconds) + QStringLiteral(">\n"));
        m_out(QString::fromUtf8(s.cases));
        m_out(QStringLiteral("  </testsuite>\n"));
    }
    m_out(QStringLiteral("</testsuites>\n"));
}

}  // namespace tarnwick
