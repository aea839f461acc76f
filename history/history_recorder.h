#pragma once

#include "history_store.h"
#include "link_entry.h"

#include <QHash>
#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tarnwick {

// Writes the check runs of the window and of tarnwick-check into the history on a thread of
// its own, so that no run waits for the disk. Its jobs wait in one queue and are done in the
// order they came: a run's start, its checks, Clear History, what an import knew of its
// links, and reading that back. Checks are gathered and written in one transaction once
// `batchSize` of them wait or `intervalMs` have passed since the first came; any other job
// is done at once, after the checks before it. At most `mostWaiting` checks wait: a run that
// records faster than the disk takes them waits in record() until the writer has taken what
// waits, or, when the writer is held up longer than kLongestWaitMs (another program holding
// the file), goes on and lets the checks wait in memory until the writer is free again. When a
// write fails the history is off for the rest of the recorder's life: `failed` says so once,
// finish() says why, and what comes later is dropped.
//
// Everything but the writing is called on the thread the recorder was made on, and the
// signals and answers arrive there, through its event loop.
class HistoryRecorder : public QObject {
    Q_OBJECT

public:
    static constexpr int kBatchChecks = 500;
    static constexpr int kBatchIntervalMs = 1000;
    static constexpr int kMostWaitingChecks = 4 * kBatchChecks;
    static constexpr int kLongestWaitMs = 250;

    // Takes the store over (it is used on the writing thread alone from here on) and starts
    // the thread that writes it, for runs of `source` ("window", "cli"). nullptr, and *why
    // ("history is off: ..."), when no thread can be made.
    static std::unique_ptr<HistoryRecorder> Start(std::unique_ptr<HistoryStore> store,
                                                  QString source, QString* why,
                                                  int batchSize = kBatchChecks,
                                                  int intervalMs = kBatchIntervalMs,
                                                  int mostWaiting = kMostWaitingChecks);
    // Writes what is still waiting, then stops.
    ~HistoryRecorder() override;
    HistoryRecorder(const HistoryRecorder&) = delete;
    HistoryRecorder& operator=(const HistoryRecorder&) = delete;

    // A run starts: the checks recorded after this belong to a new run of the history.
    void beginRun();
    // The run is over: what it recorded of each URL is let go.
    void endRun();
    // One check of the run under way. A URL is checked once per run, however many entries of
    // the list have it: true for the run's check of `url`, false when the run has recorded
    // the URL already (this check is not written). Either way the entry `id` is told in
    // `written` once the URL's check is in the history. A check whose status is neither Good
    // nor Bad requested nothing: it is not written, and false.
    bool record(EntryId id, const QString& url, const CheckRecord& check);
    // The same for a URL the caller knows no other entry of the run has: nothing is kept of it
    // to tell a later entry apart, so a run of a million URLs does not keep a million here.
    void recordOnly(EntryId id, const QString& url, const CheckRecord& check);
    // Clear History, after the checks recorded before it.
    void forgetAll();
    // What an import knew of its links (title, folders, source), kept after what came before.
    void keepMetadata(QList<LinkMetadata> links);
    // Marks as not broken kept, or (`unmark`) the marks of their URLs dropped, after what came
    // before.
    void setNotBroken(QList<NotBrokenMark> marks, bool unmark);
    // Use New Address and its undo: the former addresses kept, or those of `forgotten`
    // dropped, after what came before.
    void keepFormerAddresses(QList<FormerAddress> moves);
    void forgetFormerAddresses(QStringList urls);
    // What imports kept of `urls`, read after everything recorded before; `answer` gets it on
    // the recorder's thread (an empty answer once the history is off).
    using MetadataAnswer = std::function<void(const QHash<QString, LinkMetadata>&)>;
    void readMetadata(QStringList urls, MetadataAnswer answer);
    // What a web archive answered for links, kept after what came before.
    void keepArchivedCopies(QList<ArchivedCopy> copies);
    // What archives answered for `urls`, read after everything recorded before; `answer` gets
    // it on the recorder's thread (an empty answer once the history is off).
    using ArchivedAnswer = std::function<void(const QHash<QString, ArchivedCopy>&)>;
    void readArchivedCopies(QStringList urls, ArchivedAnswer answer);

