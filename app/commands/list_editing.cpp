/*
 * Carries out the user's commands on the link list and reports what they did in the status line. A
 * changing command reads the model, asks through the dialogs where the user must agree, then
 * pushes an undo command on the document. Results are often measured by comparing the list before
 * and after the push, so the push must have run the command by the time it returns. Links from
 * outside pass through appendIncoming, which drops what the list already holds, and reach the list
 * through appendLinks. Model, view and document are fetched from the window at each use; the
 * helpers at the top only build messages.
 */
#include "list_editing.h"

#include "bookmark_commands.h"
#include "bookmark_import.h"
#include "clipboard_text.h"
#include "desktop_services.h"
#include "dialogs.h"
#include "history_session.h"
#include "history_cache.h"
#include "link_drop.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "list_commands.h"
#include "list_document.h"
#include "main_window.h"
#include "new_entries.h"
#include "new_address_command.h"
#include "not_broken_command.h"
#include "text_encoding.h"
#include "web_url.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QMimeData>
#include <QUndoStack>
#include <algorithm>
#include <iterator>

namespace tarnwick {

namespace {

// The context here has to be the same "ListEditing" that the QT_TRANSLATE_NOOP marks carry: the
// translation is looked up by context and text together, so a string marked under another context
// would stay untranslated.
QString Translated(const char* text) {
    return QCoreApplication::translate("ListEditing", text);
}

// What an addition did, e.g. "Added 12 links, 3 were already in the list" (those 3 not added
// again).
QString AddedText(qsizetype added, qsizetype alreadyListed) {
    // With 0 and 0 this would read "Nothing added: 0 were already in the list"; appendLinks avoids
    // that by asking for the text of an empty addition only when alreadyListed is above 0.
    if (added == 0) {
        return alreadyListed == 1
                   ? Translated(QT_TRANSLATE_NOOP("ListEditing",
                                                  "Nothing added: 1 was already in the list"))
                   : Translated(QT_TRANSLATE_NOOP("ListEditing",
                                                  "Nothing added: %1 were already in the list"))
                         .arg(alreadyListed);
    }
    // The first half is translated on its own and then put into the longer sentences as %1, so
    // singular and plural of the added links need not be combined with those of the listed ones.
    const QString count =
        added == 1 ? Translated(QT_TRANSLATE_NOOP("ListEditing", "Added 1 link"))
                   : Translated(QT_TRANSLATE_NOOP("ListEditing", "Added %1 links")).arg(added);
    if (alreadyListed == 0) {
        return count;
    }
    if (alreadyListed == 1) {
        return Translated(QT_TRANSLATE_NOOP("ListEditing", "%1, 1 was already in the list"))
            .arg(count);
    }
    // For 12 and 3, the first arg fills %1 with "Added 12 links" and the second fills %2 with 3.
    // The order of the calls matters, because each arg replaces the lowest-numbered marker still
    // in the text.
    return Translated(QT_TRANSLATE_NOOP("ListEditing", "%1, %2 were already in the list"))
        .arg(count)
        .arg(alreadyListed);
}

// `removed` is the drop in the list's size, so 0 means that the command found nothing to take out;
// `duplicates` only chooses the wording.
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

// What a command on the ticked links adds when some of them are hidden by the filter.
QString HiddenNote(qsizetype done, qsizetype hidden) {
    // The note is glued to the end of another sentence, hence its leading comma: "Removed 5 links"
    // becomes "Removed 5 links, 2 of them hidden by the filter". After a "Nothing removed" text it
    // would make no sense, so it is empty when nothing was done.
    if (done == 0 || hidden == 0) {
        return {};
    }
    return Translated(QT_TRANSLATE_NOOP("ListEditing", ", %1 of them hidden by the filter"))
        .arg(hidden);
}

// What Use New Address did: "Used the new address of 2 links; 1 kept its address: its new
// address is already in the list".
QString NewAddressText(qsizetype used, qsizetype kept) {
    QString text =
        used == 0 ? Translated(QT_TRANSLATE_NOOP("ListEditing", "No ticked link has a new address"))
        : used == 1
            ? Translated(QT_TRANSLATE_NOOP("ListEditing", "Used the new address of 1 link"))
            : Translated(QT_TRANSLATE_NOOP("ListEditing", "Used the new address of %1 links"))
                  .arg(used);
    // The sentence built so far becomes %1 of a longer one. With used 2 and kept 3 the result
    // starts "Used the new address of 2 links; 3 kept their addresses"; with kept 0 the text stays
    // as it is.
    if (kept == 1) {
        text = Translated(QT_TRANSLATE_NOOP(
                              "ListEditing",
                              "%1; 1 kept its address: its new address is already in the list"))
                   .arg(text);
    } else if (kept > 1) {
        text = Translated(QT_TRANSLATE_NOOP("ListEditing",
                                            "%1; %2 kept their addresses: their new addresses "
                                            "are already in the list"))
                   .arg(text)
                   .arg(kept);
    }
    return text;
}

QString CopiedText(qsizetype copied) {
    return copied == 1
               ? Translated(QT_TRANSLATE_NOOP("ListEditing", "Copied 1 link"))
               : Translated(QT_TRANSLATE_NOOP("ListEditing", "Copied %1 links")).arg(copied);
}

}  // namespace

// The window, the desktop services and the dialogs are held by reference and must outlive this
// object; the notice callback is moved in and owned here.
ListEditing::ListEditing(MainWindow& window, DesktopServices& desktop, Dialogs& dialogs,
                         StatusNotice notice)
    : m_window(window), m_desktop(desktop), m_dialogs(dialogs), m_notice(std::move(notice)) {}

// Dereferenced without a check, as are the view and the document below, so commands may run only
// while the window has all three.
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
    // The sample address is offered for editing first: a cancel adds nothing and leaves no
    // step to undo, and the link and its address are one step.
    const std::optional<QString> url = askForUrl(QStringView(kSampleUrl).toString());
    // The test for a value comes first, so a cancelled box neither dereferences the empty optional
    // nor asks about an address that is not a web one.
    if (!url || !webOrConfirmed({*url})) {
        return;
    }
    document().push(new InsertEntriesCommand(model(), *url));
    // The new entry is put in at the top, so after the push, and not before it, row 0 is the new
    // link.
    view().highlightRow(0);
    view().scrollToRow(0);
    m_window.showFeedback(AddedText(1, 0));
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
    // Counts afresh at each call, so the same lambda gives the number of ticks before and after
    // the push. Going from 3 to 5 says nothing more; staying at 3 brings the message.
    const auto ticked = [this] {
        const QList<LinkEntry>& entries = model().list().entries();
        return std::count_if(entries.begin(), entries.end(),
                             [](const LinkEntry& entry) { return entry.Selected != 0; });
    };
    const auto before = ticked();
    document().push(SetFieldCommand::SelectOnKind(model(), kinds));
    if (ticked() == before) {
        // Said, so that a command that found nothing is not taken for one that did nothing.
        m_window.showFeedback(
            Translated(QT_TRANSLATE_NOOP("ListEditing",
                                         "Nothing more ticked: no other link's last check "
                                         "was of that kind")));
    }
}

