#pragma once

#include "link_entry.h"
#include "link_table_model.h"

#include <QList>
#include <QString>
#include <QUndoCommand>

#include <cstdint>

namespace tarnwick {

class ListDocument;

// The list's commands as undo steps. Each one changes the list only through the model and
// keeps just what it needs to go back: the entries it took away, the fields it overwrote, the
// order it replaced. An undo step always runs on the list exactly as its redo left it (apart
// from ticks and check results, which move nothing), so rows are kept as positions.

// Remove, Remove Duplicates and the removal of the highlighted rows: the entries taken out,
// with the rows they had.
class RemoveEntriesCommand : public QUndoCommand {
public:
    enum class Kind { Selected, Duplicates, Rows };
    RemoveEntriesCommand(LinkTableModel& model, Kind kind);
    // The entries of `rows` (ascending), whatever their ticks.
    RemoveEntriesCommand(LinkTableModel& model, QList<int> rows);
    void redo() override;
    void undo() override;

private:
    LinkTableModel& m_model;
    Kind m_kind;
    bool m_done = false;
    QList<int> m_rows;          // the rows taken out, ascending
    QList<TakenEntry> m_taken;  // after an undo: empty; after a redo: the entries taken
};

// Append and New Link: entries put in at one place, as a block of rows.
class InsertEntriesCommand : public QUndoCommand {
public:
    // Append: `entries` (new, without ids) at the end.
    InsertEntriesCommand(LinkTableModel& model, QList<LinkEntry> entries);
    // New Link: an entry for `url` (the sample address as the user confirmed or changed it)
    // at the top.
    InsertEntriesCommand(LinkTableModel& model, QString url);
    void redo() override;
    void undo() override;

    int firstRow() const { return m_row; }

private:
    LinkTableModel& m_model;
    bool m_newLink = false;
    bool m_done = false;
    int m_row = 0;
    int m_count = 0;
    QString m_url;               // New Link's address
    QList<LinkEntry> m_entries;  // before the first redo: new ones; after an undo: taken ones
};

// Edit URL on one row. A new address has not been checked: the entry becomes Unknown and the
// last check's verdict, which was about the old one, goes; undo gives both back.
class EditUrlCommand : public QUndoCommand {
public:
    EditUrlCommand(LinkTableModel& model, int row, QString url);
    void redo() override;
    void undo() override;

private:
    LinkTableModel& m_model;
    int m_row;
    QString m_old;
    QString m_new;
    std::int32_t m_oldStatus;
    LastCheck m_oldCheck;
};

// Several rows' URLs changed at once, as one step: Use Archived Copy.
class ReplaceUrlsCommand : public QUndoCommand {
public:
    ReplaceUrlsCommand(LinkTableModel& model, const QString& text,
                       QList<std::pair<int, QString>> rowsAndUrls);
    void redo() override;
    void undo() override;

private:
    LinkTableModel& m_model;
    QList<std::pair<int, QString>> m_new;
    QList<std::pair<int, QString>> m_old;
};

// The status marks and the selection commands: one field of many rows.
class SetFieldCommand : public QUndoCommand {
public:
    // Select All (1) and UnSelect All (0).
    static SetFieldCommand* SelectAll(LinkTableModel& model, std::int32_t selected);
    static SetFieldCommand* SelectOnStatus(LinkTableModel& model, std::int32_t status);
    // Select Blocked, Select Moved Home, Select Suspicious: by the last check's kind, one of
    // `kinds` (a set of KindBit).
    static SetFieldCommand* SelectOnKind(LinkTableModel& model, std::int32_t kinds);
    static SetFieldCommand* MarkSelected(LinkTableModel& model, std::int32_t status);
    // Select Bad in `checks` Checks in a Row, by the history.
    static SetFieldCommand* SelectBadInARow(LinkTableModel& model, std::int32_t checks);

    void redo() override;
    void undo() override;

private:
    using Operation = QList<RowValue> (LinkTableModel::*)(std::int32_t);
    SetFieldCommand(LinkTableModel& model, const QString& text, EntryField field,
                    Operation operation, std::int32_t value);
    void apply(const QList<RowValue>& values);

    LinkTableModel& m_model;
    EntryField m_field;
    Operation m_operation;       // the model's operation the first redo runs
    std::int32_t m_value;        // what the operation is given
    std::int32_t m_written = 0;  // what it wrote into the field, written again by a redo
    bool m_done = false;
    QList<RowValue> m_before;       // the rows it changed, with their old values
    QList<LastCheck> m_lastChecks;  // the marks' rows' check verdicts, given back on undo
};

// A sort by a header click: the order before and after, and the sort state that goes with it.
class SortCommand : public QUndoCommand {
public:
    // Sorts by `column` and `direction`; the document keeps the sort state, before and after.
    SortCommand(LinkTableModel& model, ListDocument& document, int column, int direction);
    void redo() override;
    void undo() override;

private:
    void reorder(const QList<EntryId>& order);

    LinkTableModel& m_model;
    int m_column;
    int m_direction;
    int m_oldColumn;
    int m_oldDirection;
    ListDocument& m_document;
    bool m_done = false;
    QList<EntryId> m_before;
    QList<EntryId> m_after;
};

}  // namespace tarnwick
