/*
 * Turns one static table of commands into the window's actions, keys and menus, and leads every
 * trigger back through that table. The constructor makes the actions first and builds both menus
 * from them. A trigger goes to run(), which finds the row by its id and executes it, at once or
 * when a check run has ended. execute() turns commands away while a file is being read, calls the
 * row's handler and refreshes the status bar, unless the handler left a notice there, which
 * m_statusNotice remembers. Drops do not pass through run() and repeat its reading check
 * themselves.
 */
#include "window_commands.h"

#include "desktop_services.h"
#include "find_bar.h"
#include "history_session.h"
#include "icons.h"
#include "link_drop.h"
#include "link_table_view.h"
#include "list_document.h"
#include "main_window.h"
#include "primary_menu.h"
#include "result_kind.h"
#include "run_controller.h"
#include "settings_table.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace tarnwick {

namespace {

// The table holds its texts as zero-terminated UTF-16 literals; toString() copies the characters,
// so the result does not depend on the literal.
QString Text(const char16_t* text) {
    return QStringView(text).toString();
}

}  // namespace

// One command: what it is called and shows, its key, what runs, and whether the status
// summary is refreshed after it.
struct WindowCommands::CommandRow {
    // Must be unique in the table: run() takes the first row with the id, while m_actions would
    // keep only the last action made for it.
    Command id;
    const char16_t* name;
    const char* label;     // the English text, translated when the action is made
    const char* toolTip;   // likewise; empty for none
    const char16_t* keys;  // portable key texts separated by "; "
    const char16_t* icon;
    // Asks execute() to refresh the status bar once the handler returns. A notice set by the
    // handler takes precedence over it.
    bool updatesStatus;
    // The handler, given the commands and `value`.
    void (*run)(WindowCommands& commands, std::int32_t value);
    // Handed to the handler as it is, with a meaning that depends on the row: whether SelectAll
    // ticks (1) or unticks (0), a status for SelectOnStatus and MarkSelected, kinds as bits for
    // SelectOnKind, a number of checks for SelectBadInARow, a direction for findAgain.
    std::int32_t value = 0;
    // Runs only once no check run is under way: a run under way is asked to end first.
    bool waitsForRunEnd = false;
    // Its place in the primary menu; a row that names none goes with the list's edits.
    MenuGroup group = MenuGroup::Edit;
};