void ListEditing::MarkSelected(std::int32_t status) {
    document().push(SetFieldCommand::MarkSelected(model(), status));
}

void ListEditing::markNotBroken(bool mark) {
    // Read once, so that marks made by one command share the same time.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QList<NotBrokenMark> marks;
    for (const LinkEntry& entry : model().list().entries()) {
        if (entry.Selected == 0) {
            continue;
        }
        // Null when no mark holds for the entry. Marking takes ticked Bad entries without one, so
        // a second run makes no double marks; unmarking takes ticked entries that have one,
        // whatever their status.
        const NotBrokenMark* holding = model().holdingMark(entry);
        if (mark && entry.Status == Bad && holding == nullptr) {
            marks.append(model().markFor(entry, now));
        } else if (!mark && holding != nullptr) {
            // The mark itself is copied into the list, so the command does not depend on the
            // model's pointer staying valid.
            marks.append(*holding);
        }
    }
    HistoryRecorder* recorder = m_window.history().recorder();
    // Nothing has been changed up to here, so leaving now adds no undo step.
    if (recorder == nullptr || marks.isEmpty()) {
        m_desktop.beep();
        return;
    }
    document().push(new NotBrokenCommand(model(), *recorder, std::move(marks), mark));
}

void ListEditing::useNewAddresses() {
    const LinkList& list = model().list();
    // Holds the addresses of the whole list, ticked or not. It only grows during the loop: an
    // address that an earlier row is about to give up still counts as taken for later rows.
    QSet<QString> listed;
    listed.reserve(list.size());
    for (const LinkEntry& entry : list.entries()) {
        listed.insert(entry.Url);
    }
    // Captures the set by reference, so it also sees the addresses added while the loop runs. If
    // rows 2 and 5 both moved to the same unlisted address, row 2 takes it and row 5 is then told
    // it is listed, giving used 1 and kept 1.
    const auto isListed = [&listed](const QString& url) { return listed.contains(url); };
    QList<NewAddressCommand::Change> changes;
    qsizetype kept = 0;
    for (int row = 0; row < list.size(); ++row) {
        if (list.at(row).Selected == 0) {
            continue;
        }
        QString address;
        const NewAddressOffer offer = model().newAddressOf(row, isListed, address);
        if (offer == NewAddressOffer::Offered) {
            changes.append({row, list.at(row).Url, address});
            listed.insert(address);  // two links moved to one address: the first takes it
        } else if (offer == NewAddressOffer::Listed) {
            ++kept;
        }
    }
    // Taken before `changes` is moved into the command, as the message below still needs the
    // number.
    const qsizetype used = changes.size();
    if (used == 0) {
        m_desktop.beep();
    } else {
        document().push(
            new NewAddressCommand(model(), m_window.history().recorder(), std::move(changes)));
    }
    m_window.showFeedback(NewAddressText(used, kept));
}

