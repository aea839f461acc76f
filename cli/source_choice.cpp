#include "source_choice.h"

#include "bookmarks_source.h"
#include "browser_source.h"
#include "check_command.h"
#include "cli_print.h"
#include "interrupt_signal.h"
#include "list_file_source.h"
#include "list_open.h"

namespace tarnwick {

namespace {

std::unique_ptr<LinkSource> Fail(int& exitCode, const QString& message) {
    PrintProblem(message);
    exitCode = CheckCommand::Failed;
    return nullptr;
}

// Ctrl+C during the reading, which comes before the event loop that reads it: it waits as
// pending until then.
bool Interrupted() {
    return InterruptSignal::pending();
}

// What could not be read of `fileName`, said as the checker says it.
std::unique_ptr<LinkSource> NotRead(const OpenedList& opened, const QString& fileName,
                                    int& exitCode) {
    switch (opened.problem) {
        case OpenProblem::Missing:
            return Fail(exitCode, CheckCommand::tr("%1: no such file").arg(fileName));
        case OpenProblem::StoreUnreadable:
            return Fail(exitCode, opened.error);
        case OpenProblem::TooBig:
            return Fail(exitCode,
                        CheckCommand::tr("%1: too big for a bookmarks file").arg(fileName));
        case OpenProblem::NotHtml:
            return Fail(exitCode, CheckCommand::tr("%1: not an HTML file; a file of that name "
                                                   "is never taken for a list")
                                      .arg(fileName));
        case OpenProblem::Stopped:
            // The file was only read, and nothing is written.
            PrintProblem(
                CheckCommand::tr("%1: reading interrupted; nothing written").arg(fileName));
            exitCode = CheckCommand::Cancelled;
            return nullptr;
        case OpenProblem::None:
        case OpenProblem::NotAFile:
        case OpenProblem::Unreadable:
            break;
    }
    return Fail(exitCode, fileName + QStringLiteral(": ") + opened.error);
}

}  // namespace

std::unique_ptr<LinkSource> BrowserSourceFor(const CheckOptions& options, int& exitCode) {
    const QString& name = options.browser;
    if (!BrowserSource::knowsBrowser(name)) {
        return Fail(exitCode, CheckCommand::tr("--browser must be one of %1 or all, not \"%2\"")
                                  .arg(BrowserNames().join(QStringLiteral(", ")), name));
    }
    if (!options.listFiles.isEmpty()) {
        return Fail(exitCode, CheckCommand::tr("--browser takes no list file"));
    }
    QStringList problems;
    auto browser = std::make_unique<BrowserSource>();
    const QString why = browser->load(CurrentBrowserHome(), name, options.profile, problems);
    for (const QString& problem : std::as_const(problems)) {
        PrintProblem(problem);
    }
    if (!why.isEmpty()) {
        return Fail(exitCode, why);
    }
    if (browser->profileCount() == 0) {
        exitCode = CheckCommand::Failed;  // each profile said why above
        return nullptr;
    }
    if (!options.quiet) {
        PrintProblem(CheckCommand::tr("%1 web links from %2 browser profiles; no browser file "
                                      "is written")
                         .arg(QString::number(browser->linkCount()),
                              QString::number(browser->profileCount())));
    }
    return browser;
}

std::unique_ptr<LinkSource> FileSourceFor(const CheckOptions& options, const QString& fileName,
                                          int& exitCode) {
    OpenedList opened = OpenListFile(fileName, ListForm::Compact, &Interrupted);
    if (!opened.ok()) {
        return NotRead(opened, fileName, exitCode);
    }
    if (opened.isImport()) {
        // A browser's bookmarks export, a saved page or a browser's own store: its links are
        // checked, and the file stays as it is (writing a list over it would destroy it).
        auto bookmarks = std::make_unique<BookmarksSource>(fileName);
        bookmarks->load(std::move(opened.bookmarks));
        if (!options.quiet) {
            const QString text = IsBrowserStore(opened.kind)
                                     ? CheckCommand::tr(
                                           "%1: read as a browser's bookmarks, %2 web links, %3 "
                                           "other links skipped; the file is not written")
                                     : CheckCommand::tr(
                                           "%1: read as HTML bookmarks, %2 web links, %3 other "
                                           "links skipped; the file is not written");
            PrintProblem(text.arg(fileName, QString::number(bookmarks->linkCount()),
                                  QString::number(bookmarks->skipped())));
        }
        return bookmarks;
    }
    // Written back only when it is sure to be a list: most of its lines are list lines
    // or addresses. Anything else (notes, a page of text) is checked only with --dry-run.
    const ListLineCount count = opened.lines;
    const bool mostlyListLines = count.listLines * 2 >= count.lines;
    if (!options.dryRun && !mostlyListLines) {
        // One pass of arg(): a file name holding "%2" stays as it is.
        return Fail(exitCode, CheckCommand::tr("%1: not checked: only %2 of its %3 lines are "
                                               "list lines or addresses, so it may not be a "
                                               "list and is not written; --dry-run checks it "
                                               "without writing")
                                  .arg(fileName, QString::number(count.listLines),
                                       QString::number(count.lines)));
    }
    if (mostlyListLines && count.onlyAddresses()) {
        // Plain addresses, with no ticks to honour: every one is checked, and the file stays
        // as the person wrote it. The window makes a list of it.
        auto addresses = std::make_unique<ListFileSource>(
            fileName, std::move(opened), options.run.SingleLink, options.historyPath,
            options.useHistory, ListUse::OnlyRead);
        if (!options.quiet) {
            PrintProblem(CheckCommand::tr("%1: read as plain addresses, %2 of them; the file is "
                                          "not written. To keep their statuses, open it in "
                                          "Tarnwick and save it as a list")
                             .arg(fileName, QString::number(addresses->probedCount())));
        }
        return addresses;
    }
    auto list = std::make_unique<ListFileSource>(
        fileName, std::move(opened), options.run.SingleLink, options.historyPath,
        options.useHistory, options.dryRun ? ListUse::DryRun : ListUse::WriteBack);
    list->setUseNewAddresses(options.useNewAddresses);
    if (list->probedCount() == 0 && list->entryCount() > 0) {
        // A run that checks nothing says so: it is not a pass.
        PrintProblem(CheckCommand::tr("No entry is ticked (%1 entries); --all checks every one")
                         .arg(list->entryCount()));
    }
    return list;
}

}  // namespace tarnwick
