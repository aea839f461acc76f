/*
 * Draws the run history as one SVG element built up as text: frame, axes and date labels first,
 * then a line with dots for each series, then the legend. Two lambdas turn a run's index and a
 * count into coordinates, and kSeries drives both the lines and the legend. The colours come from
 * the page's style sheet by class name, so a new series needs a rule there too.
 */
#include "report_chart.h"

#include "junit_sink.h"
#include "report_html.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace tarnwick {

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("ReportPage", text);
}

// The plot is what the margins leave: 720 - 48 - 16 = 656 wide and 240 - 16 - 56 = 168 high. The
// left margin holds the count labels, the bottom one the dates and the legend.
constexpr int kWidth = 720, kHeight = 240;
constexpr int kLeft = 48, kRight = 16, kTop = 16, kBottom = 56;

struct Series {
    const char* name;  // the class the page's style colours it by
    const char* label;
    int RunTally::*count;
};

const std::array<Series, 3> kSeries{{
    {"good", QT_TRANSLATE_NOOP("ReportPage", "Good"), &RunTally::good},
    {"bad", QT_TRANSLATE_NOOP("ReportPage", "Bad"), &RunTally::bad},
    {"suspicious", QT_TRANSLATE_NOOP("ReportPage", "Suspicious"), &RunTally::suspicious},
}};

// Writes a coordinate with a point as its decimal mark whatever the locale, as SVG needs.
QString Number(double value) {
    return QString::number(value, 'f', 1);
}

}  // namespace

QString RunChartSvg(const QList<RunTally>& runs) {
    if (runs.isEmpty()) {
        return {};
    }
    // Starts at 1 so that runs with only zero counts do not make y divide by zero; their points
    // lie on the base line.
    int most = 1;
    for (const RunTally& run : runs) {
        most = std::max({most, run.good, run.bad, run.suspicious});
    }
    const double plotWidth = kWidth - kLeft - kRight;
    const double plotHeight = kHeight - kTop - kBottom;
    // Three runs stand at 48, 376 and 704; a single run goes to the middle, 376, since the spacing
    // would divide by zero.
    const auto x = [&](qsizetype i) {
        return runs.size() == 1 ? kLeft + plotWidth / 2
                                : kLeft + plotWidth * static_cast<double>(i) /
                                              static_cast<double>(runs.size() - 1);
    };
    // SVG's y grows downwards, so the largest count lands at 16 and 0 at 184; with most at 10, a
    // count of 5 gives 16 + 168 * 0.5 = 100.
    const auto y = [&](int count) { return kTop + plotHeight * (1.0 - double(count) / most); };

    QString svg = QStringLiteral(
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"chart\" role=\"img\" "
                      "viewBox=\"0 0 %1 %2\" width=\"%1\" height=\"%2\" aria-label=\"%3\">\n")
                      .arg(QString::number(kWidth), QString::number(kHeight),
                           XmlText(Tr(QT_TRANSLATE_NOOP(
                               "ReportPage", "Good, Bad and suspicious links over the runs"))));
    // The axes, the largest count and the first and last run's dates.
    svg += QStringLiteral(
               "<path class=\"axis\" d=\"M%1 %2V%3H%4\"/>\n"
               "<text class=\"label\" x=\"%5\" y=\"%2\" text-anchor=\"end\">%6</text>\n"
               "<text class=\"label\" x=\"%5\" y=\"%3\" text-anchor=\"end\">0</text>\n")
               .arg(QString::number(kLeft), QString::number(kTop),
                    QString::number(kHeight - kBottom), QString::number(kWidth - kRight),
                    QString::number(kLeft - 6), QString::number(most));
    const QString dateRow = QString::number(kHeight - kBottom + 18);
    svg += QStringLiteral("<text class=\"label\" x=\"%1\" y=\"%2\" text-anchor=\"%3\">%4</text>\n")
               .arg(Number(x(0)), dateRow,
                    runs.size() == 1 ? QStringLiteral("middle") : QStringLiteral("start"),
                    XmlText(ReportTime(runs.first().startedAt)));
    // A single run already has its date centred under its dot; with more, the last date ends at
    // its dot and so stays inside the picture.
    if (runs.size() > 1) {
        svg += QStringLiteral(
                   "<text class=\"label\" x=\"%1\" y=\"%2\" text-anchor=\"end\">%3</text>\n")
                   .arg(Number(x(runs.size() - 1)), dateRow,
                        XmlText(ReportTime(runs.last().startedAt)));
    }
    for (const Series& series : kSeries) {
        QString points;
        QString dots;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            const RunTally& run = runs[i];
            const QString at = Number(x(i)) + u',' + Number(y(run.*series.count));
            points += (i == 0 ? QString() : QStringLiteral(" ")) + at;
            dots +=
                QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"3\"><title>%3</title></circle>")
                    .arg(Number(x(i)), Number(y(run.*series.count)),
                         XmlText(QStringLiteral("%1: %2 %3")
                                     .arg(ReportTime(run.startedAt),
                                          QString::number(run.*series.count), Tr(series.label))));
        }
        svg += QStringLiteral(
                   "<g class=\"series %1\" data-series=\"%1\"><polyline points=\"%2\"/>%3</g>\n")
                   .arg(QLatin1StringView(series.name), points, dots);
    }
    // The legend, under the dates.
    const QString legendRow = QString::number(kHeight - 12);
    // Entries start at 48, 188 and 328, which leaves a label 122 units before the next swatch.
    int legendX = kLeft;
    for (const Series& series : kSeries) {
        svg += QStringLiteral(
                   "<g class=\"series %1\"><rect x=\"%2\" y=\"%3\" width=\"12\" height=\"12\"/>"
                   "<text class=\"label\" x=\"%4\" y=\"%5\">%6</text></g>\n")
                   .arg(QLatin1StringView(series.name), QString::number(legendX),
                        QString::number(kHeight - 22), QString::number(legendX + 18), legendRow,
                        XmlText(Tr(series.label)));
        legendX += 140;
    }
    svg += QStringLiteral("</svg>\n");
    return svg;
}

}  // namespace tarnwick