void ListEditing::removeSelected() {
    const int before = model().list().size();
    // Counted before the push: afterwards the ticked entries are gone and there would be nothing
    // left to count.
    const qsizetype hidden = tickedOutOfView();
    document().push(new RemoveEntriesCommand(model(), RemoveEntriesCommand::Kind::Selected));
    const qsizetype removed = before - model().list().size();
    m_window.showFeedback(RemovedText(removed, false) + HiddenNote(removed, hidden));
}

qsizetype ListEditing::tickedOutOfView() const {
    const QList<LinkEntry>& entries = model().list().entries();
    qsizetype hidden = 0;
    for (int row = 0; row < entries.size(); ++row) {
        // `row` is a position in the list; a negative shown row means that the filter leaves this
        // entry out of the view.
        if (entries.at(row).Selected != 0 && view().shownRowOf(row) < 0) {
            ++hidden;
        }
    }
    return hidden;
}

void ListEditing::removeSelectedAsking() {
    const int ticked = model().list().selectedCount();
    // The question is put only when something is ticked. With no ticks the call goes on to
    // removeSelected, which then says that no link is ticked.
    if (ticked > 0 && !m_dialogs.removeTicked(&m_window, ticked)) {
        return;
    }
    removeSelected();
}

void ListEditing::removeRows(const QList<int>& rows) {
    if (rows.isEmpty()) {
        m_desktop.beep();
        return;
    }
    const int before = model().list().size();
    document().push(new RemoveEntriesCommand(model(), rows));
    m_window.showFeedback(RemovedText(before - model().list().size(), false));
    // The row that took the first removed one's place is the one to go on from.
    view().highlightRow(std::min(rows.first(), model().list().size() - 1));
}

