#include "check_command.h"

#include "apply_results.h"
#include "bookmarks_export.h"
#include "browser_profiles.h"
#include "compact_list_file.h"
#include "curl_prober.h"
#include "file_kind.h"
#include "foreign_backup.h"
#include "history_options.h"
#include "history_output.h"
#include "home_folder.h"
#include "interrupt_signal.h"
#include "json_writer.h"
#include "link_checker.h"
#include "list_export_links.h"
#include "notify.h"
#include "result_kind.h"
#include "run_options.h"
#include "schedule_option.h"
#include "settings_file.h"
#include "settings_table.h"
#include "site_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace tarnwick {

namespace {

// Encodes a slice at a time, since a URL from a broken list line may be a gigabyte long.
// False when the stream took fewer bytes than it was given (its reader has gone).
bool Print(std::FILE* stream, QStringView text) {
    constexpr qsizetype kSlice = 1 << 16;
    while (!text.isEmpty()) {
        qsizetype n = std::min(kSlice, text.size());
        if (n < text.size() && text[n - 1].isHighSurrogate()) {
            --n;  // a pair stays whole
        }
        const QByteArray bytes = text.first(n).toUtf8();
        if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream) !=
            static_cast<size_t>(bytes.size())) {
            return false;
        }
        text = text.sliced(n);
    }
    return true;
}

// How much of a file's start decides whether it is a list the checker may write: enough lines
// to judge by, and never the whole of a big list in memory twice.
constexpr qsizetype kListSampleBytes = 1 << 20;

// Ctrl+C during the reading, which comes before the event loop that reads it: it waits as
// pending until then.
bool Interrupted() {
    return InterruptSignal::pending();
}

// The exit of a reading that Ctrl+C stopped: the file was only read, and nothing is written.
int ReadingInterrupted(const QString& fileName) {
    Print(stderr, QStringLiteral("tarnwick-check: ") +
                      CheckCommand::tr("%1: reading interrupted; nothing written").arg(fileName) +
                      u'\n');
    return CheckCommand::Cancelled;
}

// The longest --max-retry-wait: an hour, as the longest --timeout.
constexpr int kMostRetryWaitSeconds = 3600;

// A whole number of at least 1 for --parallel, --per-host and --workers.
bool ReadCount(const QString& text, int& value) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1) {
        return false;
    }
    value = n;
    return true;
}

// Threads the probes may be spread over: more than the cores can run at once only wait, and
// every one holds a stack and a connection cache of its own.
int MostWorkers() {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::min(64, 2 * cores);
}

// Lowers `value` to `most`, saying so on standard error.
void LowerTo(int& value, int most, const QString& what, const QString& why) {
    if (value <= most) {
        return;
    }
    Print(stderr, QStringLiteral("tarnwick-check: ") +
                      CheckCommand::tr("%1 %2 lowered to %3 (%4)")
                          .arg(what, QString::number(value), QString::number(most), why) +
                      u'\n');
    value = most;
}

}  // namespace

CheckCommand::CheckCommand(QObject* parent) : QObject(parent) {}

CheckCommand::~CheckCommand() = default;

