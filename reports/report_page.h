#pragma once

#include "atomic_save.h"
#include "history_store.h"
#include "result_record.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace tarnwick {

// How a checked link counts on a report page.
enum class ReportOutcome { Good, Bad, Suspicious };

// How many checked links of one kind had one outcome.
struct ReportKindCount {
    QString kind;
    ReportOutcome outcome = ReportOutcome::Good;
    int count = 0;
};

// What a report page is made of: a run's checked links and the history's runs.
class ReportPageInput {
public:
    QString listName;      // the list or file the links came from, as shown; may be empty
    qint64 madeAt = 0;     // when the report was made, ms since the epoch (UTC)
    QList<RunTally> runs;  // oldest first

    // One checked link: counted by its outcome and kind, and kept when the page lists it
    // (Bad or suspicious), so that a run of many Good links costs only their counts.
    void add(ResultRecord record);
    const QList<ResultRecord>& listed() const { return m_listed; }
    // In the order the outcomes and kinds first came.
    const QList<ReportKindCount>& kinds() const { return m_kinds; }

private:
    QList<ResultRecord> m_listed;
    QList<ReportKindCount> m_kinds;
    QHash<QString, qsizetype> m_kindRow;  // "outcome\nkind" to its count in m_kinds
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