void ListEditing::copyRows(const QList<int>& rows) {
    QStringList urls;
    for (const int row : rows) {
        urls.append(model().list().at(row).Url);
    }
    if (urls.isEmpty()) {
        m_desktop.beep();
        return;
    }
    // Line breaks stand between the URLs and not after the last, so three rows give two breaks.
    QGuiApplication::clipboard()->setText(urls.join(QStringLiteral("\r\n")));
    m_window.showFeedback(CopiedText(urls.size()));
}

void ListEditing::removeDuplicates() {
    const int before = model().list().size();
    document().push(new RemoveEntriesCommand(model(), RemoveEntriesCommand::Kind::Duplicates));
    m_window.showFeedback(RemovedText(before - model().list().size(), true));
}

void ListEditing::undo() {
    // QUndoStack does nothing when there is no step to take back, so no check is needed here; the
    // same goes for redo.
    document().undoStack()->undo();
}

void ListEditing::redo() {
    document().undoStack()->redo();
}

void ListEditing::CopySelected() {
    const QString text = CopyText(model().list());
    // Leaves before the clipboard is touched, so what was copied earlier stays there.
    if (text.isEmpty()) {
        m_desktop.beep();
        m_window.setStatusText(Translated(
            QT_TRANSLATE_NOOP("ListEditing", "  Nothing copied. No links were selected!")));
        return;
    }
    QGuiApplication::clipboard()->setText(text);
    // Counts the breaks between the links and adds one: three links have two breaks. This holds as
    // long as CopyText puts no break after the last link.
    const qsizetype copied = text.count(u"\r\n") + 1;
    m_window.showFeedback(CopiedText(copied) + HiddenNote(copied, tickedOutOfView()));
}

void ListEditing::AppendFromClipboard() {
    // Text as the list reads it; the links of HTML, as a browser copies a selection.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The clipboard may offer no data at all; an empty set of links then takes the same path as
    // any other.
    IncomingLinks incoming = data != nullptr ? ReadMimeData(*data) : IncomingLinks{};
    // Text that is not a web address goes in only when the user says so.
    QStringList urls;
    for (const LinkEntry& entry : incoming.entries) {
        urls.append(entry.Url);
    }
    // A refusal drops just the addresses in question: of 5 pasted links with 2 that are not web
    // addresses, the other 3 still go on to be added.
    if (!webOrConfirmed(urls)) {
        incoming.entries.removeIf([](const LinkEntry& entry) { return !IsWebUrl(entry.Url); });
    }
    appendIncoming(std::move(incoming));
}

void ListEditing::appendLinks(QList<LinkEntry> entries, qsizetype alreadyListed) {
    // An empty addition is not pushed, so it leaves no step to undo; it is mentioned only if links
    // were left out as already listed.
    if (entries.isEmpty()) {
        if (alreadyListed > 0) {
            m_window.showFeedback(AddedText(0, alreadyListed));
        }
        return;
    }
    const qsizetype added = entries.size();
    auto* command = new InsertEntriesCommand(model(), std::move(entries));
    document().push(command);
    // The rows are shown anew from the top; the view goes to the first one added.
    view().scrollToRow(command->firstRow(), LinkTableView::PositionAtTop);
    m_window.showFeedback(AddedText(added, alreadyListed));
}

