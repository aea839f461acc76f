#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace tarnwick {

class Dialogs;
class HistoryCache;
class HistoryRecorder;
class LinkTableModel;
class RunController;

// The window's history of its checks: the recorder that writes each run's checks (one per URL,
// as tarnwick-check writes them) and a reading connection behind the list's Result column,
// both on the one file the window and tarnwick-check share. When the file cannot be used (damaged,
// locked, read-only, of a newer kind) the window works as without it and `notice` says once why.
class HistorySession : public QObject {
    Q_OBJECT

public:
    // Opens the history at `path` and wires it to the runs of `run` and the column of
    // `model`; `window` is the parent of the question Clear History asks.
    HistorySession(QString path, LinkTableModel& model, RunController& run, Dialogs& dialogs,
                   QWidget* window);
    // Writes what is still waiting; the model shows no history afterwards.
    ~HistorySession() override;

    // Why the history is off, in one line; empty while it is on.
    QString offReason() const { return m_offReason; }
    HistoryRecorder* recorder() const { return m_recorder.get(); }
    HistoryCache* cache() const { return m_cache.get(); }
    // Whether the runs' checks are written (Preferences); off, the column still shows what the
    // history holds.
    void setRecording(bool recording) { m_recording = recording; }
    bool isRecording() const { return m_recording; }

    // Clear History: asks first, then empties the history after the checks still waiting. A
    // history that could not be opened because it is damaged is moved aside and begun anew.
    void clearHistory();

Q_SIGNALS:
    // A one-line text for the status bar.
    void notice(const QString& text);

private:
    void open();
    void offFor(const QString& why);

    QString m_path;
    LinkTableModel& m_model;
    Dialogs& m_dialogs;
    QWidget* m_window;
    QString m_offReason;
    bool m_told = false;
    bool m_recording = true;
    // A run begun while recording is recorded to its end, whatever Preferences say meanwhile.
    bool m_recordingRun = false;
    std::unique_ptr<HistoryCache> m_cache;
    std::unique_ptr<HistoryRecorder> m_recorder;
};

}  // namespace tarnwick