// The rows are static, so pointers and iterators to them stay valid for as long as the window
// lives; run() relies on that when it puts a command off. The handlers are lambdas without
// captures, since only those convert to the plain function pointer in the row. They reach
// everything through the WindowCommands they are given.
std::span<const WindowCommands::CommandRow> WindowCommands::commandTable() {
    // Fields are filled by position, so a row that names its menu group must also spell out the
    // value and the wait flag before it. QT_TR_NOOP only marks a text for translation; tr() is
    // applied when the action is made. A key may stand in one row only, because Qt treats a
    // shortcut shared by two enabled actions of a window as ambiguous and triggers neither. Ctrl+C
    // starts a check here, so copying the highlighted URLs has Ctrl+Shift+C.
    static const CommandRow table[] = {
        {ID_CHECK_LINKS, u"checkLinks", QT_TR_NOOP("Check Links"),
         QT_TR_NOOP("Check Selected Links (ESC to Cancel)"), u"Ctrl+C; F5", u"xvalidate", false,
         [](auto& c, auto) { c.m_window.runController().checkLinks(); }, 0, false,
         MenuGroup::Check},
        {ID_OPEN, u"open", QT_TR_NOOP("Open"), QT_TR_NOOP("Select File Containing Links"),
         u"Ctrl+O", u"xopen", true, [](auto& c, auto) { c.m_files.openList(); }, 0, true,
         MenuGroup::File},
        {ID_SAVE_AS, u"saveAs", QT_TR_NOOP("Save As"), QT_TR_NOOP("Save Link List to New File"),
         u"Ctrl+Shift+S", u"xsaveas", false, [](auto& c, auto) { c.m_files.SaveFile(); }, 0, true,
         MenuGroup::File},
        {ID_NEW_LINK, u"newLink", QT_TR_NOOP("New Link"), QT_TR_NOOP("Add New Link to List"),
         u"Ins", u"xnew", true, [](auto& c, auto) { c.m_editing.newLink(); }},
        {ID_SELECT_ALL, u"selectAll", QT_TR_NOOP("Select All"),
         QT_TR_NOOP("Select All Items in List"), u"Ctrl+A", u"xselectall", true,
         [](auto& c, auto value) { c.m_editing.SelectAll(value); }, 1, false, MenuGroup::Select},
        {ID_UNSELECT_ALL, u"unselectAll", QT_TR_NOOP("UnSelect All"),
         QT_TR_NOOP("UnSelect All Items in List"), u"Ctrl+U", u"xselectnone", true,
         [](auto& c, auto value) { c.m_editing.SelectAll(value); }, 0, false, MenuGroup::Select},
        {ID_REMOVE, u"remove", QT_TR_NOOP("Remove"), QT_TR_NOOP("Remove Selected Items From List"),
         u"Ctrl+X", u"xcut", true, [](auto& c, auto) { c.m_editing.removeSelected(); }},
        {ID_REMOVE_ROWS, u"removeRows", QT_TR_NOOP("Remove Highlighted Links"), "", u"Del", u"",
         true,
         [](auto& c, auto) { c.m_editing.removeRows(c.m_window.listView()->highlightedRows()); }},
        {ID_REMOVE_TICKED_ASKING, u"removeTickedAsking", QT_TR_NOOP("Remove Ticked Links\u2026"),
         "", u"Shift+Del", u"", true, [](auto& c, auto) { c.m_editing.removeSelectedAsking(); }},
        {ID_COPY, u"copy", QT_TR_NOOP("Copy"), QT_TR_NOOP("Copy Selected Items to Clipboard"), u"",
         u"xcopy", false, [](auto& c, auto) { c.m_editing.CopySelected(); }},
        {ID_COPY_ROWS, u"copyRows", QT_TR_NOOP("Copy Highlighted URLs"), "", u"Ctrl+Shift+C", u"",
         false,
         [](auto& c, auto) { c.m_editing.copyRows(c.m_window.listView()->highlightedRows()); }},
        {ID_APPEND, u"append", QT_TR_NOOP("Append"), QT_TR_NOOP("Append Links From Clipboard"),
         u"Ctrl+V", u"xappend", true, [](auto& c, auto) { c.m_editing.AppendFromClipboard(); }},
        {ID_HELP, u"help", QT_TR_NOOP("Help"), QT_TR_NOOP("Online Help"), u"F1", u"xhelp", false,
         [](auto& c, auto) { c.m_files.openHelp(); }, 0, false, MenuGroup::Help},
        {ID_POPUP_SELECT_ALL, u"popupSelectAll", QT_TR_NOOP("Select All"), "", u"", u"", true,
         [](auto& c, auto value) { c.m_editing.SelectAll(value); }, 1, false, MenuGroup::None},
        {ID_POPUP_UNSELECT_ALL, u"popupUnselectAll", QT_TR_NOOP("UnSelect All"), "", u"", u"", true,
         [](auto& c, auto value) { c.m_editing.SelectAll(value); }, 0, false, MenuGroup::None},
        {ID_SELECT_UNTESTED, u"selectUntested", QT_TR_NOOP("Select All Untested Links"), "", u"",
         u"", true, [](auto& c, auto value) { c.m_editing.SelectOnStatus(value); }, Unknown, false,
         MenuGroup::Select},
        {ID_SELECT_GOOD, u"selectGood", QT_TR_NOOP("Select All Good Links"), "", u"", u"", true,
         [](auto& c, auto value) { c.m_editing.SelectOnStatus(value); }, Good, false,
         MenuGroup::Select},
        {ID_SELECT_BAD, u"selectBad", QT_TR_NOOP("Select All Bad Links"), "", u"", u"", true,
         [](auto& c, auto value) { c.m_editing.SelectOnStatus(value); }, Bad, false,
         MenuGroup::Select},
        {ID_SELECT_BLOCKED, u"selectBlocked", QT_TR_NOOP("Select Blocked"), "", u"", u"", true,
         [](auto& c, auto value) { c.m_editing.SelectOnKind(value); }, KindBit(ResultKind::Blocked),
         false, MenuGroup::Select},
        {ID_SELECT_MOVED_HOME, u"selectMovedHome", QT_TR_NOOP("Select Moved Home"), "", u"", u"",
         true, [](auto& c, auto value) { c.m_editing.SelectOnKind(value); },
         KindBit(ResultKind::MovedHome), false, MenuGroup::Select},
        {ID_SELECT_SUSPICIOUS, u"selectSuspicious", QT_TR_NOOP("Select Suspicious"), "", u"", u"",
         true, [](auto& c, auto value) { c.m_editing.SelectOnKind(value); }, kSuspiciousKinds,
         false, MenuGroup::Select},
        {ID_SELECT_BAD_IN_A_ROW, u"selectBadInARow", QT_TR_NOOP("Select Bad in 3 Checks in a Row"),
         "", u"", u"", true, [](auto& c, auto value) { c.m_editing.SelectBadInARow(value); }, 3,
         false, MenuGroup::Select},
        {ID_MARK_NOT_BROKEN, u"markNotBroken", QT_TR_NOOP("Mark as Not Broken"), "", u"", u"", true,
         [](auto& c, auto) { c.m_editing.markNotBroken(true); }, 0, false, MenuGroup::Check},
        {ID_UNMARK_NOT_BROKEN, u"unmarkNotBroken", QT_TR_NOOP("Unmark Not Broken"), "", u"", u"",
         true, [](auto& c, auto) { c.m_editing.markNotBroken(false); }, 0, false, MenuGroup::Check},
        {ID_CLEAR_HISTORY, u"clearHistory", QT_TR_NOOP("Clear History"), "", u"", u"", false,
         [](auto& c, auto) { c.m_window.history().clearHistory(); }, 0, false, MenuGroup::Check},
        {ID_SET_UNKNOWN, u"setUnknown", QT_TR_NOOP("Set Selected Links as Unknown"), "", u"", u"",
         true, [](auto& c, auto value) { c.m_editing.MarkSelected(value); }, Unknown, false,
         MenuGroup::Select},
        {ID_SET_GOOD, u"setGood", QT_TR_NOOP("Set Selected Links as Good"), "", u"", u"", true,
         [](auto& c, auto value) { c.m_editing.MarkSelected(value); }, Good, false,
         MenuGroup::Select},
        {ID_SET_BAD, u"setBad", QT_TR_NOOP("Set Selected Links as Bad"), "", u"", u"", true,
         [](auto& c, auto value) { c.m_editing.MarkSelected(value); }, Bad, false,
         MenuGroup::Select},
        {ID_OPEN_LIST_FOLDER, u"openListFolder", QT_TR_NOOP("Open Link List File Folder"), "", u"",
         u"", false, [](auto& c, auto) { c.m_files.openListFolder(); }, 0, false, MenuGroup::File},
        {ID_OPEN_IN_BROWSER, u"openInBrowser", QT_TR_NOOP("Open Link in Browser"), "", u"Ctrl+B",
         u"", false, [](auto& c, auto) { c.m_files.openInBrowser(); }},
        {ID_LONG_TIMEOUT, u"longTimeout", QT_TR_NOOP("Long Timeout (30s)"), "", u"", u"", false,
         [](auto& c, auto) { c.toggleLongTimeout(); }, 0, false, MenuGroup::Check},
        {ID_EDIT_URL, u"editUrl", QT_TR_NOOP("Edit URL"), "", u"F2", u"", false,
         [](auto& c, auto) { c.m_editing.EditUrl(); }},
        {ID_USE_NEW_ADDRESS, u"useNewAddress", QT_TR_NOOP("Use New Address"), "", u"", u"", true,
         [](auto& c, auto) { c.m_editing.useNewAddresses(); }},
        {ID_OPEN_ARCHIVED_COPY, u"openArchivedCopy", QT_TR_NOOP("Open Archived Copy"), "", u"", u"",
         false, [](auto& c, auto) { c.m_files.openArchivedCopy(); }},
        {ID_USE_ARCHIVED_COPY, u"useArchivedCopy", QT_TR_NOOP("Use Archived Copy"), "", u"", u"",
         true, [](auto& c, auto) { c.m_editing.useArchivedCopies(); }},
        {ID_REMOVE_DUPLICATES, u"removeDuplicates", QT_TR_NOOP("Remove Duplicates"), "", u"", u"",
         true, [](auto& c, auto) { c.m_editing.removeDuplicates(); }},
        {ID_UNDO, u"undo", QT_TR_NOOP("Undo"), "", u"Ctrl+Z", u"", true,
         [](auto& c, auto) { c.m_editing.undo(); }},
        {ID_REDO, u"redo", QT_TR_NOOP("Redo"), "", u"Ctrl+Shift+Z; Ctrl+Y", u"", true,
         [](auto& c, auto) { c.m_editing.redo(); }},
        {IDOK, u"openCurrentLink", QT_TR_NOOP("Open Current Link"), "", u"Return; Enter", u"",
         false, [](auto& c, auto) { c.m_files.openInBrowser(); }, 0, false, MenuGroup::None},
        {ID_CHECK_THIS_LINK, u"popupCheckLink", QT_TR_NOOP("Check This Link"), "", u"", u"", false,
         [](auto& c, auto) { c.m_window.runController().checkRow(c.popupRow()); }, 0, false,
         MenuGroup::None},
        {ID_OPEN_THIS_LINK, u"popupOpenLink", QT_TR_NOOP("Open in Browser"), "", u"", u"", false,
         [](auto& c, auto) { c.m_files.openInBrowser(c.popupRow()); }, 0, false, MenuGroup::None},
        {ID_COPY_THIS_URL, u"popupCopyUrl", QT_TR_NOOP("Copy URL"), "", u"", u"", false,
         [](auto& c, auto) { c.m_editing.copyRows(c.popupRows()); }, 0, false, MenuGroup::None},
        {ID_REMOVE_THIS_LINK, u"popupRemoveLink", QT_TR_NOOP("Remove This Link"), "", u"", u"",
         true, [](auto& c, auto) { c.m_editing.removeRows(c.popupRows()); }, 0, false,
         MenuGroup::None},
        {ID_STOP, u"stop", QT_TR_NOOP("Stop"), QT_TR_NOOP("Stop the Check (ESC)"), u"", u"", false,
         [](auto& c, auto) { c.m_window.runController().cancel(); }, 0, false, MenuGroup::None},
        {IDCANCEL, u"cancelCheck", QT_TR_NOOP("Cancel Check"), "", u"Esc", u"", false,
         [](auto& c, auto) { c.cancel(); }, 0, false, MenuGroup::Check},
        {ID_SAVE, u"save", QT_TR_NOOP("Save"), "", u"Ctrl+S", u"", false,
         [](auto& c, auto) { c.saveNow(); }, 0, false, MenuGroup::File},
        {ID_QUIT, u"quit", QT_TR_NOOP("Quit"), "", u"Ctrl+Q", u"", false,
         [](auto& c, auto) { c.m_window.close(); }, 0, false, MenuGroup::File},
        {ID_FIND, u"find", QT_TR_NOOP("Find"), "", u"Ctrl+F", u"", false,
         [](auto& c, auto) { c.m_window.openFindBar(); }},
        {ID_FIND_NEXT, u"findNext", QT_TR_NOOP("Find Next"), "", u"F3", u"", false,
         [](auto& c, auto value) { c.findAgain(value); }, 1},
        {ID_FIND_PREVIOUS, u"findPrevious", QT_TR_NOOP("Find Previous"), "", u"Shift+F3", u"",
         false, [](auto& c, auto value) { c.findAgain(value); }, -1},
        {ID_MENU, u"menu", QT_TR_NOOP("Menu"), "", u"F10", u"", false,
         [](auto& c, auto) { c.showPrimaryMenu(); }, 0, false, MenuGroup::None},
        {ID_ABOUT, u"about", QT_TR_NOOP("About Tarnwick"), "", u"", u"", false,
         [](auto& c, auto) { ShowAbout(&c.m_window); }, 0, false, MenuGroup::Help},
        {ID_IMPORT_FROM_BROWSER, u"importFromBrowser", QT_TR_NOOP("Import from Browser\u2026"), "",
         u"", u"", false, [](auto& c, auto) { c.m_bookmarks.importFromBrowser(); }, 0, false,
         MenuGroup::File},
        {ID_EXPORT_BOOKMARKS, u"exportBookmarks", QT_TR_NOOP("Export as Bookmarks\u2026"), "", u"",
         u"", false, [](auto& c, auto) { c.m_bookmarks.exportBookmarks(); }, 0, false,
         MenuGroup::File},
        {ID_PREFERENCES, u"preferences", QT_TR_NOOP("Preferences\u2026"), "", u"Ctrl+,", u"", false,
         [](auto& c, auto) { c.m_window.editPreferences(); }, 0, false, MenuGroup::Edit},
        {ID_SAVE_REPORT, u"saveReport", QT_TR_NOOP("Save Report\u2026"), "", u"", u"", false,
         [](auto& c, auto) { c.m_report.saveReport(); }, 0, false, MenuGroup::File},
    };
    return table;
}

