#pragma once

#include "check_options.h"
#include "check_types.h"
#include "exit_status.h"
#include "link_source.h"
#include "run_history.h"
#include "run_outputs.h"
#include "run_report.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>
#include <utility>

namespace tarnwick {

class ArchiveSuggestions;
class LinkChecker;
class RunNotifier;

// tarnwick-check: reads its options, picks the source of the links (a list file, a bookmarks
// file, a browser's store or profiles), checks them, writes a list's statuses back and reports
// on stdout. Exit codes: 0 no bad link, 1 some bad, 2 usage or file error, 130 cancelled.
class CheckCommand : public QObject {
    Q_OBJECT

public:
    enum ExitCode { AllGood = 0, SomeBad = 1, Failed = 2, Cancelled = 130 };

    explicit CheckCommand(QObject* parent = nullptr);
    ~CheckCommand() override;

    // Parses the arguments and starts the run. Returns -1 when the run is under way (the
    // exit code comes with `done`), else the exit code at once (help, version, errors).
    int start(const QStringList& arguments);
    // Ctrl+C: nothing new starts, what is under way finishes, results so far are written.
    void cancel();
    // A second Ctrl+C: the same, but what is under way is given up.
    void cancelNow();

Q_SIGNALS:
    void done(int exitCode);

private:
    void onResults(const QList<tarnwick::LinkResult>& results);
    void onFinished(const QString& text, bool beep, bool cancelled);
    void drawProgress(bool force);
    void clearProgress();
    // The records that waited for the archive's answers, to the outputs.
    void releaseHeld();
    int run();
    int fail(const QString& message);
    void printOut(QStringView text);
    void flushOut();
    void printHistoryOff(const QString& why);
    void reportNewAddresses(const NewAddresses& moves);
    // --export-bookmarks after the run; false when the file could not be written.
    bool exportBookmarks();

    CheckOptions m_options;
    std::unique_ptr<LinkSource> m_source;
    std::unique_ptr<LinkChecker> m_checker;
    // --notify, when a session bus is there.
    std::unique_ptr<RunNotifier> m_notifier;
    // --suggest: the archived copies of the Bad links, looked up once the run is over.
    std::unique_ptr<ArchiveSuggestions> m_suggestions;
    bool m_suggested = false;
    std::optional<bool> m_wroteBack;  // the list written back before the lookups; true: done
    QList<ResultRecord> m_held;       // Bad links waiting for the archive's answer
    bool m_addressesUsed = false;     // --use-new-addresses applied
    QString m_fileName;               // the file checked; empty for the browsers' profiles
    QSet<EntryId> m_badIds;           // the run's Bad links, for the export of bookmarks
    // Standard output was closed by its reader (`| head -1`): the run goes on, unprinted.
    bool m_outClosed = false;
    bool m_json = false;
    bool m_quiet = false;
    bool m_showProgress = false;
    bool m_progressShown = false;
    std::int64_t m_total = 0;
    std::int64_t m_done = 0;
    std::int64_t m_good = 0;
    std::int64_t m_bad = 0;
    std::int64_t m_badCounted = 0;  // bad links the exit status counts
    std::int64_t m_recent = 0;      // links taken from the history (--max-age)
    std::int64_t m_notBroken = 0;   // Bad links marked as not broken, left out of --notify
    ExitStatusOptions m_exitOptions;
    // Links Bad now that were not Bad in the list before the run.
    std::int64_t m_wentBad = 0;
    bool m_useHistory = true;  // read and write the history (not --no-history)
    QString m_historyPath;
    bool m_notify = false;  // --notify
    RunHistory m_history;
    // Every output of the run: the text or JSON on standard output, and the files.
    RunOutputs m_outputs;
    RunReport m_report;  // --report
    QElapsedTimer m_clock;
    qint64 m_lastDrawMs = -1;
};

}  // namespace tarnwick
