#include "check_options.h"

#include "archive_lookup.h"
#include "bookmarks_export.h"
#include "check_command.h"
#include "cli_print.h"
#include "core_dumps.h"
#include "curl_prober.h"
#include "history_store.h"
#include "recent_links.h"
#include "report_page.h"
#include "settings_file.h"
#include "settings_table.h"
#include "site_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <algorithm>
#include <cmath>
#include <thread>

namespace tarnwick {

namespace {

std::optional<CheckOptions> Fail(int& exitCode, const QString& message) {
    PrintProblem(message);
    exitCode = CheckCommand::Failed;
    return std::nullopt;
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
    PrintProblem(CheckCommand::tr("%1 %2 lowered to %3 (%4)")
                     .arg(what, QString::number(value), QString::number(most), why));
    value = most;
}

}  // namespace

std::optional<CheckOptions> ReadCheckOptions(const QStringList& arguments, int& exitCode) {
    QCommandLineParser parser;
    parser.setApplicationDescription(CheckCommand::tr(
        "Checks the links of a Tarnwick list file and writes their statuses back.\n"
        "Exit status: 0 no checked link is bad, 1 some are, 2 usage or file error, "
        "130 cancelled.\n"
        "Ctrl+C starts nothing new and lets the checks under way finish; a second "
        "Ctrl+C gives those up. Either way the results so far are written."));
    const QCommandLineOption all(
        QStringLiteral("all"), CheckCommand::tr("Check every entry, not only the selected ones."));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"),
                                    CheckCommand::tr("Do not write the statuses back."));
    const QCommandLineOption format(
        QStringLiteral("format"),
        CheckCommand::tr("Output format: text, json, jsonl, csv, markdown, junit, sarif or "
                         "github; each --format with an --output after it is one more output."),
        QStringLiteral("FORMAT"), QStringLiteral("text"));
    const QCommandLineOption output(
        QStringLiteral("output"),
        CheckCommand::tr("Write the --format given before it to this file (replaced whole at "
                         "the end) while the text goes to the terminal."),
        CheckCommand::tr("FILE"));
    const QCommandLineOption stepSummary(
        QStringLiteral("step-summary"),
        CheckCommand::tr("Add a Markdown summary of the run to the file GITHUB_STEP_SUMMARY "
                         "names, when it is set (GitHub Actions)."));
    const QCommandLineOption fromResults(
        QStringLiteral("from-results"),
        CheckCommand::tr("Check nothing: make the outputs from JSON lines saved by --format "
                         "jsonl (more files may follow as arguments; they are merged)."),
        CheckCommand::tr("FILE.jsonl"));
    const QCommandLineOption parallel(QStringLiteral("parallel"),
                                      CheckCommand::tr("Probes at once."), QStringLiteral("N"));
    const QCommandLineOption perHost(QStringLiteral("per-host"),
                                     CheckCommand::tr("Probes at once to one host."),
                                     QStringLiteral("N"));
    const QCommandLineOption workers(
        QStringLiteral("workers"),
        CheckCommand::tr("Threads the probes are spread over (default: as the machine allows)."),
        QStringLiteral("N"));
    const QCommandLineOption timeout(
        QStringLiteral("timeout"),
        CheckCommand::tr(
            "Seconds one request may take; a link that never answers costs this once."),
        CheckCommand::tr("SECONDS"));
    const QCommandLineOption maxRetryWait(
        QStringLiteral("max-retry-wait"),
        CheckCommand::tr("The longest Retry-After waited for (default 60); a link answered 429 or "
                         "503 that asks for more is Bad at once as rate limited."),
        CheckCommand::tr("SECONDS"));
    const QCommandLineOption ignoreBlocked(
        QStringLiteral("ignore-blocked"),
        CheckCommand::tr("Links the site's bot protection answered stay Bad but leave the exit "
                         "status alone."));
    const QCommandLineOption quiet(
        QStringLiteral("quiet"),
        CheckCommand::tr("No line per link and no progress; only the final line."));
    const QCommandLineOption schedule(
        QStringLiteral("schedule"),
        CheckCommand::tr("Check the list daily or weekly with a systemd user timer, or no longer "
                         "(off); nothing is checked now."),
        QStringLiteral("daily|weekly|off"));
    const QCommandLineOption notify(
        QStringLiteral("notify"),
        CheckCommand::tr("A desktop notification when links went bad since the last check; "
                         "clicking it opens the list in the window."));
    const QCommandLineOption browser(
        QStringLiteral("browser"),
        CheckCommand::tr(
            "Check the bookmarks a browser keeps, in every profile of it found: firefox, "
            "chromium, chrome, brave, edge, vivaldi, opera or all. Its files are only read."),
        CheckCommand::tr("NAME"));
    const QCommandLineOption profile(
        QStringLiteral("profile"),
        CheckCommand::tr("With --browser: only the profile of this name."),
        CheckCommand::tr("NAME"));
    const QCommandLineOption listBrowsers(
        QStringLiteral("list-browsers"),
        CheckCommand::tr("List the browser profiles found with their numbers of web bookmarks."));
    const QCommandLineOption userAgent(
        QStringLiteral("user-agent"),
        CheckCommand::tr(
            "The User-Agent to send in place of the built-in one (and of the UserAgent "
            "setting)."),
        CheckCommand::tr("TEXT"));
    const QCommandLineOption sites(
        QStringLiteral("sites"),
        CheckCommand::tr(
            "The per-site options file (headers, cookies, logins, rates) to use in place of "
            "sites.ini in the settings folder; it must be readable by you alone."),
        CheckCommand::tr("FILE"));
    parser.addOptions({all, dryRun, format, parallel, perHost, workers, timeout, maxRetryWait,
                       ignoreBlocked, quiet, schedule, notify});
    parser.addOptions({browser, profile, listBrowsers, userAgent, sites});
    const QCommandLineOption exportBookmarks(
        QStringLiteral("export-bookmarks"),
        CheckCommand::tr(
            "After the run, write the links as a bookmarks file every browser imports, in "
            "their folders with their titles, the bad ones in a folder of their own."),
        CheckCommand::tr("FILE.html"));
    const QCommandLineOption withoutBad(
        QStringLiteral("without-bad"),
        CheckCommand::tr("Leave the bad links out of --export-bookmarks."));
    parser.addOptions({exportBookmarks, withoutBad});
    const QCommandLineOption maxAge(
        QStringLiteral("max-age"),
        CheckCommand::tr("Links Good in the history less than AGE ago (30m, 12h, 1d) are not "
                         "requested: they keep their status, kind recent."),
        CheckCommand::tr("AGE"));
    parser.addOption(maxAge);
    const QCommandLineOption useNewAddresses(
        QStringLiteral("use-new-addresses"),
        CheckCommand::tr("In a list file, a link Good through permanent redirects (301, 308) "
                         "takes the address they ended on; the list is kept in LISTFILE.bak "
                         "first, and each change is printed."));
    parser.addOption(useNewAddresses);
    const QCommandLineOption shard(
        QStringLiteral("shard"),
        CheckCommand::tr("Check only the links whose host falls in part K of N, for a list "
                         "split across machines; auto/N takes K from JOB_COMPLETION_INDEX or "
                         "SLURM_ARRAY_TASK_ID (counted from 0)."),
        QStringLiteral("K/N"));
    parser.addOption(shard);
    const QCommandLineOption report(
        QStringLiteral("report"),
        CheckCommand::tr("After the run, write a report page: one HTML file with the summary by "
                         "kind, a chart of the history's runs and the Bad links."),
        CheckCommand::tr("FILE.html"));
    parser.addOption(report);
    parser.addOptions({output, stepSummary, fromResults});
    const QCommandLineOption suggest(
        QStringLiteral("suggest"),
        CheckCommand::tr("After the run, look the Bad links up in a web archive (the ArchiveUrl "
                         "setting, by default the Wayback Machine) for a copy from when they "
                         "still worked; this sends their addresses to the archive."));
    parser.addOption(suggest);
    CheckOptions o;
    HistoryOptions& historyOptions = o.history;
    historyOptions.addTo(parser);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        CheckCommand::tr("LISTFILE"),
        CheckCommand::tr("The list file, or a browser's bookmarks export (HTML: every web link "
                         "in it is checked, the file is only read); by default the current list "
                         "of the settings."),
        CheckCommand::tr("[LISTFILE]"));
    if (!parser.parse(arguments)) {
        return Fail(exitCode, parser.errorText());
    }
    if (parser.isSet(help)) {
        Print(stdout, parser.helpText());
        exitCode = CheckCommand::AllGood;
        return std::nullopt;
    }
    if (parser.isSet(version)) {
        Print(stdout,
              QStringLiteral("tarnwick-check ") + QCoreApplication::applicationVersion() + u'\n');
        exitCode = CheckCommand::AllGood;
        return std::nullopt;
    }
    if (parser.isSet(fromResults)) {
        o.fromResults = parser.values(fromResults) + parser.positionalArguments();
    }
    if (o.fromResults.isEmpty() && parser.positionalArguments().size() > 1) {
        return Fail(exitCode, CheckCommand::tr("only one list file may be given"));
    }
    if (const QString error = historyOptions.read(parser, !parser.positionalArguments().isEmpty());
        !error.isEmpty()) {
        return Fail(exitCode, error);
    }

    o.home = CurrentHomeFolder();
    const HomeFolder& home = o.home;
    QString settingsProblem;
    const SettingsValues settings =
        LoadSettings(home.settingsPath, home.defaultListFile, &settingsProblem);
    if (!settingsProblem.isEmpty()) {
        // Said, and the run goes on with the default settings.
        PrintProblem(settingsProblem);
    }
    o.settingsList = settings.FileName;
    const SiteFileRead siteFile = parser.isSet(sites) ? ReadSiteOptions(parser.value(sites), true)
                                                      : ReadSiteOptions(SitesFilePath(home));
    // From here on the process holds the site passwords and cookies.
    KeepMemoryPrivate();
    if (siteFile.refused()) {
        return Fail(exitCode, siteFile.error);
    }
    o.run = RunOptionsFrom(settings, siteFile.options);
    if (parser.isSet(suggest)) {
        const std::optional<QString> archive = ArchiveRoot(settings);
        if (!archive) {
            return Fail(exitCode,
                        CheckCommand::tr("the ArchiveUrl setting is no http or https address"));
        }
        o.suggest = true;
        o.archive = *archive;
    }
    RunOptions& options = o.run;
    if (parser.isSet(userAgent)) {
        const QByteArray agent = parser.value(userAgent).trimmed().toUtf8();
        if (!UsableHeaderValue(agent)) {
            return Fail(exitCode,
                        CheckCommand::tr("--user-agent needs a text without control characters"));
        }
        options.userAgent = agent;
    }
    options.SingleLink = parser.isSet(all) ? 1 : 0;
    if (const QString error = ReadOutputChoices(arguments, o.outputs); !error.isEmpty()) {
        return Fail(exitCode, error);
    }
    o.json = std::any_of(o.outputs.cbegin(), o.outputs.cend(), [](const OutputChoice& choice) {
        return choice.path.isEmpty() && choice.format == OutputFormat::Json;
    });
    o.stepSummary = parser.isSet(stepSummary);
    {
        // Refused before a single link is checked, not after the whole run.
        QStringList inputs = o.fromResults;
        if (o.fromResults.isEmpty() && !parser.isSet(browser)) {
            inputs.append(parser.positionalArguments().value(
                0, settings.FileName.isEmpty() ? home.defaultListFile : settings.FileName));
        }
        if (const QString why = OutputRefusal(o.outputs, inputs); !why.isEmpty()) {
            return Fail(exitCode, why);
        }
    }
    if (parser.isSet(parallel) && !ReadCount(parser.value(parallel), options.parallel)) {
        return Fail(exitCode, CheckCommand::tr("--parallel needs a whole number of at least 1"));
    }
    if (parser.isSet(perHost) && !ReadCount(parser.value(perHost), options.perHost)) {
        return Fail(exitCode, CheckCommand::tr("--per-host needs a whole number of at least 1"));
    }
    if (parser.isSet(workers) && !ReadCount(parser.value(workers), options.workers)) {
        return Fail(exitCode, CheckCommand::tr("--workers needs a whole number of at least 1"));
    }
    LowerTo(options.workers, MostWorkers(), QStringLiteral("--workers"),
            CheckCommand::tr("at most 64 and twice the cores"));
    LowerTo(
        options.parallel, MostProbesForOpenFiles(),
        parser.isSet(parallel) ? QStringLiteral("--parallel") : CheckCommand::tr("probes at once"),
        CheckCommand::tr("as many as the open-file limit leaves room for"));
    if (parser.isSet(timeout)) {
        bool ok = false;
        const double seconds = parser.value(timeout).toDouble(&ok);
        // Any wait above 0 the user asks for, up to the longest the settings allow.
        const int maxSeconds = Setting(u"nWait").max / 1000;
        if (!ok || !(seconds > 0) || seconds > maxSeconds) {
            return Fail(exitCode,
                        CheckCommand::tr("--timeout needs a number of seconds above 0, at most %1")
                            .arg(maxSeconds));
        }
        options.waitMs = std::max(1, static_cast<int>(std::lround(seconds * 1000)));
    }
    if (parser.isSet(maxRetryWait)) {
        bool ok = false;
        const int seconds = parser.value(maxRetryWait).toInt(&ok);
        if (!ok || seconds < 0 || seconds > kMostRetryWaitSeconds) {
            return Fail(
                exitCode,
                CheckCommand::tr("--max-retry-wait needs a whole number of seconds from 0 to %1")
                    .arg(kMostRetryWaitSeconds));
        }
        options.retry.maxWait = std::chrono::seconds(seconds);
    }
    o.exit.ignoreBlocked = parser.isSet(ignoreBlocked);
    o.dryRun = parser.isSet(dryRun);
    if (parser.isSet(withoutBad) && !parser.isSet(exportBookmarks)) {
        return Fail(exitCode, CheckCommand::tr("--without-bad goes with --export-bookmarks"));
    }
    if (parser.isSet(exportBookmarks)) {
        o.exportPath = parser.value(exportBookmarks);
        o.exportOptions.withoutBad = parser.isSet(withoutBad);
        if (o.exportPath.isEmpty()) {
            return Fail(exitCode, CheckCommand::tr("--export-bookmarks needs a file name"));
        }
        // Refused before a single link is checked, not after the whole run.
        if (const QString why = ExportTargetRefusal(o.exportPath); !why.isEmpty()) {
            return Fail(exitCode, why);
        }
    }
    if (parser.isSet(maxAge)) {
        const std::optional<qint64> age = ParseMaxAge(parser.value(maxAge));
        if (!age) {
            return Fail(exitCode,
                        CheckCommand::tr("--max-age needs minutes, hours or days: 30m, 12h, 1d"));
        }
        if (!historyOptions.useHistory()) {
            return Fail(
                exitCode,
                CheckCommand::tr("--max-age needs the history, which --no-history leaves out"));
        }
        o.maxAgeMs = *age;
    }
    o.useNewAddresses = parser.isSet(useNewAddresses);
    if (parser.isSet(report)) {
        o.reportPath = parser.value(report);
        if (o.reportPath.isEmpty()) {
            return Fail(exitCode, CheckCommand::tr("--report needs a file name"));
        }
        // Refused before a single link is checked: only a report page is written over.
        if (const QString why = ReportTargetRefusal(o.reportPath); !why.isEmpty()) {
            return Fail(exitCode, why);
        }
        for (const OutputChoice& choice : std::as_const(o.outputs)) {
            if (!choice.path.isEmpty() && QFileInfo(choice.path).absoluteFilePath() ==
                                              QFileInfo(o.reportPath).absoluteFilePath()) {
                return Fail(exitCode,
                            CheckCommand::tr("--report and --output name the same file: %1")
                                .arg(o.reportPath));
            }
        }
    }
    if (parser.isSet(shard)) {
        QString why;
        const std::optional<Shard> part =
            ReadShard(parser.value(shard), QProcessEnvironment::systemEnvironment(), why);
        if (!part) {
            return Fail(exitCode, why);
        }
        o.shard = *part;
    }
    o.quiet = parser.isSet(quiet);
    o.exit.failAfter = historyOptions.failAfter();
    o.useHistory = historyOptions.useHistory();
    o.historyPath = HistoryStore::DefaultPath(home);
    o.notify = parser.isSet(notify);
    o.listBrowsers = parser.isSet(listBrowsers);
    o.browserSet = parser.isSet(browser);
    o.browser = parser.value(browser);
    o.profileSet = parser.isSet(profile);
    o.profile = parser.value(profile);
    o.scheduleSet = parser.isSet(schedule);
    o.schedule = parser.value(schedule);
    o.listFiles = parser.positionalArguments();
    return o;
}

}  // namespace tarnwick
