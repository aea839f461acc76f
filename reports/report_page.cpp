/*
 * Builds the report page as one string and writes it to disk. Records come in through
 * ReportPageInput::add, which counts each under its outcome and kind and keeps the ones the page
 * lists; ReportPageHtml then sorts the kept ones, splits them into Bad and suspicious and joins
 * the summary, the run history and the tables of links. Helpers that return plain words, such as
 * KindText and PlacesOf, leave the escaping with XmlText to their caller. SaveReportPage asks
 * ReportTargetRefusal first, which looks for the generator marker in a file already at the path.
 */
#include "report_page.h"

#include "junit_sink.h"
#include "place_text.h"
#include "regular_file.h"
#include "report_assets.h"
#include "report_chart.h"
#include "report_html.h"
#include "result_kind.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <limits>

namespace tarnwick {

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("ReportPage", text);
}

// What marks a page this program wrote, so that one may be written over by the next.
constexpr char kGenerator[] = "<meta name=\"generator\" content=\"Tarnwick report\">";

// A link is suspicious only when it is good and its kind is among kSuspiciousKinds. When
// KindOfName finds no kind for the token, a good link stays plain Good.
bool IsSuspicious(const ResultRecord& r) {
    const std::optional<ResultKind> kind = KindOfName(r.kind);
    return r.good && kind && (kSuspiciousKinds & KindBit(*kind)) != 0;
}

// The kind in the user's words; a token this build does not know stays as it is, and a
// status no check explains (set by hand) says so.
QString KindText(const QString& token) {
    if (token.isEmpty()) {
        return Tr(QT_TRANSLATE_NOOP("ReportPage", "no check tells why"));
    }
    const std::optional<ResultKind> kind = KindOfName(token);
    return kind ? ShownKindWords(*kind) : token;
}

// Each place the link was found, as the outputs name places; the browser and profile for a
// browser's bookmark without folders.
QStringList PlacesOf(const ResultRecord& r) {
    QStringList places;
    for (const ResultPosition& p : r.positions) {
        if (QString place = PlaceText(p); !place.isEmpty()) {
            places.append(std::move(place));
        }
    }
    // The fallback applies only when no position gave a text. A record with neither places nor a
    // browser yields an empty list, which is why LinkTable takes the first place with value(0).
    if (places.isEmpty() && !r.browser.isEmpty()) {
        places.append(r.profile.isEmpty() ? r.browser : r.browser + u' ' + r.profile);
    }
    return places;
}

// Puts html in as it is, so the caller escapes it. It is added after arg has run, so a percent
// sequence in a URL is left alone.
QString Cell(const QString& html, const char* column) {
    return QStringLiteral("<td class=\"%1\">").arg(QLatin1StringView(column)) + html +
           QStringLiteral("</td>");
}

// One table of links of one kind, each a row the script sorts and filters by its data.
QString LinkTable(const QList<const ResultRecord*>& links) {
    // Each data-key names the data- attribute the script sorts by and must also be in the pattern
    // readFragment accepts; url, reason, since, row and where are in both. The sixth heading has
    // no key, so a click on it sorts nothing.
    QString html = QStringLiteral(
                       "<table class=\"links\"><thead><tr>"
                       "<th data-key=\"url\">%1</th><th data-key=\"reason\">%2</th>"
                       "<th data-key=\"since\">%3</th><th data-key=\"row\">%4</th>"
                       "<th data-key=\"where\">%5</th><th>%6</th></tr></thead>\n<tbody>\n")
                       .arg(XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "Link"))),
                            XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "Reason"))),
                            XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "Failing since"))),
                            XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "Failures in a row"))),
                            XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "Where"))),
                            XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "Archived copy"))));
    for (const ResultRecord* r : links) {
        const QStringList places = PlacesOf(*r);
        // Lower case here because the script lowers only the filter's text before it looks for it
        // in data-search. The spaces keep the end of one field from running into the start of the
        // next.
        const QString search =
            (r->url + u' ' + r->title + u' ' + r->reason + u' ' + places.join(u' ')).toLower();
        // data-since and data-row carry raw numbers, which the script compares as numbers, while
        // the cells below show a date or a blank. One arg call fills all six places in a single
        // pass, so a %20 in a URL is not taken for a placeholder, as it could be with chained
        // calls. Sorting by where goes by the first place alone.
        html +=
            QStringLiteral(
                "<tr data-url=\"%1\" data-reason=\"%2\" data-since=\"%3\" data-row=\"%4\" "
                "data-where=\"%5\" data-search=\"%6\">")
                .arg(XmlText(r->url), XmlText(r->reason), QString::number(r->failingSince),
                     QString::number(r->failuresInARow), XmlText(places.value(0)), XmlText(search));
        QString link = HtmlLink(r->url, r->url);
        if (!r->title.isEmpty()) {
            link += QStringLiteral("<br><span class=\"title\">") + XmlText(r->title) +
                    QStringLiteral("</span>");
        }
        // The cells must come in the order of the headings, since the style sheet sets the widths
        // by column position.
        html += Cell(link, "url");
        html += Cell(XmlText(r->reason), "reason");
        html += Cell(XmlText(ReportTime(r->failingSince)), "since");
        html += Cell(r->failuresInARow > 0 ? QString::number(r->failuresInARow) : QString(), "row");
        QStringList where;
        // Places are escaped one by one before they are joined, as the line break between them
        // must stay markup.
        for (const QString& place : places) {
            where.append(XmlText(place));
        }
        html += Cell(where.join(QStringLiteral("<br>")), "where");
        QString archived;
        if (!r->archivedUrl.isEmpty()) {
            const QString when = ReportTime(r->archivedAt);
            archived = HtmlLink(
                r->archivedUrl,
                when.isEmpty() ? Tr(QT_TRANSLATE_NOOP("ReportPage", "archived copy")) : when);
        }
        html += Cell(archived, "archived");
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</tbody></table>\n");
}

