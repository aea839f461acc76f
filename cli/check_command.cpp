#include "check_command.h"

#include "archive_suggestions.h"
#include "browser_source.h"
#include "cli_print.h"
#include "file_status.h"
#include "history_output.h"
#include "json_writer.h"
#include "link_checker.h"
#include "notify.h"
#include "printable_text.h"
#include "result_kind.h"
#include "schedule_option.h"
#include "source_choice.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace tarnwick {

CheckCommand::CheckCommand(QObject* parent) : QObject(parent) {}

CheckCommand::~CheckCommand() = default;

namespace {

// The result's status as the result lines start with it, padded to one width.
QString StatusWord(const LinkResult& r) {
    switch (TallyOf(r)) {
        case Tally::Good:
            return QStringLiteral("Good ");
        case Tally::Skipped:
            return QStringLiteral("Skip ");
        case Tally::Bad:
            break;
    }
    return QStringLiteral("Bad  ");
}

// The status as the list keeps it, for the JSON.
QString StatusName(std::int32_t status) {
    if (status == Good || status == Bad) {
        return status == Good ? QStringLiteral("Good") : QStringLiteral("Bad");
    }
    return QStringLiteral("Unknown");
}

}  // namespace

int CheckCommand::fail(const QString& message) {
    PrintProblem(message);
    return Failed;
}

// Results and the final line: once the reader of standard output has gone, nothing more is
// printed there, and the run, its save and its exit status go on as they would have.
void CheckCommand::printOut(QStringView text) {
    if (!m_outClosed && !Print(stdout, text)) {
        m_outClosed = true;
    }
}

// One line on standard error; with --fail-after it says how the exit status is decided then.
void CheckCommand::printHistoryOff(const QString& why) {
    const QString failAfter =
        m_exitOptions.failAfter > 1 ? tr("; --fail-after counts every Bad link") : QString();
    Print(stderr, QStringLiteral("tarnwick-check: ") + why + failAfter + u'\n');
}

void CheckCommand::flushOut() {
    if (!m_outClosed && std::fflush(stdout) != 0) {
        m_outClosed = true;
    }
}

int CheckCommand::start(const QStringList& arguments) {
    int exitCode = Failed;
    std::optional<CheckOptions> read = ReadCheckOptions(arguments, exitCode);
    if (!read) {
        return exitCode;
    }
    m_options = std::move(*read);
    const CheckOptions& options = m_options;
    m_json = options.json;
    m_quiet = options.quiet;
    m_exitOptions = options.exit;
    m_useHistory = options.useHistory;
    m_historyPath = options.historyPath;
    m_notify = options.notify;
    const HistoryOptions& historyOptions = options.history;
    if (historyOptions.isAction()) {
        const HistoryOptions::Outcome outcome =
            historyOptions.runAction(HistoryStore::DefaultPath(options.home), m_json);
        printOut(outcome.out);
        flushOut();
        if (!outcome.err.isEmpty()) {
            Print(stderr, QStringLiteral("tarnwick-check: ") + outcome.err + u'\n');
        }
        return outcome.exitCode;
    }

    if (options.listBrowsers) {
        qsizetype unreadable = 0;
        Print(stdout, BrowserListText(CurrentBrowserHome(), m_json, unreadable));
        return unreadable > 0 ? Failed : AllGood;
    }
    if (options.profileSet && !options.browserSet) {
        return fail(tr("--profile needs --browser"));
    }
    if (options.browserSet) {
        m_source = BrowserSourceFor(options, exitCode);
        return m_source ? run() : exitCode;
    }

    m_fileName = options.listFiles.value(0);
    if (m_fileName.isEmpty()) {
        m_fileName =
            options.settingsList.isEmpty() ? options.home.defaultListFile : options.settingsList;
    }
    if (!QFileInfo::exists(m_fileName)) {
        return fail(tr("%1: no such file").arg(m_fileName));
    }
    if (options.scheduleSet) {
        const std::optional<ScheduleKind> kind = ParseSchedule(options.schedule);
        if (!kind) {
            return fail(
                tr("--schedule must be daily, weekly or off, not \"%1\"").arg(options.schedule));
        }
        QString done;
        if (const QString error =
                ApplySchedule(CurrentScheduleContext(), m_fileName, *kind, m_notify, done);
            !error.isEmpty()) {
            return fail(error);
        }
        Print(stdout, done + u'\n');
        return AllGood;
    }
    m_source = FileSourceFor(options, m_fileName, exitCode);
    return m_source ? run() : exitCode;
}

