/*
 * The undo steps of the link list, each changing it through LinkTableModel. Apart from sorting,
 * which goes by entry id, they address entries by row and so rely on the undo stack running them
 * strictly in order, which hands each step the list as it left it. Removing, inserting and sorting
 * learn what they do on the first redo and replay it later; field steps work out their values
 * before they are pushed. A removal, field change or sort that changes nothing marks itself
 * obsolete, and the stack then deletes it.
 */
#include "list_commands.h"

#include "link_list.h"
#include "list_document.h"

#include <QHash>

#include <utility>

namespace tarnwick {

namespace {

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
    : QUndoCommand(kind == Kind::Selected ? QStringLiteral("Remove")
                                          : QStringLiteral("Remove Duplicates")),
      m_model(model),
      m_kind(kind) {}

// The first run records only the row numbers, in ascending order; the pass at the end moves the
// entries in beside them. A later redo skips the search and takes the same rows again.
void RemoveEntriesCommand::redo() {
    const LinkList& list = m_model.list();
    if (!m_done) {
        m_done = true;
        if (m_kind == Kind::Selected) {
            for (int row = 0; row < list.size(); ++row) {
                if (list.at(row).Selected != 0) {
                    m_removed.append(Removed{row, {}});
                }
            }
        } else {
            // The survivors are a subsequence of the list: whatever the walk skips goes.
            LinkList kept = list;
            // Works on a copy, so the model's list still has all its rows for the comparison.
            kept.RemoveDuplicates();
            int k = 0;
            for (int row = 0; row < list.size(); ++row) {
                // With ids 1 2 3 4 and survivors 1 2 4, rows 0 and 1 match and k stops at id 4;
                // row 2 holds id 3 and is recorded, then row 3 matches.
                if (k < kept.size() && kept.at(k).Id == list.at(row).Id) {
                    ++k;
                } else {
                    m_removed.append(Removed{row, {}});
                }
            }
        }
        if (m_removed.isEmpty()) {
            // Nothing to take away: the rows are still shown anew, but there is no step.
            m_model.resetWith({});
            setObsolete(true);
            return;
        }
    }
    m_model.resetWith([this](LinkList& target) {
        // A copy: the entries are moved out of it, and target stays whole until restoreEntries
        // replaces its content in one go.
        QList<LinkEntry> all = target.entries();
        QList<LinkEntry> left;
        left.reserve(all.size() - m_removed.size());
        qsizetype next = 0;
        for (int row = 0; row < all.size(); ++row) {
            // m_removed is ordered by row, so one cursor suffices, and a single pass splits the
            // list however many rows go.
            if (next < m_removed.size() && m_removed[next].row == row) {
                m_removed[next++].entry = std::move(all[row]);
            } else {
                left.append(std::move(all[row]));
            }
        }
        target.restoreEntries(std::move(left));
    });
}

void RemoveEntriesCommand::undo() {
    m_model.resetWith([this](LinkList& target) {
        const QList<LinkEntry>& left = target.entries();
        QList<LinkEntry> all;
        all.reserve(left.size() + m_removed.size());
        qsizetype next = 0;
        qsizetype from = 0;
        while (from < left.size() || next < m_removed.size()) {
            // An entry returns when the rebuilt list has grown to its old row. With A D left and B
            // C removed from rows 1 and 2: A goes in, size 1 brings B, size 2 brings C, then D
            // follows. The second test adds what remains once `left` is used up, where left[from]
            // would be out of range.
            if (next < m_removed.size() &&
                (m_removed[next].row == all.size() || from == left.size())) {
                all.append(m_removed[next++].entry);
            } else {
                all.append(left[from++]);
            }
        }
        target.restoreEntries(std::move(all));
    });
}

// --- Append, New Link ---

InsertEntriesCommand::InsertEntriesCommand(LinkTableModel& model, QList<LinkEntry> entries)
    : QUndoCommand(QStringLiteral("Append")), m_model(model), m_entries(std::move(entries)) {}

InsertEntriesCommand::InsertEntriesCommand(LinkTableModel& model)
    : QUndoCommand(QStringLiteral("New Link")), m_model(model), m_newLink(true) {}

// The entries are held either by the list or by this step: undo takes them out of the model and
// redo hands them back. They keep their ids, so a later sort step, which looks entries up by id,
// still finds them.
void InsertEntriesCommand::redo() {
    if (m_done) {
        m_model.insertEntries(m_row, m_entries);
        m_entries.clear();
        return;
    }
    m_done = true;
    if (m_newLink) {
        m_row = 0;
        m_count = 1;
        // Not recorded here: undo takes the entry from the list, and a later redo puts that one
        // back instead of making a second sample with another id.
        m_model.addNewLink();
        return;
    }
    // Read before the append moves the end: 3 entries added to 10 rows give row 10 and count 3, so
    // undo takes rows 10 to 12.
    m_row = m_model.rowCount();
    m_count = static_cast<int>(m_entries.size());
    // Appending shows every row anew, as a load does.
    m_model.resetWith([this](LinkList& target) { target.appendAll(std::exchange(m_entries, {})); });
}

void InsertEntriesCommand::undo() {
    // Taken as they stand now, so ticks and check results, which are no undo steps, survive an
    // undo and redo.
    m_entries = m_model.takeEntries(m_row, m_count);
}

// --- Edit URL ---

EditUrlCommand::EditUrlCommand(LinkTableModel& model, int row, QString url)
    : QUndoCommand(QStringLiteral("Edit URL")),
      m_model(model),
      m_row(row),
      m_old(model.list().at(row).Url),
      m_new(std::move(url)) {}

void EditUrlCommand::redo() {
    m_model.setUrl(m_row, m_new);
}

void EditUrlCommand::undo() {
    m_model.setUrl(m_row, m_old);
}

// --- marks and selection ---

SetFieldCommand::SetFieldCommand(LinkTableModel& model, const QString& text, Field field)
    : QUndoCommand(text), m_model(model), m_field(field) {}

// Records only the rows that differ, with their exact old value. The row numbers are those of this
// moment, so the step has to be pushed before the list changes.
SetFieldCommand* SetFieldCommand::SelectAll(LinkTableModel& model, std::int32_t selected) {
    auto* command = new SetFieldCommand(
        model, selected != 0 ? QStringLiteral("Select All") : QStringLiteral("UnSelect All"),
        Field::Selected);
    const LinkList& list = model.list();
    for (int row = 0; row < list.size(); ++row) {
        if (list.at(row).Selected != selected) {
            command->m_before.append({row, list.at(row).Selected});
            command->m_after.append({row, selected});
        }
    }
    return command;
}

SetFieldCommand* SetFieldCommand::SelectOnStatus(LinkTableModel& model, std::int32_t status) {
    auto* command = new SetFieldCommand(model, QStringLiteral("Select by Status"), Field::Selected);
    const LinkList& list = model.list();
    for (int row = 0; row < list.size(); ++row) {
        const LinkEntry& entry = list.at(row);
        // Compared with 1, not with 0: an entry whose Selected is 2 is recorded too, set to 1, and
        // gets its 2 back on undo.
        if (entry.Status == status && entry.Selected != 1) {
            command->m_before.append({row, entry.Selected});
            command->m_after.append({row, 1});
        }
    }
    return command;
}

SetFieldCommand* SetFieldCommand::MarkSelected(LinkTableModel& model, std::int32_t status) {
    auto* command = new SetFieldCommand(model, QStringLiteral("Set Status"), Field::Status);
    const LinkList& list = model.list();
    for (int row = 0; row < list.size(); ++row) {
        const LinkEntry& entry = list.at(row);
        // Unlike the selection steps, this records rows that already have the status, since
        // setting it by hand also drops their reason.
        if (entry.Selected != 0) {
            command->m_before.append({row, entry.Status});
            command->m_after.append({row, status});
            // Kept in step with m_before, because undo pairs the two lists by index. The selection
            // steps leave this list empty, which makes the loop in undo do nothing.
            command->m_reasons.append(model.reason(entry.Id));
        }
    }
    return command;
}

void SetFieldCommand::redo() {
    if (m_before.isEmpty()) {
        setObsolete(true);
        return;
    }
    if (m_field == Field::Status) {
        // A status set by hand: the last check's verdict no longer explains it.
        for (const RowValue& change : m_after) {
            if (change.row < m_model.list().size()) {
                m_model.dropReason(m_model.list().at(change.row).Id);
            }
        }
    }
    apply(m_after);
}

void SetFieldCommand::undo() {
    apply(m_before);
    for (qsizetype i = 0; i < m_reasons.size(); ++i) {
        if (!m_reasons[i].isEmpty() && m_before[i].row < m_model.list().size()) {
            m_model.setReason(m_model.list().at(m_before[i].row).Id, m_reasons[i]);
        }
    }
}

void SetFieldCommand::apply(const QList<RowValue>& values) {
    if (m_field == Field::Status) {
        m_model.setStatuses(values);
    } else {
        m_model.setSelections(values);
    }
}

// --- sort ---

SortCommand::SortCommand(LinkTableModel& model, ListDocument& document, int column, int direction)
    : QUndoCommand(QStringLiteral("Sort")),
      m_model(model),
      m_column(column),
      m_direction(direction),
      m_oldColumn(document.sortColumn()),
      m_oldDirection(document.sortDirection()),
      m_document(document) {}

void SortCommand::redo() {
    if (!m_done) {
        m_done = true;
        m_before = IdsInOrder(m_model.list());
        m_model.resetWith([this](LinkList& target) { target.SortData(m_column, m_direction); });
        m_document.setSortState(m_column, m_direction);
        m_after = IdsInOrder(m_model.list());
        if (m_after == m_before) {
            // The order stands: the sort state changed, the list did not.
            setObsolete(true);
        }
        return;
    }
    // Replays the recorded order instead of sorting again: values may have changed since, and the
    // sort could then give an order that later steps do not expect.
    reorder(m_after);
    m_document.setSortState(m_column, m_direction);
}

void SortCommand::undo() {
    reorder(m_before);
    m_document.setSortState(m_oldColumn, m_oldDirection);
}

// Restores only the order. The entries are taken as they stand now, so changes made to them since
// the sort are kept.
void SortCommand::reorder(const QList<EntryId>& order) {
    m_model.resetWith([&order](LinkList& target) {
        QHash<EntryId, int> rowOfId;
        rowOfId.reserve(target.size());
        for (int row = 0; row < target.size(); ++row) {
            rowOfId.insert(target.at(row).Id, row);
        }
        QList<LinkEntry> sorted;
        sorted.reserve(order.size());
        for (const EntryId id : order) {
            // An id that is gone adds nothing. If the order names 1 2 3 4 and the list holds 1 2 3
            // 5, only three entries are gathered, and the size test below keeps the list as it is
            // instead of losing 5.
            if (const int row = rowOfId.value(id, -1); row >= 0) {
                sorted.append(target.at(row));
            }
        }
        if (sorted.size() != target.size()) {
            return;  // not the entries this step sorted: the order stays
        }
        target.restoreEntries(std::move(sorted));
    });
}

}  // namespace tarnwick