// The links of `links` grouped by kind, the largest group first, each under its heading.
QString Groups(const QList<const ResultRecord*>& links, const char* section) {
    // The hash has no order of its own, so this list notes the kinds as they first appear. The
    // stable sort below keeps that order among groups of equal size: sizes 2, 5, 5 come out as the
    // second, the third, then the first.
    QStringList order;
    QHash<QString, QList<const ResultRecord*>> byKind;
    for (const ResultRecord* r : links) {
        if (!byKind.contains(r->kind)) {
            order.append(r->kind);
        }
        byKind[r->kind].append(r);
    }
    std::stable_sort(order.begin(), order.end(), [&byKind](const QString& a, const QString& b) {
        return byKind.value(a).size() > byKind.value(b).size();
    });
    QString html;
    for (const QString& kind : std::as_const(order)) {
        const QList<const ResultRecord*>& group = byKind[kind];
        // The heading's words must be the first child of the h3, ahead of the count, because the
        // script takes that text for the kind's tick box. It also rewrites the count, as in
        // (3/10), while a filter hides rows.
        html += QStringLiteral(
                    "<section class=\"group\" data-section=\"%1\" data-kind=\"%2\">\n"
                    "<h3>%3 <span class=\"count\">(%4)</span></h3>\n")
                    .arg(QLatin1StringView(section), XmlText(kind), XmlText(KindText(kind)),
                         QString::number(group.size()));
        html += LinkTable(group) + QStringLiteral("</section>\n");
    }
    return html;
}

// The summary: how many links of each outcome and kind, the largest first, with the totals.
QString Summary(const ReportPageInput& input) {
    QList<ReportKindCount> rows = input.kinds();
    std::stable_sort(
        rows.begin(), rows.end(),
        [](const ReportKindCount& a, const ReportKindCount& b) { return a.count > b.count; });
    QString html = QStringLiteral(
                       "<table id=\"kinds\"><thead><tr><th>%1</th><th>%2</th><th>%3</th></tr>"
                       "</thead>\n<tbody>\n")
                       .arg(XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "Kind"))),
                            XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "Outcome"))),
                            XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "Links"))));
    // Indexed by the outcome's number, so the values of ReportOutcome have to stay within 0 to 2.
    qint64 counts[3] = {0, 0, 0};
    for (const ReportKindCount& row : std::as_const(rows)) {
        counts[static_cast<int>(row.outcome)] += row.count;
        const QString outcome = row.outcome == ReportOutcome::Suspicious
                                    ? Tr(QT_TRANSLATE_NOOP("ReportPage", "Suspicious"))
                                : row.outcome == ReportOutcome::Good
                                    ? Tr(QT_TRANSLATE_NOOP("ReportPage", "Good"))
                                    : Tr(QT_TRANSLATE_NOOP("ReportPage", "Bad"));
        html += QStringLiteral(
                    "<tr data-kind=\"%1\"><td>%2</td><td>%3</td><td class=\"n\">%4</td></tr>\n")
                    .arg(XmlText(row.kind), XmlText(KindText(row.kind)), XmlText(outcome),
                         QString::number(row.count));
    }
    const qint64 good = counts[static_cast<int>(ReportOutcome::Good)];
    const qint64 bad = counts[static_cast<int>(ReportOutcome::Bad)];
    const qint64 suspicious = counts[static_cast<int>(ReportOutcome::Suspicious)];
    // The numbers go in after translation, so a translation can put them in another order. Counts
    // of 90, 7 and 3 read "100 links: 90 Good, 7 Bad, 3 suspicious".
    html += QStringLiteral(
                "</tbody>\n<tfoot><tr><td colspan=\"3\" id=\"totals\">%1</td></tr>"
                "</tfoot></table>\n")
                .arg(XmlText(
                    Tr(QT_TRANSLATE_NOOP("ReportPage", "%1 links: %2 Good, %3 Bad, %4 suspicious"))
                        .arg(QString::number(good + bad + suspicious), QString::number(good),
                             QString::number(bad), QString::number(suspicious))));
    return html;
}