void ListEditing::appendIncoming(IncomingLinks incoming) {
    // Only what the list does not hold yet.
    NewEntries fresh = OnlyNewEntries(model().list(), std::move(incoming.entries));
    QList<LinkEntry> added = std::move(fresh.entries);
    BookmarkImport imported;
    if (incoming.hasBookmarks) {
        imported = NewBookmarkEntries(model().list(), incoming.bookmarks);
        added.append(std::move(imported.entries));
    }
    // The count and the metadata step both need `added` as it is, so they come before it is moved
    // into appendLinks.
    const qsizetype addedCount = added.size();
    if (incoming.hasBookmarks) {
        KeepImportMetadata(m_window, incoming, added);
    }
    appendLinks(std::move(added), fresh.alreadyListed + imported.alreadyListed);
    // One outcome is reported, the most important first: problems while reading, then a bookmarks
    // import, then a plain addition. This runs after appendLinks, whose own feedback would
    // otherwise come last. Two problems "A" and "B" beside 4 added links read "Not read: A;  B".
    if (!incoming.problems.isEmpty()) {
        m_desktop.beep();
        m_notice((addedCount == 0
                      ? Translated(QT_TRANSLATE_NOOP("ListEditing", "  Nothing added: %1"))
                      : Translated(QT_TRANSLATE_NOOP("ListEditing", "  Not read: %1")))
                     .arg(incoming.problems.join(QStringLiteral(";  "))));
    } else if (incoming.hasBookmarks) {
        // Beeps only when the import brought nothing and not even a link the list already had.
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

bool ListEditing::webOrConfirmed(const QStringList& urls) {
    QStringList others;
    std::copy_if(urls.begin(), urls.end(), std::back_inserter(others),
                 [](const QString& url) { return !IsWebUrl(url); });
    // The dialog is shown the doubtful addresses alone, and not opened when there are none; an
    // empty list of URLs therefore passes without a question.
    return others.isEmpty() || m_dialogs.addNotWebUrls(&m_window, others);
}

std::optional<QString> ListEditing::askForUrl(const QString& url) {
    const QString answer = m_dialogs.editUrl(&m_window, url);
    // An empty answer counts as a cancel, so clearing the box and confirming it changes nothing
    // either.
    if (answer.isEmpty()) {
        return std::nullopt;
    }
    // A URL is one line of the list file: line breaks typed or pasted into the box go.
    QString oneLine = answer;
    // The parts are joined without a space: an address broken over two lines becomes whole again.
    // Trimming comes afterwards, so a blank that stood before a closing break goes too.
    oneLine.remove(u'\r').remove(u'\n');
    return TrimBlanks(oneLine).toString();
}

void ListEditing::EditUrl() {
    const int row = view().currentRow();
    if (row < 0) {
        m_desktop.beep();
        return;
    }
    const std::optional<QString> url = askForUrl(model().list().at(row).Url);
    // The order of the tests matters: a cancel or an unchanged address ends here without a
    // question and without an undo step, even if the address is not a web one.
    if (url && *url != model().list().at(row).Url && webOrConfirmed({*url})) {
        document().push(new EditUrlCommand(model(), row, *url));
    }
}

void ListEditing::useArchivedCopies() {
    HistoryCache* history = model().history();
    const LinkList& list = model().list();
    // The ticked addresses are gathered first so that the history is asked once for all of them
    // instead of once per row; the second loop then picks from the answer.
    QStringList ticked;
    for (int row = 0; row < list.size(); ++row) {
        if (list.at(row).Selected != 0) {
            ticked.append(list.at(row).Url);
        }
    }
    // With the history off or nothing ticked the hash is empty, so the loop below finds no change
    // and the command ends in the beep and the message.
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
        // An entry that already points to its archived copy is passed over, since replacing the
        // address with itself would be an empty change.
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
    // Read before the list of changes is moved into the command.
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
    // XOR with 1 flips the direction, 0 to 1 and 1 to 0. It starts from the last sort whichever
    // column that was on: after a sort with direction 0, a click on column 4 gives the command
    // column 5 and direction 1.
    const int direction = document().sortDirection() ^ 1;
    document().push(new SortCommand(model(), document(), column + 1, direction));
    // The reordering has put another entry in the first row, so the highlight is set after the
    // push.
    view().highlightRow(0);
    m_window.UpdateStatusBar();
}

}  // namespace tarnwick
