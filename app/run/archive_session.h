#pragma once

#include "archive_lookups.h"
#include "check_types.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class QWidget;

namespace tarnwick {

class Dialogs;
class HistorySession;
class LinkTableModel;
class RunController;
struct SettingsValues;

// The window's lookups of its Bad links in a web archive: once a run with Bad links is over,
// and only when the user has agreed (asked once, the answer kept in the settings), they are
// looked up in the background at the archive's pace; each answer goes to the history's writer
// and into the Result column as it comes. Ending the session ends the lookups at once; what
// was answered before is with the writer, and nothing of the list is touched.
class ArchiveSession : public QObject {
    Q_OBJECT

public:
    // `settings` stay where they are for the session's life; `remember` keeps the user's
    // answer to the question in them.
    ArchiveSession(HistorySession& history, LinkTableModel& model, RunController& run,
                   Dialogs& dialogs, QWidget* window, const SettingsValues& settings,
                   std::function<void(bool)> remember);
    ~ArchiveSession() override;

    bool isLookingUp() const { return m_lookups && m_lookups->isRunning(); }

Q_SIGNALS:
    // The lookups of a run's Bad links are over (or were given up).
    void lookedUp();

private:
    void runEnded();

    HistorySession& m_history;
    LinkTableModel& m_model;
    Dialogs& m_dialogs;
    QWidget* m_window;
    const SettingsValues& m_settings;
    std::function<void(bool)> m_remember;
    QList<LinkResult> m_bad;  // the Bad results of the run under way
    std::unique_ptr<ArchiveLookups> m_lookups;
};

}  // namespace tarnwick
