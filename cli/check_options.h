#pragma once

#include "bookmarks_export.h"
#include "exit_status.h"
#include "history_options.h"
#include "home_folder.h"
#include "output_options.h"
#include "run_options.h"
#include "shard_option.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarnwick {

// What tarnwick-check's command line asks for, read and checked before anything is done.
struct CheckOptions {
    HomeFolder home;
    QString settingsList;  // the current list of the settings
    RunOptions run;
    ExitStatusOptions exit;
    HistoryOptions history;
    bool useHistory = true;  // read and write the history (not --no-history)
    QString historyPath;
    bool dryRun = false;
    bool useNewAddresses = false;  // --use-new-addresses
    // --max-age: a link Good in the history less than this long ago is not requested; 0: off
    qint64 maxAgeMs = 0;
    bool json = false;  // JSON on standard output
    // Each output of the run: the formats, and the files they are written to.
    QList<OutputChoice> outputs;
    bool stepSummary = false;  // --step-summary
    QStringList fromResults;   // --from-results: saved JSON lines to report from
    bool quiet = false;
    bool notify = false;
    QString exportPath;  // --export-bookmarks, else empty
    QString reportPath;  // --report, else empty
    ExportOptions exportOptions;
    bool listBrowsers = false;
    bool browserSet = false;
    QString browser;
    bool profileSet = false;
    QString profile;
    bool scheduleSet = false;
    QString schedule;
    QStringList listFiles;  // at most one
    Shard shard;            // --shard: the part of the links this run checks
    // --suggest: after the run, Bad links are looked up in this web archive
    bool suggest = false;
    QString archive;
};

// Reads the command line. Nothing when the program ends at once (--help, --version, a usage
// error), with `exitCode` set and what there was to say said.
std::optional<CheckOptions> ReadCheckOptions(const QStringList& arguments, int& exitCode);

}  // namespace tarnwick
