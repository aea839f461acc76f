#pragma once

#include "atomic_save.h"
#include "file_stamp.h"
#include "link_entry.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <optional>

namespace tarnwick {

// One write of the list to its file: the entries as they were when the save was asked for
// (an implicitly shared copy, so taking it costs nothing; changing the list while the save
// still holds it copies the whole list).
struct SaveJob {
    QString path;
    QList<LinkEntry> entries;
    // The file's bytes may not be Tarnwick's: they are looked at, and kept in NAME.bak when
    // Tarnwick would not have written them, before the file is replaced.
    bool checkOriginal = false;
    // The file did not look like text when it was read: it is always kept before a write.
    bool keepOriginal = false;
    // The document's count of changes when the entries were taken.
    quint64 changes = 0;
    // An automatic save: the file must still be the one the document read or last wrote
    // (this stamp), or it is not written over.
    std::optional<FileStamp> expected;
};

struct SaveOutcome {
    QString path;
    quint64 changes = 0;
    SaveResult result;
    // The file's present bytes are known to be safe to replace: written by Tarnwick, found to
    // be its own, or kept in the backup.
    bool vouched = false;
    // Not written: the file changed on disk since the document read or last wrote it.
    bool changedOnDisk = false;
    // The file as this save left it, when it wrote it.
    FileStamp stamp;
};

// Writes the list file on a thread of its own, one save at a time, in the order they were
// started: the window's thread only takes the snapshot. The outcome comes back on the
// owner's thread through `finished`, or at once from waitForOutcome() when a save must not
// wait for the event loop.
class SaveWorker : public QObject {
    Q_OBJECT

public:
    explicit SaveWorker(QObject* parent = nullptr);
    // Waits for a save under way: its file is whole either way, but its bytes are the newest.
    ~SaveWorker() override;

    // A save was started and its outcome has not been handed over yet: the snapshot is still
    // shared with the list.
    bool isBusy() const { return m_busy; }
    // Starts writing `job`; only when not busy.
    void start(SaveJob job);
    // Waits for the save under way and hands its outcome here instead of through `finished`;
    // nothing when no save was under way.
    std::optional<SaveOutcome> waitForOutcome();

    // The write itself, on the calling thread, through the one save every list follows.
    static SaveOutcome write(const SaveJob& job);

Q_SIGNALS:
    void finished(const SaveOutcome& outcome);

private:
    void writeJob();
    void deliver();
    std::optional<SaveOutcome> take();

    QThreadPool m_pool;
    QMutex m_mutex;
    std::optional<SaveJob> m_job;          // guarded by m_mutex
    std::optional<SaveOutcome> m_outcome;  // guarded by m_mutex
    QList<LinkEntry> m_written;            // guarded by m_mutex: the snapshot, once written
    bool m_busy = false;
};

}  // namespace tarnwick
