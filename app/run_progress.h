#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QProgressBar;
class QStatusBar;

namespace tarnwick {

// How far a check run has come, as the status bar shows it: the run's own texts, at most ten
// changes a second however fast the probes start, and a bar to the right of them with
// "n of N" and the time since the run began.
class RunProgress : public QObject {
    Q_OBJECT

public:
    static constexpr int kUpdateMs = 100;

    RunProgress(QStatusBar* statusBar, std::function<void(const QString&)> showText,
                QObject* parent = nullptr);

    // A run over `total` links to probe begins.
    void start(int total);
    // The run's latest progress text; shown at the next update.
    void setText(const QString& text);
    // `count` more links have their verdict.
    void addDone(int count);
    // The run has ended: the bar goes, a held text is dropped (the final text follows).
    void finish();

    QProgressBar* bar() const { return m_bar; }
    // The bar's text: "n of N" and the elapsed time.
    QString barText() const;

private:
    void update();

    QProgressBar* m_bar;
    std::function<void(const QString&)> m_showText;
    QTimer m_timer;
    QElapsedTimer m_elapsed;
    QString m_pending;
    bool m_hasPending = false;
    int m_done = 0;
    int m_total = 0;
};

}  // namespace tarnwick
