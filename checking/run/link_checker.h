#pragma once

#include "check_types.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace tarnwick {

class UrlProber;

// Runs check runs on a worker thread, one at a time. Lives on the caller's thread, and emits
// its signals there: each report of the run comes over as a queued call to this object, so
// a report still on its way when the checker is deleted is dropped with it.
class LinkChecker : public QObject {
    Q_OBJECT

public:
    // `prober` null: the real HTTP prober.
    explicit LinkChecker(std::shared_ptr<UrlProber> prober = nullptr, QObject* parent = nullptr);
    // Cancels a run under way and waits for its worker.
    ~LinkChecker() override;

    // Starts a run over the snapshot; false (and nothing started) while a run is active or
    // when the run could not be started, which startError() then tells.
    bool start(QList<RunItem> range, RunOptions options);
    QString startError() const;
    // Esc: nothing new starts; probes under way finish and report.
    void cancel();
    // Nothing new starts and probes under way are given up; the run ends with the cancel
    // text, their entries counted as not checked.
    void cancelNow();
    bool isRunning() const;

Q_SIGNALS:
    // "  Validating Link:  " and the URL of the most recently started probe.
    void progress(const QString& text);
    // Verdicts, in batches so that a receiver applies many at once.
    void resultsReady(const QList<tarnwick::LinkResult>& results);
    // The completion or the cancel text; `beep` when a completed run probed nothing.
    // Emitted once, after the last resultsReady of the run; the checker touches nothing of
    // its own after it, so a receiver may delete it.
    void finished(const QString& text, bool beep, bool cancelled);

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
};

}  // namespace tarnwick