int CheckCommand::fail(const QString& message) {
    Print(stderr, QStringLiteral("tarnwick-check: ") + message + u'\n');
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
    QCommandLineParser parser;
    parser.setApplicationDescription(
        tr("Checks the links of a Tarnwick list file and writes their statuses back.\n"
           "Exit status: 0 no checked link is bad, 1 some are, 2 usage or file error, "
           "130 cancelled.\n"
           "Ctrl+C starts nothing new and lets the checks under way finish; a second "
           "Ctrl+C gives those up. Either way the results so far are written."));
    const QCommandLineOption all(QStringLiteral("all"),
                                 tr("Check every entry, not only the selected ones."));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"),
                                    tr("Do not write the statuses back."));
    const QCommandLineOption format(QStringLiteral("format"), tr("Output format: text or json."),
                                    QStringLiteral("text|json"), QStringLiteral("text"));
    const QCommandLineOption parallel(QStringLiteral("parallel"), tr("Probes at once."),
                                      QStringLiteral("N"));
    const QCommandLineOption perHost(QStringLiteral("per-host"), tr("Probes at once to one host."),
                                     QStringLiteral("N"));
    const QCommandLineOption workers(
        QStringLiteral("workers"),
        tr("Threads the probes are spread over (default: as the machine allows)."),
        QStringLiteral("N"));
    const QCommandLineOption timeout(
        QStringLiteral("timeout"),
        tr("Seconds one request may take; a link that never answers costs this once."),
        tr("SECONDS"));
    const QCommandLineOption maxRetryWait(
        QStringLiteral("max-retry-wait"),
        tr("The longest Retry-After waited for (default 60); a link answered 429 or "
           "503 that asks for more is Bad at once as rate limited."),
        tr("SECONDS"));
    const QCommandLineOption ignoreBlocked(
        QStringLiteral("ignore-blocked"),
        tr("Links the site's bot protection answered stay Bad but leave the exit "
           "status alone."));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   tr("No line per link and no progress; only the final line."));
    const QCommandLineOption schedule(
        QStringLiteral("schedule"),
        tr("Check the list daily or weekly with a systemd user timer, or no longer "
           "(off); nothing is checked now."),
        QStringLiteral("daily|weekly|off"));
    const QCommandLineOption notify(
        QStringLiteral("notify"),
        tr("A desktop notification when links went bad since the last check; "
           "clicking it opens the list in the window."));
    const QCommandLineOption browser(
        QStringLiteral("browser"),
        tr("Check the bookmarks a browser keeps, in every profile of it found: firefox, "
           "chromium, chrome, brave, edge, vivaldi, opera or all. Its files are only read."),
        tr("NAME"));
    const QCommandLineOption profile(QStringLiteral("profile"),
                                     tr("With --browser: only the profile of this name."),
                                     tr("NAME"));
    const QCommandLineOption listBrowsers(
        QStringLiteral("list-browsers"),
        tr("List the browser profiles found with their numbers of web bookmarks."));
    const QCommandLineOption userAgent(
        QStringLiteral("user-agent"),
        tr("The User-Agent to send in place of the built-in one (and of the UserAgent "
           "setting)."),
        tr("TEXT"));
    const QCommandLineOption sites(
        QStringLiteral("sites"),
        tr("The per-site options file (headers, cookies, logins, rates) to use in place of "
           "sites.ini in the settings folder; it must be readable by you alone."),
        tr("FILE"));
    parser.addOptions({all, dryRun, format, parallel, perHost, workers, timeout, maxRetryWait,
                       ignoreBlocked, quiet, schedule, notify});
    parser.addOptions({browser, profile, listBrowsers, userAgent, sites});
    const QCommandLineOption exportBookmarks(
        QStringLiteral("export-bookmarks"),
        tr("After the run, write the links as a bookmarks file every browser imports, in "
           "their folders with their titles, the bad ones in a folder of their own."),
        tr("FILE.html"));
    const QCommandLineOption withoutBad(QStringLiteral("without-bad"),
                                        tr("Leave the bad links out of --export-bookmarks."));
    parser.addOptions({exportBookmarks, withoutBad});
    HistoryOptions historyOptions;
    historyOptions.addTo(parser);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        tr("LISTFILE"),
        tr("The list file, or a browser's bookmarks export (HTML: every web link "
           "in it is checked, the file is only read); by default the current list "
           "of the settings."),
        tr("[LISTFILE]"));
    if (!parser.parse(arguments)) {
        return fail(parser.errorText());
    }
    if (parser.isSet(help)) {
        Print(stdout, parser.helpText());
        return AllGood;
    }
    if (parser.isSet(version)) {
        Print(stdout,
              QStringLiteral("tarnwick-check ") + QCoreApplication::applicationVersion() + u'\n');
        return AllGood;
    }
    if (parser.positionalArguments().size() > 1) {
        return fail(tr("only one list file may be given"));
    }
    if (const QString error = historyOptions.read(parser, !parser.positionalArguments().isEmpty());
        !error.isEmpty()) {
        return fail(error);
    }

    const HomeFolder home = CurrentHomeFolder();
    const SettingsValues settings = LoadSettings(home.settingsPath, home.defaultListFile);
    const SiteFileRead siteFile = parser.isSet(sites) ? ReadSiteOptions(parser.value(sites), true)
                                                      : ReadSiteOptions(SitesFilePath(home));
    if (siteFile.refused()) {
        return fail(siteFile.error);
    }
    RunOptions options = RunOptionsFrom(settings, siteFile.options);
    if (parser.isSet(userAgent)) {
        const QByteArray agent = parser.value(userAgent).trimmed().toUtf8();
        if (!UsableHeaderValue(agent)) {
            return fail(tr("--user-agent needs a text without control characters"));
        }
        options.userAgent = agent;
    }
    options.SingleLink = parser.isSet(all) ? 1 : 0;
    const QString formatText = parser.value(format);
    if (formatText != u"text" && formatText != u"json") {
        return fail(tr("--format must be text or json, not \"%1\"").arg(formatText));
    }
    m_json = formatText == u"json";
    if (parser.isSet(parallel) && !ReadCount(parser.value(parallel), options.parallel)) {
        return fail(tr("--parallel needs a whole number of at least 1"));
    }
    if (parser.isSet(perHost) && !ReadCount(parser.value(perHost), options.perHost)) {
        return fail(tr("--per-host needs a whole number of at least 1"));
    }
    if (parser.isSet(workers) && !ReadCount(parser.value(workers), options.workers)) {
        return fail(tr("--workers needs a whole number of at least 1"));
    }
    LowerTo(options.workers, MostWorkers(), QStringLiteral("--workers"),
            tr("at most 64 and twice the cores"));
    LowerTo(options.parallel, MostProbesForOpenFiles(),
            parser.isSet(parallel) ? QStringLiteral("--parallel") : tr("probes at once"),
            tr("as many as the open-file limit leaves room for"));
    if (parser.isSet(timeout)) {
        bool ok = false;
        const double seconds = parser.value(timeout).toDouble(&ok);
        // Any wait above 0 the user asks for, up to the longest the settings allow.
        const int maxSeconds = Setting(u"nWait").max / 1000;
        if (!ok || !(seconds > 0) || seconds > maxSeconds) {
            return fail(
                tr("--timeout needs a number of seconds above 0, at most %1").arg(maxSeconds));
        }
        options.waitMs = std::max(1, static_cast<int>(std::lround(seconds * 1000)));
    }
    if (parser.isSet(maxRetryWait)) {
        bool ok = false;
        const int seconds = parser.value(maxRetryWait).toInt(&ok);
        if (!ok || seconds < 0 || seconds > kMostRetryWaitSeconds) {
            return fail(tr("--max-retry-wait needs a whole number of seconds from 0 to %1")
                            .arg(kMostRetryWaitSeconds));
        }
        options.retry.maxWait = std::chrono::seconds(seconds);
    }
    m_exitOptions.ignoreBlocked = parser.isSet(ignoreBlocked);
    m_dryRun = parser.isSet(dryRun);
    if (parser.isSet(withoutBad) && !parser.isSet(exportBookmarks)) {
        return fail(tr("--without-bad goes with --export-bookmarks"));
    }
    if (parser.isSet(exportBookmarks)) {
        m_exportPath = parser.value(exportBookmarks);
        m_exportOptions.withoutBad = parser.isSet(withoutBad);
        if (m_exportPath.isEmpty()) {
            return fail(tr("--export-bookmarks needs a file name"));
        }
    }
    m_quiet = parser.isSet(quiet);
    m_exitOptions.failAfter = historyOptions.failAfter();
    m_useHistory = historyOptions.useHistory();
    m_historyPath = HistoryStore::DefaultPath(home);
    m_notify = parser.isSet(notify);
    if (historyOptions.isAction()) {
        const HistoryOptions::Outcome outcome =
            historyOptions.runAction(HistoryStore::DefaultPath(home), m_json);
        printOut(outcome.out);
        flushOut();
        if (!outcome.err.isEmpty()) {
            Print(stderr, QStringLiteral("tarnwick-check: ") + outcome.err + u'\n');
        }
        return outcome.exitCode;
    }

    if (parser.isSet(listBrowsers)) {
        qsizetype unreadable = 0;
        Print(stdout, BrowserListText(CurrentBrowserHome(), m_json, unreadable));
        return unreadable > 0 ? Failed : AllGood;
    }
    if (parser.isSet(profile) && !parser.isSet(browser)) {
        return fail(tr("--profile needs --browser"));
    }
    if (parser.isSet(browser)) {
        const QString name = parser.value(browser);
        if (!BrowserSource::knowsBrowser(name)) {
            return fail(tr("--browser must be one of %1 or all, not \"%2\"")
                            .arg(BrowserNames().join(QStringLiteral(", ")), name));
        }
        if (!parser.positionalArguments().isEmpty()) {
            return fail(tr("--browser takes no list file"));
        }
        QStringList problems;
        m_browser.emplace();
        const QString why =
            m_browser->load(CurrentBrowserHome(), name, parser.value(profile), problems);
        for (const QString& problem : std::as_const(problems)) {
            Print(stderr, QStringLiteral("tarnwick-check: ") + problem + u'\n');
        }
        if (!why.isEmpty()) {
            return fail(why);
        }
        if (m_browser->profileCount() == 0) {
            return Failed;  // each profile said why above
        }
        m_profilesUnread = !problems.isEmpty();
        if (!m_quiet) {
            Print(stderr, QStringLiteral("tarnwick-check: ") +
                              tr("%1 web links from %2 browser profiles; no browser file "
                                 "is written")
                                  .arg(QString::number(m_browser->linkCount()),
                                       QString::number(m_browser->profileCount())) +
                              u'\n');
        }
        m_total = m_browser->linkCount();
        return run(m_browser->runItems(), options);
    }

    m_fileName = parser.positionalArguments().value(0);
    if (m_fileName.isEmpty()) {
        m_fileName = settings.FileName.isEmpty() ? home.defaultListFile : settings.FileName;
    }
    if (!QFileInfo::exists(m_fileName)) {
        return fail(tr("%1: no such file").arg(m_fileName));
    }
    if (parser.isSet(schedule)) {
        const std::optional<ScheduleKind> kind = ParseSchedule(parser.value(schedule));
        if (!kind) {
            return fail(tr("--schedule must be daily, weekly or off, not \"%1\"")
                            .arg(parser.value(schedule)));
        }
        QString done;
        if (const QString error = ApplySchedule(CurrentScheduleContext(), m_fileName, *kind,
                                                parser.isSet(notify), done);
            !error.isEmpty()) {
            return fail(error);
        }
        Print(stdout, done + u'\n');
        return AllGood;
    }
    if (const QString why = NotAFile(m_fileName); !why.isEmpty()) {
        return fail(m_fileName + QStringLiteral(": ") + why);
    }
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return fail(m_fileName + QStringLiteral(": ") + file.errorString());
    }
    // Only a regular file gets here, so its start can be read and the file read again.
    const QByteArray start = file.read(kListSampleBytes);
    const bool whole = file.atEnd();
    const FileKind kind = ClassifyFile(start, whole);
    if (IsBrowserStore(kind)) {
        // A browser's own bookmarks: read (a database through a copy), never written.
        file.close();
        StoreRead read = ReadBrowserStore(m_fileName, kind);
        if (!read.ok()) {
            return fail(read.error);
        }
        m_bookmarks.emplace();
        m_bookmarks->load(std::move(read.scan));
        if (!m_quiet) {
            Print(stderr, QStringLiteral("tarnwick-check: ") +
                              tr("%1: read as a browser's bookmarks, %2 web links, %3 other "
                                 "links skipped; the file is not written")
                                  .arg(m_fileName, QString::number(m_bookmarks->linkCount()),
                                       QString::number(m_bookmarks->skipped())) +
                              u'\n');
        }
        m_total = m_bookmarks->linkCount();
        return run(m_bookmarks->runItems(), options);
    }
    // Written back only when it is sure to be a list: most of its lines are list lines
    // or addresses. Anything else (notes, a page of text) is checked only with --dry-run.
    if (const ListLineCount count = CountListLines(start, whole);
        !IsHtml(kind) && !m_dryRun && count.listLines * 2 < count.lines) {
        // One pass of arg(): a file name holding "%2" stays as it is.
        return fail(
            tr("%1: not checked: only %2 of its %3 lines are list lines "
               "or addresses, so it may not be a list and is not "
               "written; --dry-run checks it without writing")
                .arg(m_fileName, QString::number(count.listLines), QString::number(count.lines)));
    }
    m_keepOriginal = kind == FileKind::Binary;
    if (IsHtml(kind)) {
        // A browser's bookmarks export, or a saved page: its links are checked, and the
        // file stays as it is (writing a list over it would destroy it).
        if (file.size() > kMaxHtmlBytes) {
            return fail(tr("%1: too big for a bookmarks file").arg(m_fileName));
        }
        if (!file.seek(0)) {
            return fail(m_fileName + QStringLiteral(": ") + file.errorString());
        }
        m_bookmarks.emplace();
        m_bookmarks->load(ReadBookmarks(file.readAll(), &Interrupted));
        if (Interrupted()) {
            return ReadingInterrupted(m_fileName);
        }
        if (!m_quiet) {
            Print(stderr, QStringLiteral("tarnwick-check: ") +
                              tr("%1: read as HTML bookmarks, %2 web links, %3 other links "
                                 "skipped; the file is not written")
                                  .arg(m_fileName, QString::number(m_bookmarks->linkCount()),
                                       QString::number(m_bookmarks->skipped())) +
                              u'\n');
        }
    } else if (!file.seek(0) || !ReadCompactList(file, m_list, kListPieceBytes, &Interrupted)) {
        if (Interrupted()) {
            return ReadingInterrupted(m_fileName);
        }
        return fail(m_fileName + QStringLiteral(": ") + file.errorString());
    }
    file.close();

    // The run gets the URLs it will probe; an entry it only steps over carries none.
    QList<RunItem> range;
    range.reserve(m_list.size());
    for (qsizetype i = 0; i < m_list.size(); ++i) {
        const std::int32_t selected = m_list.selected(i);
        const bool probed = IsProbed(selected, options.SingleLink);
        range.append(
            RunItem{CompactLinkList::idOf(i), probed ? m_list.url(i) : QString(), selected});
        if (probed) {
            ++m_total;
        }
    }
    if (m_bookmarks) {
        // Every web link of the bookmarks, none of them in the list.
        range = m_bookmarks->runItems();
        m_total = range.size();
    }
    return run(std::move(range), options);
}

