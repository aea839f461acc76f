#pragma once

#include "link_entry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace tarnwick {

class DesktopServices;
class Dialogs;
class LinkTableModel;
class LinkTableView;
class ListDocument;
class MainWindow;
struct IncomingLinks;

// Shows a notice that stays in the status line although the command refreshes the summary.
using StatusNotice = std::function<void(const QString& text)>;

// The commands that change the list, each one undo step of the document, with Copy and the
// links that come from a drop, a paste or a bookmarks file.
class ListEditing {
public:
    ListEditing(MainWindow& window, DesktopServices& desktop, Dialogs& dialogs,
                StatusNotice notice);

    void newLink();
    void SelectAll(std::int32_t selected);
    void SelectOnStatus(std::int32_t status);
    // Ticks the links the history has seen fail `checks` times in a row or more.
    void SelectBadInARow(std::int32_t checks);
    // Select Blocked, Select Moved Home, Select Suspicious: `kinds` is a set of KindBit.
    void SelectOnKind(std::int32_t kinds);
    void MarkSelected(std::int32_t status);
    // Mark as Not Broken (`mark`) on the ticked Bad links, or Unmark on the ticked marked ones;
    // beeps when there are none, or when the history is off and could not keep a mark.
    void markNotBroken(bool mark);
    // Use New Address on the ticked links their last check offers one (OfferOfNewAddress);
    // says what it did, and why links whose new address another entry has kept theirs.
    void useNewAddresses();
    void removeSelected();
    // Shift+Delete: the ticked links, once the user has agreed to their removal.
    void removeSelectedAsking();
    // Delete: the entries of `rows` (the highlighted rows), ticked or not, as one undo step;
    // the other rows stay whatever their ticks. No row: a beep.
    void removeRows(const QList<int>& rows);
    // Ctrl+Shift+C: the URLs of `rows`, top to bottom, one a line. No row: a beep.
    void copyRows(const QList<int>& rows);
    void removeDuplicates();
    void EditUrl();
    // Use Archived Copy: each ticked Bad link with an archived copy the history knows takes its
    // address, as one undo step; the history keeps what the archive answered for the old one.
    void useArchivedCopies();
    void undo();
    void redo();
    void CopySelected();
    void AppendFromClipboard();
    // A click on a column's header sorts on it, the other way round from the last sort.
    void headerClicked(int column);
    // Links from a drop, a paste or a bookmarks file, appended, and what happened said.
    void appendIncoming(IncomingLinks incoming);

private:
    // The edit box filled with `url`: the address confirmed, on one line and trimmed; nothing
    // when cancelled.
    std::optional<QString> askForUrl(const QString& url);
    // Whether `urls` may go into the list: all web addresses, or the user said yes to the
    // others.
    bool webOrConfirmed(const QStringList& urls);
    // Appends entries at the end of the list as one undo step and scrolls to the first one;
    // says so, and how many of the links came were in the list already.
    void appendLinks(QList<LinkEntry> entries, qsizetype alreadyListed);

    // How many ticked links the filter hides.
    qsizetype tickedOutOfView() const;
    LinkTableModel& model() const;
    LinkTableView& view() const;
    ListDocument& document() const;

    MainWindow& m_window;
    DesktopServices& m_desktop;
    Dialogs& m_dialogs;
    StatusNotice m_notice;
};

}  // namespace tarnwick
