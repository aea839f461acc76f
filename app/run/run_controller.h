#pragma once

#include "check_types.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QStatusBar;
class QWidget;

namespace tarnwick {

class DesktopServices;
class Dialogs;
class LinkChecker;
class LinkTableModel;
class ListDocument;
class RunProgress;
struct RunItem;
struct SettingsValues;

// The check run as the window drives it: it owns the checker, the progress in the status bar
// and the busy cursor, starts a run on a snapshot of the list, puts the verdicts on their
// entries by id and tells the window when the run begins and ends. A command that must not
// run beside a run (Open, Save As) waits for the run's end as an event: the run is asked to
// end at once and the command runs when its end has been reported, with no event loop of its
// own in between.
class RunController : public QObject {
    Q_OBJECT

public:
    // A run asked to end at once has this long to report its end; what waits for it then runs
    // all the same.
    static constexpr int kEndWaitMs = 5000;

    // Runs read `settings` when they start; `window` is the parent of the message boxes.
    // Verdicts go onto the list through `document`, which knows when the list may change.
    RunController(LinkTableModel& model, ListDocument& document, const SettingsValues& settings,
                  DesktopServices& desktop, Dialogs& dialogs, QWidget* window,
                  QStatusBar* statusBar);
    // A run under way is stopped and its thread joined; the cursor is given back.
    ~RunController() override;

    // Check Links: the whole list, probing the ticked links.
    void checkLinks();
    // A double click: the link in `row` alone, ticked or not; no row (-1) only beeps.
    void checkRow(int row);
    // Esc: a run under way ends at once; with none, nothing happens and no later run is
    // affected.
    void cancel();
    bool isChecking() const;

    // Runs `then` once no run is under way: at once when there is none, else after the run,
    // asked to end at once, has reported its end (queued, never from inside the report).
    // What waits runs in the order it came.
    void whenEnded(std::function<void()> then);
    // What waits for the end is dropped: the window is closing.
    void forgetWaiting();

    RunProgress* progress() const { return m_progress; }
    // The per-site options file each run reads when it starts; none when empty.
    void setSitesFile(const QString& path) { m_sitesFile = path; }

Q_SIGNALS:
    void started();
    // The run's progress, its completion or its cancel text, for the status line.
    void statusText(const QString& text);
    // Verdicts of the run under way, as they arrive (before they reach the list).
    void checked(const QList<LinkResult>& results);
    // After the final text; what waits for the end runs after this.
    void ended();

private:
    void startRun(QList<RunItem> range, int singleLink, QList<LinkResult> recent = {});
    QList<LinkResult> takeRecent(QList<RunItem>& range) const;
    void applyResults(const QList<LinkResult>& results);
    void runFinished(const QString& text, bool beep);
    void runWaiting();
    void setBusyCursor(bool busy);

    LinkTableModel& m_model;
    ListDocument& m_document;
    const SettingsValues& m_settings;
    DesktopServices& m_desktop;
    Dialogs& m_dialogs;
    QWidget* m_window;
    RunProgress* m_progress;
    QList<std::function<void()>> m_waiting;
    QTimer m_endWait;
    bool m_busyCursor = false;
    QString m_sitesFile;
    qsizetype m_recent = 0;  // links the run under way took from the history
    // Last member: destroyed first, so a run under way stops before anything it reports to.
    std::unique_ptr<LinkChecker> m_checker;
};

}  // namespace tarnwick