// The runs drawn, as a table for those who read no picture.
QString RunTable(const QList<RunTally>& runs) {
    QString html = QStringLiteral(
                       "<details><summary>%1</summary>\n<table id=\"runs\"><thead><tr>"
                       "<th>%2</th><th>%3</th><th>%4</th><th>%5</th></tr></thead>\n<tbody>\n")
                       .arg(XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "The runs"))),
                            XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "Run"))),
                            XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "Good"))),
                            XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "Bad"))),
                            XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "Suspicious"))));
    // Walks backwards, so the newest run heads the table while the chart has the oldest at the
    // left.
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        html += QStringLiteral(
                    "<tr><td>%1</td><td class=\"n\">%2</td><td class=\"n\">%3</td>"
                    "<td class=\"n\">%4</td></tr>\n")
                    .arg(XmlText(ReportTime(run->startedAt)), QString::number(run->good),
                         QString::number(run->bad), QString::number(run->suspicious));
    }
    return html + QStringLiteral("</tbody></table></details>\n");
}

}  // namespace

QList<RunTally> ReportRuns(HistoryStore& store) {
    return store.runTallies(SuspiciousKindNames(), kChartRuns);
}

void ReportPageInput::add(ResultRecord record) {
    const bool odd = IsSuspicious(record);
    const ReportOutcome outcome = odd           ? ReportOutcome::Suspicious
                                  : record.good ? ReportOutcome::Good
                                                : ReportOutcome::Bad;
    // The key joins outcome and kind, so a kind that is Bad in one record and suspicious in
    // another gets two rows. m_kindRow maps the key to the row's index in m_kinds.
    const QString key = QString::number(static_cast<int>(outcome)) + u'\n' + record.kind;
    auto at = m_kindRow.constFind(key);
    if (at == m_kindRow.cend()) {
        at = m_kindRow.insert(key, m_kinds.size());
        m_kinds.append({record.kind, outcome, 0});
    }
    ++m_kinds[*at].count;
    // The page lists the Bad and the suspicious links; of the others it tells only the counts.
    if (outcome != ReportOutcome::Good && !record.skipped) {
        // Skipped links were counted above but are not listed, so the summary's totals can be
        // larger than the numbers in the section headings. The move comes last because the steps
        // above read the record's kind.
        m_listed.append(std::move(record));
    }
}

