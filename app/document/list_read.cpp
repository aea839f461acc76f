/*
 * Turns an opened file into what the window loads: the open problem becomes a restore outcome, and
 * the entries of a loaded file pass through a temporary LinkList that sorts them.
 */
#include "list_read.h"

#include "link_list.h"

namespace tarnwick {

namespace {

RestoreOutcome OutcomeOf(const OpenedList& opened) {
    switch (opened.problem) {
        case OpenProblem::None:
            // An import opens without a problem yet counts as unreadable here, so its entries are
            // not handed on.
            return opened.isImport() ? RestoreOutcome::Unreadable : RestoreOutcome::Loaded;
        case OpenProblem::Missing:
        case OpenProblem::NotAFile:
            return RestoreOutcome::NoFile;
        case OpenProblem::Stopped:
            return RestoreOutcome::Stopped;
        case OpenProblem::Unreadable:
        case OpenProblem::NotHtml:
        case OpenProblem::TooBig:
        case OpenProblem::StoreUnreadable:
            break;
    }
    return RestoreOutcome::Unreadable;
}

}  // namespace

ListRead ListReadOf(OpenedList opened, int sortColumn, int sortDirection) {
    ListRead read;
    read.stamp = opened.stamp;
    read.outcome = OutcomeOf(opened);
    // Any other outcome returns early: only stamp and outcome are filled in, entries stay empty
    // and the sort fields stay 0.
    if (read.outcome != RestoreOutcome::Loaded) {
        return read;
    }
    read.binary = opened.kind == FileKind::Binary;
    LinkList list;
    list.replaceAll(std::move(opened.entries));
    list.SortData(sortColumn, sortDirection);
    read.entries = list.takeAll();
    read.sortColumn = sortColumn;
    read.sortDirection = sortDirection;
    return read;
}

ListRead ReadList(const QString& fileName, int sortColumn, int sortDirection,
                  const std::function<bool()>& stopped) {
    return ListReadOf(OpenListFile(fileName, ListForm::Entries, stopped), sortColumn,
                      sortDirection);
}

}  // namespace tarnwick