// The order of the members in the class matters: m_files is given a reference to m_editing, and
// m_bookmarks one to both, so each must be declared after those it uses. The lambdas let these
// helpers put up a status notice without knowing this class.
WindowCommands::WindowCommands(MainWindow& window, DesktopServices& desktop, Dialogs& dialogs)
    : QObject(&window),
      m_window(window),
      m_desktop(desktop),
      m_editing(window, desktop, dialogs, [this](const QString& text) { setStatusNotice(text); }),
      m_files(window, desktop, dialogs, m_editing,
              [this](const QString& text) { setStatusNotice(text); }),
      m_bookmarks(window, dialogs, m_files, m_editing,
                  [this](const QString& text) { setStatusNotice(text); }),
      m_report(window, dialogs) {
    // The actions come first, because both menus look them up in m_actions.
    createActions();
    createPopupMenu();
    createPrimaryMenu();
}

WindowCommands::~WindowCommands() = default;

void WindowCommands::createActions() {
    for (const CommandRow& row : commandTable()) {
        auto* action = new QAction(tr(row.label), &m_window);
        action->setObjectName(Text(row.name));
        // With no tool tip set, Qt shows one derived from the action's text.
        if (*row.toolTip != '\0') {
            action->setToolTip(tr(row.toolTip));
        }
        // An empty icon name leaves the action without an icon, except for Stop, which gets its
        // own from StopIcon().
        if (*row.icon != u'\0') {
            action->setIcon(LoadIcon(Text(row.icon), {24}));
        } else if (row.id == ID_STOP) {
            action->setIcon(StopIcon());
        }
        if (*row.keys != u'\0') {
            // The text is split at "; ", so "Ctrl+C; F5" gives two shortcuts. Qt shows the first
            // of them in menus, which makes the order in the table matter.
            action->setShortcuts(QKeySequence::listFromString(Text(row.keys)));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        const int id = row.id;
        // Every way of triggering the action, by button, key or menu, arrives here and carries
        // only the id. With this object as the context, the connection ends when it is destroyed.
        connect(action, &QAction::triggered, this, [this, id] { run(id); });
        m_actions.insert(id, action);
        // Added to the window so that the keys work wherever the focus is.
        m_window.addAction(action);
    }
    // Qt flips the check mark by itself before it emits triggered; the handler then changes the
    // setting.
    m_actions.value(ID_LONG_TIMEOUT)->setCheckable(true);
}

void WindowCommands::run(int id) {
    const auto table = commandTable();
    const auto row = std::find_if(table.begin(), table.end(),
                                  [id](const CommandRow& entry) { return entry.id == id; });
    if (row == table.end()) {
        return;
    }
    if (row->waitsForRunEnd) {
        // The row is captured as an iterator into the static table, so it is still valid when the
        // run ends. The check for a file being read is made in execute(), and so at the moment the
        // command really runs, not when it was asked for.
        m_window.runController().whenEnded([this, row] { execute(*row); });
    } else {
        execute(*row);
    }
}

void WindowCommands::execute(const CommandRow& row) {
    // Cleared before anything else, so that a notice left by an earlier command cannot hold back
    // the refresh after this one.
    m_statusNotice = false;
    // While a file is read, Esc stops the reading and nothing else runs: the list is about
    // to change, and a second Open would read another file on top of it.
    if (FileReader& reader = m_files.reader(); reader.isReading()) {
        // This goes straight to the reader and not through cancel(), so while a file is read, Esc
        // neither closes the find bar nor touches a check run.
        if (row.id == IDCANCEL) {
            reader.cancel();
        } else {
            refuseWhileReading();
        }
        return;
    }
    row.run(*this, row.value);
    // The summary shares the status line with notices and would overwrite one at once. If Remove,
    // for example, puts up a notice, its updatesStatus is passed over this time and the notice
    // stays.
    if (row.updatesStatus && !m_statusNotice) {
        m_window.UpdateStatusBar();
    }
}

// Also handed to the editing, file and bookmark helpers as their way to report. The flag is what
// keeps execute() from replacing the text; the next command or drop clears it.
void WindowCommands::setStatusNotice(const QString& text) {
    m_window.setStatusText(text);
    m_statusNotice = true;
}

void WindowCommands::createPopupMenu() {
    // The window is the parent and so owns the menu; the member is only a pointer to it.
    m_popup = new QMenu(&m_window);
    m_popup->setAccessibleName(tr("List commands"));
    m_popup->setObjectName(QStringLiteral("popupMenu"));
    // 0 stands for a separator.
    static const int items[] = {
        ID_CHECK_THIS_LINK,
        ID_OPEN_THIS_LINK,
        ID_COPY_THIS_URL,
        ID_REMOVE_THIS_LINK,
        0,
        ID_POPUP_SELECT_ALL,
        ID_POPUP_UNSELECT_ALL,
        0,
        ID_SELECT_UNTESTED,
        ID_SELECT_GOOD,
        ID_SELECT_BAD,
        ID_SELECT_BLOCKED,
        ID_SELECT_MOVED_HOME,
        ID_SELECT_SUSPICIOUS,
        ID_SELECT_BAD_IN_A_ROW,
        0,
        ID_SET_UNKNOWN,
        ID_SET_GOOD,
        ID_SET_BAD,
        ID_MARK_NOT_BROKEN,
        ID_UNMARK_NOT_BROKEN,
        0,
        ID_OPEN_LIST_FOLDER,
        ID_OPEN_IN_BROWSER,
        ID_EDIT_URL,
        ID_USE_NEW_ADDRESS,
        ID_OPEN_ARCHIVED_COPY,
        ID_USE_ARCHIVED_COPY,
        0,
        ID_REMOVE_DUPLICATES,
        ID_CLEAR_HISTORY,
        0,
        ID_LONG_TIMEOUT,
    };
    for (int id : items) {
        // This works as long as no command listed here has the id 0.
        if (id == 0) {
            m_popup->addSeparator();
        } else {
            // These are the same QAction objects as the tool bar's and the keys', so a changed
            // check mark or enabled state shows here too. An id listed above needs a row in the
            // command table, since value() gives a null pointer for one it does not know.
            m_popup->addAction(m_actions.value(id));
        }
    }
}

// Goes through the table and not through m_actions, because a QHash has no fixed order and the
// items are to be passed on in table order.
void WindowCommands::createPrimaryMenu() {
    QList<MenuItem> items;
    for (const CommandRow& row : commandTable()) {
        // Rows with no group are left out: the popup's own variants and its actions on a single
        // row, Stop, opening the current link by Return, and the command that opens this very
        // menu.
        if (row.group != MenuGroup::None) {
            items.append({row.group, m_actions.value(row.id), MenuSection(row.id)});
        }
    }
    m_primaryMenu = CreatePrimaryMenu(&m_window, items);
    m_primaryMenu->setAccessibleName(tr("Menu"));
}

void WindowCommands::showPrimaryMenu() {
    // Below its button, as a click opens it; without waiting for it to close.
    QWidget* button = m_window.menuButton();
    // The point is the button's lower left corner in screen coordinates: for a button 32 pixels
    // high, (0, 32) mapped from the button. With no button, or a hidden one, the menu opens at the
    // window's upper left corner.
    const QPoint at = button != nullptr && button->isVisible()
                          ? button->mapToGlobal(QPoint(0, button->height()))
                          : m_window.mapToGlobal(QPoint(0, 0));
    m_primaryMenu->popup(at);
}

void WindowCommands::saveNow() {
    ListDocument& document = *m_window.document();
    // On failure the reason goes to the status line and the function ends, so "Saved" is never
    // shown for a list that was not written.
    if (const SaveResult saved = document.save(); !saved) {
        setStatusNotice(tr("  List not saved: %1").arg(saved.error));
        return;
    }
    const int count = m_window.links().size();
    // One link has a sentence of its own, as the plural text would read wrongly. In the plural the
    // count is filled in before the file name, so a "%" followed by a digit in the name is not
    // taken for a place marker.
    m_window.showFeedback(count == 1
                              ? tr("Saved 1 link to %1").arg(document.fileName())
                              : tr("Saved %1 links to %2").arg(count).arg(document.fileName()));
}

void WindowCommands::cancel() {
    // Esc closes the find bar first; the run goes on until the next Esc.
    if (FindBar* bar = m_window.findBar(); bar != nullptr && bar->isVisible()) {
        bar->close();
        return;
    }
    m_window.runController().cancel();
}

void WindowCommands::findAgain(int direction) {
    FindBar* bar = m_window.findBar();
    // The bar is used without a null check, unlike in cancel(), so the window must have made it by
    // the time F3 can arrive.
    if (bar->text().isEmpty()) {
        // Nothing to look for yet: the bar asks for it.
        m_window.openFindBar();
        return;
    }
    // The current row is not counted, since after one match it is that match, and counting it
    // would find the same row again.
    find(direction, false);
}

void WindowCommands::find(int direction, bool includeCurrent) {
    LinkTableView& view = *m_window.listView();
    const QString text = m_window.findBar()->text();
    // An empty text ends the search silently: no beep and no message, as nothing was looked for.
    if (text.isEmpty()) {
        return;
    }
    // The search starts from the view's current row and answers with a row of the list, or a
    // negative number when nothing matches.
    const int row = FindRow(m_window.links(), text, view.currentRow(), direction, includeCurrent);
    if (row < 0) {
        m_desktop.beep();
        m_window.showFeedback(tr("No URL contains \u201c%1\u201d").arg(text));
        return;
    }
    // Highlighting alone need not bring the row into sight, so the view is scrolled to it as well.
    view.highlightRow(row);
    view.scrollToRow(row);
}

void WindowCommands::listContextMenu(const QPoint& position) {
    LinkTableView& view = *m_window.listView();
    // With no current row there is nothing to fall back on below, so the menu does not open and a
    // beep says so.
    if (view.currentRow() < 0) {
        m_desktop.beep();
        return;
    }
    // The row actions go to the row under the pointer; with none there (below the last row,
    // or the menu opened by its key), to the current row.
    const QModelIndex at = view.indexAt(position);
    // The index counts rows as the view shows them; listRowOf() turns that into the row of the
    // list, which is what the handlers and currentRow() work with.
    const int pointed = at.isValid() ? view.listRowOf(at.row()) : -1;
    // Stored before the menu opens, because popup() returns at once and the row actions read it
    // only when one of them is chosen.
    m_popupRow = pointed >= 0 ? pointed : view.currentRow();
    // The position is relative to the viewport, as indexAt() expects, and has to be mapped from
    // there to the screen.
    m_popup->popup(view.viewport()->mapToGlobal(position));
}

int WindowCommands::popupRow() const {
    // The list can shrink between the opening of the menu and the choice of an action. If row 7
    // was stored and 5 links are left, the answer is -1. Before the first popup the stored value
    // is -1 and passes through unchanged.
    return m_popupRow < m_window.links().size() ? m_popupRow : -1;
}

// Wraps the row for handlers that take a list of rows; a row that is gone gives them an empty list
// and not a -1.
QList<int> WindowCommands::popupRows() const {
    const int row = popupRow();
    return row >= 0 ? QList<int>{row} : QList<int>{};
}

void WindowCommands::linksDropped(const QMimeData* data) {
    // A drop does not go through execute(), so the flag is cleared here and the reader is asked
    // here too.
    m_statusNotice = false;
    if (m_files.reader().isReading()) {
        refuseWhileReading();
    } else if (data != nullptr) {
        m_files.readDropped(*data);
    } else {
        // A drop without data still goes to the editing code, as an empty set of links, so that
        // its outcome is handled in the same place as that of other links coming in.
        m_editing.appendIncoming(IncomingLinks{});
    }
}

// Shared by commands and drops. The text goes out as a notice and names what is being read, so the
// user knows what Esc would cancel.
void WindowCommands::refuseWhileReading() {
    m_desktop.beep();
    setStatusNotice(tr("  Still reading %1;  Esc cancels").arg(m_files.reader().name()));
}

void WindowCommands::toggleLongTimeout() {
    // The new wait is worked out from the one in the settings, not from the action's check mark,
    // so the setting decides which way the toggle goes.
    m_window.setWait(ToggledWait(m_window.settings().nWait));
}

}  // namespace tarnwick
