#include "run_report.h"

#include "cli_print.h"
#include "history_store.h"
#include "report_page.h"
#include "result_kind.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace tarnwick {

ResultRecord RecordOfResult(const LinkResult& result, const HistoryFields& history) {
    ResultRecord record;
    record.url = result.url;
    record.good = result.status == Good;
    record.http = result.httpStatus;
    record.reason = result.reason;
    record.kind = KindName(result.kind);
    record.ms = result.elapsedMs;
    record.finalUrl = result.finalUrl;
    record.redirects = result.redirects;
    record.checkedAt = history.checkedAt;
    record.lastGood = history.lastGood;
    record.failingSince = history.failingSince;
    record.failuresInARow = history.failuresInARow;
    return record;
}

void RunReport::add(const LinkResult& result, const HistoryFields& history) {
    m_records.append({result.id, RecordOfResult(result, history)});
}

bool RunReport::write(const QString& path, const QString& listName, const QString& historyPath) {
    // Entries got their ids in list order when the file was read.
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ReportPageInput input;
    input.listName = listName.isEmpty() ? QString() : QFileInfo(listName).fileName();
    input.madeAt = QDateTime::currentMSecsSinceEpoch();
    input.records.reserve(m_records.size());
    for (auto& [id, record] : m_records) {
        input.records.append(std::move(record));
    }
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
