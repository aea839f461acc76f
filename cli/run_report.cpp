#include "run_report.h"

#include "cli_print.h"
#include "history_store.h"

#include <QDateTime>
#include <QFileInfo>

namespace tarnwick {

bool RunReport::write(const QString& path, const QString& listName, const QString& historyPath) {
    m_input.listName = listName.isEmpty() ? QString() : QFileInfo(listName).fileName();
    m_input.madeAt = QDateTime::currentMSecsSinceEpoch();
    if (!historyPath.isEmpty()) {
        // The run's own checks are in by now; a history that cannot be read draws no runs.
        QString why;
        if (const auto store = HistoryStore::Open(historyPath, &why, true)) {
            m_input.runs = ReportRuns(*store);
        }
    }
    const SaveResult saved = SaveReportPage(path, m_input);
    if (!saved) {
        PrintProblem(saved.error);
    }
    return saved.ok;
}

}  // namespace tarnwick
