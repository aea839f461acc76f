#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QLabel;
class QProgressBar;
class QStatusBar;

namespace tarnwick {

// How far a check run has come, as the status bar shows it: the run's own texts, at most ten
// changes a second however fast the probes start, and a bar to the right of them with
// "n of N" and the time since the run began. The bar's text always fits it: where the bar is
// too narrow for "n of N  m:ss" it shortens to "n/N  m:ss", then to "n/N". A run that had
// nothing to probe leaves a hint in the bar's place on how to tick links.
class RunProgress : public QObject {
    Q_OBJECT

public:
    static constexpr int kUpdateMs = 100;
    // The most links the bar is sized for.
    static constexpr int kWidestTotal = 10'000'000;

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
    // The bar's full text: "n of N" and the elapsed time.
    QString barText() const;
    // The text the bar shows: the longest form that fits its width.
    QString fittedText() const;
    // The hint after a run with nothing to probe; empty while none is shown.
    QString hint() const;
    void clearHint();

private:
    void update();
    int elapsedSeconds() const;

    QProgressBar* m_bar;
    QLabel* m_hint;
    std::function<void(const QString&)> m_showText;
    QTimer m_timer;
    QElapsedTimer m_elapsed;
    QString m_pending;
    bool m_hasPending = false;
    int m_done = 0;
    int m_total = 0;
};

// The room a progress bar's text has inside `bar` at its current size, in pixels.
int ProgressTextRoom(const QProgressBar& bar);

}  // namespace tarnwick