int CheckCommand::run(QList<RunItem> range, const RunOptions& options) {
    if (m_useHistory) {
        m_history.expect(range);
    }
    if (m_notify) {
        m_notifier = std::make_unique<RunNotifier>();
        if (QString why; !m_notifier->connect(why)) {
            // Said once, and the run goes on: the list gets its statuses all the same.
            Print(stderr,
                  QStringLiteral("tarnwick-check: ") +
                      tr("cannot notify (%1); the check goes on without a notification").arg(why) +
                      u'\n');
            m_notifier.reset();
        }
    }
    m_showProgress = !m_quiet && ::isatty(STDERR_FILENO) == 1;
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
}

void CheckCommand::cancelNow() {
    if (m_checker) {
        m_checker->cancelNow();
    }
}

void CheckCommand::onResults(const QList<LinkResult>& results) {
    if (m_notifier) {
        for (const LinkResult& r : results) {
            // Bookmarks carry no status of their own: each bad link there is news.
            const qsizetype index = m_bookmarks ? -1 : m_list.indexOfId(r.id);
            if (r.status == Bad && (index < 0 || m_list.status(index) != Bad)) {
                ++m_wentBad;
            }
        }
    }
    m_applied += ApplyResults(m_list, results);
    const qint64 checkedAt = QDateTime::currentMSecsSinceEpoch();
    for (const LinkResult& r : results) {
        ++m_done;
        if (!m_exportPath.isEmpty() && r.status == Bad) {
            m_badIds.insert(r.id);
        }
        const bool good = r.status == Good;
        ++(good ? m_good : m_bad);
        const UrlHistory history = m_history.note(r, checkedAt);
        if (CountsForExitStatus(r, history, m_exitOptions)) {
            ++m_badCounted;
        }
        if (m_json) {
            m_jsonResults.append({r, FieldsOf(history)});
        } else if (!m_quiet) {
            clearProgress();
            const QString http =
                r.httpStatus ? QString::number(r.httpStatus) : QStringLiteral("---");
            printOut((good ? QStringLiteral("Good ") : QStringLiteral("Bad  ")) + http + u' ');
            printOut(r.url);
            // Without the history (--no-history, or a file that cannot be used) the line
            // tells no history.
            const QString since = m_history.isOn() ? FailingSuffix(history) : QString();
            printOut(QStringLiteral("  ") + ReasonWithKind(r.reason, r.kind) + since + u'\n');
        }
    }
    flushOut();
    drawProgress(false);
}

