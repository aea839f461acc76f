#pragma once

#include "bookmarks_export.h"
#include "exit_status.h"
#include "history_options.h"
#include "home_folder.h"
#include "run_options.h"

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
    bool json = false;
    bool quiet = false;
    bool notify = false;
    QString exportPath;  // --export-bookmarks, else empty
    ExportOptions exportOptions;
    bool listBrowsers = false;
    bool browserSet = false;
    QString browser;
    bool profileSet = false;
    QString profile;
    bool scheduleSet = false;
    QString schedule;
    QStringList listFiles;  // at most one
    // --suggest: after the run, Bad links are looked up in this web archive
    bool suggest = false;
    QString archive;
};

// Reads the command line. Nothing when the program ends at once (--help, --version, a usage
// error), with `exitCode` set and what there was to say said.
std::optional<CheckOptions> ReadCheckOptions(const QStringList& arguments, int& exitCode);

}  // namespace tarnwick
