#include "check_command.h"

#include "archive_suggestions.h"
#include "browser_source.h"
#include "cli_print.h"
#include "file_status.h"
#include "from_results.h"
#include "history_output.h"
#include "history_texts.h"
#include "json_writer.h"
#include "link_checker.h"
#include "notify.h"
#include "printable_text.h"
#include "recent_links.h"
#include "result_kind.h"
#include "run_record.h"
#include "run_texts.h"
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

int CheckCommand::fail(const QString& message) {
    PrintProblem(message);
    return Failed;
}

// Results and the final line: once the reader of standard output has gone, nothing more is
// printed there, and the run, its save and its exit status go on as they would have.
void CheckCommand::printOut(QStringView text) {
    // m_outClosed is set once and stays set. Later calls skip the write, so a reader such as
    // `head` that quits early costs one failed write and not one per link.
    if (!m_outClosed && !Print(stdout, text)) {
        m_outClosed = true;
    }
}

// One line on standard error; with --fail-after it says how the exit status is decided then.
void CheckCommand::printHistoryOff(const QString& why) {
    // With a threshold of 1 a single failure counts anyway, so a missing history changes nothing
    // and the addition is left out.
    const QString failAfter =
        m_exitOptions.failAfter > 1 ? tr("; --fail-after counts every Bad link") : QString();
    Print(stderr, QStringLiteral("tarnwick-check: ") + why + failAfter + u'\n');
}

void CheckCommand::flushOut() {
    // fwrite may just fill the stream's buffer, so a reader that has gone can first show itself
    // here; the same flag records it.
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

    if (!options.fromResults.isEmpty()) {
        return ReportFromResults(options);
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
    if (m_options.useNewAddresses && !m_source->takesNewAddresses()) {
        return fail(
            tr("--use-new-addresses changes a list file; bookmarks and plain addresses "
               "are only read"));
    }
    QList<RunItem> range = m_source->runItems();
    m_total = m_source->probedCount();
    if (!m_options.shard.whole()) {
        // Only the items the run steps over carry no URL, and they stay.
        const qsizetype all = range.size();
        range = ItemsOfShard(std::move(range), m_options.shard);
        m_total -= all - range.size();
    }
    const RunOptions& options = m_options.run;
    SinkSettings sinks;
    sinks.quiet = m_quiet;
    sinks.tellsHistory = [this] { return m_history.isOn(); };
    if (std::any_of(m_options.outputs.cbegin(), m_options.outputs.cend(),
                    [](const OutputChoice& c) { return c.format == OutputFormat::Json; })) {
        // The places JSON tells, in their order. The run requests a URL found at several
        // places once, and tells its result at each of them.
        QList<qint64> expected;
        for (const RunItem& item : std::as_const(range)) {
            if (IsProbed(item.selected, options.SingleLink)) {
                expected.append(item.id);
            }
        }
        std::sort(expected.begin(), expected.end());
        sinks.expected = std::move(expected);
    }
    if (const QString error = OpenOutputs(m_outputs, m_options, sinks,
                                          [this](QStringView text) {
                                              clearProgress();
                                              printOut(text);
                                          });
        !error.isEmpty()) {
        return fail(error);
    }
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
    // With --max-age the history is read before the run: it decides what is requested.
    const bool historyFirst = m_useHistory && m_options.maxAgeMs > 0;
    if (historyFirst && !m_history.open(m_historyPath)) {
        printHistoryOff(m_history.offReason());
    }
    // What the history knows of the links that may be spared, read in batches and let go
    // once the run's range is decided.
    const QHash<QString, UrlHistory> known =
        m_history.isOn() && m_options.maxAgeMs > 0
            ? m_history.knownOf(range, options.SingleLink,
                                [this](EntryId id) { return m_source->statusOf(id) == Good; })
            : QHash<QString, UrlHistory>();
    const QList<LinkResult> recent = TakeRecentLinks(
        range, options.SingleLink, QDateTime::currentMSecsSinceEpoch(),
        m_history.isOn() ? m_options.maxAgeMs : 0,
        [this](EntryId id) { return m_source->statusOf(id); },
        [&known](const QString& url) -> std::optional<UrlHistory> {
            const auto it = known.constFind(url);
            return it == known.cend() ? std::nullopt : std::optional(*it);
        });
    m_recent = recent.size();
    if (!m_checker->start(std::move(range), options)) {
        return fail(m_checker->startError());
    }
    if (m_useHistory && !historyFirst && !m_history.open(m_historyPath)) {
        printHistoryOff(m_history.offReason());
    }
    if (!recent.isEmpty()) {
        onResults(recent);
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
            if (m_source->wentBad(r) && !m_history.holdingMark(r)) {
                ++m_wentBad;
            }
        }
    }
    m_source->takeResults(results);
    m_history.lookUp(results);
    // A history that stopped during the run knows nothing of the links after that.
    m_exitOptions.historyKnown = m_history.isOn();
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
        const NotBrokenMark* mark = m_history.holdingMark(r);
        if (CountsForExitStatus(r, history, m_exitOptions, mark)) {
            ++m_badCounted;
        }
        if (mark) {
            ++m_notBroken;
        }
        ResultRecord record = ResultRecordOf(r, history);
        if (mark) {
            record.markedNotBroken = true;
            record.markedAt = mark->markedAt;
        }
        m_source->describe(r.id, record);
        if (record.positions.isEmpty()) {
            record.positions.append(ResultPosition{});
        }
        for (ResultPosition& position : record.positions) {
            position.order = r.id;
        }
        // With --suggest a Bad link waits for the archive's answer, which every output tells
        // with it.
        if (m_suggestions && m_suggestions->note(r, history)) {
            m_held.append(std::move(record));
            continue;
        }
        m_outputs.add(record);
        if (!m_options.reportPath.isEmpty()) {
            m_report.add(std::move(record));
        }
    }
    flushOut();
    drawProgress(false);
}

