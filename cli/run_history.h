#pragma once

#include "check_types.h"
#include "history_store.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace tarnwick {

class HistoryWriter;

// The history as one run of tarnwick-check sees it: what was known of each checked URL
// before the run, the checks the run adds (written by a writer thread in batches), and what
// is known of a URL right after its check, for the output and the exit status.
class RunHistory {
public:
    RunHistory();
    ~RunHistory();
    RunHistory(const RunHistory&) = delete;
    RunHistory& operator=(const RunHistory&) = delete;

    // The URLs the run will check, before it starts.
    void expect(const QList<RunItem>& range);
    // Opens the history at `path`, reads what it knows of the expected URLs and starts the
    // thread that writes it. Called once the run is under way: the run's first checks go on
    // while the history is read. False when history is off for this run; offReason() then
    // says why in one line.
    bool open(const QString& path);
    // What is known of the result's URL with this check added. The check is written once per
    // run for a URL, however many entries have it.
    UrlHistory note(const LinkResult& result, qint64 checkedAt);
    // Writes what waits; empty when all was written, else the line saying why history stopped.
    QString finish();

    bool isOn() const { return m_on; }
    QString offReason() const { return m_offReason; }

private:
    // What is kept per URL of the range: small, since a run may check a million.
    struct Known {
        bool recorded = false;  // this run's check of the URL went to the writer
        qint64 firstSeen = 0, lastChecked = 0, lastGood = 0, failingSince = 0;
        int failuresInARow = 0;
    };
    static UrlHistory HistoryOf(const Known& known);
    bool startWriting();

    std::unique_ptr<HistoryStore> m_store;  // until the writer takes it over
    std::unique_ptr<HistoryWriter> m_writer;
    qint64 m_runId = 0;
    bool m_on = false;
    QString m_offReason;
    QHash<QString, Known> m_known;
};

}  // namespace tarnwick
