// The check run as the window shows it: starting it on a snapshot, its results on their
// entries, its progress, its end.
#include "main_window.h"

#include "apply_results.h"
#include "check_types.h"
#include "desktop_services.h"
#include "dialogs.h"
#include "link_checker.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "list_document.h"
#include "run_progress.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

namespace tarnwick {

namespace {

// A run asked to end at once has this long to report its end.
constexpr int kEndRunWaitMs = 5000;

}  // namespace

void MainWindow::createChecker() {
    m_checker = std::make_unique<LinkChecker>();
    connect(m_checker.get(), &LinkChecker::progress, m_progress, &RunProgress::setText);
    connect(m_checker.get(), &LinkChecker::resultsReady, this, &MainWindow::applyResults);
    connect(m_checker.get(), &LinkChecker::finished, this,
            [this](const QString& text, bool beep, bool) { runFinished(text, beep); });
}

void MainWindow::checkLinks() {
    startRun(RunRange(links(), 0, links().size() - 1), 0);
}

void MainWindow::checkCurrentRow() {
    const int row = m_view->currentRow();
    if (row < 0) {
        m_desktop.beep();
        return;
    }
    startRun(RunRange(links(), row, row), 1);
}

void MainWindow::startRun(QList<RunItem> range, int singleLink) {
    RunOptions options;
    options.SingleLink = singleLink;
    options.waitMs = m_settings.nWait;
    options.parallel = m_settings.Parallel;
    options.perHost = m_settings.PerHost;
    const int toProbe = LinksToProbe(range, singleLink);
    if (!m_checker->start(std::move(range), options)) {
        // A run under way only beeps; a run that could not be made says why.
        if (const QString why = m_checker->startError(); !why.isEmpty()) {
            m_dialogs.checkNotStarted(this, why);
        } else {
            m_desktop.beep();
        }
        return;
    }
    m_progress->start(toProbe);
    m_document->setRunning(true);
    setBusyCursor(true);
}

void MainWindow::applyResults(const QList<LinkResult>& results) {
    m_progress->addDone(static_cast<int>(results.size()));
    m_document->applyResults(results);
}

void MainWindow::runFinished(const QString& text, bool beep) {
    m_progress->finish();
    setStatusText(text);
    setBusyCursor(false);
    m_document->setRunning(false);
    if (beep) {
        m_desktop.beep();
    }
}

bool MainWindow::isChecking() const {
    return m_checker->isRunning();
}

void MainWindow::cancelCheck() {
    // Only a run under way is cancelled; the next start is never affected. Probes under way
    // are given up, so the run ends at once and their links keep the status they had.
    if (m_checker->isRunning()) {
        m_checker->cancelNow();
    }
}

void MainWindow::endRun() {
    if (!m_checker->isRunning()) {
        return;
    }
    QEventLoop loop;
    connect(m_checker.get(), &LinkChecker::finished, &loop, [&loop] { loop.quit(); });
    QTimer::singleShot(kEndRunWaitMs, &loop, &QEventLoop::quit);
    m_checker->cancelNow();
    if (m_checker->isRunning()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

void MainWindow::setBusyCursor(bool busy) {
    if (busy == m_busyCursor) {
        return;
    }
    m_busyCursor = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

}  // namespace tarnwick
