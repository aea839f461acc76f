#include "run_report.h"

#include "cli_print.h"
#include "history_store.h"
#include "report_page.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace tarnwick {

void RunReport::add(ResultRecord record) {
    m_records.append(std::move(record));
}

bool RunReport::write(const QString& path, const QString& listName, const QString& historyPath) {
    // The results come as the checks end; the page tells them in the list's order.
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const ResultRecord& a, const ResultRecord& b) {
                         return a.positions.value(0).order < b.positions.value(0).order;
                     });
    ReportPageInput input;
    input.listName = listName.isEmpty() ? QString() : QFileInfo(listName).fileName();
    input.madeAt = QDateTime::currentMSecsSinceEpoch();
    input.records = std::move(m_records);
    m_records.clear();
    if (!historyPath.isEmpty()) {
        // The run's own checks are in by now; a history that cannot be read draws no runs.
        QString why;
        if (const auto store = HistoryStore::Open(historyPath, &why, true)) {
            input.runs = ReportRuns(*store);
        }
    }
    const SaveResult saved = SaveReportPage(path, input);
    if (!saved) {
        PrintProblem(saved.error);
    }
    return saved.ok;
}

}  // namespace tarnwick
