/*
 * Keeps the open list, its undo stack and its file in step. Edits come through the undo stack, and
 * check results and ticks through noteChange; both raise a change counter and can lead to a save
 * on the worker. Each save carries the counter's value, so when its outcome returns the document
 * knows whether the list moved on meanwhile. Loading and saving by hand first call settle(), which
 * waits for a save under way and takes its outcome. The stamp of the file as last read or written
 * shows whether another program has changed it since.
 */
#include "list_document.h"

#include "dialogs.h"
#include "file_kind.h"
#include "link_table_model.h"
#include "list_read.h"

#include <QFile>
#include <QFileInfo>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace tarnwick {

namespace {

// The absolute path makes "links.txt" and "/home/u/links.txt" the same key when the program runs
// in /home/u. Links between files are not resolved.
QString Key(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

}  // namespace

ListDocument::ListDocument(LinkTableModel& model, Dialogs& dialogs, QWidget* window,
                           QString rescueFolder)
    : QObject(window),
      m_model(model),
      m_dialogs(dialogs),
      m_window(window),
      m_rescueFolder(std::move(rescueFolder)),
      m_undo(new QUndoStack(this)) {
    // Each step keeps at most a few bytes per entry; a hundred of them are plenty to go back.
    m_undo->setUndoLimit(kUndoSteps);
    // The idle timer fires once after the last change, while the run timer keeps repeating as long
    // as a check runs.
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(kIdleSaveMs);
    m_runTimer.setInterval(kRunSaveMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &ListDocument::autoSave);
    connect(&m_runTimer, &QTimer::timeout, this, &ListDocument::autoSave);
    // Undo after a save changes the list again, as any command does.
    connect(m_undo, &QUndoStack::indexChanged, this, [this] {
        changed();
        armIdleSave();
    });
    connect(m_undo, &QUndoStack::cleanChanged, this, &ListDocument::updateModified);
    connect(&m_worker, &SaveWorker::finished, this, &ListDocument::autoSaveFinished);
}

ListDocument::~ListDocument() = default;

void ListDocument::setSaveDelays(int idleMs, int runMs) {
    m_idleMs = idleMs;
    m_runMs = runMs;
    m_idleTimer.setInterval(idleMs);
    m_runTimer.setInterval(runMs);
}

// The stack takes ownership and runs the command's redo() at once. The index change it signals
// then counts the change and arms the save.
void ListDocument::push(QUndoCommand* command) {
    m_undo->push(command);
}

// Only records the order and announces it; the rows are not sorted here.
void ListDocument::setSortState(int column, int direction) {
    m_sortColumn = column;
    m_sortDirection = direction;
    Q_EMIT sortStateChanged(column, direction);
}

void ListDocument::load(const QString& fileName) {
    // A save still being written must end before the file is read, or the old content could be
    // loaded.
    settle();
    load(fileName, ReadList(fileName, m_sortColumn, m_sortDirection));
}

void ListDocument::load(const QString& fileName, ListRead read) {
    if (read.outcome == RestoreOutcome::Stopped) {
        return;
    }
    // A list read elsewhere arrives here directly, so a save may be running. Its outcome is taken
    // before the stamp is replaced below; taken later, it would put the old file's stamp over the
    // new one.
    settle();
    const RestoreOutcome outcome = read.outcome;
    const bool binary = read.binary;
    // The sort order may have changed since the reading began, so the entries are put into the
    // present order.
    if (read.sortColumn != m_sortColumn || read.sortDirection != m_sortDirection) {
        LinkList list;
        list.replaceAll(std::move(read.entries));
        list.SortData(m_sortColumn, m_sortDirection);
        read.entries = list.takeAll();
    }
    m_model.replaceAll(std::move(read.entries));
    m_stampPath = fileName;
    m_stamp = read.stamp;
    if (binary) {
        m_notText.insert(Key(fileName));
    }
    // The list as read (and sorted) is the saved state: nothing to save, nothing to undo.
    m_undo->clear();
    m_undo->setClean();
    ++m_changes;
    m_changedOutsideStack = false;
    // Clearing the undo stack signals an index change, which arms the idle save again. The timer
    // is therefore stopped after it, not before.
    m_idleTimer.stop();
    m_unsavedSince.invalidate();
    updateModified();
    // Once named, the document stays so; otherwise it becomes named only if the file was there.
    setFile(fileName, m_named || outcome != RestoreOutcome::NoFile);
    // The header shows the order of the rows now there.
    Q_EMIT sortStateChanged(m_sortColumn, m_sortDirection);
    if (binary) {
        m_dialogs.showProblem(m_window,
                              tr("%1\ndoes not look like a list of links: it holds binary data.\n\n"
                                 "Its lines are shown as links. Before Tarnwick saves over it, "
                                 "the file as it is now is kept as %1.bak.")
                                  .arg(fileName));
    }
}

void ListDocument::reload() {
    // Another program's content may be there now, so the next save asks for the original to be
    // checked again.
    m_vouched.remove(Key(m_fileName));
    load(m_fileName);
    Q_EMIT reloaded();
}

// The stamp belongs to one path. Any other path gets an empty stamp rather than that of a
// different file.
FileStamp ListDocument::knownStamp(const QString& path) const {
    return path == m_stampPath ? m_stamp : FileStamp{};
}

ListDocument::DiskState ListDocument::diskState() const {
    // While the worker writes, the file can already differ from the stamp, which is renewed only
    // when the outcome is taken.
    if (m_worker.isBusy()) {
        return DiskState::Busy;
    }
    if (m_fileName.isEmpty()) {
        return DiskState::Same;
    }
    return StampOf(m_fileName) == knownStamp(m_fileName) ? DiskState::Same : DiskState::Changed;
}

bool ListDocument::isModified() const {
    return m_changedOutsideStack || !m_undo->isClean();
}

bool ListDocument::needsSave() {
    settle();
    // An unchanged list still needs saving when its file has gone from the disk.
    return isModified() || (!m_fileName.isEmpty() && !QFileInfo::exists(m_fileName));
}

void ListDocument::changed() {
    ++m_changes;
    updateModified();
}

void ListDocument::noteChange(Change change) {
    // The undo stack knows nothing of this change and would still report itself clean.
    m_changedOutsideStack = true;
    changed();
    // During a run the repeating timer saves the results, so they do not arm the idle save; a tick
    // does so even then.
    if (change == Change::Tick || !m_running) {
        armIdleSave();
    }
}

void ListDocument::armIdleSave() {
    if (!m_unsavedSince.isValid()) {
        m_unsavedSince.start();
    }
    // Each change restarts the wait, but not without end: after setSaveDelays(2000, 30000), a
    // change 10 seconds after the first unsaved one waits 2 seconds, and one after 30 seconds is
    // saved with no delay.
    m_idleTimer.start(m_unsavedSince.elapsed() >= m_runMs ? 0 : m_idleMs);
}

void ListDocument::setRunning(bool running) {
    m_running = running;
    if (running) {
        m_runTimer.start();
        return;
    }
    m_runTimer.stop();
    // The run's results reach the file at once.
    autoSave();
}

// Results that come during a save wait in a queue, but count as a change at once. The counter then
// differs from the one in the job, so the finished save cannot mark the list as saved without
// them.
void ListDocument::applyResults(const QList<LinkResult>& results) {
    if (m_worker.isBusy()) {
        m_waitingResults.append(results);
        noteChange(Change::Results);
        return;
    }
    if (!m_model.applyResults(results).isEmpty()) {
        noteChange(Change::Results);
    }
}

void ListDocument::applyWaitingResults() {
    if (!m_waitingResults.isEmpty()) {
        // The queue is emptied before the model sees the results. They were already counted as a
        // change on arrival.
        m_model.applyResults(std::exchange(m_waitingResults, {}));
    }
}

void ListDocument::autoSave() {
    m_idleTimer.stop();
    if (!isModified() || m_fileName.isEmpty()) {
        return;
    }
    if (m_worker.isBusy()) {
        // One save at a time: the next one starts when this one is done.
        m_saveAgain = true;
        return;
    }
    SaveJob job = snapshot(m_fileName);
    // Only the automatic save carries the expected stamp; saves by hand go through saveAs()
    // without it.
    job.expected = knownStamp(m_fileName);
    m_worker.start(std::move(job));
}

void ListDocument::autoSaveFinished(const SaveOutcome& outcome) {
    const bool again = std::exchange(m_saveAgain, false);
    // The outcome is judged before the waiting results enter the model.
    const bool saved = takeOutcome(outcome);
    applyWaitingResults();
    if (saved) {
        return;
    }
    if (!outcome.result) {
        // The next forced attempt comes a while later, not at every command.
        m_unsavedSince.start();
        if (outcome.changedOnDisk) {
            Q_EMIT changedOnDisk();
        }
        // Reported once, not at each new attempt; a save that succeeds allows the next report.
        if (!m_failureReported) {
            m_failureReported = true;
            Q_EMIT saveFailed(outcome.result.error);
        }
        return;
    }
    // Saved, but the list changed while it was written: it stays changed, and is saved again
    // when the next save comes due, or now when one already came due.
    if (again) {
        autoSave();
    }
}

// Blocks until a running save has ended, then takes its outcome and the waiting results. A repeat
// that was asked for is dropped, since the callers go on to load, save or check the state
// themselves.
void ListDocument::settle() {
    m_saveAgain = false;
    if (const std::optional<SaveOutcome> outcome = m_worker.waitForOutcome()) {
        if (!takeOutcome(*outcome) && !outcome->result) {
            m_unsavedSince.start();
        }
    }
    applyWaitingResults();
}

// True only if the file now holds the list as it stands. If the job was taken at change 7 and the
// counter is at 9, the new stamp is kept, but the list stays modified and false is returned, as it
// is for a failed save.
bool ListDocument::takeOutcome(const SaveOutcome& outcome) {
    const QString key = Key(outcome.path);
    if (outcome.vouched) {
        m_vouched.insert(key);
    }
    if (!outcome.result) {
        return false;
    }
    m_stampPath = outcome.path;
    m_stamp = outcome.stamp;
    m_notText.remove(key);
    m_failureReported = false;
    if (outcome.path != m_fileName || outcome.changes != m_changes) {
        // Changes came while it was written: they are the unsaved ones now, and a stream of
        // them is saved again a full interval later, as after any save.
        m_unsavedSince.start();
        return false;
    }
    markSaved();
    return true;
}

SaveJob ListDocument::snapshot(const QString& path) {
    // The file holds a selection as 1 or 0; the model shows the entries as they are written.
    QList<RowValue> odd;
    // A reference, so the entries copied into the job below include the corrected selections. A
    // selection of 5, for example, becomes 1 in the model first.
    const LinkList& list = m_model.list();
    for (int row = 0; row < list.size(); ++row) {
        const std::int32_t selected = list.at(row).Selected;
        if (selected != 0 && selected != 1) {
            odd.append({row, 1});
        }
    }
    if (!odd.isEmpty()) {
        m_model.setSelections(odd);
    }
    const QString key = Key(path);
    SaveJob job;
    job.path = path;
    job.entries = list.entries();
    job.checkOriginal = !m_vouched.contains(key);
    job.keepOriginal = m_notText.contains(key);
    job.changes = m_changes;
    return job;
}

void ListDocument::markSaved() {
    // The present undo position becomes the saved one: undoing from here makes the list modified,
    // and redoing makes it clean again.
    m_undo->setClean();
    m_changedOutsideStack = false;
    m_idleTimer.stop();
    m_unsavedSince.invalidate();
    updateModified();
}

SaveResult ListDocument::save() {
    return saveAs(m_fileName);
}

SaveResult ListDocument::saveAs(const QString& fileName) {
    settle();
    // Written on this thread, so the call returns only when the file is written or has failed.
    const SaveOutcome outcome = SaveWorker::write(snapshot(fileName));
    takeOutcome(outcome);
    if (!outcome.result) {
        return outcome.result;
    }
    // For a new path takeOutcome() returns false, because the document still has its old name. The
    // list is therefore marked as saved here, and the name follows only after success.
    markSaved();
    setFile(fileName, true);
    return outcome.result;
}

// An empty result lets the caller go on, even where the list was not written: after a rescue copy,
// or when the user gives the changes up. A failure means that the user cancelled.
SaveResult ListDocument::saveChanges(Asking asking) {
    if (!needsSave()) {
        return {};
    }
    QString path = m_fileName;
    // A file that was deleted is no conflict; it is simply written anew.
    if (isModified() && diskState() == DiskState::Changed && QFileInfo::exists(m_fileName)) {
        // Another program wrote the file since this window read or saved it: it is not
        // written over without the user's word.
        const QString why =
            tr("%1 changed on disk since Tarnwick read or saved it").arg(m_fileName);
        if (asking == Asking::Nobody) {
            keepRescueCopy(why);
            return {};
        }
        switch (m_dialogs.listChangedOnDisk(m_window, m_fileName)) {
            case ChangedOnDiskChoice::Reload:
                // The file as the other program left it is the list; the window's changes go.
                return {};
            case ChangedOnDiskChoice::KeepMine:
                // The path stays the same, and the save below does not compare stamps, so the list
                // replaces the other program's version.
                break;
            case ChangedOnDiskChoice::SaveAs: {
                const QString chosen = m_dialogs.saveListFile(m_window, path);
                if (chosen.isEmpty()) {
                    return SaveResult::failure(why);
                }
                path = chosen;
                break;
            }
            case ChangedOnDiskChoice::Cancel:
                return SaveResult::failure(why);
        }
    }
    SaveResult saved = path == m_fileName ? save() : saveAs(path);
    while (!saved) {
        if (asking == Asking::Nobody) {
            keepRescueCopy(saved.error);
            return {};
        }
        const SaveFailureChoice choice =
            asking == Asking::AtExit
                ? m_dialogs.listNotSaved(m_window, path, saved.error)
                : m_dialogs.listNotSavedBeforeOpen(m_window, path, saved.error);
        switch (choice) {
            case SaveFailureChoice::Retry:
                saved = path == m_fileName ? save() : saveAs(path);
                break;
            case SaveFailureChoice::SaveAs: {
                const QString chosen = m_dialogs.saveListFile(m_window, path);
                // With no file chosen, the old error stands and the loop asks again.
                if (!chosen.isEmpty()) {
                    path = chosen;
                    saved = saveAs(path);
                }
                break;
            }
            case SaveFailureChoice::Quit:
                // The window closes, the list unsaved: the user's choice.
                return {};
            case SaveFailureChoice::OpenWithoutSaving:
                setFile(m_fileName, true);
                return {};
            default:
                // Cancel hands back the failed result, so the caller can tell that the list is
                // still unsaved.
                return saved;
        }
    }
    return {};
}

void ListDocument::setFile(const QString& fileName, bool named) {
    if (fileName == m_fileName && named == m_named) {
        return;
    }
    m_fileName = fileName;
    m_named = named;
    Q_EMIT fileNameChanged(m_fileName);
}

void ListDocument::updateModified() {
    // Signals only when the state flips, not for each further change.
    if (const bool modified = isModified(); modified != m_modified) {
        m_modified = modified;
        Q_EMIT modificationChanged(modified);
    }
}

void ListDocument::keepRescueCopy(const QString& reason) const {
    const QString rescue =
        UnusedCopyName(m_rescueFolder + QStringLiteral("/unsaved-"), QStringLiteral(".txt"));
    // The copy is as private as the list it copies.
    FileMode mode;
    // Without readable permission bits, as when the file does not exist, the private mode applies.
    mode.exact = PermissionBitsOf(m_fileName).value_or(kPrivateCopyMode);
    const SaveResult kept = SaveListFile(m_model.list().entries(), rescue, mode);
    const QString line =
        QStringLiteral("tarnwick: ") +
        (kept ? tr("the list could not be saved (%1); it was kept in %2").arg(reason, rescue)
              : tr("the list could not be saved (%1), nor kept in %2: %3")
                    .arg(reason, rescue, kept.error)) +
        u'\n';
    // Nobody is there to answer a dialog, so the outcome goes to stderr, including a rescue copy
    // that failed too.
    std::fputs(line.toLocal8Bit().constData(), stderr);
}

}  // namespace tarnwick
