#pragma once

#include "check_types.h"
#include "history_store.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace tarnwick {

// Writes the window's check runs into the history on a thread of its own, so the window's
// thread never waits for the database. What arrives while a write is under way is gathered and
// written as one transaction, in the order it came. When a write fails the history is off for
// the rest of the session: `failed` says so once and what comes later is dropped.
class HistoryRecorder : public QObject {
    Q_OBJECT

public:
    explicit HistoryRecorder(std::unique_ptr<HistoryStore> store, QObject* parent = nullptr);
    // Writes what is still waiting, then stops.
    ~HistoryRecorder() override;

    // A run starts: the checks recorded after this belong to it.
    void beginRun();
    // A run's verdicts, checked now.
    void record(const QList<LinkResult>& results);
    // Clear History, after the checks recorded before it.
    void forgetAll();
    // What an import knew of its links (title, folders, source), kept after what came before.
    void keepMetadata(QList<LinkMetadata> links);
    // What imports kept of `urls`, read after everything recorded before; `answer` gets it on
    // the recorder's thread of birth (an empty answer once the history is off).
    using MetadataAnswer = std::function<void(const QHash<QString, LinkMetadata>&)>;
    void readMetadata(QStringList urls, MetadataAnswer answer);

    // Batches written so far (one transaction each): what the writing cost.
    int transactions() const;

Q_SIGNALS:
    // These entries' checks are in the history now (the ids of the results, and their URLs).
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
            ReadMetadata
        } kind = Kind::Record;
        QList<LinkResult> results;
        qint64 checkedAt = 0;
        QList<LinkMetadata> metadata;  // KeepMetadata
        QStringList urls;              // ReadMetadata
        MetadataAnswer answer;         // ReadMetadata
    };
    struct Outcome {
        QList<EntryId> ids;
        QStringList urls;
        bool forgot = false;
        QString forgetError;
        QString failure;
        QList<std::pair<MetadataAnswer, QHash<QString, LinkMetadata>>> answers;
    };

    void enqueue(Job job);
    void drain();
    Outcome writeJobs(QList<Job> jobs);
    void deliver(const Outcome& outcome);

    QThreadPool m_pool;
    std::unique_ptr<HistoryStore> m_store;  // used by the writing thread alone
    qint64 m_runId = 0;                     // used by the writing thread alone
    bool m_off = false;                     // used by the writing thread alone
    mutable QMutex m_mutex;
    QList<Job> m_jobs;        // guarded by m_mutex
    bool m_draining = false;  // guarded by m_mutex
    int m_transactions = 0;   // guarded by m_mutex
};

}  // namespace tarnwick
