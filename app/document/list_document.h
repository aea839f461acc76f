#pragma once

#include "atomic_save.h"
#include "check_types.h"
#include "file_stamp.h"
#include "list_file.h"
#include "save_worker.h"
#include "settings_table.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

class QUndoCommand;
class QUndoStack;
class QWidget;

namespace tarnwick {

class Dialogs;
class LinkTableModel;
struct ListRead;

// The link list as a document, as a text editor keeps one: the current list file, whether the
// list changed since it was read or last saved, the order it is sorted in, the automatic
// saves that keep the file at most a few seconds behind (written on a thread of their own),
// the backup of a file Tarnwick did not write, the rescue copy when nothing else can be
// saved, and the save errors. The list itself is the model's; the document reads it into the
// model and writes it out. The window shows what the signals tell it.
class ListDocument : public QObject {
    Q_OBJECT

public:
    // Saves are due this long after the last command (unless Preferences set another delay),
    // and this often while a run or a stream of commands without a pause changes the list.
    static constexpr int kIdleSaveMs = Setting(u"SaveDelay").defaultNumber * 1000;
    static constexpr int kRunSaveMs = 10000;
    static constexpr int kUndoSteps = 100;

    // Questions about failed saves go to `dialogs` over `window`; a list nobody can be asked
    // about is kept in `rescueFolder` when its file cannot be written.
    ListDocument(LinkTableModel& model, Dialogs& dialogs, QWidget* window, QString rescueFolder);
    ~ListDocument() override;

    // Other delays than kIdleSaveMs and kRunSaveMs: the one Preferences set, or a test's that
    // cannot wait 10 s.
    void setSaveDelays(int idleMs, int runMs);

    const QString& fileName() const { return m_fileName; }
    // The list is known by its file: read from it, or saved to it on the user's word. Until
    // then (a fresh start without a list file) the window does not name it.
    bool isNamed() const { return m_named; }
    QUndoStack* undoStack() const { return m_undo; }
    // Runs `command` and keeps it as an undo step (unless it changed nothing).
    void push(QUndoCommand* command);

    int sortColumn() const { return m_sortColumn; }
    int sortDirection() const { return m_sortDirection; }
    // The column (1 status, 2 URL) and direction (0 ascending) the list is sorted by.
    void setSortState(int column, int direction);

    // LoadList: reads `fileName` into the list, sorts it, and makes it the current file; the
    // list as read is the saved state. A file that did not look like text is shown all the
    // same, with a warning that it is kept as NAME.bak before Tarnwick saves over it.
    void load(const QString& fileName);
    // LoadList of a file already read (off the window's thread); a read that was stopped
    // changes nothing.
    void load(const QString& fileName, ListRead read);

    // ReloadList: reads the current file again after another program wrote it, as load()
    // does, and tells `reloaded`. The bytes read are this window's from now on; those of the
    // file before are not vouched for any longer.
    void reload();
    // Whether the file on disk is still the one this window read or last wrote. Busy while
    // an automatic save is under way: its outcome tells, a moment later.
    enum class DiskState { Same, Changed, Busy };
    DiskState diskState() const;

    // Changed since it was read or last saved.
    bool isModified() const;
    // Grows with every change to the list: a caller that waited can tell whether it changed.
    quint64 changeCount() const { return m_changes; }
    // At Open or at close: only a changed list is written, or one whose file is not there
    // yet. An automatic save under way is waited for first.
    bool needsSave();
    // A change that is no undo step: a tick (saved 2 s later), check results (saved every
    // 10 s while the run lasts and at its end).
    enum class Change { Tick, Results };
    void noteChange(Change change);
    void setRunning(bool running);
    // A check run's results on their entries. While an automatic save still reads the list,
    // they wait for it (a fraction of a second): changing the list under the save would make
    // the window copy the whole list first.
    void applyResults(const QList<LinkResult>& results);

    // Writes the list to the current file now; on success the list counts as saved.
    SaveResult save();
    // Writes the list to `fileName` now, which becomes the current file on success.
    SaveResult saveAs(const QString& fileName);

    // Who is asked when a save of a changed list fails.
    enum class Asking {
        AtExit,      // Retry, Save As, Quit or Cancel
        BeforeOpen,  // Save As, Open Without Saving or Cancel
        Nobody,      // a termination signal, the session's end: the rescue copy
    };
    // Saves the list if it needs it, asking what to do while that fails. Succeeds when the
    // caller may go on (saved, nothing to save, or the user chose to go on without); fails
    // with the last error when the user cancelled.
    SaveResult saveChanges(Asking asking);

Q_SIGNALS:
    void fileNameChanged(const QString& fileName);
    void modificationChanged(bool modified);
    // An automatic save failed. Reported once; the next failure after a successful save is
    // reported again.
    void saveFailed(const QString& error);
    void sortStateChanged(int column, int direction);
    // The list was read again from its file (reload()).
    void reloaded();
    // An automatic save was not written: the file changed on disk since it was read or
    // last written here.
    void changedOnDisk();

private:
    void changed();
    void armIdleSave();
    void autoSave();
    void autoSaveFinished(const SaveOutcome& outcome);
    // Waits for an automatic save under way and takes in its outcome: what is written next
    // supersedes it.
    void settle();
    // What a save's outcome tells about the file; true when the list is now saved in it.
    bool takeOutcome(const SaveOutcome& outcome);
    SaveJob snapshot(const QString& path);
    void markSaved();
    void setFile(const QString& fileName, bool named);
    void updateModified();
    void applyWaitingResults();
    void keepRescueCopy(const QString& reason) const;
    // The stamp of `path` as this window read or last wrote it; none when it did neither.
    FileStamp knownStamp(const QString& path) const;

    LinkTableModel& m_model;
    Dialogs& m_dialogs;
    QWidget* m_window;
    QString m_rescueFolder;
    QUndoStack* m_undo;
    QString m_fileName;
    bool m_named = false;
    int m_sortColumn = 2;
    int m_sortDirection = 0;
    // Every change to the list counts here, so that a save knows whether it wrote the list
    // as it is now.
    quint64 m_changes = 0;
    bool m_changedOutsideStack = false;
    bool m_modified = false;
    bool m_running = false;
    bool m_failureReported = false;
    // An automatic save came due while another was under way.
    bool m_saveAgain = false;
    int m_idleMs = kIdleSaveMs;
    int m_runMs = kRunSaveMs;
    QTimer m_idleTimer;
    // Since the first change not saved yet: changes that never pause are saved all the same.
    QElapsedTimer m_unsavedSince;
    QTimer m_runTimer;
    // Files whose bytes this session knows as Tarnwick's own: written by it, or checked.
    QSet<QString> m_vouched;
    // Files read although they did not look like text: always backed up before a write.
    QSet<QString> m_notText;
    // The file this window last read or wrote, and its stamp then.
    QString m_stampPath;
    FileStamp m_stamp;
    // Results that came while an automatic save read the list; already counted as a change.
    QList<LinkResult> m_waitingResults;
    // Last member: destroyed first, so a save under way ends before the rest goes.
    SaveWorker m_worker;
};

}  // namespace tarnwick
