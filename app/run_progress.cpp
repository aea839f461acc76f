/*
 * Shows a check run's count and elapsed time in the status bar at the pace of a timer: addDone()
 * and setText() only store, and each tick of update() passes the stored values on. start() resets
 * them and finish() stops the ticks, so reports belong between the two.
 */
#include "run_progress.h"

#include <QProgressBar>
#include <QStatusBar>

#include <algorithm>

namespace tarnwick {

RunProgress::RunProgress(QStatusBar* statusBar, std::function<void(const QString&)> showText,
                         QObject* parent)
    : QObject(parent), m_bar(new QProgressBar(statusBar)), m_showText(std::move(showText)) {
    m_bar->setObjectName(QStringLiteral("runProgress"));
    m_bar->setAccessibleName(tr("Check progress"));
    m_bar->setAccessibleDescription(tr("Links checked of those to check, and the time taken"));
    m_bar->setTextVisible(true);
    m_bar->setMaximumWidth(180);
    m_bar->hide();
    statusBar->addPermanentWidget(m_bar);
    m_timer.setInterval(kUpdateMs);
    connect(&m_timer, &QTimer::timeout, this, &RunProgress::update);
}

void RunProgress::start(int total) {
    m_total = std::max(0, total);
    m_done = 0;
    m_hasPending = false;
    m_elapsed.start();
    // At least 1, as a maximum of 0 beside a minimum of 0 makes the bar a busy indicator.
    m_bar->setRange(0, std::max(1, m_total));
    m_bar->setValue(0);
    m_bar->setFormat(barText());
    m_bar->show();
    m_timer.start();
}

void RunProgress::setText(const QString& text) {
    m_pending = text;
    m_hasPending = true;
}

void RunProgress::addDone(int count) {
    m_done = std::min(m_total, m_done + count);
}

void RunProgress::finish() {
    m_timer.stop();
    m_hasPending = false;
    m_bar->hide();
}

QString RunProgress::barText() const {
    const qint64 seconds = m_elapsed.isValid() ? m_elapsed.elapsed() / 1000 : 0;
    // For 3 of 20 links after 65 seconds: "3 of 20  1:05".
    return QStringLiteral("%1 of %2  %3:%4")
        .arg(m_done)
        .arg(m_total)
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void RunProgress::update() {
    if (m_hasPending) {
        // Reset first, so a text set during the callback stays pending.
        m_hasPending = false;
        m_showText(m_pending);
    }
    m_bar->setValue(m_done);
    m_bar->setFormat(barText());
}

}  // namespace tarnwick
