#pragma once

#include "check_types.h"
#include "history_store.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tarnwick {

class HistoryRecorder;

// The history as one run of tarnwick-check sees it: what was known of each checked URL
// before the run, the checks the run adds (written by the history's recorder), and what is
// known of a URL right after its check, for the output and the exit status.
class RunHistory {
public:
    RunHistory();
    ~RunHistory();
    RunHistory(const RunHistory&) = delete;
    RunHistory& operator=(const RunHistory&) = delete;

    // The URLs the run will check, before it starts.
    void expect(const QList<RunItem>& range);
    // Opens the history at `path`, reads what it knows of the expected URLs and starts the
    // recorder that writes it. Called once the run is under way: the run's first checks go on
    // while the history is read. False when history is off for this run; offReason() then
    // says why in one line.
    bool open(const QString& path);
    // What is known of the result's URL with this check added. The recorder keeps one check
    // of a URL per run, however many entries have it.
    UrlHistory note(const LinkResult& result, qint64 checkedAt);
    // What web archives answered for `urls`, handed to `answer` through the event loop once
    // read (empty when history is off), and answers to keep.
    void readArchivedCopies(QStringList urls,
                            std::function<void(const QHash<QString, ArchivedCopy>&)> answer);
    void keepArchivedCopies(QList<ArchivedCopy> copies);
    // Writes what waits; empty when all was written, else the line saying why history stopped.
    QString finish();

    bool isOn() const { return m_recorder != nullptr; }
    QString offReason() const { return m_offReason; }

private:
    // What is kept per URL of the range: small, since a run may check a million.
    struct Known {
        qint64 firstSeen = 0, lastChecked = 0, lastGood = 0, failingSince = 0;
        int failuresInARow = 0;
    };
    static UrlHistory HistoryOf(const Known& known);

    std::unique_ptr<HistoryRecorder> m_recorder;
    QString m_offReason;
    QHash<QString, Known> m_known;
};

}  // namespace tarnwick