    // Writes what waits and ends the thread. Empty when every check was written, else why
    // the history stopped ("history is off: ...").
    QString finish();
    // Transactions of checks written so far: what the writing cost.
    std::int64_t transactions() const;
    // The most checks that were waiting for the writer at once.
    qsizetype mostWaiting() const;

Q_SIGNALS:
    // These entries' checks are in the history now (the ids of the entries, and their URLs).
    void written(const QList<EntryId>& ids, const QStringList& urls);
    // The history was emptied (`error` empty), or could not be.
    void forgotten(const QString& error);
    // "history is off: ...", once.
    void failed(const QString& why);

private:
    struct Job {
        enum class Kind {
            BeginRun,
            Record,
            Forget,
            KeepMetadata,
            ReadMetadata,
            Mark,
            Unmark,
            KeepFormer,
            ForgetFormer,
            KeepArchived,
            ReadArchived
        };
        Kind kind = Kind::Record;
        QList<QPair<QString, CheckRecord>> checks;  // Record: what is written
        QList<EntryId> ids;                         // Record: the entries told once written
        QStringList urls;                           // Record: their URLs; ReadMetadata
        QList<LinkMetadata> metadata;               // KeepMetadata
        QList<NotBrokenMark> marks;                 // Mark, Unmark
        QList<FormerAddress> moves;                 // KeepFormer; ForgetFormer takes urls
        MetadataAnswer answer;                      // ReadMetadata
        QList<ArchivedCopy> archived;               // KeepArchived
        ArchivedAnswer archivedAnswer;              // ReadArchived
    };
    struct Outcome {
        QList<EntryId> ids;
        QStringList urls;
        bool forgot = false;
        QString forgetError;
        QString failure;
        QList<std::pair<MetadataAnswer, QHash<QString, LinkMetadata>>> answers;
        QList<std::pair<ArchivedAnswer, QHash<QString, ArchivedCopy>>> archivedAnswers;
        std::int64_t transactions = 0;
    };

    HistoryRecorder(std::unique_ptr<HistoryStore> store, QString source, int batchSize,
                    int intervalMs, int mostWaiting);
    void enqueue(Job job);
    void enqueueCheck(EntryId id, const QString& url, const CheckRecord& check, bool first,
                      bool told);
    void loop();
    Outcome writeJobs(QList<Job> jobs);
    void deliver(const Outcome& outcome);

    const QString m_source;
    const int m_batchSize;
    const int m_intervalMs;
    const int m_mostWaiting;
    const QMetaMethod m_writtenSignal;
    QSet<QString> m_recordedThisRun;        // used by the recorder's own thread alone
    std::unique_ptr<HistoryStore> m_store;  // used by the writing thread alone
    qint64 m_runId = 0;                     // used by the writing thread alone
    bool m_off = false;                     // used by the writing thread alone
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_room;   // the writer took what waited
    QList<Job> m_jobs;                // guarded by m_mutex
    qsizetype m_waitingChecks = 0;    // guarded by m_mutex: checks among m_jobs
    qsizetype m_mostWaitingSeen = 0;  // guarded by m_mutex
    bool m_heldUp = false;     // guarded by m_mutex: a wait for room ran out; until the writer
                               // takes the jobs, record() waits no more
    bool m_urgent = false;     // guarded by m_mutex: a job other than checks waits
    bool m_finishing = false;  // guarded by m_mutex
    QString m_failure;         // guarded by m_mutex
    std::int64_t m_transactions = 0;  // guarded by m_mutex
    std::thread m_thread;
};

}  // namespace tarnwick