int CheckCommand::run() {
    QList<RunItem> range = m_source->runItems();
    m_total = m_source->probedCount();
    const RunOptions& options = m_options.run;
    if (m_useHistory) {
        m_history.expect(range);
    }
    m_showProgress = !m_quiet && StandardErrorIsTerminal();
    if (m_options.suggest) {
        m_suggestions =
            std::make_unique<ArchiveSuggestions>(m_options.archive, options.waitMs, m_history);
    }
    m_checker = std::make_unique<LinkChecker>();
    connect(m_checker.get(), &LinkChecker::resultsReady, this, &CheckCommand::onResults);
    connect(m_checker.get(), &LinkChecker::finished, this, &CheckCommand::onFinished);
    m_clock.start();
    if (!m_checker->start(std::move(range), options)) {
        return fail(m_checker->startError());
    }
    if (m_useHistory && !m_history.open(m_historyPath)) {
        printHistoryOff(m_history.offReason());
    }
    m_exitOptions.historyKnown = m_history.isOn();
    drawProgress(true);
    return -1;
}

void CheckCommand::cancel() {
    if (m_checker) {
        m_checker->cancel();
    }
    if (m_suggestions) {
        m_suggestions->stop();
    }
}

void CheckCommand::cancelNow() {
    if (m_checker) {
        m_checker->cancelNow();
    }
    if (m_suggestions) {
        m_suggestions->stop();
    }
}

void CheckCommand::onResults(const QList<LinkResult>& results) {
    if (m_notify) {
        for (const LinkResult& r : results) {
            if (m_source->wentBad(r)) {
                ++m_wentBad;
            }
        }
    }
    m_source->takeResults(results);
    const qint64 checkedAt = QDateTime::currentMSecsSinceEpoch();
    for (const LinkResult& r : results) {
        ++m_done;
        if (!m_options.exportPath.isEmpty() && r.status == Bad) {
            m_badIds.insert(r.id);
        }
        const Tally tally = TallyOf(r);
        if (tally != Tally::Skipped) {
            ++(tally == Tally::Good ? m_good : m_bad);
        }
        const UrlHistory history = m_history.note(r, checkedAt);
        if (CountsForExitStatus(r, history, m_exitOptions)) {
            ++m_badCounted;
        }
        if (m_json) {
            m_jsonResults.append({r, FieldsOf(history)});
        }
        if (!m_json && !m_quiet) {
            const QString http =
                r.httpStatus ? QString::number(r.httpStatus) : QStringLiteral("---");
            // Without the history (--no-history, or a file that cannot be used) the line
            // tells no history.
            const QString since = m_history.isOn() ? FailingSuffix(history) : QString();
            const QString line = StatusWord(r) + http + u' ' + PrintableText(r.url) +
                                 QStringLiteral("  ") +
                                 PrintableText(ReasonWithKind(r.reason, r.kind)) + since + u'\n';
            if (!m_suggestions || !m_suggestions->note(r, history, line)) {
                clearProgress();
                printOut(line);
            }
        } else if (m_suggestions) {
            m_suggestions->note(r, history, QString());
        }
    }
    flushOut();
    drawProgress(false);
}

