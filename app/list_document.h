#pragma once

#include "atomic_save.h"
#include "list_file.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

class QUndoCommand;
class QUndoStack;

namespace tarnwick {

class LinkTableModel;

// The link list as a document, as a text editor keeps one: the current list file, whether the
// list changed since it was read or last saved, the automatic saves that keep the file at most
// a few seconds behind, the backup of a file Tarnwick did not write, and the save errors.
// The list itself is the model's; the document reads it into the model and writes it out.
class ListDocument : public QObject {
    Q_OBJECT

public:
    // Saves are due this long after the last command, and this often while a run or a
    // stream of commands without a pause changes the list.
    static constexpr int kIdleSaveMs = 2000;
    static constexpr int kRunSaveMs = 10000;
    static constexpr int kUndoSteps = 100;

    explicit ListDocument(LinkTableModel& model, QObject* parent = nullptr);
    ~ListDocument() override;

    // Other delays than kIdleSaveMs and kRunSaveMs, for a test that cannot wait 10 s.
    void setSaveDelays(int idleMs, int runMs);

    const QString& fileName() const { return m_fileName; }
    QUndoStack* undoStack() const { return m_undo; }
    // Runs `command` and keeps it as an undo step (unless it changed nothing).
    void push(QUndoCommand* command);

    // Reads `fileName` into `list` (inside the model's reset) and makes it the current file.
    // `notText` tells whether the file looked like anything but a list (NUL bytes, binary).
    RestoreOutcome read(LinkList& list, const QString& fileName, bool* notText = nullptr);
    // The list as read (and sorted) is the saved state: nothing to save, nothing to undo.
    void markLoaded();

    // Changed since it was read or last saved.
    bool isModified() const;
    // At Open or at close: only a changed list is written, or one whose file is not there yet.
    bool needsSave() const;
    // A change that is no undo step: a tick (saved 2 s later), check results (saved every
    // 10 s while the run lasts and at its end).
    enum class Change { Tick, Results };
    void noteChange(Change change);
    void setRunning(bool running);

    // Writes the list to the current file; on success the list counts as saved.
    SaveResult save();
    // Writes the list to `fileName`, which becomes the current file on success.
    SaveResult saveAs(const QString& fileName);

Q_SIGNALS:
    // Reported once; the next failure after a successful save is reported again.
    void autoSaveFailed(const QString& error);
    void fileNameChanged(const QString& fileName);

private:
    void commandChanged();
    void armIdleSave();
    void autoSave();
    SaveResult writeTo(const QString& path);
    SaveResult keepForeignOriginal(const QString& path);

    LinkTableModel& m_model;
    QUndoStack* m_undo;
    QString m_fileName;
    bool m_changedOutsideStack = false;
    bool m_running = false;
    bool m_failureReported = false;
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
};

}  // namespace tarnwick
