#pragma once

#include "history_store.h"
#include "link_metadata.h"
#include "link_table_model.h"
#include "result_record.h"

#include <QHash>
#include <QList>
#include <QString>

namespace tarnwick {

class Dialogs;
class MainWindow;

// What the window knows of one checked entry when a report is made of it.
struct ReportEntry {
    QString url;
    std::int32_t status = Unknown;
    LastCheck lastCheck;  // empty reason: this session did not check it
};

// The records a report tells of the window's checked entries (Good or Bad; an entry never
// checked is left out), in list order: the status the list shows, the reason and kind of this
// session's check, else of the history's last check when it gave that status, the history of
// each URL and what an import kept of it (its title, its folders as where it stands).
QList<ResultRecord> WindowReportRecords(const QList<ReportEntry>& entries,
                                        const QHash<QString, UrlHistory>& history,
                                        const QHash<QString, LinkMetadata>& kept);

// Save Report: asks for the file, then writes the report page of the window's statuses and
// the history's runs.
class ReportCommand {
public:
    ReportCommand(MainWindow& window, Dialogs& dialogs);

    void saveReport();

private:
    MainWindow& m_window;
    Dialogs& m_dialogs;
};

}  // namespace tarnwick