void CheckCommand::onFinished(const QString& text, bool beep, bool cancelled) {
    clearProgress();
    if (m_suggestions && !m_suggested) {
        // The archive is asked once the run is over, before the history is closed.
        m_suggested = true;
        if (!cancelled) {
            // The list is written first: the lookups may take long.
            m_wroteBack = m_source->writeBack();
            m_suggestions->run([this, text, beep] { onFinished(text, beep, false); });
            return;
        }
    }
    if (m_suggestions && !m_json && !m_quiet) {
        printOut(m_suggestions->linesOut());
    }
    if (const QString off = m_history.finish(); !off.isEmpty()) {
        printHistoryOff(off);
    }
    int code = cancelled ? Cancelled : (m_badCounted > 0 ? SomeBad : AllGood);
    if (m_source->incomplete() && !cancelled) {
        code = Failed;
    }
    if (!(m_wroteBack ? *m_wroteBack : m_source->writeBack())) {
        code = Failed;
    }
    if (!m_options.exportPath.isEmpty() && !exportBookmarks()) {
        code = Failed;
    }
    if (m_json) {
        // Entries got their ids in list order when the file was read.
        std::stable_sort(m_jsonResults.begin(), m_jsonResults.end(),
                         [](const auto& a, const auto& b) { return a.first.id < b.first.id; });
        JsonWriter writer([this](QStringView piece) { printOut(piece); });
        writer.beginArray();
        for (const auto& [r, history] : std::as_const(m_jsonResults)) {
            QList<JsonField> fields{
                {QLatin1StringView("url"), r.url},
                {QLatin1StringView("status"), StatusName(r.status)},
                {QLatin1StringView("http"), qint64{r.httpStatus}},
                {QLatin1StringView("reason"), r.reason},
                {QLatin1StringView("kind"), KindName(r.kind)},
                {QLatin1StringView("ms"), static_cast<qint64>(r.elapsedMs)},
                {QLatin1StringView("final_url"), r.finalUrl},
                {QLatin1StringView("redirects"), qint64{r.redirects}},
            };
            AddHistoryFields(fields, history);
            if (m_suggestions) {
                AddArchivedFields(fields, m_suggestions->answerFor(r.url));
            }
            m_source->addFields(r.id, fields);
            writer.object(std::move(fields));
        }
        writer.endArray();
        if (!m_quiet) {
            Print(stderr, text + u'\n');
        }
    } else {
        printOut(text + u'\n');
    }
    flushOut();
    if (m_notify && m_wentBad > 0 && !cancelled) {
        // The bus is only asked once the run is over: a bus that is slow or silent never
        // holds up a check, and the list has its statuses whatever it answers.
        const auto finished = [this, code](const QString& error) {
            if (!error.isEmpty()) {
                Print(stderr, QStringLiteral("tarnwick-check: ") +
                                  tr("could not notify: %1").arg(error) + u'\n');
            }
            Q_EMIT done(code);
        };
        m_notifier = std::make_unique<RunNotifier>();
        if (QString why; !m_notifier->connect(why)) {
            m_notifier.reset();
            finished(why);
            return;
        }
        m_notifier->notify(m_fileName, m_wentBad, m_bad, finished);
        return;
    }
    Q_EMIT done(code);
}

bool CheckCommand::exportBookmarks() {
    const QList<ExportLink> links = m_source->exportLinks(m_badIds);
    const QString& exportPath = m_options.exportPath;
    // The file the links were read from stays as it is: it is the user's own.
    if (const QString source = QFileInfo(m_source->fileName()).canonicalFilePath();
        !source.isEmpty() && QFileInfo(exportPath).canonicalFilePath() == source) {
        Print(stderr, QStringLiteral("tarnwick-check: ") +
                          tr("%1: the links were read from this file; it is not written over")
                              .arg(exportPath) +
                          u'\n');
        return false;
    }
    ExportOptions exportOptions = m_options.exportOptions;
    exportOptions.checked = QDate::currentDate();
    const ExportResult saved = ExportBookmarks(exportPath, links, exportOptions);
    if (!saved) {
        Print(stderr, QStringLiteral("tarnwick-check: ") + saved.error + u'\n');
    } else if (const QString note = NotWebLinksNote(saved.notWeb); !note.isEmpty()) {
        Print(stderr, QStringLiteral("tarnwick-check: ") + note + u'\n');
    }
    return saved.ok;
}

// "  37/120  good 30  bad 7  12.3 links/s  ETA 7 s", redrawn at most ten times a second.
void CheckCommand::drawProgress(bool force) {
    if (!m_showProgress) {
        return;
    }
    const qint64 now = m_clock.elapsed();
    if (!force && m_lastDrawMs >= 0 && now - m_lastDrawMs < 100) {
        return;
    }
    m_lastDrawMs = now;
    const double rate = now > 0 ? m_done * 1000.0 / now : 0.0;
    QString eta = QStringLiteral("--");
    if (rate > 0) {
        eta = tr("%1 s").arg(std::llround((m_total - m_done) / rate));
    }
    Print(stderr,
          u'\r' +
              tr("  %1/%2  good %3  bad %4  %5 links/s  ETA %6")
                  .arg(QString::number(m_done), QString::number(m_total), QString::number(m_good),
                       QString::number(m_bad), QString::number(rate, 'f', 1), eta) +
              QStringLiteral("\x1b[K"));
    std::fflush(stderr);
    m_progressShown = true;
}

void CheckCommand::clearProgress() {
    if (m_progressShown) {
        Print(stderr, QStringLiteral("\r\x1b[K"));
        std::fflush(stderr);
        m_progressShown = false;
        m_lastDrawMs = -1;
    }
}

}  // namespace tarnwick