QByteArray ReportPageHtml(const ReportPageInput& input) {
    // In the order of their places (a list's order) however the results came.
    QList<const ResultRecord*> listed;
    listed.reserve(input.listed().size());
    for (const ResultRecord& r : input.listed()) {
        listed.append(&r);
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [](const ResultRecord* a, const ResultRecord* b) {
                         // value(0) gives a default position for a record that has none instead of
                         // reading past the end. Records with equal order stay as they were added.
                         return a->positions.value(0).order < b->positions.value(0).order;
                     });
    QList<const ResultRecord*> bad, suspicious;
    // add keeps no plain Good record, so a good one here is a suspicious one.
    for (const ResultRecord* r : std::as_const(listed)) {
        (r->good ? suspicious : bad).append(r);
    }
    const QString title =
        input.listName.isEmpty()
            ? Tr(QT_TRANSLATE_NOOP("ReportPage", "Link report"))
            : Tr(QT_TRANSLATE_NOOP("ReportPage", "Link report: %1")).arg(input.listName);
    // The generator marker goes ahead of the title and the style because ReportTargetRefusal reads
    // only the first 4096 bytes; behind a very long list name it could fall outside them, and the
    // page would not be recognised. The content policy allows inline style and script and nothing
    // else, so an image or script fetched from elsewhere would not load. The style goes in by the
    // same single arg call, so its percent signs stay as they are.
    QString html =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n"
            "%2\n"
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
            "'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
            "<meta name=\"viewport\" content=\"width=device-width\">\n"
            "<title>%3</title>\n<style>\n%4</style>\n</head>\n<body>\n")
            .arg(XmlText(QCoreApplication::translate("ReportPage", "en",
                                                     "the language code of the page")),
                 QLatin1StringView(kGenerator), XmlText(title), QLatin1StringView(ReportStyle()));
    html +=
        QStringLiteral("<h1>%1</h1>\n<p class=\"made\">%2</p>\n")
            .arg(XmlText(title),
                 XmlText(
                     Tr(QT_TRANSLATE_NOOP("ReportPage", "Made %1")).arg(ReportTime(input.madeAt))));
    html += QStringLiteral("<section id=\"summary\">\n<h2>%1</h2>\n")
                .arg(XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "Summary")))) +
            Summary(input) + QStringLiteral("</section>\n");
    html += QStringLiteral("<section id=\"history\">\n<h2>%1</h2>\n")
                .arg(XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "Over the runs"))));
    if (input.runs.isEmpty()) {
        html += QStringLiteral("<p>%1</p>\n")
                    .arg(XmlText(
                        Tr(QT_TRANSLATE_NOOP("ReportPage", "The history holds no runs to draw."))));
    } else {
        html += RunChartSvg(input.runs) + RunTable(input.runs);
    }
    html += QStringLiteral("</section>\n");
    // Stays hidden until the script has set itself up, so a reader without scripts sees no
    // controls that do nothing.
    html += QStringLiteral(
                "<div id=\"controls\" hidden><label>%1 <input id=\"filter\" type=\"search\">"
                "</label> <span id=\"kind-filter\"></span></div>\n")
                .arg(XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "Show only links with"))));
    html +=
        QStringLiteral("<section id=\"bad\">\n<h2>%1</h2>\n")
            .arg(XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "Bad links (%1)")).arg(bad.size())));
    html += bad.isEmpty()
                ? QStringLiteral("<p>%1</p>\n")
                      .arg(XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "No link is Bad."))))
                : Groups(bad, "bad");
    html += QStringLiteral("</section>\n");
    if (!suspicious.isEmpty()) {
        html += QStringLiteral("<section id=\"suspicious\">\n<h2>%1</h2>\n<p>%2</p>\n")
                    .arg(XmlText(Tr(QT_TRANSLATE_NOOP("ReportPage", "Suspicious links (%1)"))
                                     .arg(suspicious.size())),
                         XmlText(Tr(QT_TRANSLATE_NOOP(
                             "ReportPage",
                             "Good, but the page suggests it is gone or out of reach.")))) +
                Groups(suspicious, "suspicious") + QStringLiteral("</section>\n");
    }
    // Placed last in the body, since the script looks up the groups and controls as soon as it
    // runs.
    html += QStringLiteral("<script>\n") + QLatin1StringView(ReportScript()) +
            QStringLiteral("</script>\n</body>\n</html>\n");
    return html.toUtf8();
}

QString ReportTargetRefusal(const QString& path) {
    QFile old(path);
    const FileCheck check = OpenRegularFile(old, std::numeric_limits<qint64>::max());
    if (check.problem == FileProblem::Missing) {
        return {};
    }
    if (!check.ok()) {
        return path + QStringLiteral(": ") + check.error;
    }
    // The marker stands in the head, well inside the first kilobytes.
    if (!old.read(4096).contains(kGenerator)) {
        // An existing empty file is refused too, as it holds no marker.
        return Tr(QT_TRANSLATE_NOOP("ReportPage", "%1: is not a report page, and is left as it is"))
            .arg(path);
    }
    return {};
}

// The target is looked at before the page is built, so a refusal costs no work and leaves the file
// untouched; its words become the failure's message.
SaveResult SaveReportPage(const QString& path, const ReportPageInput& input) {
    if (const QString why = ReportTargetRefusal(path); !why.isEmpty()) {
        return SaveResult::failure(why);
    }
    return WriteFileAtomically(path, ReportPageHtml(input));
}

}  // namespace tarnwick
