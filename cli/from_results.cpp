/*
 * Turns saved result lines back into outputs and an exit status without requesting a link. The
 * outputs are opened first, then each record read from the files goes through one callback that
 * adds to the totals and hands the record to the outputs and, if asked for, the report. The
 * outputs are finished only after the last file, because their closing text needs the totals.
 * Trouble with one file is remembered in a flag and does not stop the rest from being used.
 */
#include "from_results.h"

#include "check_command.h"
#include "cli_print.h"
#include "exit_status.h"
#include "result_kind.h"
#include "results_reader.h"
#include "run_report.h"
#include "run_texts.h"

#include <QDir>
#include <QProcessEnvironment>

namespace tarnwick {

QString OpenOutputs(RunOutputs& outputs, const CheckOptions& options, SinkSettings settings,
                    const TextOut& standardOutput) {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    settings.workingFolder = QDir::currentPath();
    settings.workspace =
        environment.value(QStringLiteral("GITHUB_WORKSPACE"), settings.workingFolder);
    // Empty unless --step-summary was given and the environment names a file.
    const QString stepSummary =
        options.stepSummary ? environment.value(QStringLiteral("GITHUB_STEP_SUMMARY")) : QString();
    return outputs.open(options.outputs, settings, standardOutput, stepSummary);
}

int ReportFromResults(const CheckOptions& options) {
    RunOutputs outputs;
    bool outClosed = false;
    const auto standardOutput = [&outClosed](QStringView text) {
        // After the first short write the remaining text is dropped, while reading, counting and
        // the other outputs go on.
        if (!outClosed && !Print(stdout, text)) {
            outClosed = true;
        }
    };
    SinkSettings settings;
    settings.quiet = options.quiet;
    if (const QString error = OpenOutputs(outputs, options, settings, standardOutput);
        !error.isEmpty()) {
        PrintProblem(error);
        return CheckCommand::Failed;
    }
    RunReport report;
    qint64 order = 0;
    qint64 checked = 0;
    qint64 bad = 0;
    qint64 badCounted = 0;
    bool failed = false;
    // A copy, because historyKnown is set anew for each record.
    ExitStatusOptions exitOptions = options.exit;
    const auto take = [&](const ResultRecord& record) {
        // Totals count places in the lists, not distinct links: a Bad record with 3 positions adds
        // 3 to both checked and bad. One without positions still counts as 1.
        const qint64 places = std::max<qint64>(1, record.positions.size());
        checked += places;
        LinkResult result;
        result.status = record.good ? Good : Bad;
        // A kind name that is not recognised becomes Other, so the record is still counted.
        result.kind = KindOfName(record.kind).value_or(ResultKind::Other);
        UrlHistory history;
        history.failuresInARow = record.failuresInARow;
        // A saved result tells the history as of its run, where that run kept one: --fail-after
        // goes by it.
        exitOptions.historyKnown = record.checkedAt != 0;
        if (!record.good) {
            bad += places;
        }
        // With --fail-after 3, a Bad record with a streak of 2 adds to bad but not here; with
        // checkedAt 0 it adds to both.
        if (CountsForExitStatus(result, history, exitOptions)) {
            badCounted += places;
        }
        outputs.add(record);
        if (!options.reportPath.isEmpty()) {
            report.add(record);
        }
    };
    for (const QString& path : options.fromResults) {
        const ResultLinesRead read = ReadResultLines(path, take, order);
        if (!read.error.isEmpty()) {
            PrintProblem(path + QStringLiteral(": ") + read.error);
            failed = true;
        }
        if (read.badLines > 0) {
            PrintProblem(
                CheckCommand::tr("%1:%2: not a line of tarnwick-check's JSON lines; %3 "
                                 "such lines in the file, the others are used")
                    .arg(path, QString::number(read.firstBadLine), QString::number(read.badLines)));
            failed = true;
        }
    }
    const QString text = CompletionText(checked, bad);
    if (!outputs.finish(ResultSummary{text, false})) {
        failed = true;
    }
    // The chart draws this machine's history, when it has one: the runs that made the
    // results may have been elsewhere.
    if (!options.reportPath.isEmpty() &&
        !report.write(options.reportPath, QString(),
                      options.useHistory ? options.historyPath : QString())) {
        failed = true;
    }
    // The closing line goes to standard error only when no text output on standard output carries
    // it.
    if (!outputs.textOnStandardOutput() && !options.quiet) {
        Print(stderr, text + u'\n');
    }
    if (!outClosed) {
        std::fflush(stdout);
    }
    // A failure outranks Bad links: with both, the status is Failed, though the outputs hold
    // whatever could be read.
    if (failed) {
        return CheckCommand::Failed;
    }
    return badCounted > 0 ? CheckCommand::SomeBad : CheckCommand::AllGood;
}

}  // namespace tarnwick
