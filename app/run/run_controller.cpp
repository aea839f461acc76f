#include "run_controller.h"

#include "apply_results.h"
#include "check_types.h"
#include "core_dumps.h"
#include "desktop_services.h"
#include "dialogs.h"
#include "history_cache.h"
#include "link_checker.h"
#include "link_table_model.h"
#include "list_document.h"
#include "recent_links.h"
#include "run_options.h"
#include "run_progress.h"
#include "run_texts.h"
#include "settings_values.h"
#include "site_options.h"

#include <QApplication>
#include <QDateTime>

namespace tarnwick {

RunController::RunController(LinkTableModel& model, ListDocument& document,
                             const SettingsValues& settings, DesktopServices& desktop,
                             Dialogs& dialogs, QWidget* window, QStatusBar* statusBar)
    : m_model(model),
      m_document(document),
      m_settings(settings),
      m_desktop(desktop),
      m_dialogs(dialogs),
      m_window(window),
      m_progress(new RunProgress(
          statusBar, [this](const QString& text) { Q_EMIT statusText(text); }, this)),
      m_checker(std::make_unique<LinkChecker>()) {
    m_endWait.setSingleShot(true);
    connect(&m_endWait, &QTimer::timeout, this, &RunController::runWaiting);
    connect(m_checker.get(), &LinkChecker::progress, m_progress, &RunProgress::setText);
    connect(m_checker.get(), &LinkChecker::resultsReady, this, &RunController::applyResults);
    connect(m_checker.get(), &LinkChecker::finished, this,
            [this](const QString& text, bool beep, bool) { runFinished(text, beep); });
}

RunController::~RunController() {
    m_checker.reset();
    setBusyCursor(false);
}

void RunController::checkLinks() {
    const LinkList& links = m_model.list();
    QList<RunItem> range = RunRange(links, 0, links.size() - 1);
    QList<LinkResult> recent = takeRecent(range);
    startRun(std::move(range), 0, std::move(recent));
}

// With MaxAge= set, the ticked links Good in the history less than that long ago are taken
// out of the run before it starts.
QList<LinkResult> RunController::takeRecent(QList<RunItem>& range) const {
    const std::optional<qint64> maxAge = ParseMaxAge(m_settings.MaxAge);
    HistoryCache* history = m_model.history();
    if (!maxAge || !history) {
        return {};
    }
    QStringList urls;
    for (const RunItem& item : std::as_const(range)) {
        if (IsProbed(item.selected, 0)) {
            urls.append(item.url);
        }
    }
    const QHash<QString, UrlHistory> known = history->summaries(urls);
    const LinkList& links = m_model.list();
    return TakeRecentLinks(
        range, 0, QDateTime::currentMSecsSinceEpoch(), *maxAge,
        [&links](EntryId id) {
            const int index = links.indexOfId(id);
            return index < 0 ? Unknown : links.at(index).Status;
        },
        [&known](const QString& url) -> std::optional<UrlHistory> {
            const auto it = known.constFind(url);
            return it == known.cend() ? std::nullopt : std::optional(*it);
        });
}

void RunController::checkRow(int row) {
    if (row < 0) {
        m_desktop.beep();
        return;
    }
    startRun(RunRange(m_model.list(), row, row), 1);
}

void RunController::startRun(QList<RunItem> range, int singleLink, QList<LinkResult> recent) {
    if (!m_waiting.isEmpty()) {
        // A run is ending for a command that waits: that command comes first.
        m_desktop.beep();
        return;
    }
    // A site file that others may read, or that cannot be read, stops the run: its links
    // would go out without the logins and limits it names.
    const SiteFileRead sites = ReadSiteOptions(m_sitesFile);
    // From here on the window holds the site passwords and cookies.
    KeepMemoryPrivate();
    if (sites.refused()) {
        Q_EMIT statusText(QStringLiteral("  ") + sites.error);
        m_desktop.beep();
        return;
    }
    RunOptions options = RunOptionsFrom(m_settings, sites.options);
    options.SingleLink = singleLink;
    const int toProbe = LinksToProbe(range, singleLink);
    if (!m_checker->start(std::move(range), options)) {
        // A run under way only beeps; a run that could not be made says why.
        if (const QString why = m_checker->startError(); !why.isEmpty()) {
            m_dialogs.checkNotStarted(m_window, why);
        } else {
            m_desktop.beep();
        }
        return;
    }
    m_progress->start(toProbe);
    // The links taken from the history keep their status; their tooltip says why.
    m_recent = recent.size();
    for (const LinkResult& r : std::as_const(recent)) {
        m_model.setLastCheck(r.id, LastCheck{r.reason, r.kind, r.finalUrl});
    }
    Q_EMIT started();
    setBusyCursor(true);
}

void RunController::applyResults(const QList<LinkResult>& results) {
    m_progress->addDone(static_cast<int>(results.size()));
    Q_EMIT checked(results);
    m_document.applyResults(results);
}

void RunController::runFinished(const QString& text, bool beep) {
    m_progress->finish();
    Q_EMIT statusText(m_recent > 0 ? text + TakenFromHistoryText(m_recent) : text);
    setBusyCursor(false);
    Q_EMIT ended();
    // A run whose every link came from the history did what was asked.
    if (beep && m_recent == 0) {
        m_desktop.beep();
    }
    if (!m_waiting.isEmpty()) {
        m_endWait.stop();
        // Not from inside the checker's report: what waits may open dialogs or end the run's
        // owner.
        QMetaObject::invokeMethod(this, &RunController::runWaiting, Qt::QueuedConnection);
    }
}

bool RunController::isChecking() const {
    return m_checker->isRunning();
}

void RunController::cancel() {
    // Probes under way are given up, so the run ends at once and their links keep the status
    // they had.
    if (m_checker->isRunning()) {
        m_checker->cancelNow();
    }
}

void RunController::whenEnded(std::function<void()> then) {
    if (!m_checker->isRunning() && m_waiting.isEmpty()) {
        then();
        return;
    }
    m_waiting.append(std::move(then));
    if (m_waiting.size() == 1 && m_checker->isRunning()) {
        m_checker->cancelNow();
        m_endWait.start(kEndWaitMs);
    }
}

void RunController::forgetWaiting() {
    m_waiting.clear();
    m_endWait.stop();
}

void RunController::runWaiting() {
    m_endWait.stop();
    // Taken first: what runs may ask for the end again.
    const QList<std::function<void()>> waiting = std::exchange(m_waiting, {});
    for (const auto& then : waiting) {
        then();
    }
}

void RunController::setBusyCursor(bool busy) {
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
