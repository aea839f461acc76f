/*
 * The undoable steps on the link list, each a QUndoCommand that changes the list through its
 * model. Pushing a step on a QUndoStack calls redo at once, so most steps do the real work in
 * their first redo and record what it changed; later calls replay that record instead of deciding
 * anew. The records mostly name entries by row number. They hold only while steps are undone and
 * redone in strict order, so that each one finds the rows as it left them.
 */
#include "list_commands.h"

#include "link_list.h"
#include "list_document.h"

#include <QCoreApplication>

#include <utility>

namespace tarnwick {

namespace {

// Ids stay with their entries when rows move, so a list of them describes an order that can be
// restored later.
QList<EntryId> IdsInOrder(const LinkList& list) {
    QList<EntryId> ids;
    ids.reserve(list.size());
    for (const LinkEntry& entry : list.entries()) {
        ids.append(entry.Id);
    }
    return ids;
}

}  // namespace

// --- Remove, Remove Duplicates ---

RemoveEntriesCommand::RemoveEntriesCommand(LinkTableModel& model, Kind kind)
    : QUndoCommand(kind == Kind::Selected
                       ? QCoreApplication::translate("ListCommands", "Remove")
                       : QCoreApplication::translate("ListCommands", "Remove Duplicates")),
      m_model(model),
      m_kind(kind) {}

// Until the first redo m_rows holds the rows asked for; after it, the rows that were really taken.
RemoveEntriesCommand::RemoveEntriesCommand(LinkTableModel& model, QList<int> rows)
    : QUndoCommand(QCoreApplication::translate("ListCommands", "Remove")),
      m_model(model),
      m_kind(Kind::Rows),
      m_rows(std::move(rows)) {}

void RemoveEntriesCommand::redo() {
    if (m_done) {
        // Takes the recorded rows instead of asking for ticks or duplicates again, as those may no
        // longer pick the same entries.
        m_taken = m_model.takeRows(m_rows);
        return;
    }
    m_done = true;
    // The rows are shown anew even when nothing goes; then there is no step to undo.
    switch (m_kind) {
        case Kind::Selected:
            m_taken = m_model.RemoveSelected();
            break;
        case Kind::Duplicates:
            m_taken = m_model.RemoveDuplicates();
            break;
        case Kind::Rows:
            // Empties m_rows as it hands them over, so that the loop below fills it from what was
            // taken and does not add to the request.
            m_taken = m_model.takeRows(std::exchange(m_rows, {}));
            break;
    }
    if (m_taken.isEmpty()) {
        // The undo stack deletes an obsolete step instead of keeping it, so Undo never meets a
        // removal that removed nothing.
        setObsolete(true);
        return;
    }
    m_rows.reserve(m_taken.size());
    for (const TakenEntry& taken : m_taken) {
        m_rows.append(taken.row);
    }
}

void RemoveEntriesCommand::undo() {
    // The entries go back to the model and m_taken is left empty until the next redo fills it
    // again. An entry is thus held either by the list or by this step.
    m_model.putBack(std::exchange(m_taken, {}));
}

// --- Append, New Link ---

InsertEntriesCommand::InsertEntriesCommand(LinkTableModel& model, QList<LinkEntry> entries)
    : QUndoCommand(QCoreApplication::translate("ListCommands", "Append")),
      m_model(model),
      m_entries(std::move(entries)) {}

InsertEntriesCommand::InsertEntriesCommand(LinkTableModel& model, QString url)
    : QUndoCommand(QCoreApplication::translate("ListCommands", "New Link")),
      m_model(model),
      m_newLink(true),
      m_url(std::move(url)) {}

void InsertEntriesCommand::redo() {
    if (m_done) {
        // Puts back the very entries that undo took out, in the same place, and so does not create
        // or append them a second time.
        m_model.insertEntries(m_row, std::exchange(m_entries, {}));
        return;
    }
    m_done = true;
    if (m_newLink) {
        // The new link is expected at row 0, where its URL is read and set just below; undo takes
        // that one row.
        m_row = 0;
        m_count = 1;
        m_model.addNewLink();
        // Skips a needless change when the new link already has the wanted URL.
        if (m_url != m_model.list().at(0).Url) {
            m_model.setUrl(0, m_url);
        }
        return;
    }
    // Must be read before the entries are handed over, which leaves m_entries empty.
    m_count = static_cast<int>(m_entries.size());
    // Appending shows every row anew, as a load does.
    m_row = m_model.appendEntries(std::exchange(m_entries, {}));
}

void InsertEntriesCommand::undo() {
    // Takes a run of neighbouring rows: with m_row 5 and m_count 3 these are rows 5, 6 and 7. What
    // it returns is kept for the next redo.
    m_entries = m_model.takeEntries(m_row, m_count);
}

// --- Edit URL ---

EditUrlCommand::EditUrlCommand(LinkTableModel& model, int row, QString url)
    : QUndoCommand(QCoreApplication::translate("ListCommands", "Edit URL")),
      m_model(model),
      m_row(row),
      m_old(model.list().at(row).Url),
      m_new(std::move(url)),
      m_oldStatus(model.list().at(row).Status),
      m_oldCheck(model.lastCheck(model.list().at(row).Id)) {}

void EditUrlCommand::redo() {
    m_model.setUrl(m_row, m_new);
    // The old status and verdict belong to the old address, so the row becomes unchecked and its
    // last check is dropped. The constructor saved both beforehand for undo.
    m_model.setStatuses({{m_row, Unknown}});
    m_model.dropLastCheck(m_model.list().at(m_row).Id);
}

void EditUrlCommand::undo() {
    m_model.setUrl(m_row, m_old);
    m_model.setStatuses({{m_row, m_oldStatus}});
    // An empty reason means there was no check to bring back.
    if (!m_oldCheck.reason.isEmpty()) {
        m_model.setLastCheck(m_model.list().at(m_row).Id, m_oldCheck);
    }
}

ReplaceUrlsCommand::ReplaceUrlsCommand(LinkTableModel& model, const QString& text,
                                       QList<std::pair<int, QString>> rowsAndUrls)
    : QUndoCommand(text), m_model(model), m_new(std::move(rowsAndUrls)) {
    // The old URLs are read when the step is made, not in redo, so the list must not change before
    // the step is pushed. The given rows must exist.
    m_old.reserve(m_new.size());
    for (const auto& [row, url] : std::as_const(m_new)) {
        m_old.append({row, model.list().at(row).Url});
    }
}

void ReplaceUrlsCommand::redo() {
    // Changes addresses only; unlike Edit URL, statuses and last checks are left alone.
    for (const auto& [row, url] : std::as_const(m_new)) {
        m_model.setUrl(row, url);
    }
}

void ReplaceUrlsCommand::undo() {
    for (const auto& [row, url] : std::as_const(m_old)) {
        m_model.setUrl(row, url);
    }
}

// --- marks and selection ---

SetFieldCommand::SetFieldCommand(LinkTableModel& model, const QString& text, EntryField field,
                                 Operation operation, std::int32_t value)
    : QUndoCommand(text), m_model(model), m_field(field), m_operation(operation), m_value(value) {}

// Like the other makers below, returns a new object that the caller owns until an undo stack takes
// it. The field named here decides which setter undo uses, so it must be the one the operation
// changes.
SetFieldCommand* SetFieldCommand::SelectAll(LinkTableModel& model, std::int32_t selected) {
    return new SetFieldCommand(model,
                               selected != 0
                                   ? QCoreApplication::translate("ListCommands", "Select All")
                                   : QCoreApplication::translate("ListCommands", "UnSelect All"),
                               EntryField::Selected, &LinkTableModel::SelectAll, selected);
}

// Here the value is a status to look for, while the field changed is the tick; redo therefore
// reads the written value back from the list.
SetFieldCommand* SetFieldCommand::SelectOnStatus(LinkTableModel& model, std::int32_t status) {
    return new SetFieldCommand(model,
                               QCoreApplication::translate("ListCommands", "Select by Status"),
                               EntryField::Selected, &LinkTableModel::SelectOnStatus, status);
}

SetFieldCommand* SetFieldCommand::SelectOnKind(LinkTableModel& model, std::int32_t kinds) {
    return new SetFieldCommand(model,
                               QCoreApplication::translate("ListCommands", "Select by Result"),
                               EntryField::Selected, &LinkTableModel::SelectOnKind, kinds);
}

SetFieldCommand* SetFieldCommand::MarkSelected(LinkTableModel& model, std::int32_t status) {
    return new SetFieldCommand(model, QCoreApplication::translate("ListCommands", "Set Status"),
                               EntryField::Status, &LinkTableModel::MarkSelected, status);
}

SetFieldCommand* SetFieldCommand::SelectBadInARow(LinkTableModel& model, std::int32_t checks) {
    return new SetFieldCommand(model,
                               QCoreApplication::translate("ListCommands", "Select Bad in a Row"),
                               EntryField::Selected, &LinkTableModel::SelectBadInARow, checks);
}

void SetFieldCommand::redo() {
    if (!m_done) {
        m_done = true;
        // The operation returns the rows it changed with their former values, which is all undo
        // needs.
        m_before = (m_model.*m_operation)(m_value);
        if (m_before.isEmpty()) {
            setObsolete(true);
            return;
        }
        // Not always the operation's argument: a select by status is given the status and
        // ticks the box.
        const LinkEntry& changed = m_model.list().at(m_before.first().row);
        // One value stands for all changed rows, read from the first of them. An operation that
        // wrote different values to different rows could not be replayed this way.
        m_written = m_field == EntryField::Status ? changed.Status : changed.Selected;
        if (m_field == EntryField::Status) {
            // Saved before the loop at the end drops them, in the order of m_before so that undo
            // can pair them by index.
            for (const RowValue& change : m_before) {
                m_lastChecks.append(m_model.lastCheck(m_model.list().at(change.row).Id));
            }
        }
    } else {
        // Keeps the rows and swaps in the written value: (2, 0) and (5, 3) with m_written 1 become
        // (2, 1) and (5, 1).
        QList<RowValue> after = m_before;
        for (RowValue& change : after) {
            change.value = m_written;
        }
        apply(after);
    }
    if (m_field == EntryField::Status) {
        // A status set by hand: the last check's verdict no longer explains it.
        for (const RowValue& change : m_before) {
            if (change.row < m_model.list().size()) {
                m_model.dropLastCheck(m_model.list().at(change.row).Id);
            }
        }
    }
}

void SetFieldCommand::undo() {
    apply(m_before);
    // For ticks m_lastChecks is empty and nothing happens here. For statuses, only checks that had
    // a reason are restored, each to the row at the same index.
    for (qsizetype i = 0; i < m_lastChecks.size(); ++i) {
        if (!m_lastChecks[i].reason.isEmpty() && m_before[i].row < m_model.list().size()) {
            m_model.setLastCheck(m_model.list().at(m_before[i].row).Id, m_lastChecks[i]);
        }
    }
}

void SetFieldCommand::apply(const QList<RowValue>& values) {
    if (m_field == EntryField::Status) {
        m_model.setStatuses(values);
    } else {
        m_model.setSelections(values);
    }
}

// --- sort ---

SortCommand::SortCommand(LinkTableModel& model, ListDocument& document, int column, int direction)
    : QUndoCommand(QCoreApplication::translate("ListCommands", "Sort")),
      m_model(model),
      m_column(column),
      m_direction(direction),
      m_oldColumn(document.sortColumn()),
      m_oldDirection(document.sortDirection()),
      m_document(document) {}

void SortCommand::redo() {
    if (!m_done) {
        m_done = true;
        // Taken right before sorting, as the sort rearranges the list itself.
        m_before = IdsInOrder(m_model.list());
        m_model.SortData(m_column, m_direction);
        m_document.setSortState(m_column, m_direction);
        m_after = IdsInOrder(m_model.list());
        // An obsolete step leaves the undo stack, but the new sort column and direction stay set.
        if (m_after == m_before) {
            // The order stands: the sort state changed, the list did not.
            setObsolete(true);
        }
        return;
    }
    // Restores the recorded order instead of sorting again, which could turn out differently if
    // values such as statuses have changed since.
    reorder(m_after);
    m_document.setSortState(m_column, m_direction);
}

void SortCommand::undo() {
    reorder(m_before);
    // The column and direction go back together with the order, so that the sort state matches the
    // rows shown. They were read when the step was made.
    m_document.setSortState(m_oldColumn, m_oldDirection);
}

void SortCommand::reorder(const QList<EntryId>& order) {
    // Not the entries this step sorted: the order stays.
    m_model.reorder(order);
}

}  // namespace tarnwick
