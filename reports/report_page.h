#pragma once

#include "atomic_save.h"
#include "history_store.h"
#include "result_record.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tarnwick {

// What a report page is made of: a run's checked links and the history's runs.
struct ReportPageInput {
    QString listName;   // the list or file the links came from, as shown; may be empty
    qint64 madeAt = 0;  // when the report was made, ms since the epoch (UTC)
    QList<ResultRecord> records;
    QList<RunTally> runs;  // oldest first
};

// The most runs the page's chart draws: the latest ones.
inline constexpr int kChartRuns = 200;

// The runs a report page draws, as the history has them: the latest kChartRuns, each with
// its Good, Bad and suspicious links.
QList<RunTally> ReportRuns(HistoryStore& store);

// One self-contained HTML page (UTF-8) that loads nothing from elsewhere: the summary by
// kind, a chart of the runs, the Bad links grouped by kind with their reasons, since when and
// how often in a row they failed, where they stand and their archived copies, and the
// suspicious ones the same way. Everything is there with scripts off; a small script sorts
// the tables by a column and filters them by text and kind, and keeps that view in the
// address's fragment ("#sort=row&order=desc&q=text&kinds=not-found,timeout").
QByteArray ReportPageHtml(const ReportPageInput& input);

// Why a report page may not be written to `path`, naming it; empty when it may: nothing is
// there yet, or a report page made here is. Anything else (a list, a bookmarks file, any
// other file) stays as it is.
QString ReportTargetRefusal(const QString& path);

// Writes the page to `path` atomically, when ReportTargetRefusal allows it.
SaveResult SaveReportPage(const QString& path, const ReportPageInput& input);

}  // namespace tarnwick