// The links that waited for the archive, with its answers, to every output.
void CheckCommand::releaseHeld() {
    for (ResultRecord& record : m_held) {
        if (const ArchivedCopy* copy =
                m_suggestions ? m_suggestions->answerFor(record.url) : nullptr) {
            record.archiveAnswered = true;
            record.archivedUrl = copy->address;
            record.archivedAt = copy->capturedAt;
            record.archiveNone = copy->none;
        }
        m_outputs.add(record);
        if (!m_options.reportPath.isEmpty()) {
            m_report.add(std::move(record));
        }
    }
    m_held.clear();
}

void CheckCommand::onFinished(const QString& completion, bool beep, bool cancelled) {
    clearProgress();
    // New addresses first: the list may be written before the archive is asked.
    if (m_options.useNewAddresses && !cancelled && !std::exchange(m_addressesUsed, true)) {
        reportNewAddresses(m_source->useNewAddresses());
    }
    if (m_suggestions && !m_suggested) {
        // The archive is asked once the run is over, before the history is closed.
        m_suggested = true;
        if (!cancelled) {
            // The list is written first: the lookups may take long.
            m_wroteBack = m_source->writeBack();
            m_suggestions->run([this, completion, beep] { onFinished(completion, beep, false); });
            return;
        }
    }
    releaseHeld();
    const QString text = m_recent > 0 ? completion + TakenFromHistoryText(m_recent) : completion;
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
    if (!m_options.reportPath.isEmpty() &&
        !m_report.write(m_options.reportPath, m_source->fileName(),
                        m_history.isOn() ? m_historyPath : QString())) {
        code = Failed;
    }
    if (!m_outputs.finish(ResultSummary{text, cancelled})) {
        code = Failed;
    }
    if (!m_outputs.textOnStandardOutput() && !m_quiet) {
        Print(stderr, text + u'\n');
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
        m_notifier->notify(m_fileName, m_wentBad, m_bad - m_notBroken, finished);
        return;
    }
    Q_EMIT done(code);
}

// One line per link given its new address, and per link that kept its URL because another
// entry has the new one; on standard error with JSON, which holds the results alone. The
// history keeps each old address as the new one's former address, unless nothing is written.
void CheckCommand::reportNewAddresses(const NewAddresses& moves) {
    const auto say = [this](const QString& line) {
        if (m_json) {
            Print(stderr, line);
        } else {
            printOut(line);
        }
    };
    for (const FormerAddress& move : moves.used) {
        say(QStringLiteral("New address: ") + PrintableText(move.former) + QStringLiteral(" -> ") +
            PrintableText(move.url) + u'\n');
    }
    for (const auto& [url, address] : moves.kept) {
        say(QStringLiteral("Kept: ") + PrintableText(url) + QStringLiteral("  (") +
            PrintableText(address) + QStringLiteral(" is already in the list)\n"));
    }
    if (!m_options.dryRun) {
        m_history.keepFormerAddresses(moves.used);
    }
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
    // -1 means that nothing is on screen, either at the start or after clearProgress(), so the
    // line comes back at once after results were printed. Otherwise 100 ms must pass.
    if (!force && m_lastDrawMs >= 0 && now - m_lastDrawMs < 100) {
        return;
    }
    m_lastDrawMs = now;
    // 37 links in 3000 ms give 12.3 a second; with 120 in total, the 83 left take about 7 s. The
    // test keeps the first call from dividing by zero.
    const double rate = now > 0 ? m_done * 1000.0 / now : 0.0;
    QString eta = QStringLiteral("--");
    // Until the first link is done the rate is 0 and no estimate can be made, so the dashes stay.
    if (rate > 0) {
        eta = tr("%1 s").arg(std::llround((m_total - m_done) / rate));
    }
    // The carriage return goes back to the start of the line, and the closing escape code erases
    // what a longer earlier line left behind.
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
    // Does nothing when no line is drawn, so it can be called before each result without sending
    // escape codes to a redirected stream.
    if (m_progressShown) {
        Print(stderr, QStringLiteral("\r\x1b[K"));
        std::fflush(stderr);
        m_progressShown = false;
        m_lastDrawMs = -1;
    }
}

}  // namespace tarnwick