void CheckCommand::onFinished(const QString& text, bool, bool cancelled) {
    clearProgress();
    if (const QString off = m_history.finish(); !off.isEmpty()) {
        printHistoryOff(off);
    }
    int code = cancelled ? Cancelled : (m_badCounted > 0 ? SomeBad : AllGood);
    if (m_profilesUnread && !cancelled) {
        code = Failed;
    }
    if (!m_dryRun && !m_bookmarks && !m_browser && m_applied > 0) {
        // Bytes the program did not write are kept in NAME.bak first, as the window keeps them.
        bool vouched = false;
        SaveResult saved = KeepForeignOriginal(m_fileName, m_keepOriginal, vouched);
        if (saved) {
            saved = SaveCompactList(m_list, m_fileName);
        }
        if (!saved) {
            Print(stderr, QStringLiteral("tarnwick-check: ") + saved.error + u'\n');
            code = Failed;
        }
    }
    if (!m_exportPath.isEmpty() && !exportBookmarks()) {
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
                {QLatin1StringView("status"),
                 r.status == Good ? QStringLiteral("Good") : QStringLiteral("Bad")},
                {QLatin1StringView("http"), qint64{r.httpStatus}},
                {QLatin1StringView("reason"), r.reason},
                {QLatin1StringView("kind"), KindName(r.kind)},
                {QLatin1StringView("ms"), static_cast<qint64>(r.elapsedMs)},
                {QLatin1StringView("final_url"), r.finalUrl},
                {QLatin1StringView("redirects"), qint64{r.redirects}},
            };
            AddHistoryFields(fields, history);
            if (m_bookmarks) {
                m_bookmarks->addFields(r.id, fields);
            }
            if (m_browser) {
                m_browser->addFields(r.id, fields);
            }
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
    if (m_notifier && m_wentBad > 0 && !cancelled) {
        m_notifier->notify(m_fileName, m_wentBad, m_bad, [this, code](const QString& error) {
            if (!error.isEmpty()) {
                Print(stderr, QStringLiteral("tarnwick-check: ") +
                                  tr("could not notify: %1").arg(error) + u'\n');
            }
            Q_EMIT done(code);
        });
        return;
    }
    Q_EMIT done(code);
}

bool CheckCommand::exportBookmarks() {
    QList<ExportLink> links;
    if (m_bookmarks) {
        links = m_bookmarks->exportLinks(m_badIds);
    } else if (m_browser) {
        links = m_browser->exportLinks(m_badIds);
    } else {
        links = ListExportLinks(m_list, m_historyPath, m_useHistory);
    }
    // The file the links were read from stays as it is: it is the user's own.
    if (const QString source = QFileInfo(m_fileName).canonicalFilePath();
        !source.isEmpty() && QFileInfo(m_exportPath).canonicalFilePath() == source) {
        Print(stderr, QStringLiteral("tarnwick-check: ") +
                          tr("%1: the links were read from this file; it is not written over")
                              .arg(m_exportPath) +
                          u'\n');
        return false;
    }
    m_exportOptions.checked = QDate::currentDate();
    const SaveResult saved = ExportBookmarks(m_exportPath, links, m_exportOptions);
    if (!saved) {
        Print(stderr, QStringLiteral("tarnwick-check: ") + saved.error + u'\n');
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
