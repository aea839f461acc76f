/*
 * Carries out the editing commands on the link list. Each change is built as an undo command and
 * pushed to the document, which runs it at once, so the code after a push already sees the changed
 * list. Incoming links pass through appendIncoming, which adds them as one step and then reports
 * the result by beep, notice or status bar. Model, view and document are fetched from the window
 * at each use, not stored here.
 */
#include "list_editing.h"

#include "bookmark_import.h"
#include "clipboard_text.h"
#include "desktop_services.h"
#include "dialogs.h"
#include "link_drop.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "list_commands.h"
#include "list_document.h"
#include "main_window.h"
#include "text_encoding.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUndoStack>

namespace tarnwick {

ListEditing::ListEditing(MainWindow& window, DesktopServices& desktop, Dialogs& dialogs,
                         StatusNotice notice)
    : m_window(window), m_desktop(desktop), m_dialogs(dialogs), m_notice(std::move(notice)) {}

LinkTableModel& ListEditing::model() const {
    return *m_window.listModel();
}

LinkTableView& ListEditing::view() const {
    return *m_window.listView();
}

ListDocument& ListEditing::document() const {
    return *m_window.document();
}

void ListEditing::newLink() {
    // The undo stack owns the command from here on and deletes it when the step is dropped.
    document().push(new InsertEntriesCommand(model()));
    // The new row is the one to edit next.
    view().highlightRow(0);
    view().scrollTo(model().index(0, 0));
}

void ListEditing::SelectAll(std::int32_t selected) {
    document().push(SetFieldCommand::SelectAll(model(), selected));
}

void ListEditing::SelectOnStatus(std::int32_t status) {
    document().push(SetFieldCommand::SelectOnStatus(model(), status));
}

void ListEditing::SelectBadInARow(std::int32_t checks) {
    document().push(SetFieldCommand::SelectBadInARow(model(), checks));
}

void ListEditing::MarkSelected(std::int32_t status) {
    document().push(SetFieldCommand::MarkSelected(model(), status));
}

void ListEditing::removeSelected() {
    document().push(new RemoveEntriesCommand(model(), RemoveEntriesCommand::Kind::Selected));
}

void ListEditing::removeDuplicates() {
    document().push(new RemoveEntriesCommand(model(), RemoveEntriesCommand::Kind::Duplicates));
}

void ListEditing::undo() {
    document().undoStack()->undo();
}

void ListEditing::redo() {
    document().undoStack()->redo();
}

void ListEditing::CopySelected() {
    const QString text = CopyText(model().list());
    // Returns before the clipboard is touched, so it keeps what it held.
    if (text.isEmpty()) {
        m_desktop.beep();
        m_window.setStatusText(QStringLiteral("  Nothing copied. No links were selected!"));
        return;
    }
    QGuiApplication::clipboard()->setText(text);
}

void ListEditing::AppendFromClipboard() {
    // Text as the list reads it; the links of HTML, as a browser copies a selection.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    appendIncoming(data != nullptr ? ReadMimeData(*data) : IncomingLinks{});
}

void ListEditing::appendLinks(QList<LinkEntry> entries) {
    // Without this, an empty Append would become an undo step, since an insert step does not mark
    // itself obsolete.
    if (entries.isEmpty()) {
        return;
    }
    // The pointer is kept because the first new row is known only after the push has run redo.
    // Using it then relies on the step staying on the stack, which would delete an obsolete one.
    auto* command = new InsertEntriesCommand(model(), std::move(entries));
    document().push(command);
    // The rows are shown anew from the top; the view goes to the first one added.
    view().scrollTo(model().index(command->firstRow(), 0), LinkTableView::PositionAtTop);
}

void ListEditing::appendIncoming(IncomingLinks incoming) {
    QList<LinkEntry> added = std::move(incoming.entries);
    BookmarkImport imported;
    if (incoming.hasBookmarks) {
        // Compared with the list before anything is appended; afterwards the new links themselves
        // would be found in it.
        imported = NewBookmarkEntries(model().list(), incoming.bookmarks);
        added.append(std::move(imported.entries));
    }
    // Counted now, because the move in the next step empties `added`.
    const qsizetype addedCount = added.size();
    appendLinks(std::move(added));
    // Problems come before the import summary: only one notice is given, and its opening words
    // tell whether anything was added all the same.
    if (!incoming.problems.isEmpty()) {
        m_desktop.beep();
        m_notice((addedCount == 0 ? QStringLiteral("  Nothing added: ")
                                  : QStringLiteral("  Not read: ")) +
                 incoming.problems.join(QStringLiteral(";  ")));
    } else if (incoming.hasBookmarks) {
        // An import whose links were all listed already gets its notice without a beep.
        if (addedCount == 0 && imported.alreadyListed == 0) {
            m_desktop.beep();
        }
        m_notice(BookmarkImportText(incoming.source, addedCount, imported.alreadyListed,
                                    imported.notWebLinks));
    } else if (addedCount == 0) {
        m_desktop.beep();
    } else {
        m_window.UpdateStatusBar();
    }
}

void ListEditing::EditUrl() {
    const int row = view().currentRow();
    if (row < 0) {
        m_desktop.beep();
        return;
    }
    const QString answer = m_dialogs.editUrl(&m_window, model().list().at(row).Url);
    if (answer.isEmpty()) {
        return;
    }
    const QString url = TrimBlanks(answer).toString();
    // Compared after trimming, so blanks typed around the same URL make no undo step.
    if (url != model().list().at(row).Url) {
        document().push(new EditUrlCommand(model(), row, url));
    }
}

void ListEditing::headerClicked(int column) {
    // Flips between 0 and 1 at each click, whichever column is clicked: after a sort in direction
    // 0, a click on another column sorts that one in direction 1. SortCommand stores the direction
    // even if the order stands, so the next click flips again.
    const int direction = document().sortDirection() ^ 1;
    // The header counts columns from 0 and the sort from 1: the URL column, 1 in the view, is
    // sorted as 2.
    document().push(new SortCommand(model(), document(), column + 1, direction));
    view().highlightRow(0);
    m_window.UpdateStatusBar();
}

}  // namespace tarnwick
