/*
 * Prints checked links as they come and the final line at the end. URLs, reasons and archive
 * answers pass through PrintableText() before they are written.
 */
#include "text_sink.h"

#include "history_texts.h"
#include "place_text.h"
#include "printable_text.h"

namespace tarnwick {

TextSink::TextSink(TextOut out, bool quiet, std::function<bool()> tellsHistory)
    : m_out(std::move(out)), m_quiet(quiet), m_tellsHistory(std::move(tellsHistory)) {}

void TextSink::add(const ResultRecord& r) {
    if (m_quiet) {
        return;
    }
    // Three dashes stand for a missing status, as wide as a real code, so the URLs stay aligned.
    const QString http = r.http ? QString::number(r.http) : QStringLiteral("---");
    QString since;
    // Asked again for each record, so the answer may change during a run.
    if (m_tellsHistory()) {
        UrlHistory history;
        history.failingSince = r.failingSince;
        history.failuresInARow = r.failuresInARow;
        if (const QString text = FailingSinceText(history); !text.isEmpty()) {
            since = QStringLiteral("  ") + text;
        }
    }
    if (r.markedNotBroken) {
        // Saved results keep only that it was marked, not when.
        NotBrokenMark mark;
        mark.markedAt = r.markedAt;
        since += QStringLiteral("  ") +
                 (r.markedAt > 0 ? NotBrokenText(mark) : QStringLiteral("not broken"));
    }
    const QString reason = PrintableText(ReasonText(r));
    const QString url = PrintableText(r.url);
    // A record without places still gets one line. The index only repeats the line, which doesn't
    // name the place.
    for (qsizetype i = 0; i < std::max<qsizetype>(1, r.positions.size()); ++i) {
        // Skipped is tested first, as such a record isn't good either and would read as Bad. The
        // labels are padded to five characters.
        m_out((r.skipped ? QStringLiteral("Skip ")
               : r.good  ? QStringLiteral("Good ")
                         : QStringLiteral("Bad  ")) +
              http + u' ');
        m_out(url);
        m_out(QStringLiteral("  ") + reason + since + u'\n');
        // tarnwick-check --suggest: the archive's answer, under its link.
        if (r.archiveAnswered) {
            m_out(r.archivedUrl.isEmpty()
                      ? QStringLiteral("  no archived copy (") + PrintableText(r.archiveNone) +
                            u')' + u'\n'
                      : QStringLiteral("  archived copy from ") + CaptureDate(r.archivedAt) +
                            QStringLiteral(": ") + PrintableText(r.archivedUrl) + u'\n');
        }
    }
}

// Written in quiet mode too.
void TextSink::finish(const ResultSummary& summary) {
    m_out(summary.finalLine + u'\n');
}

}  // namespace tarnwick
