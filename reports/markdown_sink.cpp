/*
 * Collects bad links as finished list items per kind and hands over the whole page in one piece at
 * the end, as the counts and the table stand above the lists. add() gives each record to the tally
 * before it leaves out the good and skipped ones, which get no list item; finish() puts the tally
 * and the collected items together. Outside text is escaped through MarkdownText() on the way in.
 */
#include "markdown_sink.h"

#include "place_text.h"
#include "printable_text.h"
#include "result_kind.h"

#include <QUrl>

namespace tarnwick {

namespace {

// A kind that matches no known name is shown as it came, so its links still get a table row and a
// heading.
QString KindText(const QString& kind) {
    const std::optional<ResultKind> known = KindOfName(kind);
    return known ? KindWords(*known) : kind;
}

// The URL as a link where it is a web address, else as text only (a javascript: address
// is never made a link).
QString UrlText(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != u"http" && scheme != u"https")) {
        return MarkdownText(url);
    }
    // Encoded, the address holds no blank, angle bracket or line end to end its link.
    return u'[' + MarkdownText(url) + QStringLiteral("](<") +
           QString::fromLatin1(parsed.toEncoded()) + QStringLiteral(">)");
}

}  // namespace

QString MarkdownText(const QString& text) {
    const QString printable = PrintableText(text);
    QString escaped;
    escaped.reserve(printable.size() + printable.size() / 8);
    for (const QChar c : printable) {
        // Qt classes characters such as the pipe, the backtick and the angle brackets as symbols,
        // not punctuation, so both tests are needed; a pipe left bare would split a table cell.
        if (c.unicode() < 0x80 && (c.isPunct() || c.isSymbol())) {
            escaped += u'\\';
        }
        escaped += c;
    }
    return escaped;
}

MarkdownSink::MarkdownSink(TextOut out) : m_out(std::move(out)) {}

void MarkdownSink::add(const ResultRecord& record) {
    m_tally.add(record);
    if (record.good || record.skipped) {
        return;
    }
    QString& items = m_badByKind[record.kind];
    for (const ResultPosition& position : record.positions) {
        items += QStringLiteral("- ") + UrlText(record.url) + QStringLiteral(" — ") +
                 MarkdownText(ReasonText(record));
        if (const QString place = PlaceText(position); !place.isEmpty()) {
            items += QStringLiteral(" — ") + MarkdownText(place);
        }
        items += u'\n';
    }
}

void MarkdownSink::finish(const ResultSummary& summary) {
    QString text = QStringLiteral("## Link check\n\n");
    text += QStringLiteral("%1 checked, %2 good, %3 bad%4.\n\n")
                .arg(QString::number(m_tally.checked()), QString::number(m_tally.good()),
                     QString::number(m_tally.bad()),
                     summary.cancelled ? QStringLiteral(", cancelled") : QString());
    text += QStringLiteral("| Kind | Links |\n| --- | ---: |\n");
    for (auto it = m_tally.kinds().cbegin(); it != m_tally.kinds().cend(); ++it) {
        text += QStringLiteral("| ") + MarkdownText(KindText(it.key())) + QStringLiteral(" | ") +
                QString::number(it.value()) + QStringLiteral(" |\n");
    }
    if (!m_badByKind.isEmpty()) {
        text += QStringLiteral("\n### Bad links\n");
        // QMap goes by the raw kind name, so the headings are sorted by that and not by the words
        // shown.
        for (auto it = m_badByKind.cbegin(); it != m_badByKind.cend(); ++it) {
            text += QStringLiteral("\n#### ") + MarkdownText(KindText(it.key())) + u'\n' + u'\n' +
                    it.value();
        }
    }
    m_out(text);
}

}  // namespace tarnwick
