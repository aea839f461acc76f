#include "list_editing.h"

#include "bookmark_commands.h"
#include "bookmark_import.h"
#include "clipboard_text.h"
#include "desktop_services.h"
#include "dialogs.h"
#include "history_cache.h"
#include "link_drop.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "list_commands.h"
#include "list_document.h"
#include "main_window.h"
#include "text_encoding.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>
#include <QUndoStack>
#include <algorithm>

namespace tarnwick {

namespace {

QString Translated(const char* text) {
    return QCoreApplication::translate("ListEditing", text);
}

// What an addition did, e.g. "Added 12 links, 3 were already in the list".
QString AddedText(qsizetype added, qsizetype alreadyListed) {
    const QString count =
        added == 1 ? Translated(QT_TRANSLATE_NOOP("ListEditing", "Added 1 link"))
                   : Translated(QT_TRANSLATE_NOOP("ListEditing", "Added %1 links")).arg(added);
    if (alreadyListed == 0) {
        return count;
    }
    return (alreadyListed == 1
                ? Translated(QT_TRANSLATE_NOOP("ListEditing", "%1, 1 was already in the list"))
                : Translated(QT_TRANSLATE_NOOP("ListEditing", "%1, %2 were already in the list")))
        .arg(count)
        .arg(alreadyListed);
}

QString RemovedText(qsizetype removed, bool duplicates) {
    if (duplicates) {
        if (removed == 0) {
            return Translated(QT_TRANSLATE_NOOP("ListEditing", "No duplicates to remove"));
        }
        return removed == 1 ? Translated(QT_TRANSLATE_NOOP("ListEditing", "Removed 1 duplicate"))
                            : Translated(QT_TRANSLATE_NOOP("ListEditing", "Removed %1 duplicates"))
                                  .arg(removed);
    }
    if (removed == 0) {
        return Translated(QT_TRANSLATE_NOOP("ListEditing", "Nothing removed: no link is ticked"));
    }
    return removed == 1
               ? Translated(QT_TRANSLATE_NOOP("ListEditing", "Removed 1 link"))
               : Translated(QT_TRANSLATE_NOOP("ListEditing", "Removed %1 links")).arg(removed);
}

QString CopiedText(qsizetype copied) {
    return copied == 1
               ? Translated(QT_TRANSLATE_NOOP("ListEditing", "Copied 1 link"))
               : Translated(QT_TRANSLATE_NOOP("ListEditing", "Copied %1 links")).arg(copied);
}

// How many of `entries` have a URL the list already holds.
qsizetype AlreadyListed(const LinkList& list, const QList<LinkEntry>& entries) {
    QSet<QString> listed;
    listed.reserve(list.size());
    for (const LinkEntry& entry : list.entries()) {
        listed.insert(entry.Url);
    }
    return std::count_if(entries.begin(), entries.end(),
                         [&listed](const LinkEntry& entry) { return listed.contains(entry.Url); });
}

}  // namespace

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
    document().push(new InsertEntriesCommand(model()));
    // The new row is the one to edit next: its sample address is offered for editing at once.
    view().highlightRow(0);
    view().scrollTo(model().index(0, 0));
    m_window.showFeedback(AddedText(1, 0));
    EditUrl();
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

void ListEditing::SelectOnKind(std::int32_t kinds) {
    document().push(SetFieldCommand::SelectOnKind(model(), kinds));
}

void ListEditing::MarkSelected(std::int32_t status) {
    document().push(SetFieldCommand::MarkSelected(model(), status));
}

void ListEditing::removeSelected() {
    const int before = model().list().size();
    document().push(new RemoveEntriesCommand(model(), RemoveEntriesCommand::Kind::Selected));
    m_window.showFeedback(RemovedText(before - model().list().size(), false));
}

void ListEditing::removeDuplicates() {
    const int before = model().list().size();
    document().push(new RemoveEntriesCommand(model(), RemoveEntriesCommand::Kind::Duplicates));
    m_window.showFeedback(RemovedText(before - model().list().size(), true));
}

void ListEditing::undo() {
    document().undoStack()->undo();
}

void ListEditing::redo() {
    document().undoStack()->redo();
}

void ListEditing::CopySelected() {
    const QString text = CopyText(model().list());
    if (text.isEmpty()) {
        m_desktop.beep();
        m_window.setStatusText(Translated(
            QT_TRANSLATE_NOOP("ListEditing", "  Nothing copied. No links were selected!")));
        return;
    }
    QGuiApplication::clipboard()->setText(text);
    m_window.showFeedback(CopiedText(text.count(u"\r\n") + 1));
}

void ListEditing::AppendFromClipboard() {
    // Text as the list reads it; the links of HTML, as a browser copies a selection.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    appendIncoming(data != nullptr ? ReadMimeData(*data) : IncomingLinks{});
}

void ListEditing::appendLinks(QList<LinkEntry> entries) {
    if (entries.isEmpty()) {
        return;
    }
    const qsizetype added = entries.size();
    const qsizetype alreadyListed = AlreadyListed(model().list(), entries);
    auto* command = new InsertEntriesCommand(model(), std::move(entries));
    document().push(command);
    // The rows are shown anew from the top; the view goes to the first one added.
    view().scrollTo(model().index(command->firstRow(), 0), LinkTableView::PositionAtTop);
    m_window.showFeedback(AddedText(added, alreadyListed));
}

void ListEditing::appendIncoming(IncomingLinks incoming) {
    QList<LinkEntry> added = std::move(incoming.entries);
    BookmarkImport imported;
    if (incoming.hasBookmarks) {
        imported = NewBookmarkEntries(model().list(), incoming.bookmarks);
        added.append(std::move(imported.entries));
    }
    const qsizetype addedCount = added.size();
    if (incoming.hasBookmarks) {
        KeepImportMetadata(m_window, incoming, added);
    }
    appendLinks(std::move(added));
    if (!incoming.problems.isEmpty()) {
        m_desktop.beep();
        m_notice((addedCount == 0
                      ? Translated(QT_TRANSLATE_NOOP("ListEditing", "  Nothing added: %1"))
                      : Translated(QT_TRANSLATE_NOOP("ListEditing", "  Not read: %1")))
                     .arg(incoming.problems.join(QStringLiteral(";  "))));
    } else if (incoming.hasBookmarks) {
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
    // A URL is one line of the list file: line breaks typed or pasted into the box go.
    QString oneLine = answer;
    oneLine.remove(u'\r').remove(u'\n');
    const QString url = TrimBlanks(oneLine).toString();
    if (url != model().list().at(row).Url) {
        document().push(new EditUrlCommand(model(), row, url));
    }
}

void ListEditing::useArchivedCopies() {
    HistoryCache* history = model().history();
    const LinkList& list = model().list();
    QStringList ticked;
    for (int row = 0; row < list.size(); ++row) {
        if (list.at(row).Selected != 0) {
            ticked.append(list.at(row).Url);
        }
    }
    const QHash<QString, ArchivedCopy> copies = history != nullptr && !ticked.isEmpty()
                                                    ? history->archivedCopies(ticked)
                                                    : QHash<QString, ArchivedCopy>{};
    QList<std::pair<int, QString>> changes;
    for (int row = 0; row < list.size(); ++row) {
        const LinkEntry& entry = list.at(row);
        // A link that works again keeps its own address.
        if (entry.Selected == 0 || entry.Status != Bad) {
            continue;
        }
        const auto copy = copies.constFind(entry.Url);
        if (copy != copies.cend() && copy->found() && copy->address != entry.Url) {
            changes.append({row, copy->address});
        }
    }
    if (changes.isEmpty()) {
        m_desktop.beep();
        m_window.setStatusText(Translated(QT_TRANSLATE_NOOP(
            "ListEditing", "  No ticked link has an archived copy the history knows.")));
        return;
    }
    const qsizetype count = changes.size();
    document().push(new ReplaceUrlsCommand(
        model(), QCoreApplication::translate("ListCommands", "Use Archived Copy"),
        std::move(changes)));
    m_window.showFeedback(
        count == 1
            ? QCoreApplication::translate("ListEditing", "1 link now points to its archived copy")
            : QCoreApplication::translate("ListEditing",
                                          "%1 links now point to their archived copies")
                  .arg(QString::number(count)));
}

void ListEditing::headerClicked(int column) {
    const int direction = document().sortDirection() ^ 1;
    document().push(new SortCommand(model(), document(), column + 1, direction));
    view().highlightRow(0);
    m_window.UpdateStatusBar();
}

}  // namespace tarnwick
