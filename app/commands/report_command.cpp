/*
 * Builds a report page from the list as the window shows it and the history behind it.
 * saveReport() asks for a file, takes a snapshot of the entries and hands a closure to the
 * recorder, which supplies the metadata kept for the URLs; without a recorder the closure runs at
 * once with none. The closure reads summaries and runs from the cache, merges them through
 * WindowReportRecords() and saves the page.
 */
#include "report_command.h"

#include "dialogs.h"
#include "history_cache.h"
#include "history_recorder.h"
#include "history_session.h"
#include "list_document.h"
#include "main_window.h"
#include "report_page.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace tarnwick {

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("ReportCommand", text);
}

}  // namespace

QList<ResultRecord> WindowReportRecords(const QList<ReportEntry>& entries,
                                        const QHash<QString, UrlHistory>& history,
                                        const QHash<QString, LinkMetadata>& kept) {
    QList<ResultRecord> records;
    for (const ReportEntry& entry : entries) {
        if (entry.status != Good && entry.status != Bad) {
            continue;
        }
        ResultRecord r;
        r.url = entry.url;
        r.good = entry.status == Good;
        const auto known = history.constFind(entry.url);
        if (known != history.cend()) {
            const UrlHistory& h = *known;
            r.checkedAt = h.lastChecked;
            r.lastGood = h.lastGood;
            r.failingSince = h.failingSince;
            r.failuresInARow = h.failuresInARow;
            // The history's last check tells of the status only when it gave that status (a
            // status set by hand, or a check by another program since, does not).
            if (h.last.status == entry.status) {
                r.http = h.last.httpStatus;
                r.reason = h.last.reason;
                r.kind = h.last.kind;
                r.ms = h.last.elapsedMs;
                r.finalUrl = h.last.finalUrl;
                r.redirects = h.last.redirects;
            }
        }
        // Reason and kind are replaced together, so that both come from the same check.
        if (!entry.lastCheck.reason.isEmpty()) {
            r.reason = entry.lastCheck.reason;
            r.kind = KindName(entry.lastCheck.kind);
        }
        if (const auto meta = kept.constFind(entry.url); meta != kept.cend()) {
            r.title = meta->title;
            // Without a folder the record gets no position, though the title is still taken.
            if (!meta->folder.isEmpty()) {
                r.positions.append({QString(), 0, 0, meta->folder});
            }
        }
        records.append(std::move(r));
    }
    return records;
}

ReportCommand::ReportCommand(MainWindow& window, Dialogs& dialogs)
    : m_window(window), m_dialogs(dialogs) {}

void ReportCommand::saveReport() {
    const QString listFile = m_window.document()->fileName();
    // The suggestion lies beside the list file. Only the last suffix is dropped: "my.links.txt"
    // gives "my.links-report.html".
    const QString suggested = QFileInfo(listFile).absoluteDir().filePath(
        QFileInfo(listFile).completeBaseName() + QStringLiteral("-report.html"));
    const QString chosen = m_dialogs.saveReportFile(&m_window, suggested);
    if (chosen.isEmpty()) {
        return;
    }
    // The window's statuses as they are now; the history is read after what it still has to
    // write of them.
    QList<ReportEntry> entries;
    QStringList urls;
    const LinkTableModel& model = *m_window.listModel();
    for (const LinkEntry& entry : m_window.links().entries()) {
        entries.append({entry.Url, entry.Status, model.lastCheck(entry.Id)});
        urls.append(entry.Url);
    }
    const QString listName = QFileInfo(listFile).fileName();
    // The closure holds its own copies, so it can run after saveReport() has returned. The URLs
    // must be copied here, because the original list is moved into readMetadata() below. It also
    // holds a plain pointer to this object, which must still exist when it runs.
    auto write = [this, chosen, listName, urls,
                  entries = std::move(entries)](const QHash<QString, LinkMetadata>& kept) {
        ReportPageInput input;
        input.listName = listName;
        input.madeAt = QDateTime::currentMSecsSinceEpoch();
        QHash<QString, UrlHistory> history;
        // Without a cache the history stays empty, and the records rest on the list's statuses,
        // this session's checks and the metadata.
        if (HistoryCache* cache = m_window.history().cache()) {
            history = cache->summaries(urls);
            input.runs = ReportRuns(cache->store());
        }
        for (ResultRecord& record : WindowReportRecords(entries, history, kept)) {
            input.add(std::move(record));
        }
        const SaveResult saved = SaveReportPage(chosen, input);
        // A failed save ends in the problem dialog, so the feedback below appears only for a
        // report that was written.
        if (!saved) {
            m_dialogs.showProblem(
                &m_window, Tr(QT_TRANSLATE_NOOP("ReportCommand", "The report was not saved:\n%1"))
                               .arg(saved.error));
            return;
        }
        m_window.showFeedback(
            Tr(QT_TRANSLATE_NOOP("ReportCommand", "Saved the report to %1")).arg(chosen));
    };
    if (HistoryRecorder* recorder = m_window.history().recorder()) {
        recorder->readMetadata(std::move(urls), std::move(write));
    } else {
        write({});
    }
}

}  // namespace tarnwick
